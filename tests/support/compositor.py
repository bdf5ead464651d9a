"""What the checks' private Wayland compositors (weston, sway) share: a folder, a log, the
environment of the programs shown there, and an end."""

import os
import shutil
import tempfile

from waiting import stop


class Unavailable(Exception):
    """The compositor could not be started: the check fails and says why."""


class Compositor:
    """A compositor process with a folder of its own and a log in it; use with `with`.
    A subclass sets `socket` (and `display` when XWayland runs) once it is up."""

    name = "the compositor"
    programs = ()  # what must be installed

    def __init__(self):
        self.process = None
        self.folder = None
        self.log = None
        self.socket = None
        self.display = None

    def prepare(self):
        """Checks what it needs and makes its folder; returns its own environment, with no
        display of the session it runs in."""
        for program in self.programs:
            if shutil.which(program) is None:
                raise Unavailable("%s is not installed" % program)
        if not os.environ.get("XDG_RUNTIME_DIR"):
            raise Unavailable("no XDG_RUNTIME_DIR: run it through private-session")
        self.folder = tempfile.mkdtemp(prefix="zintok-%s-" % self.name)
        self.log = os.path.join(self.folder, self.name + ".log")
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK"):
            env.pop(name, None)
        return env

    def env(self):
        """The environment of a program started in this Wayland session, as a desktop gives it:
        WAYLAND_DISPLAY, and DISPLAY when XWayland runs; the player chose no platform."""
        env = dict(os.environ)
        env["WAYLAND_DISPLAY"] = self.socket
        env["XDG_SESSION_TYPE"] = "wayland"
        env.pop("QT_QPA_PLATFORM", None)
        if self.display is not None:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        return env

    def __exit__(self, *exc):
        stop(self.process, 10)
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def log_tail(self):
        try:
            with open(self.log) as f:
                return "".join(f.readlines()[-5:])
        except (OSError, TypeError):
            return "(no log)"

    def give_up(self):
        """Ends what started and says why it did not come up, its log read before it goes."""
        said = self.log_tail()
        self.__exit__(None, None, None)
        raise Unavailable("%s did not come up: %s" % (self.name, said))
