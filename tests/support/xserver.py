"""A private X server (Xvfb) for checks that drive the real program, and a few window helpers."""

import os
import shutil
import subprocess

from waiting import stop, wait_for  # noqa: F401 (the checks take wait_for from here)


class Unavailable(Exception):
    """The virtual screen could not be started: the check fails and says why."""


class Xvfb:
    """Starts Xvfb on a free display number and stops it again; use with `with`."""

    def __init__(self, size="1280x1024x24", dpi=96):
        self.size = size
        self.dpi = dpi
        self.process = None
        self.display = None

    def __enter__(self):
        if shutil.which("Xvfb") is None:
            raise Unavailable("Xvfb is not installed")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
             "-screen", "0", self.size, "-dpi", str(self.dpi)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.__exit__(None, None, None)
            raise Unavailable("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        stop(self.process, 5)
        return False

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("WAYLAND_DISPLAY", None)
        return env


def windows(display, name_regex):
    """Ids of the shown windows whose title matches the regular expression."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_regex],
                            env=dict(os.environ, DISPLAY=display),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return [w for w in result.stdout.split() if w]


def session_viewers():
    """Help viewers started in this test's session (private-session marks its programs), by
    process id. A viewer ends a moment after the game lets it go; the test waits for that while
    its screen still stands, as a viewer whose X server vanishes ends in the middle of its work."""
    mark = ("ZINTOK_TEST_SESSION=" + os.environ.get("ZINTOK_TEST_SESSION", "")).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:  # a process that has ended (a zombie, too) has no executable to read
            if os.path.basename(os.readlink("/proc/%s/exe" % entry)) != "zintok-help":
                continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if mark in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def key(display, window, keys):
    """Gives the window the keyboard focus and types a key chord (xdotool syntax, "alt+n")."""
    env = dict(os.environ, DISPLAY=display)
    # No window manager runs: focus the window directly, then type through XTEST, as a player.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", keys], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
