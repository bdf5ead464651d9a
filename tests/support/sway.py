"""A private headless sway, a Wayland compositor that offers xdg-foreign, and where it shows windows.

Sway refuses to run as root, so root's checks start it as nobody, in a runtime folder of its own
(a user namespace would do the same, but none can be made inside a chroot, where a fresh machine's
build may run). Its IPC tells each window's place and whether it floats: sway tiles a window of its own,
and floats one that another program's window is its parent of (xdg-foreign), as a dialog.
"""

import glob
import json
import os
import shutil
import subprocess

from compositor import Compositor, Unavailable
from waiting import wait_for


NOBODY = 65534


class Sway(Compositor):
    """Starts sway headless on a socket in a runtime folder of its own; use with `with`."""

    name = "sway"
    programs = ("sway", "swaymsg")

    def __init__(self):
        super().__init__()
        self.ipc = None

    def __enter__(self):
        env = self.prepare()
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        command = ["sway", "-c", "/dev/null"]
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                raise Unavailable("setpriv (util-linux) is not installed")
            os.chown(runtime, NOBODY, NOBODY)
            os.chmod(self.folder, 0o711)  # nobody passes through to its own folder
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                       "--clear-groups", "--"] + command
        env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman",
                   XDG_RUNTIME_DIR=runtime, HOME=runtime)
        with open(self.log, "w") as log:
            self.process = subprocess.Popen(command, env=env, stdout=log, stderr=log,
                                            cwd=runtime)

        def ready():
            if self.process.poll() is not None:
                return True
            names = os.listdir(runtime)
            sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            # setpriv becomes sway: the same process.
            ipcs = glob.glob(os.path.join(runtime, "sway-ipc.*.%d.sock" % self.process.pid))
            if sockets and ipcs:
                self.socket, self.ipc = os.path.join(runtime, sockets[0]), ipcs[0]
                return self.tree() is not None
            return False
        wait_for(ready, 20.0)
        if self.process.poll() is not None or self.socket is None:
            self.give_up()
        return self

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


