#!/usr/bin/env python3
"""Runs a test program on a private X server with the toolkit's accessibility bridge always on.

    on_screen.py PROGRAM [ARGS...]

Exits with the program's code. Run it in a session with its own bus (private-session): the
accessibility bus starts on it.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xserver  # noqa: E402
from atspi import GAME_ENV  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    # The toolkit's bridge turns on once the accessibility bus is there; a screen reader would
    # have started it, as the scripted checks do by asking for it.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.a11y.Bus.GetAddress"], check=True, stdout=subprocess.DEVNULL)
    with xserver.Xvfb() as x:
        env = x.env()
        env.update(GAME_ENV)
        return subprocess.run(sys.argv[1:], env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
