#!/usr/bin/env python3
"""Installs the build into a fresh prefix and checks the result as a desktop and a player meet it.

    check_install.py BUILD_DIR SOURCE_DIR

The layout, the desktop entry and AppStream metadata (validated by desktop-file-validate and
appstreamcli), the icons, and then the installed game itself on a private X server: started by
its menu entry's Exec line it finds its dictionary and its manual; without them it says so.
Uninstalling removes every file but a dictionary that holds the player's own words.
"""

import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xserver  # noqa: E402
import atspi  # noqa: E402

APP_ID = "org.zintok.Zintok"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
APP_FILES = ("zintok", "zintok-help", "qorvex.dat", "qorvex.dat.LICENSE", "zintok.hlp")

from report import check, failures  # noqa: E402


def run(args, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


def expected_files(prefix):
    files = [os.path.join(prefix, "bin", "zintok"),
             os.path.join(prefix, "share", "applications", APP_ID + ".desktop"),
             os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml"),
             os.path.join(prefix, "share", "doc", "zintok", "LICENSE"),
             os.path.join(prefix, "share", "man", "man6", "zintok.6")]
    files += [os.path.join(prefix, "lib", "zintok", f) for f in APP_FILES]
    files += [os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (s, s), "apps", APP_ID + ".png")
              for s in ICON_SIZES]
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_exec_argv(desktop_file):
    """The Exec line as the desktop would run it: string escapes first, then the quoting."""
    value = None
    with open(desktop_file, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                value = line[len("Exec="):].rstrip("\n")
    if value is None:
        return None
    unescaped, i = "", 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            unescaped += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1])
            i += 2
        else:
            unescaped += c
            i += 1
    argv, word, quoted, i, started = [], "", False, 0, False
    while i < len(unescaped):
        c = unescaped[i]
        if quoted:
            if c == "\\" and i + 1 < len(unescaped) and unescaped[i + 1] in "\"`$\\":
                word += unescaped[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                word += c
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if word or started:
                argv.append(word)
            word, started = "", False
        elif c == "%" and i + 1 < len(unescaped):
            if unescaped[i + 1] == "%":
                word += "%"
            i += 1  # field codes expand to nothing: the game takes no arguments
        else:
            word += c
            started = True
        i += 1
    if word or started:
        argv.append(word)
    return argv


class Game:
    """The installed game running on the private X server."""

    def __init__(self, x, argv, runtime_dir, cwd):
        env = x.env()
        env["XDG_RUNTIME_DIR"] = runtime_dir
        env.update(atspi.GAME_ENV)
        self.x = x
        self.process = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def windows(self, name_regex):
        return xserver.windows(self.x.display, name_regex)

    def wait_window(self, name_regex, timeout=20.0):
        found = xserver.wait_for(lambda: self.windows(name_regex), timeout)
        return found[0] if found else None

    def key(self, window, keys):
        xserver.key(self.x.display, window, keys)

    def ready(self):
        """The game takes input: its dictionary is loaded and New Game is enabled."""
        return atspi.game_ready(self.process.pid) is not None

    def wait_exit(self, timeout=20.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def check_game_runs(x, argv, runtime_dir, cwd, label):
    game = Game(x, argv, runtime_dir, cwd)
    try:
        main = game.wait_window("^Zintok$")
        if not check(main is not None, "%s: the main window did not open" % label):
            return
        if not check(game.ready(), "%s: the game never took input (dictionary not found?)" % label):
            return
        check(not game.windows("^Zintok - Fatal Error$"), "%s: the dictionary was not found" % label)
        check(game.process.poll() is None, "%s: the game ended on its own" % label)

        # Help: the viewer beside the game shows the manual beside the game; no failure box.
        game.key(main, "alt+h")
        viewer = game.wait_window("^Zintok Help$")
        check(viewer is not None, "%s: the help viewer did not show the manual" % label)
        check(len(game.windows("^Zintok$")) == 1, "%s: help failed with a message box" % label)

        game.key(main, "alt+x")
        check(game.wait_exit() == 0, "%s: Exit did not end the game with code 0" % label)
        check(xserver.wait_for(lambda: not game.windows("^Zintok Help$"), 10.0),
              "%s: the help viewer stayed after the game released it" % label)
        check(xserver.wait_for(lambda: not xserver.session_viewers(), 20.0, 0.1),
              "%s: the help viewer still runs after the game released it" % label)
    finally:
        game.stop()


def check_game_misses(x, argv, runtime_dir, cwd, app_dir, name, label):
    """With one file taken away the game must notice, as the player would see it."""
    path = os.path.join(app_dir, name)
    os.rename(path, path + ".away")
    game = Game(x, argv, runtime_dir, cwd)
    try:
        if name == "qorvex.dat":
            box = game.wait_window("^Zintok - Fatal Error$")
            check(box is not None, "%s: no fatal error for a missing dictionary" % label)
            if box is not None:
                game.key(box, "Return")
                check(game.wait_exit() == 0, "%s: the fatal error did not end the game with code 0" % label)
        else:
            main = game.wait_window("^Zintok$")
            if check(main is not None, "%s: the main window did not open" % label) and \
                    check(game.ready(), "%s: the game never took input" % label):
                game.key(main, "alt+h")
                # The failure box carries the program's title too: a second "Zintok" window.
                check(xserver.wait_for(lambda: len(game.windows("^Zintok$")) == 2, 15.0),
                      "%s: no failure box for a missing manual" % label)
                check(not game.windows("^Zintok Help$"), "%s: a viewer opened without a manual" % label)
    finally:
        game.stop()
        os.rename(path + ".away", path)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build_dir, source_dir = map(os.path.abspath, sys.argv[1:3])
    for tool in ("desktop-file-validate", "appstreamcli"):
        if shutil.which(tool) is None:
            print("FAIL: %s is missing (scripts/install-deps installs it)" % tool)
            return 1

    work = tempfile.mkdtemp(prefix="zintok-install-")
    try:
        # A prefix with a space and an accent, as a player's home folder may have.
        prefix = os.path.join(work, "pré fix")
        result = run(["cmake", "--install", build_dir, "--prefix", prefix])
        if not check(result.returncode == 0, "cmake --install failed:\n" + result.stdout):
            return 1

        for f in expected_files(prefix):
            check(os.path.lexists(f), "not installed: " + os.path.relpath(f, prefix))
        app_dir = os.path.join(prefix, "lib", "zintok")
        link = os.path.join(prefix, "bin", "zintok")
        check(os.path.islink(link) and not os.path.isabs(os.readlink(link)),
              "bin/zintok is not a relative symlink")
        check(os.path.realpath(link) == os.path.realpath(os.path.join(app_dir, "zintok")),
              "bin/zintok does not lead to lib/zintok/zintok")
        for program in ("zintok", "zintok-help"):
            check(os.access(os.path.join(app_dir, program), os.X_OK), program + " is not executable")
        with open(os.path.join(source_dir, "resources", "qorvex.dat"), "rb") as a, \
                open(os.path.join(app_dir, "qorvex.dat"), "rb") as b:
            check(a.read() == b.read(), "the installed dictionary is not the shipped one")
        for size in ICON_SIZES:
            path = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps", APP_ID + ".png")
            if os.path.exists(path):
                check(png_size(path) == (size, size), "icon %d is not a %d-pixel PNG" % (size, size))

        desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        result = run(["desktop-file-validate", desktop])
        check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate:\n" + result.stdout)
        metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo])
        check(result.returncode == 0, "appstreamcli validate:\n" + result.stdout)
        argv = desktop_exec_argv(desktop)
        check(argv == [link], "the Exec line runs %r, not the installed command" % (argv,))

        runtime_dir = os.path.join(work, "runtime")
        os.mkdir(runtime_dir, 0o700)
        elsewhere = os.path.join(work, "elsewhere")
        os.mkdir(elsewhere)
        try:
            with xserver.Xvfb() as x:
                if argv:
                    check_game_runs(x, argv, runtime_dir, elsewhere, "from the menu entry")
                check_game_runs(x, [link], runtime_dir, "/", "from bin/zintok")
                check_game_misses(x, [link], runtime_dir, elsewhere, app_dir, "qorvex.dat", "no dictionary")
                check_game_misses(x, [link], runtime_dir, elsewhere, app_dir, "zintok.hlp", "no manual")
        except xserver.Unavailable as e:
            check(False, "cannot run the installed game: %s" % e)

        # Uninstalling keeps a dictionary with the player's words, and new words a save left in
        # qorvex.tmp when its rename was refused, and only those.
        with open(os.path.join(app_dir, "qorvex.dat"), "ab") as f:
            f.write(b"ZINTOKS\r\n")
        with open(os.path.join(app_dir, "qorvex.tmp"), "wb") as f:
            f.write(b"KEYPAD\r\nZINTOKS\r\n")
        result = run(["cmake", "--install", build_dir, "--prefix", prefix])
        check(result.returncode == 0 and open(os.path.join(app_dir, "qorvex.dat"), "rb").read().endswith(b"ZINTOKS\r\n"),
              "installing again replaced the player's dictionary")
        result = run(["cmake", "-DPREFIX=" + prefix, "-P", os.path.join(source_dir, "packaging", "uninstall.cmake")])
        check(result.returncode == 0, "uninstall failed:\n" + result.stdout)
        left = [os.path.relpath(os.path.join(d, f), prefix)
                for d, _, files in os.walk(prefix) for f in files]
        left += [os.path.relpath(os.path.join(d, f), prefix)
                 for d, dirs, _ in os.walk(prefix) for f in dirs
                 if os.path.islink(os.path.join(d, f))]
        check(sorted(left) == [os.path.join("lib", "zintok", "qorvex.dat"), os.path.join("lib", "zintok", "qorvex.tmp")],
              "uninstall left %r (only the changed dictionary and the unfinished save should stay)" % (left,))
        result = run(["cmake", "-DPREFIX=" + prefix, "-P", os.path.join(source_dir, "packaging", "uninstall.cmake")])
        check(result.returncode == 0 and os.path.exists(os.path.join(app_dir, "qorvex.dat")),
              "a second uninstall touched the kept dictionary")
    finally:
        for d, dirs, _ in os.walk(work):
            for name in dirs:
                os.chmod(os.path.join(d, name), stat.S_IRWXU)
        shutil.rmtree(work, ignore_errors=True)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("install checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
