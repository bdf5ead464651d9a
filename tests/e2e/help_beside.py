#!/usr/bin/env python3
"""The help viewer opens beside the real game and stays where the player puts it.

    help_beside.py GAME

The game (with zintok-help and its manual beside it) on a private Xvfb screen with no window
manager, so every window stands exactly where its program asked. F1 in the game opens the viewer
next to the game, never over it; after the game moved, the next F1 brings the viewer beside it
again; once the player has moved the viewer, it stays there, also after Escape closed it and F1
opened it again. On a screen too small for both, the viewer covers the game but not its Word box.
Run it in a session with its own bus (private-session); a missing tool is a failure.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xserver  # noqa: E402
import atspi  # noqa: E402
from report import check, failures  # noqa: E402

# The Word box in the game's window, in pixels from its top-left corner (two per dialog unit).
WORD_BOX = (10, 134, 540, 156)


class Screen:
    def __init__(self, x):
        self.env = dict(os.environ, DISPLAY=x.display)

    def xdotool(self, *args):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        return result.stdout if result.returncode == 0 else None

    def window(self, name):
        found = (self.xdotool("search", "--onlyvisible", "--name", name) or "").split()
        return found[0] if found else None

    def geometry(self, window):
        """(x, y, width, height) of a window; with no window manager, its frame is the window."""
        out = self.xdotool("getwindowgeometry", "--shell", window) or ""
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except KeyError:
            return None

    def key(self, window, keys):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", keys)


def overlap(a, b):
    return (a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3])


def touches(a, b):
    """True when a lies right beside b: sharing an edge, not overlapping."""
    beside_x = a[0] == b[0] + b[2] or b[0] == a[0] + a[2]
    beside_y = a[1] == b[1] + b[3] or b[1] == a[1] + a[3]
    return not overlap(a, b) and (beside_x or beside_y)


def start(x, game, runtime):
    env = x.env()
    env.update(XDG_RUNTIME_DIR=runtime)
    env.update(atspi.GAME_ENV)
    return subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def end(process):
    """Ends the game as a session's end does (SIGTERM; with no new words it ends at once), then
    waits until the viewer it held has ended too, while the screen still stands."""
    process.terminate()
    try:
        code = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        code = process.wait()
    check(code == 0, "SIGTERM did not end the game with status 0 (%s)" % code)
    check(xserver.wait_for(lambda: not xserver.session_viewers(), 20.0, 0.1),
          "the help viewer still runs after the game ended")


def open_help(screen, main):
    """F1 in the game; the viewer's window and its place once it stands still."""
    screen.key(main, "F1")
    viewer = xserver.wait_for(lambda: screen.window("^Zintok Help$"), 20.0, 0.1)
    if viewer is None:
        return None, None
    # The viewer may place itself once more when it first learns its frame: wait until it stays.
    last = [None]

    def settled():
        now = screen.geometry(viewer)
        same = now is not None and now == last[0]
        last[0] = now
        return same
    xserver.wait_for(settled, 5.0, 0.2)
    return viewer, last[0]


def roomy_screen(game, runtime):
    with xserver.Xvfb(size="1280x1024x24") as x:
        screen = Screen(x)
        process = start(x, game, runtime)
        try:
            main = xserver.wait_for(lambda: screen.window("^Zintok$"), 20.0, 0.1)
            if not check(main is not None, "the game's window did not appear"):
                return
            # F1 while the window loads its words (disabled) would be lost.
            if not check(atspi.game_ready(process.pid) is not None, "the game never took input"):
                return
            at = screen.geometry(main)
            viewer, place = open_help(screen, main)
            if not check(viewer is not None, "F1 did not open the help viewer"):
                return
            print("game", at, "viewer", place)
            check(touches(place, at), "the viewer %s is not beside the game %s" % (place, at))

            # The game moved: the viewer, not placed by the player, follows it.
            screen.xdotool("windowmove", "--sync", main, "0", "0")
            at = screen.geometry(main)
            viewer, place = open_help(screen, main)
            print("game", at, "viewer", place)
            check(touches(place, at), "after the game moved, the viewer %s is not beside it %s" % (place, at))

            # The player's place holds, also after Escape closed the window.
            screen.xdotool("windowmove", "--sync", viewer, "300", "200")
            chosen = screen.geometry(viewer)
            screen.key(viewer, "Escape")
            check(xserver.wait_for(lambda: screen.window("^Zintok Help$") is None, 10.0, 0.1),
                  "Escape did not close the viewer")
            viewer, place = open_help(screen, main)
            check(place == chosen, "the viewer went to %s, not where the player put it %s" % (place, chosen))
        finally:
            end(process)


def small_screen(game, runtime):
    with xserver.Xvfb(size="800x600x24") as x:
        screen = Screen(x)
        process = start(x, game, runtime)
        try:
            main = xserver.wait_for(lambda: screen.window("^Zintok$"), 20.0, 0.1)
            if not check(main is not None, "the game's window did not appear"):
                return
            # F1 while the window loads its words (disabled) would be lost.
            if not check(atspi.game_ready(process.pid) is not None, "the game never took input"):
                return
            at = screen.geometry(main)
            viewer, place = open_help(screen, main)
            if not check(viewer is not None, "F1 did not open the help viewer"):
                return
            word = (at[0] + WORD_BOX[0], at[1] + WORD_BOX[1], WORD_BOX[2], WORD_BOX[3])
            print("small screen: game", at, "viewer", place)
            check(not overlap(place, word), "the viewer %s covers the Word box %s" % (place, word))
            check(place[0] >= 0 and place[1] >= 0 and place[0] + place[2] <= 800 and place[1] + place[3] <= 600,
                  "the viewer %s is not within the screen" % (place,))
        finally:
            end(process)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="zintok-help-place-")
    try:
        for n, scenario in enumerate((roomy_screen, small_screen)):
            runtime = os.path.join(work, "runtime%d" % n)
            os.mkdir(runtime, 0o700)
            scenario(game, runtime)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("the help viewer stands beside the game")
    return 0


if __name__ == "__main__":
    sys.exit(main())
