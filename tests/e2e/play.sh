#!/usr/bin/env bash
# Plays the built game from outside, as a player does, under a virtual X server with xdotool.
# Usage: play.sh SCENARIO GAME SEND-CLOSE PYTHON; scenarios: win, new-word, arguments-close,
# sigterm, sigint, unanswered-box, unanswered-question, save-fails, linked, fifo.
# Every step waits for what the player would see (a window, a box, the game taking input).
set -uo pipefail

scenario=$1
game=$2
send_close=$3
python=$4
support=$(cd "$(dirname "$0")/../support" && pwd)
# shellcheck source=steps.sh
. "$(dirname "$0")/steps.sh"

on_own_screen 1024x768 "$0" "$@"

work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($scenario): $*" >&2
    exit 1
}

cp "$game" "$work/zintok"
printf 'KEYPAD\r\n' >"$work/qorvex.dat"
cp "$work/qorvex.dat" "$work/original.dat"

launch_game() {
    # As from a terminal: Ctrl+C and a hang-up are heard (a script's "&" would ignore them).
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 env --default-signal=INT,HUP "$work/zintok" "$@" &
    pid=$!
    main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zintok$' | head -n 1)
    [ -n "$main" ] || fail "the main window did not appear"
}

start_game() {
    launch_game "$@"
    # The window is disabled while it loads its words, and ignores what it is sent meanwhile.
    "$python" "$support/atspi.py" ready "$pid" || fail "the game never became ready for input"
}

one_box() { one_box_of "$pid" "$main"; }
answer_box() { answer_box_of "$pid" "$main" "$@"; }
new_game() { new_game_in "$main"; }
enter() { enter_in "$main"; }
exit_game() { exit_in "$main"; }
spell() { spell_in "$main" "$@"; }

wait_exit() {
    local code
    wait_until ended "$pid" || fail "the game did not end"
    wait "$pid"
    code=$?
    pid=""
    [ "$code" -eq 0 ] || fail "exit code $code"
}

# A new game in which JEWPAD, on the keys of KEYPAD, is accepted as a new word.
add_jewpad() {
    new_game
    spell 1 2 1 1 1 1 # J E W P A D, on the keys of KEYPAD
    enter
    answer_box Zintok Return # "Is it really a word?" Yes
    answer_box Zintok Return # solved
}

case "$scenario" in
win)
    start_game
    new_game
    spell 2 2 3 1 1 1 # K E Y P A D
    xdotool key Return # from a key: presses Enter
    answer_box Zintok Return
    xdotool key g # Give Up is off once the game is won: a box would block Exit below
    exit_game
    wait_exit
    cmp -s "$work/qorvex.dat" "$work/original.dat" || fail "the dictionary changed"
    ;;
new-word)
    start_game
    add_jewpad
    exit_game # a box still open would block this, and the save question would not come
    answer_box Zintok Return # save them? Yes
    wait_exit
    printf 'JEWPAD\r\nKEYPAD\r\n' >"$work/expected.dat"
    cmp "$work/qorvex.dat" "$work/expected.dat" || fail "the dictionary is not the two words in store order"
    [ ! -e "$work/qorvex.tmp" ] || fail "the temporary file was left behind"
    ;;
arguments-close)
    # Arguments are not the toolkit's either: asked for the offscreen platform, it still shows here.
    start_game -platform offscreen --nonsense extra
    "$send_close" "$main" || fail "could not send the close request"
    wait_exit
    cmp -s "$work/qorvex.dat" "$work/original.dat" || fail "the dictionary changed"
    ;;
sigterm)
    # kill, a logout or a shutdown: the words are offered for saving as with the close box.
    start_game
    add_jewpad
    kill -TERM "$pid"
    answer_box Zintok Return # save them? Yes
    wait_exit
    printf 'JEWPAD\r\nKEYPAD\r\n' >"$work/expected.dat"
    cmp "$work/qorvex.dat" "$work/expected.dat" || fail "the words were not saved"
    ;;
sigint)
    # Ctrl+C in the terminal that started the game: the same question as SIGTERM, not a sudden end.
    start_game
    add_jewpad
    kill -INT "$pid"
    answer_box Zintok Return # save them? Yes
    wait_exit
    printf 'JEWPAD\r\nKEYPAD\r\n' >"$work/expected.dat"
    cmp "$work/qorvex.dat" "$work/expected.dat" || fail "the words were not saved"
    ;;
unanswered-box | unanswered-question)
    # A shutdown while the About box is open, or while the save question waits, and nobody there
    # to answer: the words are saved unasked soon after the signal, and the game ends, before a
    # shutdown's SIGKILL (90 s after its SIGTERM) can come.
    start_game
    add_jewpad
    if [ "$scenario" = unanswered-box ]; then
        xdotool key alt+a
        about_open() { xdotool search --onlyvisible --name '^About Zintok$' >/dev/null; }
        wait_until about_open || fail "the About box did not open"
    fi
    kill -TERM "$pid"
    [ "$scenario" = unanswered-box ] || wait_until one_box || fail "no save question"
    # The shutdown's patience, shortened: it would kill the game after 90 s.
    if ! wait_until ended "$pid"; then
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        pid=""
        cmp -s "$work/qorvex.dat" "$work/original.dat" && fail "killed after 30 s, the word lost"
        fail "the game did not end"
    fi
    wait_exit
    printf 'JEWPAD\r\nKEYPAD\r\n' >"$work/expected.dat"
    cmp "$work/qorvex.dat" "$work/expected.dat" || fail "the words were not saved"
    ;;
save-fails)
    # A dictionary made read-only while the game runs: the failure is told, the player makes it
    # writable again and retries.
    start_game
    add_jewpad
    chmod 444 "$work/qorvex.dat"
    exit_game
    answer_box Zintok Return # save them? Yes
    wait_until one_box || fail "no failure was told"
    box=$found_box
    [ "$(xdotool getwindowname "$box")" = "Zintok - Error" ] || fail "box \"$(xdotool getwindowname "$box")\" instead of the failure"
    cmp -s "$work/qorvex.dat" "$work/original.dat" || fail "the dictionary changed at the failure"
    chmod 644 "$work/qorvex.dat"
    wait_until focused "$box" || fail "the failure box never took the keyboard"
    xdotool key Return # Retry
    wait_exit
    printf 'JEWPAD\r\nKEYPAD\r\n' >"$work/expected.dat"
    cmp "$work/qorvex.dat" "$work/expected.dat" || fail "the retry did not save the words"
    [ ! -e "$work/qorvex.tmp" ] || fail "the temporary file was left behind"
    ;;
linked)
    # The player keeps the list elsewhere and links to it: the link stays, its target gets the word.
    mkdir "$work/synced"
    mv "$work/qorvex.dat" "$work/synced/words.dat"
    ln -s synced/words.dat "$work/qorvex.dat"
    start_game
    add_jewpad
    exit_game
    answer_box Zintok Return # save them? Yes
    wait_exit
    [ "$(readlink "$work/qorvex.dat")" = synced/words.dat ] || fail "the link was replaced"
    printf 'JEWPAD\r\nKEYPAD\r\n' >"$work/expected.dat"
    cmp "$work/synced/words.dat" "$work/expected.dat" || fail "the link's target did not get the word"
    ;;
fifo)
    # Not a file: refused at once with the fatal message, never waited on.
    rm "$work/qorvex.dat"
    mkfifo "$work/qorvex.dat"
    launch_game
    answer_box "Zintok - Fatal Error" Return
    wait_exit
    ;;
*)
    fail "unknown scenario"
    ;;
esac
echo "PASS ($scenario)"
