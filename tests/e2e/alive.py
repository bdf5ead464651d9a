"""Whether a running game's window is alive: its clock goes on while it waits.

`alive.py PID`, while the game waits (for another copy's save), reads its time labels through
AT-SPI until the time of day moves on, and exits 0 when it moved while the wait was still under
way: before the box that tells the wait's end. It exits 1 when the game never answers or its clock
never moves, and when the box came first: a window frozen in its wait answers nobody until the
wait is over and its box is up.
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi  # noqa: E402

TIME = re.compile(r"^\d\d:\d\d:\d\d$")


def times(main):
    found = []

    def walk(acc):
        for c in atspi.children(acc):
            if c is None:
                continue
            if atspi.role(c) == "label" and TIME.match(c.name or ""):
                found.append(c.name)
            walk(c)

    walk(main)
    return found


def main():
    pid = int(sys.argv[1])
    # A frozen program never answers: give up on it rather than wait for the bus's own timeout.
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(1))
    signal.alarm(15)
    app = atspi.wait_for(lambda: atspi.find_app(pid), 10)
    win = app and atspi.wait_for(lambda: atspi.window(app, "Zintok"), 10)
    if not win:
        return 1
    def told():
        return atspi.window(app, "Zintok - Error") is not None

    first = times(win)
    if not first or told():
        return 1
    # The one-second clock moves on: wait for that, not for a time.
    moved = atspi.wait_for(lambda: times(win) != first, 12)
    return 0 if moved and not told() else 1


if __name__ == "__main__":
    sys.exit(main())
