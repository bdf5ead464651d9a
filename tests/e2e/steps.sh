# What the e2e scripts drive real games with: a screen, waits, a game's boxes, clicks. Sourced
# by them; the script that sources it defines fail.

# Runs the script again on a virtual screen of this size of its own (SIZE SCRIPT ARGS...); the
# toolkit must reach it, not the offscreen platform.
on_own_screen() {
    local size=$1
    shift
    if [ -z "${ZINTOK_E2E_DISPLAY:-}" ]; then
        export ZINTOK_E2E_DISPLAY=1
        exec xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$@"
    fi
    unset QT_QPA_PLATFORM
}

# Runs the command every 0.1 s until it succeeds, for at most about 30 s.
wait_until() {
    local i
    for i in $(seq 300); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# A game's boxes are its other visible windows: "Zintok", "Zintok - Error", ... (PID MAIN).
boxes_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Zintok' 2>/dev/null | grep -vx "$2"; }
# Keeps the one box it saw in found_box, so that the caller asks about that same window.
one_box_of() {
    local out
    out=$(boxes_of "$1" "$2")
    [ "$(printf '%s' "$out" | grep -c .)" = 1 ] || return 1
    found_box=$out
}
# PID BOX: the box is no longer shown.
gone() { ! xdotool search --all --onlyvisible --pid "$1" --name '^Zintok' 2>/dev/null | grep -qx "$2"; }

# Waits for the game's one box with this caption and answers it with the key: PID MAIN CAPTION
# KEY [PREFIX]. Alone on the screen the box must take the keyboard by itself; with other games
# there (a PREFIX names the copy) the box is given it first.
answer_box_of() {
    local pid=$1 main=$2 caption=$3 key=$4 who=${5:-} box
    wait_until one_box_of "$pid" "$main" || fail "${who}no box \"$caption\" appeared"
    box=$found_box
    [ "$(xdotool getwindowname "$box")" = "$caption" ] ||
        fail "${who}box \"$(xdotool getwindowname "$box")\", not \"$caption\""
    [ -z "$who" ] || xdotool windowfocus --sync "$box" 2>/dev/null
    wait_until focused "$box" || fail "${who}the box \"$caption\" never took the keyboard"
    xdotool key "$key"
    wait_until gone "$pid" "$box" || fail "${who}the box \"$caption\" stayed open"
}

# Client-area pixels in the window: WINDOW X Y [CLICKS]; quick clicks become double clicks.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 60 1; }
# A control's centre from its dialog units (two pixels each): WINDOW X Y W H.
click_button() { click_at "$1" $(($2 * 2 + $4)) $(($3 * 2 + $5)); }
new_game_in() { click_button "$1" 7 153 44 14; }
enter_in() { click_button "$1" 11 126 29 14; }
exit_in() { click_button "$1" 244 153 30 14; }
# Clicks each key as often as the list says (WINDOW COUNTS...): quick clicks become double
# clicks, which step twice.
key_x=(11 37 63 89 115 141 167 193 219 245)
spell_in() {
    local window=$1 k=0 n
    shift
    for n in "$@"; do
        click_at "$window" $((key_x[k] * 2 + 24)) $((96 * 2 + 23)) "$n"
        k=$((k + 1))
    done
}
