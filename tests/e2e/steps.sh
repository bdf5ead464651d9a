# What the e2e scripts drive real games with: waits, a game's boxes, clicks. Sourced by them;
# the script that sources it defines fail.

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

# Client-area pixels in the window: WINDOW X Y [CLICKS]; quick clicks become double clicks.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 60 1; }
# The keys' left edges in dialog units (two pixels each).
key_x=(11 37 63 89 115 141 167 193 219 245)
