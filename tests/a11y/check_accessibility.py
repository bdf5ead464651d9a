#!/usr/bin/env python3
"""What a screen reader learns of Zintok, asked through AT-SPI of the real program on Xvfb.

    check_accessibility.py GAME

Every control of the main window and the About box has a role and a name (buttons without their
'&', labels by text, group boxes by title, the icon "Zintok"); the hidden Load button is not
there. Each key is a push button named by its digit and letters and the letter chosen on it
("2 ABC, no letter chosen", "2 ABC, A", "blank key") and described by its place ("key 1 of 6"),
disabled while the game takes no clicks, and the controller of the label above it that reads its
letter (not labelled by it: the name says the letter already); a key's new name reaches the bus
with the name itself, as a screen reader speaks it; each scoreboard and clock value is labelled
by its caption, both ways. The game is played through the accessibility actions alone. Help
opens the help viewer, whose manual is a document with its text and its links listed as
children; pressing a link follows it.

Run it in a session with its own bus (the test suite's private-session does that): the
accessibility bus starts on it. Anything missing is a failure, never a skip.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xserver  # noqa: E402
from atspi import GAME_ENV, by_name, children, find, press, role, states, window  # noqa: E402
import atspi  # noqa: E402

LETTERS = {"2": "ABC", "3": "DEF", "4": "GHI", "5": "JKL", "6": "MNO", "7": "PRS", "8": "TUV", "9": "WXY"}
KEY_NAME = re.compile(r"^([2-9]) ([A-Y]{3})(?:, (.+))?$")
CAPTIONS = ("Games Played:", "Games Won:", "Percent Won:", "Current:", "Elapsed:")
from report import check, failures  # noqa: E402


def wait_for(condition, timeout=10.0):
    return xserver.wait_for(condition, timeout, 0.1)


# ---- The checks ----------------------------------------------------------------------------

def related(pyatspi, acc, kind):
    """The objects acc names in its relations of this kind."""
    found = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == kind:
            found.extend(relation.getTarget(i) for i in range(relation.getNTargets()))
    return found


def is_key(acc):
    return role(acc) == "push button" and (acc.name == "blank key" or KEY_NAME.match(acc.name or ""))


def check_letters(pyatspi, pairs):
    """Each key controls the letter label above it, both ways, and is labelled by nothing."""
    for label, key in pairs:
        check(related(pyatspi, key, pyatspi.RELATION_CONTROLLER_FOR) == [label],
              "%r does not control the letter above it" % key.name)
        check(related(pyatspi, label, pyatspi.RELATION_CONTROLLED_BY) == [key],
              "the letter %r is not controlled by %r" % (label.name, key.name))
        check(related(pyatspi, key, pyatspi.RELATION_LABELLED_BY) == [],
              "%r is labelled by something" % key.name)


def check_labels(pyatspi, main):
    """Each value is labelled by its caption, both ways, and nothing else in the window is."""
    kids = children(main)
    expected = []
    for caption in CAPTIONS:
        i = next((n for n, c in enumerate(kids) if c.name == caption), None)
        if check(i is not None and i + 1 < len(kids), "caption %r missing" % caption):
            expected.append((kids[i], kids[i + 1]))
    for label, target in expected:
        check(related(pyatspi, label, pyatspi.RELATION_LABEL_FOR) == [target],
              "%r is not the label for %r" % (label.name, target.name))
        check(related(pyatspi, target, pyatspi.RELATION_LABELLED_BY) == [label],
              "%r is not labelled by %r" % (target.name, label.name))
    labelled = [c for c in kids if related(pyatspi, c, pyatspi.RELATION_LABELLED_BY)]
    check(len(labelled) == len(CAPTIONS),
          "%d controls are labelled, not %d" % (len(labelled), len(CAPTIONS)))


def check_main_window(pyatspi, main):
    check(role(main) in ("dialog", "frame", "window"), "main window role is %r" % role(main))
    kids = children(main)
    for title in ("Scoreboard", "Time", "Word"):
        box = by_name(main, title)
        check(box is not None and role(box) in ("panel", "grouping", "filler"),
              "group box %r missing or without its role" % title)
    for text in ("Games Played:", "Games Won:", "Percent Won:", "Current:", "Elapsed:"):
        label = by_name(main, text)
        check(label is not None and role(label) == "label", "label %r missing or not a label" % text)
    # "About ..." is named without its dots, which a screen reader would read out.
    for text in ("Enter", "New Game", "Give Up", "Help", "About", "Exit"):
        button = by_name(main, text)
        check(button is not None and role(button) == "push button", "button %r missing" % text)
    check(not any("&" in c.name for c in kids), "a name still carries its '&'")
    check(not any(c.name == "Load" for c in kids), "the hidden Load button is exposed")

    keys = [c for c in kids if is_key(c)]
    check(len(keys) == 10, "%d keys found, not 10" % len(keys))
    for k in keys:
        check(k.name == "blank key", "a key before the first game is %r, not 'blank key'" % k.name)
        check(pyatspi.STATE_SENSITIVE not in states(k), "a key is enabled before the first game")
    check_labels(pyatspi, main)
    check_letters(pyatspi, key_pairs(main))
    # A label is named by its text, and some are empty until the game fills them.
    for c in kids:
        if role(c) != "label" and pyatspi.STATE_SHOWING in states(c):
            check(c.name != "", "a shown %s has no name" % role(c))
    return keys


def key_pairs(main):
    """(label, key) for each key: the letter label stands just before its key."""
    kids = children(main)
    pairs = []
    for i, c in enumerate(kids):
        if is_key(c) and i > 0:
            pairs.append((kids[i - 1], c))
    return pairs


def check_game(pyatspi, app, main):
    new_game = by_name(main, "New Game")
    check(press(new_game), "New Game has no press action")
    sensitive = lambda acc: pyatspi.STATE_SENSITIVE in states(acc)  # noqa: E731
    check(wait_for(lambda: any(sensitive(k) for _, k in key_pairs(main))), "New Game did not enable the keys")
    pairs = key_pairs(main)
    used = [(label, key) for label, key in pairs if pyatspi.STATE_SHOWING in states(key)]
    print("keys in play:", [(l.name, k.name) for l, k in used])
    check(6 <= len(used) <= 10, "%d keys in play" % len(used))
    for label, key in used:
        match = KEY_NAME.match(key.name)
        if check(match is not None and match.group(3) == "no letter chosen",
                 "a new key in play is named %r" % key.name):
            check(LETTERS[match.group(1)] == match.group(2), "key %r: wrong letters" % key.name)
        check(sensitive(key), "key %r is not enabled in play" % key.name)
        check(role(label) == "label" and label.name == "no letter chosen",
              "the label above %r reads %r" % (key.name, label.name))
    places = ["key %d of %d" % (i + 1, len(used)) for i in range(len(used))]
    check([k.description for _, k in used] == places,
          "the keys in play describe their places as %r" % [k.description for _, k in used])
    # Only the keys in play are there; the others are hidden, and so left out.
    check(len(used) == len(pairs), "%d keys listed, %d of them shown" % (len(pairs), len(used)))
    check_letters(pyatspi, used)

    # Pressing a key through its action steps the letter above it, as a click does, and the
    # key's name tells the new letter; the bus carries the new name itself, which a screen
    # reader speaks (the toolkit alone would send a reference to the key instead).
    announced = []

    def on_name(event):
        if event.source == key:
            announced.append(event.any_data)

    label, key = used[0]
    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    if check(press(key), "a key has no press action"):
        first = key.name[2]
        wanted = "%s, %s" % (key.name[:5], first)
        check(wait_for(lambda: label.name == first), "after pressing %r its label reads %r, not %r"
              % (key.name, label.name, first))
        check(wait_for(lambda: key.name == wanted),
              "after pressing it, the key is named %r" % key.name)
        check(wait_for(lambda: (atspi.pump(), wanted in announced)[1]),
              "the key's new name went to the bus as %r, not as %r" % (announced, wanted))
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")

    # Give Up: the keys are disabled (a screen reader says so), a box names the word.
    check(press(by_name(main, "Give Up")), "Give Up has no press action")
    check(wait_for(lambda: not any(sensitive(k) for _, k in used)), "keys stay enabled after Give Up")
    box = wait_for(lambda: next((w for w in children(app) if w is not None and w.name == "Zintok"
                                 and find(w, "OK", ("push button",)) is not None), None))
    if check(box is not None, "no message box after Give Up"):
        check(any(role(c) == "label" and "The word was" in c.name for c in children(box)),
              "the Give Up box does not read the word")
        press(find(box, "OK", ("push button",)))
    check(wait_for(lambda: all(re.match(r"^[A-Y]$", lab.name) for lab, _ in used)),
          "the labels do not read the secret word after Give Up")


def check_about(app, main):
    check(press(by_name(main, "About")), "About has no press action")
    about = wait_for(lambda: window(app, "About Zintok"))
    if not check(about is not None, "the About box did not open"):
        return
    icon = next((c for c in children(about) if role(c) in ("image", "icon")), None)
    check(icon is not None and icon.name == "Zintok", "the About box's icon is not named 'Zintok'")
    check(by_name(about, "OK", ("push button",)) is not None, "the About box has no OK button")
    check(by_name(about, "Zintok v. 1.02", ("label",)) is not None, "the About box's title label is missing")
    for c in children(about):
        check(c.name != "", "a control of the About box has no name (%s)" % role(c))
        check("&" not in c.name, "%r still carries its '&'" % c.name)
    press(by_name(about, "OK"))
    check(wait_for(lambda: window(app, "About Zintok") is None), "OK did not close the About box")


def find_app_named(pyatspi, name):
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app is not None and app.name == name:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def check_help(pyatspi, main):
    check(press(by_name(main, "Help")), "Help has no press action")
    viewer = wait_for(lambda: find_app_named(pyatspi, "zintok-help"), 20.0)
    if not check(viewer is not None, "the help viewer did not show up on the accessibility bus"):
        return
    win = wait_for(lambda: window(viewer, "Zintok Help"))
    if not check(win is not None, "no help window named 'Zintok Help'"):
        return
    doc = wait_for(lambda: next((c for c in children(win) if role(c) == "document frame"), None))
    if not check(doc is not None, "the manual is not a document: %s" % [role(c) for c in children(win)]):
        return
    check(doc.name == "Zintok Help", "the manual's document is named %r" % doc.name)
    text = doc.queryText()
    check(text.getText(0, 11) == "Zintok Help", "the manual's text starts %r" % text.getText(0, 40))
    links = children(doc)
    names = [link.name for link in links]
    print("links in the manual:", names)
    check(len(links) >= 10 and all(role(link) == "link" for link in links),
          "the manual's links are not listed as links: %s" % [(role(c), c.name) for c in links])
    back = by_name(win, "Back", ("push button",))
    target = next((link for link in links if link.name == "The dictionary file"), None)
    if check(target is not None and back is not None, "no link 'The dictionary file' or no Back button"):
        check(pyatspi.STATE_SENSITIVE not in states(back), "Back is enabled before any link was followed")
        check(press(target), "a link has no press action")
        check(wait_for(lambda: pyatspi.STATE_SENSITIVE in states(back)), "pressing a link did not follow it")
        caret = doc.queryText().caretOffset
        check(doc.queryText().getText(caret, caret + 19) == "The dictionary file",
              "after the link the caret is not at its place")


def run(game):
    import pyatspi
    work = tempfile.mkdtemp(prefix="zintok-a11y-")
    try:
        with xserver.Xvfb() as x:
            env = x.env()
            env.update(GAME_ENV)
            process = subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL)
            try:
                ready = atspi.game_ready(process.pid)
                if not check(ready is not None, "the game never showed up ready on the accessibility bus"):
                    return
                app, main = ready
                check_main_window(pyatspi, main)
                check_game(pyatspi, app, main)
                check_about(app, main)
                check_help(pyatspi, main)
                press(by_name(main, "Exit"))
                try:
                    check(process.wait(timeout=20) == 0, "Exit did not end the game with code 0")
                except subprocess.TimeoutExpired:
                    check(False, "Exit did not end the game")
                check(xserver.wait_for(lambda: not xserver.session_viewers(), 20.0, 0.1),
                      "the help viewer still runs after the game ended")
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    run(os.path.abspath(sys.argv[1]))
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("accessibility checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
