"""A private headless Wayland compositor (weston) for checks, and where it shows each window.

Weston runs with its debug protocol on, so `weston-debug scene-graph` tells where every window
stands on the output: the compositor's own truth, for native Wayland and XWayland windows alike.
"""

import os
import re
import shutil
import subprocess
import tempfile

from compositor import Compositor, Unavailable
from waiting import wait_for

VIEW = re.compile(r"View \d+ \(role ([^,]*), PID (\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):\n"
                  r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
                  r"(?:\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\])?")
TITLE = re.compile(r"top-level window '(.*)'")


class View:
    """A window as the compositor shows it: (x, y, width, height) of its whole view, decorations
    included, and of its opaque part (for an X11 window, the window without weston's frame)."""

    def __init__(self, match):
        self.role = match.group(1)
        self.pid = int(match.group(2))
        self.description = match.group(3)
        title = TITLE.search(self.description)
        self.title = title.group(1) if title else None
        x1, y1, x2, y2 = (int(match.group(i)) for i in range(4, 8))
        self.box = (x1, y1, x2 - x1, y2 - y1)
        if match.group(8) is not None:
            ox1, oy1, ox2, oy2 = (int(match.group(i)) for i in range(8, 12))
            self.opaque = (ox1, oy1, ox2 - ox1, oy2 - oy1)
        else:
            self.opaque = None

    def __repr__(self):
        return "%r %s" % (self.title or self.description, self.box)


class Weston(Compositor):
    """Starts weston headless on a socket in the private runtime folder; use with `with`."""

    name = "weston"

    def __init__(self, xwayland=False, size=(1280, 1024), scale=1, pixman=False):
        super().__init__()
        self.xwayland = xwayland
        self.size = size
        self.scale = scale
        self.pixman = pixman
        self.socket = None
        self.display = None

    def __enter__(self):
        if shutil.which("weston") is None or shutil.which("weston-debug") is None:
            raise Unavailable("weston is not installed")
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        if not runtime:
            raise Unavailable("no XDG_RUNTIME_DIR: run it through private-session")
        self.folder = tempfile.mkdtemp(prefix="zintok-weston-")
        self.socket = "zintok-weston-%d" % os.getpid()
        self.log = os.path.join(self.folder, "weston.log")
        command = ["weston", "--backend=headless-backend.so", "--socket=" + self.socket,
                   "--width=%d" % self.size[0], "--height=%d" % self.size[1],
                   "--scale=%d" % self.scale, "--idle-time=0", "--debug", "--log=" + self.log]
        if self.xwayland:
            command.append("--xwayland")
        if self.pixman:
            command.append("--use-pixman")
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            env.pop(name, None)
        self.process = subprocess.Popen(command, env=env, cwd=self.folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once the desktop shell has put up its panel; XWayland once it listens.
        ready = wait_for(lambda: self.process.poll() is None and self.panel() is not None, 20.0)
        if ready and self.xwayland:
            self.display = wait_for(self._x_display, 20.0)
            ready = self.display is not None
        if not ready:
            self.give_up()
        return self

    def _x_display(self):
        try:
            with open(self.log) as f:
                found = re.findall(r"xserver listening on display (:\d+)", f.read())
        except OSError:
            return None
        return found[-1] if found else None

    def env(self, base=None, xwayland=None):
        """The environment of a program started in this Wayland session, as a desktop gives it:
        WAYLAND_DISPLAY, and DISPLAY when XWayland runs; the player chose no platform."""
        env = dict(os.environ if base is None else base)
        env["WAYLAND_DISPLAY"] = self.socket
        env["XDG_SESSION_TYPE"] = "wayland"
        env.pop("QT_QPA_PLATFORM", None)
        if self.display is not None:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        return env

    def views(self):
        env = dict(os.environ, WAYLAND_DISPLAY=self.socket)
        try:
            out = subprocess.run(["weston-debug", "scene-graph"], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, timeout=10).stdout
        except subprocess.TimeoutExpired:
            return []
        return [View(m) for m in VIEW.finditer(out)]

    def panel(self):
        found = [v for v in self.views() if v.description.startswith("panel for output")]
        return found[0] if found else None

    def window(self, title):
        found = [v for v in self.views() if v.title == title]
        return found[0] if found else None

    def output(self):
        """The output in the compositor's logical pixels, as its scene graph tells it."""
        env = dict(os.environ, WAYLAND_DISPLAY=self.socket)
        out = subprocess.run(["weston-debug", "scene-graph"], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=10).stdout
        found = re.search(r"Output 0 .*:\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", out)
        if found is None:
            return (0, 0) + self.size
        x1, y1, x2, y2 = (int(v) for v in found.groups())
        return (x1, y1, x2 - x1, y2 - y1)

    def work_area(self):
        """The output without the desktop shell's panel along its top."""
        panel = self.panel()
        top = panel.box[1] + panel.box[3] if panel is not None else 0
        x, y, w, h = self.output()
        return (x, top, w, h - top)


