#!/usr/bin/env python3
"""A blind player's whole game, followed by the real screen reader, Orca, and checked by ear.

    orca_game.py GAME

The game runs from a folder of its own whose dictionary holds one word, KEYPAD, on a private X
server with a window manager, next to Orca with its own pinned settings (tests/support/
screen_reader.py), which sends every utterance to a speech-dispatcher that writes them down.
The player uses the keyboard alone, as Orca users do: New Game, every key reached and stepped,
a guess with a "?" (the invalid-word box), a new word answered No and then Yes (the solved box),
a second game with Escape in the game window and Give Up, the manual with F1, a link followed
and a word found, and Exit with the save question. After each step the check waits until Orca
has said what a player must hear there, then goes on; at the end, it checks that each key and
letter was said once, and the game ended with code 0. The whole transcript is printed, step by
step, and on a failure it says what was heard instead.

Boxes are closed with Return, as most players close them, and answered with Space on the focused
button (Tab to No). With a screen reader on, Qt's accessibility bridge holds each key back while
it asks the reader, and then hands it to the window it came from: a box closed by Return must
still be there for its Return's release, or the sanitizers' run reports the key as leaked.

Run it in a session with its own bus (private-session).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xserver  # noqa: E402
from report import check, failures  # noqa: E402
from screen_reader import Failed, ScreenReader  # noqa: E402

WORD = "KEYPAD"
NAMES = ["5 JKL", "3 DEF", "9 WXY", "7 PRS", "2 ABC", "3 DEF"]  # the keys of KEYPAD
STEP_TIMEOUT = 30.0  # seconds for Orca to say what a step must bring; it takes one or two
# A letter said again before the key's name ("J 5 JKL, J"), as a label would have it.
LETTER_TWICE = re.compile(r"^[A-Y] [2-9] [A-Y]{3}\b")


class Step:
    def __init__(self, name, keys, start):
        self.name, self.keys, self.start, self.end = name, keys, start, None


class Player:
    def __init__(self, orca, x, process):
        self.orca, self.x, self.process = orca, x, process
        self.steps = []

    def said(self, step):
        spoken = self.orca.spoken()
        return spoken[step.start:step.end if step.end is not None else len(spoken)]

    def step(self, name, keys, *wanted):
        """Types the keys (xdotool's names), then waits until Orca has said, in this order, an
        utterance matching each of the wanted patterns (one utterance may match several)."""
        if self.steps:
            self.steps[-1].end = len(self.orca.spoken())
        step = Step(name, keys, len(self.orca.spoken()))
        self.steps.append(step)
        env = dict(os.environ, DISPLAY=self.x.display)
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=env, check=True)
        patterns = [re.compile(w) for w in wanted]

        def heard_all():
            at = 0
            for utterance in self.said(step):
                while at < len(patterns) and patterns[at].search(utterance):
                    at += 1
            return at == len(patterns)

        ok = xserver.wait_for(heard_all, STEP_TIMEOUT, 0.05)
        return check(ok, "%s: Orca said %r, not %r" % (name, self.said(step), list(wanted)))

    def count(self, step_name, pattern):
        """How often an utterance of that step matched the pattern."""
        regex = re.compile(pattern)
        return sum(1 for s in self.steps if s.name == step_name
                   for u in self.said(s) if regex.search(u))

    def transcript(self):
        lines = []
        for s in self.steps:
            keys = " ".join(s.keys) or "-"
            lines.append("%-28s %-16s %s" % (s.name, keys, " | ".join(self.said(s))))
        return "\n".join(lines)


def on_key(k):
    """The utterances of key k (0-based) taking the focus: its name once, with its place."""
    return ("^%s, no letter chosen push button" % NAMES[k], "^key %d of %d" % (k + 1, len(WORD)))


def play(p):
    if not p.step("the game starts", [], r"^Zintok dialog", r"^New Game push button"):
        return
    # New Game puts the focus on the first key, which says where it is in how many.
    p.step("New Game", ["alt+n"], *on_key(0))
    p.step("Space on key 1", ["space"], r"^5 JKL, J$")
    p.step("Space again", ["space"], r"^5 JKL, K$")
    p.step("Return with ?s", ["Return"], r"is an invalid word", r"^OK push button")
    p.step("the box closed", ["Return"], r"^5 JKL, K push button", r"^key 1 of 6")
    for k, letter in enumerate("DWPAD", start=1):
        p.step("Right to key %d" % (k + 1), ["Right"], *on_key(k))
        p.step("Space on key %d" % (k + 1), ["space"], r"^%s, %s$" % (NAMES[k], letter))
    p.step("Return, a new word", ["Return"], r"KDWPAD.*not found in the dictionary",
           r"Is it really a word", r"^Yes push button")
    p.step("Tab to No", ["Tab"], r"^No push button")
    p.step("No", ["space"], r"^3 DEF, D push button", r"^key 6 of 6")
    p.step("Return again", ["Return"], r"Is it really a word", r"^Yes push button")
    p.step("Yes", ["space"], r"Congratulations!  You solved the puzzle!", r"^OK push button")
    p.step("the solved box closed", ["Return"], r"^New Game push button")

    p.step("second New Game", ["alt+n"], *on_key(0))
    p.step("Escape in the game", ["Escape"], r"^escape$")
    p.step("Right after Escape", ["Right"], *on_key(1))
    check(p.process.poll() is None, "Escape ended the game (exit code %s)" % p.process.poll())
    p.step("Give Up", ["alt+g"], r"The word was .*(KEYPAD|KDWPAD).*Better luck next time",
           r"^OK push button")
    p.step("the give-up box closed", ["Return"], r"^New Game push button")

    p.step("F1", ["F1"], r"^Zintok Help read only document frame")
    p.step("Tab to a link", ["Tab"], r"^The game in short link")
    p.step("Return on the link", ["Return"], r"document frame The game in short$")
    p.step("Ctrl+F", ["ctrl+f"], r"^Find.* text")
    # Letter by letter, each waiting for the hit it selects in the text: Orca takes up a change
    # of the text's selection after the fact, and one it takes up after the text has the
    # keyboard again makes it think the text had it already, so it would not say so on Escape.
    for letter in "clock":
        p.step("typing %s" % letter, [letter], r"^%s$" % letter, r"selected$")
    typed = [u for s in p.steps[-5:] for u in p.said(s) if re.match(r"^\d+ of \d+$", u)]
    check(len(typed) >= 2, "the count of hits was not said as the word grew: %r" % typed)
    # Orca may also say the hit it leaves and the one it lands on; the count is what must come.
    p.step("F3 in the field", ["F3"], r"^\d+ of \d+$")
    p.step("Escape, the find bar", ["Escape"], r"document frame")
    p.step("F3 in the text", ["F3"], r"^\d+ of \d+$")
    counts = [[u for u in p.said(s) if re.match(r"^\d+ of \d+$", u)][-1:] for s in p.steps
              if s.name.startswith("F3 in")]
    check(counts[0] != counts[1], "F3 did not say a new count: %r" % counts)
    p.step("Escape, the manual", ["Escape"], r"^Zintok dialog", r"^New Game push button")

    p.step("Exit", ["alt+x"], r"New words were added to the dictionary.  Save them\?",
           r"^Yes push button")
    p.step("Tab to No, not saving", ["Tab"], r"^No push button")
    p.step("No", ["space"])
    try:
        check(p.process.wait(timeout=30) == 0, "the game did not end with code 0")
    except subprocess.TimeoutExpired:
        check(False, "No to the save question did not end the game")
    check(xserver.wait_for(lambda: not xserver.session_viewers(), 20.0, 0.1),
          "the help viewer still runs after the game ended")


def check_once(p):
    """Each key's name and letter were said once where the player met them, and nothing was
    said in a way a player cannot use."""
    for k in range(len(WORD)):
        step = "New Game" if k == 0 else "Right to key %d" % (k + 1)
        check(p.count(step, "^%s, no letter chosen push button" % NAMES[k]) == 1,
              "%s: the key was not said once" % step)
        check(p.count(step, "^key %d of 6" % (k + 1)) == 1, "%s: its place was not said once" % step)
    for step, name in [("Space on key 1", "5 JKL, J"), ("Space again", "5 JKL, K")] + \
            [("Space on key %d" % (k + 1), "%s, %s" % (NAMES[k], l))
             for k, l in enumerate("DWPAD", start=1)]:
        check(p.count(step, "^%s$" % name) == 1, "%s: %r was not said once" % (step, name))
    everything = p.orca.spoken()
    check(not any(LETTER_TWICE.search(u) for u in everything), "a letter was said twice for a key")
    check(not any("dot dot dot" in u for u in everything), "something was read out as dots")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="zintok-orca-game-")
    try:
        for name in ("zintok", "zintok-help", "zintok.hlp"):
            shutil.copy(os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), name), work)
        with open(os.path.join(work, "qorvex.dat"), "wb") as f:
            f.write(WORD.encode() + b"\r\n")
        with xserver.Xvfb() as x:
            with ScreenReader(x, os.environ.get("ZINTOK_ORCA_DEBUG_LOG")) as orca:
                # No variable asks the game for accessibility: it follows the bus, where Orca
                # has switched it on, as on a desktop.
                process = subprocess.Popen([os.path.join(work, "zintok")], env=x.env(), cwd=work,
                                           stdout=subprocess.DEVNULL)
                p = Player(orca, x, process)
                try:
                    play(p)
                    if p.steps:
                        p.steps[-1].end = len(orca.spoken())
                    check_once(p)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                print("What Orca said, step by step:")
                print(p.transcript())
    except Failed as e:
        check(False, str(e))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%.0f s" % (time.monotonic() - started))
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("a whole game played with Orca")
    return 0


if __name__ == "__main__":
    sys.exit(main())
