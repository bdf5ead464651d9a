"""A private headless Wayland compositor (weston) for checks, and where it shows each window.

Weston runs with its debug protocol on, so `weston-debug scene-graph` tells where every window
stands on the output: the compositor's own truth, for native Wayland and XWayland windows alike.
"""

import os
import re
import subprocess

from compositor import Compositor
from waiting import wait_for

VIEW = re.compile(r"View \d+ \(role ([^,]*), PID (\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):\n"
                  r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n")
OUTPUT = re.compile(r"Output 0 .*:\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")
TITLE = re.compile(r"top-level window '(.*)'")


class View:
    """A window as the compositor shows it: (x, y, width, height) of its whole view, decorations
    (and for an X11 window, weston's frame with its shadow) included."""

    def __init__(self, match):
        self.role = match.group(1)
        self.pid = int(match.group(2))
        self.description = match.group(3)
        title = TITLE.search(self.description)
        self.title = title.group(1) if title else None
        x1, y1, x2, y2 = (int(match.group(i)) for i in range(4, 8))
        self.box = (x1, y1, x2 - x1, y2 - y1)

    def __repr__(self):
        return "%r %s" % (self.title or self.description, self.box)


class Weston(Compositor):
    """Starts weston headless on a socket in the private runtime folder; use with `with`."""

    name = "weston"
    programs = ("weston", "weston-debug")

    def __init__(self, xwayland=False, size=(1280, 1024), scale=1):
        super().__init__()
        self.xwayland = xwayland
        self.size = size
        self.scale = scale

    def __enter__(self):
        env = self.prepare()
        self.socket = "zintok-weston-%d" % os.getpid()
        command = ["weston", "--backend=headless-backend.so", "--socket=" + self.socket,
                   "--width=%d" % self.size[0], "--height=%d" % self.size[1],
                   "--scale=%d" % self.scale, "--idle-time=0", "--debug", "--log=" + self.log]
        if self.xwayland:
            command.append("--xwayland")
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

    def scene_graph(self):
        env = dict(os.environ, WAYLAND_DISPLAY=self.socket)
        try:
            return subprocess.run(["weston-debug", "scene-graph"], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, timeout=10).stdout
        except subprocess.TimeoutExpired:
            return ""

    def views(self):
        return [View(m) for m in VIEW.finditer(self.scene_graph())]

    def panel(self):
        found = [v for v in self.views() if v.description.startswith("panel for output")]
        return found[0] if found else None

    def window(self, title):
        found = [v for v in self.views() if v.title == title]
        return found[0] if found else None

    def output(self):
        """The output in the compositor's logical pixels, as its scene graph tells it."""
        found = OUTPUT.search(self.scene_graph())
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


