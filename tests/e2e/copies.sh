#!/usr/bin/env bash
# Copies of the real game open side by side on one screen, as a player may have them, driven
# with xdotool and watched through AT-SPI.
# Usage: copies.sh SCENARIO GAME PYTHON FS-FAULTS [ROUNDS]
#   first-saves-N-locks, first-saves-N-no-locks (N = 2 or 3): N copies of a shared installation
#     each accept a word, then all are told to end at once (SIGTERM, Yes to every question) on a
#     slow disk. The player's folder was empty: every word must reach the one file made there.
#     no-locks: flock fails as on NFS without its lock service (the preloaded FS-FAULTS library).
#   stopped-copy: one copy stops in the middle of its save, as in a debugger, holding the lock;
#     the other's Exit waits with its window alive, then tells the player; Retry, once the first
#     copy goes on, saves both words.
# Prints what each round lost and a summary line; fails when a word was lost.
set -uo pipefail

scenario=$1
game=$2
python=$3
faults=$4
rounds=${5:-1}
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../support
# shellcheck source=steps.sh
. "$here/steps.sh"

on_own_screen 1300x900 "$0" "$@"

work=""
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill -CONT "$p" 2>/dev/null
        kill -KILL "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    pids=()
    if [ -n "$work" ]; then
        allow_writing "$work/game"
        rm -rf "$work"
    fi
    work=""
}
trap cleanup EXIT

fail() {
    [ -n "${ZINTOK_E2E_SHOT:-}" ] && import -window root "$ZINTOK_E2E_SHOT"
    echo "FAIL ($scenario): $*" >&2
    exit 1
}

# A shared installation's folder is not the player's: immutable for root, read-only otherwise.
forbid_writing() { if [ "$(id -u)" = 0 ]; then chattr +i "$1"; else chmod 555 "$1"; fi; }
allow_writing() {
    [ -d "$1" ] || return 0
    if [ "$(id -u)" = 0 ]; then chattr -i "$1" 2>/dev/null; fi
    chmod 755 "$1"
}

# A fresh installation and an empty player's folder.
set_up() {
    work=$(mktemp -d)
    mkdir "$work/game"
    cp "$game" "$work/game/zintok"
    printf 'KEYPAD\r\n' >"$work/game/qorvex.dat"
    forbid_writing "$work/game"
    data=$work/data
    players=$data/zintok/qorvex.dat
}

mains=()
# Starts copy k (0, 1, 2) with extra environment settings, in its own place on the screen.
launch() {
    local k=$1
    shift
    env "$@" XDG_DATA_HOME="$data" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/game/zintok" &
    pids[k]=$!
    mains[k]=$(timeout 60 xdotool search --all --sync --onlyvisible --pid "${pids[k]}" --name '^Zintok$' | head -n 1)
    [ -n "${mains[k]}" ] || fail "copy $k showed no window"
    "$python" "$support/atspi.py" ready "${pids[k]}" || fail "copy $k never became ready"
    # Side by side, once the game has placed itself (centred).
    xdotool windowmove --sync "${mains[k]}" $((10 + (k % 2) * 640)) $((10 + (k / 2) * 440)) ||
        fail "copy $k could not be moved"
}

# Waits for copy k's one box with this caption and answers it with the key: K CAPTION KEY.
answer_box() { answer_box_of "${pids[$1]}" "${mains[$1]}" "$2" "$3" "copy $1: "; }

# The question a signal asks. A copy whose question goes unanswered for 10 s saves by itself, as
# a logout would have it; under load that can happen while the other copies are being answered,
# so a question that closes itself, or a copy that ends, is that save and not a fault.
box_or_end() {
    local k=$1
    ended "${pids[k]}" || one_box_of "${pids[k]}" "${mains[k]}"
}
focused_or_gone() { focused "$2" || gone "$1" "$2"; }
answer_end_question() {
    local k=$1 box
    found_box=""
    wait_until box_or_end "$k" || fail "copy $k: no question at the end"
    box=$found_box
    [ -n "$box" ] || { unattended=$((unattended + 1)); return 0; }
    # The failure box of a save that already ran unattended is for the loop that follows.
    if [ "$(xdotool getwindowname "$box" 2>/dev/null)" != Zintok ]; then
        unattended=$((unattended + 1))
        return 0
    fi
    xdotool windowfocus --sync "$box" 2>/dev/null
    wait_until focused_or_gone "${pids[k]}" "$box" || fail "copy $k: the question never took the keyboard"
    if gone "${pids[k]}" "$box"; then
        unattended=$((unattended + 1))
        return 0
    fi
    xdotool key Return
    wait_until gone "${pids[k]}" "$box" || fail "copy $k: the question stayed open"
}

# Copy k plays a game on KEYPAD's keys and accepts the word the clicks spell.
accept_word() {
    local k=$1
    shift
    new_game_in "${mains[k]}"
    spell_in "${mains[k]}" "$@"
    enter_in "${mains[k]}"
    answer_box "$k" Zintok Return # "Is it really a word?" Yes
    answer_box "$k" Zintok Return # solved
}
words=(JEWPAD LEWPAD KEXPAD)
clicks=("1 2 1 1 1 1" "3 2 1 1 1 1" "2 2 2 1 1 1")

# Each word once, and every line a whole word: what a lost or cut save would break.
count_lost() {
    local word lost=0
    for word in KEYPAD "$@"; do
        [ "$(grep -c "^$word"$'\r'"\$" "$players" 2>/dev/null)" = 1 ] || lost=$((lost + 1))
    done
    if [ -e "$players" ] && grep -qvE "^[A-Y]{6,10}"$'\r'"\$" "$players"; then
        echo "  the file holds a line that is no whole word" >&2
        lost=$((lost + 1))
    fi
    echo "$lost"
}

first_saves() {
    local copies=$1 locks=$2 round k lost total=0 lossy=0 failures=0 all_failures=0
    for round in $(seq "$rounds"); do
        set_up
        for k in $(seq 0 $((copies - 1))); do
            if [ "$locks" = locks ]; then
                launch "$k" LD_PRELOAD="$faults" ZINTOK_FAULT_SLOW_FSYNC_MS=300
            else
                launch "$k" LD_PRELOAD="$faults" ZINTOK_FAULT_SLOW_FSYNC_MS=300 ZINTOK_FAULT_FLOCK=37
            fi
        done
        for k in $(seq 0 $((copies - 1))); do
            # shellcheck disable=SC2086
            accept_word "$k" ${clicks[k]}
        done
        # All end at once, and the player says Yes to every question as it comes.
        for k in $(seq 0 $((copies - 1))); do kill -TERM "${pids[k]}"; done
        unattended=0
        for k in $(seq 0 $((copies - 1))); do answer_end_question "$k"; done
        # A copy that fails is answered as a logout answers it: Cancel.
        failures=0
        for _ in $(seq 600); do
            local running=0 box
            for k in $(seq 0 $((copies - 1))); do
                ended "${pids[k]}" && continue
                running=1
                box=$(boxes_of "${pids[k]}" "${mains[k]}" | head -n 1)
                if [ -n "$box" ] && [ "$(xdotool getwindowname "$box" 2>/dev/null)" = "Zintok - Error" ]; then
                    failures=$((failures + 1))
                    xdotool windowfocus --sync "$box" key Escape 2>/dev/null
                    wait_until gone "${pids[k]}" "$box"
                fi
            done
            [ "$running" = 0 ] && break
            sleep 0.1
        done
        for k in $(seq 0 $((copies - 1))); do
            ended "${pids[k]}" || fail "copy $k did not end"
            wait "${pids[k]}" || fail "copy $k ended with an error"
        done
        pids=()
        lost=$(count_lost "${words[@]:0:copies}")
        echo "round $round: $lost of $((copies + 1)) words lost, $failures failure boxes," \
            "$unattended saved unanswered"
        total=$((total + lost))
        all_failures=$((all_failures + failures))
        [ "$lost" -gt 0 ] && lossy=$((lossy + 1))
        cleanup
    done
    echo "$scenario: $rounds rounds, $total words lost in $lossy rounds, $all_failures failure boxes"
    [ "$total" = 0 ] || fail "words were lost"
}

stopped_copy() {
    set_up
    mkdir -p "$data/zintok"
    cp "$work/game/qorvex.dat" "$players"
    launch 0 LD_PRELOAD="$faults" ZINTOK_FAULT_STOP_IN_FSYNC=1
    launch 1
    # shellcheck disable=SC2086
    accept_word 0 ${clicks[0]}
    # shellcheck disable=SC2086
    accept_word 1 ${clicks[1]}
    # The first copy stops in the middle of its save, holding the lock.
    kill -TERM "${pids[0]}"
    answer_box 0 Zintok Return
    stopped() { [ "$(awk '{print $3}' "/proc/${pids[0]}/stat" 2>/dev/null)" = T ]; }
    wait_until stopped || fail "the first copy did not stop in its save"
    # The second copy's Exit waits for it, with its window alive, then tells the player.
    exit_in "${mains[1]}"
    answer_box 1 Zintok Return # save them? Yes
    "$python" "$here/alive.py" "${pids[1]}" || fail "the waiting copy's window froze"
    wait_until one_box_of "${pids[1]}" "${mains[1]}" || fail "the wait was never told"
    [ "$(xdotool getwindowname "$found_box")" = "Zintok - Error" ] || fail "no failure box for the wait"
    kill -CONT "${pids[0]}"
    wait_until ended "${pids[0]}" || fail "the first copy did not finish"
    answer_box 1 "Zintok - Error" Return # Retry
    wait_until ended "${pids[1]}" || fail "the second copy did not end"
    wait "${pids[0]}" || fail "the first copy ended with an error"
    wait "${pids[1]}" || fail "the second copy ended with an error"
    pids=()
    local lost
    lost=$(count_lost "${words[0]}" "${words[1]}")
    echo "$scenario: $lost of 3 words lost"
    [ "$lost" = 0 ] || fail "words were lost"
    [ -z "$(find "$data/zintok" -name 'qorvex.tmp*')" ] || fail "kept words were left aside"
}

case "$scenario" in
first-saves-[23]-locks) first_saves "${scenario:12:1}" locks ;;
first-saves-[23]-no-locks) first_saves "${scenario:12:1}" no-locks ;;
stopped-copy) stopped_copy ;;
*) fail "unknown scenario" ;;
esac
echo "PASS ($scenario)"
