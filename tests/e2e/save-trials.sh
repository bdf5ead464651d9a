#!/usr/bin/env bash
# Many rounds of every way the game's saves could lose words, with the losses counted per case:
# more than `make test` runs (it runs one or ten rounds of each). Give it a build folder: the
# game, the dictionary tests, the save process and the misbehaving disk are taken from there, so
# an older build can be measured the same way.
# Usage: tests/e2e/save-trials.sh [BUILD] [PROCESS-ROUNDS] [GAME-ROUNDS]
#   BUILD           build/dev by default
#   PROCESS-ROUNDS  rounds of each case of copies saving as processes of their own (200)
#   GAME-ROUNDS     rounds of each case with real game windows (10)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/dev}" && pwd)
process_rounds=${2:-200}
game_rounds=${3:-10}
session=$build/tests/private-session
python=/usr/bin/python3
e2e=$root/tests/e2e
faults=$build/tests/libzintok_fs_faults.so
game=$build/bin/zintok
log=$(mktemp -d "${TMPDIR:-/tmp}/zintok-trials.XXXXXX")
echo "build $build; logs in $log"

summary() { echo "== $*"; }

# Copies saving at once as processes running the game's save code.
ZINTOK_COPIES_ROUNDS=$process_rounds "$session" "$build/tests/test_dictfile" \
    --gtest_filter='DictionaryCopies.*' >"$log/copies.txt" 2>&1
grep -E 'rounds,' "$log/copies.txt" | sed 's/^/== processes: /'

# Copies of the real game, first saves into an empty player folder.
for scenario in first-saves-2-locks first-saves-3-locks first-saves-2-no-locks first-saves-3-no-locks; do
    "$session" "$e2e/copies.sh" "$scenario" "$game" "$python" "$faults" "$game_rounds" \
        >"$log/$scenario.txt" 2>&1
    grep -E "^$scenario: " "$log/$scenario.txt" | sed 's/^/== games: /' ||
        summary "games: $scenario: did not finish (see $log/$scenario.txt)"
done

# Once per round: a copy stopped while it saves, and the game's single-window cases.
count() { # case, command...: runs it game_rounds times, counting rounds that failed
    local name=$1 failed=0
    shift
    for _ in $(seq "$game_rounds"); do
        "$@" >>"$log/$name.txt" 2>&1 || failed=$((failed + 1))
    done
    summary "games: $name: $game_rounds rounds, $failed failed (a word lost, or a window frozen)"
}
count stopped-copy "$session" "$e2e/copies.sh" stopped-copy "$game" "$python" "$faults"
for scenario in sigint unanswered-box unanswered-question; do
    count "$scenario" "$session" "$e2e/play.sh" "$scenario" "$game" \
        "$build/tests/zintok_send_close" "$python"
done

# In one window process: a logout over each box, a signal nobody answers, a close during the
# help call's wait, another copy stopped while saving.
for t in ALogoutOverEveryBoxTheGameShowsSavesEveryAcceptedWord \
    ATerminationSignalNobodyAnswersSavesTheWordsThenEndsTheGame \
    ACloseRequestDuringTheHelpCallsWaitComesAfterIt \
    AnotherCopyStoppedWhileSavingIsWaitedForWithTheWindowAlive; do
    failed=0
    for _ in $(seq "$game_rounds"); do
        timeout 300 "$session" env QT_QPA_PLATFORM=offscreen "$build/tests/test_window" \
            --gtest_filter="WindowTest.$t" >>"$log/$t.txt" 2>&1 || failed=$((failed + 1))
    done
    summary "window: $t: $game_rounds rounds, $failed failed"
done
