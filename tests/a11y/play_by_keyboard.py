#!/usr/bin/env python3
"""A whole game played from the keyboard alone, followed as a screen reader follows it.

    play_by_keyboard.py GAME

The game runs from a folder of its own whose dictionary holds one word, KEYPAD, on a private X
server; keys are typed through XTEST as a player types them. New Game (Alt+N), Tab to the first
button, then the arrow keys to each key of the word, Space until the key's accessible name tells
the wanted letter ("5 JKL, K"), Return, and the solved box. Every step waits for what AT-SPI
reports: the focus, a name, a window. Run it in a session with its own bus (private-session).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xserver  # noqa: E402
import atspi  # noqa: E402
from atspi import GAME_ENV, by_name, children, find, role, states  # noqa: E402
from report import check, failures  # noqa: E402

WORD = "KEYPAD"
KEY_NAME = re.compile(r"^([2-9]) ([A-Y]{3}), (.+)$")
NO_LETTER = "no letter chosen"


def wait_for(condition, timeout=15.0):
    return xserver.wait_for(condition, timeout, 0.02)


class Player:
    def __init__(self, x, app, main):
        self.x, self.app, self.main = x, app, main
        self.names = []  # names announced through AT-SPI events, in order
        import pyatspi
        self.pyatspi = pyatspi
        pyatspi.Registry.registerEventListener(self.on_name, "object:property-change:accessible-name")

    def on_name(self, event):
        try:
            self.names.append(event.source.name)
        except Exception:  # the object went away
            pass

    def type(self, keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True,
                       env=dict(os.environ, DISPLAY=self.x.display))

    def keys_in_play(self):
        return [c for c in children(self.main)
                if role(c) == "push button" and KEY_NAME.match(c.name or "")
                and self.pyatspi.STATE_SHOWING in states(c)]

    def focused(self):
        for c in children(self.main):
            if self.pyatspi.STATE_FOCUSED in states(c):
                return c
        return None

    def focused_name(self):
        f = self.focused()
        return f.name if f is not None else None


def letter_of(key):
    m = KEY_NAME.match(key.name)
    return m.group(3) if m else None


def play(x, game, work):
    env = x.env()
    env.update(GAME_ENV)
    process = subprocess.Popen([game], env=env, cwd=work, stdout=subprocess.DEVNULL)
    try:
        ready = atspi.game_ready(process.pid)
        if not check(ready is not None, "the game never showed up ready on the accessibility bus"):
            return
        app, main = ready
        p = Player(x, app, main)
        window = xserver.windows(x.display, "^Zintok$")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=dict(os.environ, DISPLAY=x.display))

        p.type("alt+n")
        keys = wait_for(lambda: [k for k in p.keys_in_play() if atspi.sensitive(k)])
        if not check(len(keys) == len(WORD), "%d keys in play, not %d" % (len(keys), len(WORD))):
            return
        for k in keys:
            check(letter_of(k) == NO_LETTER, "a new key reads %r, not that no letter is chosen" % k.name)

        # Tab reaches the push buttons only; the arrow keys go on to the keys.
        p.type("Tab")
        check(wait_for(lambda: p.focused_name() == "Enter"), "Tab after New Game focuses %r, not Enter"
              % p.focused_name())
        for i, wanted in enumerate(WORD):
            target = keys[i]
            for _ in range(12):
                if p.focused() is not None and p.focused().name == target.name and \
                        p.focused().getIndexInParent() == target.getIndexInParent():
                    break
                before = (p.focused_name(), p.focused().getIndexInParent() if p.focused() else -1)
                p.type("Right")
                wait_for(lambda: (p.focused_name(), p.focused().getIndexInParent() if p.focused() else -1) != before)
            if not check(p.focused() is not None and p.focused().getIndexInParent() == target.getIndexInParent(),
                         "the arrow keys never reached key %d" % (i + 1)):
                return
            for _ in range(4):
                if letter_of(target) == wanted:
                    break
                before = target.name
                p.names.clear()
                p.type("space")
                check(wait_for(lambda: target.name != before), "Space did not step the letter of %r" % before)
                wait_for(lambda: (atspi.pump(), target.name in p.names)[1], 5.0)
                check(target.name in p.names, "no name change was announced for %r" % target.name)
            check(letter_of(target) == wanted, "key %d reads %r, not %s" % (i + 1, target.name, wanted))

        p.type("Return")
        box = wait_for(lambda: next((w for w in children(app) if w is not None and w.name == "Zintok"
                                     and find(w, "OK", ("push button",)) is not None), None))
        if check(box is not None, "no box after Return"):
            check(any("You solved the puzzle" in (c.name or "") for c in children(box)),
                  "the box after Return is not the solved one")
            p.type("Return")
            check(wait_for(lambda: by_name(main, "New Game") is not None and
                           atspi.sensitive(by_name(main, "New Game"))), "New Game is off after the win")
        p.type("alt+x")
        try:
            check(process.wait(timeout=30) == 0, "Alt+X did not end the game with code 0")
        except subprocess.TimeoutExpired:
            check(False, "Alt+X did not end the game")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    work = tempfile.mkdtemp(prefix="zintok-keyboard-")
    try:
        game = os.path.join(work, "zintok")
        shutil.copy(os.path.abspath(sys.argv[1]), game)
        with open(os.path.join(work, "qorvex.dat"), "wb") as f:
            f.write(WORD.encode() + b"\r\n")
        with xserver.Xvfb() as x:
            play(x, game, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("a whole game played by keyboard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
