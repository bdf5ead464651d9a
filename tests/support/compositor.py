"""What the checks' private Wayland compositors (weston, sway) share: a folder, a log, an end."""

import shutil

from waiting import stop


class Unavailable(Exception):
    """The compositor could not be started: the check fails and says why."""


class Compositor:
    """A compositor process with a folder of its own and a log in it; use with `with`."""

    name = "the compositor"

    def __init__(self):
        self.process = None
        self.folder = None
        self.log = None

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
