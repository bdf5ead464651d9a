#!/usr/bin/env python3
"""One game of the installed Zintok, played through its accessibility tree as a screen reader can.

    play_and_save.py GAME WORD_FILE [SHIPPED_LIST]

Run as an ordinary user in a session bus of its own (dbus-run-session). Starts a private Xvfb
screen and the game on it, presses New Game, then every key in play once (so each shows the first
letter of its group: a word of A D G J M P T W, which the shipped list does not know), Enter,
answers "Is it really a word?" with Yes and the solved box with OK, then Exit and the save
question with Yes, and writes the word to WORD_FILE. Each step waits for what AT-SPI reports.
"""

import os
import re
import subprocess
import sys
import time

KEY = re.compile(r"^[2-9] [A-Y]{3}")
GAME_ENV = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}


def wait_for(condition, timeout=60.0, step=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                             "-screen", "0", "1280x1024x24"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return xvfb, ":" + number


def main():
    game, word_file = sys.argv[1], sys.argv[2]
    shipped_list = sys.argv[3] if len(sys.argv) > 3 else "/usr/share/games/zintok/qorvex.dat"
    # A screen reader starts the accessibility bus; the game joins it once it is there.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=True,
                   stdout=subprocess.DEVNULL)
    import pyatspi

    def children(acc):
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)] if acc is not None else []

    def states(acc):
        return set(acc.getState().getStates())

    def press(acc, what):
        if acc is None:
            fail("no %s to press" % what)
        action = acc.queryAction()
        for i in range(action.nActions):
            if action.getName(i).lower() in ("press", "click"):
                action.doAction(i)
                return
        fail("%s cannot be pressed" % what)

    def find(parent, name, role=None):
        for c in children(parent):
            if c is not None and c.name == name and (role is None or c.getRoleName() == role):
                return c
            found = find(c, name, role)
            if found is not None:
                return found
        return None

    def texts(acc):
        found = [acc.name] if acc is not None and acc.name else []
        for c in children(acc):
            found += texts(c)
        return found

    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, **GAME_ENV)
    env.pop("WAYLAND_DISPLAY", None)
    process = subprocess.Popen([game], env=env)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for(lambda: next((a for a in children(desktop)
                                     if a is not None and a.get_process_id() == process.pid), None))
        if app is None:
            fail("the game never joined the accessibility bus")
        main = wait_for(lambda: next((w for w in children(app)
                                      if w is not None and w.name == "Zintok" and w.childCount), None))
        if main is None:
            fail("the game's window did not appear")
        print("the game's window is up on %s" % display)
        new_game = find(main, "New Game", "push button")
        if not wait_for(lambda: pyatspi.STATE_SENSITIVE in states(new_game)):
            fail("New Game never became enabled: the dictionary did not load")
        press(new_game, "New Game")

        def keys_in_play():
            """(label, key) of each key shown with letters: its label stands just before it."""
            kids = children(main)
            return [(kids[i - 1], c) for i, c in enumerate(kids) if i > 0 and c is not None and
                    KEY.match(c.name or "") and {pyatspi.STATE_SHOWING, pyatspi.STATE_SENSITIVE} <= states(c)]
        used = wait_for(keys_in_play)
        if not used or not 6 <= len(used) <= 10:
            fail("%d keys in play" % len(used or []))
        # A key's click goes to the key with the focus, so one key at a time, as a player does.
        for label, key in used:
            press(key, "a key")
            if not wait_for(lambda: re.match(r"^[A-Y]$", label.name)):
                fail("pressing %r left the letter above it %r" % (key.name, label.name))
        word = "".join(label.name for label, _ in used)
        print("keys %s spell %s" % ([key.name[:5] for _, key in used], word))
        with open(shipped_list) as shipped:
            if word + "\n" in (line.replace("\r", "") for line in shipped):
                fail("%s is in the shipped list: no new word to save" % word)

        def box_saying(text):
            for w in children(app):
                if w is not None and w is not main and any(text in t for t in texts(w)):
                    return w
            return None

        def answer(text, button):
            box = wait_for(lambda: box_saying(text))
            if box is None:
                fail('no box saying "%s"' % text)
            print('box "%s": %s' % (box.name, text))
            press(find(box, button, "push button"), button)
            if not wait_for(lambda: box_saying(text) is None):
                fail('the box saying "%s" stayed' % text)

        press(find(main, "Enter", "push button"), "Enter")
        answer("Is it really a word?", "Yes")
        answer("You solved the puzzle!", "OK")
        press(find(main, "Exit", "push button"), "Exit")
        answer("Save them?", "Yes")
        try:
            code = process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("the game did not end after Exit")
        print("the game ended with status %d" % code)
        if code != 0:
            fail("exit status %d" % code)
        with open(word_file, "w") as f:
            f.write(word)
    finally:
        if process.poll() is None:
            process.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
