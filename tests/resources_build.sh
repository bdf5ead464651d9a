#!/usr/bin/env bash
# A configure run places the shipped dictionary once and never overwrites the player's words.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'KEYPAD\r\n' >"$work/shipped.dat"
cmake -DSOURCE="$work/shipped.dat" -DTARGET="$work/bin/qorvex.dat" -P "$script"
cmp "$work/shipped.dat" "$work/bin/qorvex.dat"
printf 'KEYPAD\r\nBUTTON\r\n' >"$work/bin/qorvex.dat"
cmake -DSOURCE="$work/shipped.dat" -DTARGET="$work/bin/qorvex.dat" -P "$script"
[ "$(cat "$work/bin/qorvex.dat")" = "$(printf 'KEYPAD\r\nBUTTON\r\n')" ] || { echo "FAIL: saved words overwritten"; exit 1; }
echo "1 passed, 0 failed"
