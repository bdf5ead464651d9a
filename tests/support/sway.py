"""A private headless sway, a Wayland compositor that offers xdg-foreign, and where it shows windows.

Sway refuses to run as root; in a user namespace of its own it runs as nobody, with the same
files. Its IPC tells each window's place and whether it floats: sway tiles a window of its own,
and floats one that another program's window is its parent of (xdg-foreign), as a dialog.
"""

import glob
import json
import os
import shutil
import subprocess
import tempfile

from waiting import stop, wait_for  # noqa: F401 (the checks take wait_for from here)


class Unavailable(Exception):
    """The compositor could not be started: the check fails and says why."""


class Sway:
    """Starts sway headless on a socket in the private runtime folder; use with `with`."""

    def __init__(self):
        self.process = None
        self.socket = None
        self.ipc = None
        self.folder = None

    def __enter__(self):
        if shutil.which("sway") is None or shutil.which("swaymsg") is None:
            raise Unavailable("sway is not installed")
        runtime = os.environ.get("XDG_RUNTIME_DIR")
        if not runtime:
            raise Unavailable("no XDG_RUNTIME_DIR: run it through private-session")
        before = set(os.listdir(runtime))
        self.folder = tempfile.mkdtemp(prefix="zintok-sway-")
        self.log = os.path.join(self.folder, "sway.log")
        env = dict(os.environ, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK"):
            env.pop(name, None)
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(["unshare", "--user", "sway", "-c", "/dev/null"],
                                            env=env, stdout=log, stderr=log, cwd=self.folder)

        def ready():
            if self.process.poll() is not None:
                return True
            new = set(os.listdir(runtime)) - before
            sockets = [n for n in new if n.startswith("wayland-") and not n.endswith(".lock")]
            ipcs = glob.glob(os.path.join(runtime, "sway-ipc.*.%d.sock" % self.process.pid))
            if sockets and ipcs:
                self.socket, self.ipc = sockets[0], ipcs[0]
                return self.tree() is not None
            return False
        wait_for(ready, 20.0)
        if self.process.poll() is not None or self.socket is None:
            self.__exit__(None, None, None)
            raise Unavailable("sway did not come up: %s" % self.log_tail())
        return self

    def __exit__(self, *exc):
        stop(self.process, 10)
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def log_tail(self):
        try:
            with open(self.log) as f:
                return "".join(f.readlines()[-5:])
        except OSError:
            return "(no log)"

    def env(self, base=None):
        """A program's environment in this session: WAYLAND_DISPLAY, no X server."""
        env = dict(os.environ if base is None else base)
        env["WAYLAND_DISPLAY"] = self.socket
        env["XDG_SESSION_TYPE"] = "wayland"
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("DISPLAY", None)
        return env

    def tree(self):
        result = subprocess.run(["swaymsg", "-s", self.ipc, "-t", "get_tree", "-r"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            return json.loads(result.stdout) if result.returncode == 0 else None
        except ValueError:
            return None

    def windows(self):
        """{title: (rect as (x, y, width, height), floating)} of every window shown."""
        found = {}

        def walk(node, floating):
            if node.get("type") in ("con", "floating_con") and node.get("name") and \
                    not node.get("nodes") and not node.get("floating_nodes"):
                r = node["rect"]
                found[node["name"]] = ((r["x"], r["y"], r["width"], r["height"]), floating)
            for child in node.get("nodes", []):
                walk(child, False)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        tree = self.tree()
        if tree is not None:
            walk(tree, False)
        return found

    def output(self):
        tree = self.tree() or {}
        for node in tree.get("nodes", []):
            if node.get("type") == "output" and not node.get("name", "").startswith("__"):
                r = node["rect"]
                return (r["x"], r["y"], r["width"], r["height"])
        return None


