#!/usr/bin/env python3
"""The real game and its help viewer on the desktops players use, measured as a player sees them.

    desktops.py check GAME     the Wayland checks of `make test` (weston headless)
    desktops.py table GAME     every desktop below, as a table (needs openbox and xfwm4 too)

On each desktop the game is started as a menu would start it (the session's environment, no
platform chosen), and then, driven through AT-SPI as a screen reader would: it must start and show
its window, Help must show the viewer on the screen, beside the game or tied to it, and Exit must
end the game with status 0 and release the viewer, whose process then ends. Where the compositor
shows the windows is read from the compositor itself (weston's scene graph) or from the X server.
Run it in a session with its own bus (private-session); a missing tool is a failure.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi  # noqa: E402
from compositor import Unavailable  # noqa: E402
import sway  # noqa: E402
import weston  # noqa: E402
import xserver  # noqa: E402
from report import check, failures  # noqa: E402
from waiting import wait_for  # noqa: E402

PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins"


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w * h if w > 0 and h > 0 else 0


def inside(a, area):
    return (a[0] >= area[0] and a[1] >= area[1] and a[0] + a[2] <= area[0] + area[2]
            and a[1] + a[3] <= area[1] + area[3])


def centre_offset(a, area):
    return (a[0] + a[2] // 2 - (area[0] + area[2] // 2), a[1] + a[3] // 2 - (area[1] + area[3] // 2))


def platform_of(pid):
    try:
        with open("/proc/%d/maps" % pid) as f:
            maps = f.read()
    except OSError:
        return None
    if "libqwayland" in maps:
        return "wayland"
    if "libqxcb" in maps:
        return "xcb"
    return None


def without_wayland_plugin(game, folder):
    """A copy of the game folder whose toolkit finds no Wayland plugin, as on a system without
    qt6-wayland: qt.conf beside the game points the toolkit at a plugin folder without it."""
    source = os.path.dirname(os.path.abspath(game))
    for name in os.listdir(source):
        path = os.path.join(source, name)
        if os.path.isfile(path):
            shutil.copy2(path, folder)
    plugins = os.path.join(folder, "plugins")
    os.makedirs(os.path.join(plugins, "platforms"))
    for name in os.listdir(PLUGINS):
        if name != "platforms" and not name.startswith("wayland-"):
            os.symlink(os.path.join(PLUGINS, name), os.path.join(plugins, name))
    for name in os.listdir(os.path.join(PLUGINS, "platforms")):
        if "wayland" not in name:
            os.symlink(os.path.join(PLUGINS, "platforms", name), os.path.join(plugins, "platforms", name))
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write("[Paths]\nPlugins = plugins\n")
    return os.path.join(folder, os.path.basename(game))


class WaylandDesktop:
    """A compositor's session: its programs' environment, and its output as the screen."""

    def __init__(self, compositor, label):
        self.compositor = compositor
        self.label = label

    def env(self):
        return self.compositor.env()

    def screen(self):
        return self.compositor.output()

    def work_area(self):
        return self.compositor.output()


class WestonDesktop(WaylandDesktop):
    """Weston headless, with or without XWayland; windows as its scene graph shows them."""

    def frame(self, title):
        """The window as the player sees it: weston frames an X11 window in a view with a
        transparent shadow of 32 pixels on every side, left out here."""
        view = self.compositor.window(title)
        if view is None:
            return None
        x, y, w, h = view.box
        if view.role == "(null)":
            return (x + 32, y + 32, w - 64, h - 64)
        return view.box

    def work_area(self):
        return self.compositor.work_area()


class SwayDesktop(WaylandDesktop):
    """Sway headless, which offers xdg-foreign: a window tied to another floats as its dialog."""

    def frame(self, title):
        found = self.compositor.windows().get(title)
        return found[0] if found else None

    def floating(self, title):
        found = self.compositor.windows().get(title)
        return found is not None and found[1]


class X11Desktop:
    """Xvfb with an X11 window manager; a window's frame is its ancestor below the root."""

    def __init__(self, x, label):
        self.x = x
        self.label = label

    def env(self):
        return self.x.env()

    def _run(self, *command):
        result = subprocess.run(list(command), env=self.x.env(), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        return result.stdout if result.returncode == 0 else ""

    def frame(self, title):
        ids = xserver.windows(self.x.display, "^%s$" % title)
        if not ids:
            return None
        window = int(ids[0])
        while True:
            tree = self._run("xwininfo", "-tree", "-id", str(window))
            parent = root_id = None
            for line in tree.splitlines():
                line = line.strip()
                if line.startswith("Root window id:"):
                    root_id = int(line.split()[3], 16)
                elif line.startswith("Parent window id:"):
                    parent = int(line.split()[3], 16)
            if parent is None or parent == root_id:
                break
            window = parent
        info = self._run("xwininfo", "-id", str(window))
        values = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key] = value.strip()
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
        except (KeyError, ValueError):
            return None

    def screen(self):
        w, h = (int(v) for v in self.x.size.split("x")[:2])
        return (0, 0, w, h)

    def work_area(self):
        out = self._run("xprop", "-root", "_NET_WORKAREA")
        if "=" in out:
            values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()[:4]]
            if len(values) == 4:
                return tuple(values)
        return self.screen()


def play(desktop, game, expect_platform=None, fail=True):
    """One run as the README's player: start, Help, Exit. Returns the row of measurements;
    every check that fails is reported (when fail) and marks the row."""
    def need(condition, message):
        if fail:
            return check(condition, "%s: %s" % (desktop.label, message))
        return condition

    row = {"desktop": desktop.label}
    env = desktop.env()
    env.update(atspi.GAME_ENV)
    if "ASAN_OPTIONS" in env:
        # Whole stacks, so the leak check tells Qt's Wayland plugin's leftovers apart by the
        # function that made them: the Wayland library has no frame pointers to follow.
        env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    started = time.monotonic()
    process = subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        shown = wait_for(lambda: desktop.frame("Zintok") or process.poll() is not None, 30.0)
        row["starts"] = "%d ms" % ((time.monotonic() - started) * 1000)
        if not need(desktop.frame("Zintok") is not None, "the game's window was not shown"):
            row["starts"] = "no"
            return row
        row["platform"] = platform_of(process.pid)
        if expect_platform is not None:
            need(row["platform"] == expect_platform,
                 "the game runs on %s, not %s" % (row["platform"], expect_platform))
        ready = atspi.game_ready(process.pid)
        if not need(ready is not None, "the game never took input"):
            return row
        app, main = ready
        game_frame = desktop.frame("Zintok")
        row["game"] = game_frame
        dx, dy = centre_offset(game_frame, desktop.work_area())
        row["centred"] = "yes (%+d, %+d)" % (dx, dy) if abs(dx) <= 40 and abs(dy) <= 40 else \
            "no (%+d, %+d)" % (dx, dy)

        need(atspi.press(atspi.by_name(main, "Help")), "Help cannot be pressed")
        last = [None]

        def settled():
            now = desktop.frame("Zintok Help")
            same = now is not None and now == last[0]
            last[0] = now
            return same
        if not need(wait_for(settled, 20.0, 0.2), "Help did not show the viewer"):
            return row
        help_frame = last[0]
        row["help"] = help_frame
        covered = overlap(help_frame, game_frame)
        row["beside"] = "beside (0 px over)" if covered == 0 else "over (%d px²)" % covered
        if isinstance(desktop, SwayDesktop):
            tied = desktop.floating("Zintok Help")
            row["beside"] = ("tied: its dialog, " if tied else "not tied, ") + row["beside"]
            need(tied, "the viewer is not tied to the game: sway tiles it as a window of its own")
        on = inside(help_frame, desktop.screen())
        row["on-screen"] = "yes" if on else "no"
        need(on, "the viewer %s is not all on the screen %s" % (help_frame, desktop.screen()))

        game_frame_now = desktop.frame("Zintok")
        need(atspi.press(atspi.by_name(main, "Exit")), "Exit cannot be pressed")
        try:
            code = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            code = None
        released = wait_for(lambda: not xserver.session_viewers(), 20.0, 0.1)
        gone = wait_for(lambda: desktop.frame("Zintok") is None and
                               desktop.frame("Zintok Help") is None, 20.0, 0.1)
        need(gone, "a window stayed on the screen after the game ended")
        row["exit"] = "%s, viewer %s" % (code, "released" if released else "still running")
        if not need(code == 0, "the game ended with %s" % code):
            print(process.stderr.read().decode(errors="replace")[-30000:])
        need(released, "the viewer still runs after the game ended")
        row["game"] = game_frame_now
        return row
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        for pid in xserver.session_viewers():
            try:
                os.kill(pid, 9)
            except OSError:
                pass


def refuses_clearly(desktop, game):
    """No display the game can use: a reason on standard error and status 1, in seconds."""
    row = {"desktop": desktop.label}
    env = desktop.env()
    started = time.monotonic()
    result = subprocess.run([game], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, timeout=60)
    said = [l for l in result.stderr.splitlines() if l.startswith("Zintok cannot open its window")]
    row["starts"] = "no: status %d after %d ms" % (result.returncode, (time.monotonic() - started) * 1000)
    row["said"] = said[0] if said else None
    check(result.returncode == 1, "%s: ended with %d, not 1" % (desktop.label, result.returncode))
    check(bool(said) and "qt6-wayland" in said[0], "%s: no clear reason: %s" % (desktop.label, result.stderr))
    return row


DEFAULT = "weston, XWayland"


def wayland_desktops(game, work):
    """Each Wayland desktop the game meets, in turn: (desktop, program, the platform it must
    choose, or None where it must refuse clearly)."""
    bare = without_wayland_plugin(game, work)
    with weston.Weston(xwayland=True) as session:
        # As a desktop menu starts it: XWayland, the window centred, the viewer beside it.
        yield WestonDesktop(session, DEFAULT), game, "xcb"
        # The player asks for the native plugin.
        native = WestonDesktop(session, "weston, native plugin")
        native.env = lambda: dict(session.env(), QT_QPA_PLATFORM="wayland")
        yield native, game, "wayland"
        # Without qt6-wayland: XWayland alone.
        yield WestonDesktop(session, "weston, no qt6-wayland"), bare, "xcb"
    with weston.Weston(xwayland=True, scale=2) as session:
        # A screen scaled twice, where weston would enlarge an X11 window by itself and smear
        # it: the native plugin, which draws at twice the pixels.
        yield WestonDesktop(session, "weston at 200 %, XWayland there"), game, "wayland"
    with weston.Weston(xwayland=False) as session:
        # No XWayland: the native plugin; a DISPLAY whose server is gone changes nothing.
        gone = WestonDesktop(session, "weston, no XWayland")
        gone.env = lambda: dict(session.env(), DISPLAY=":%d" % unused_display())
        yield gone, game, "wayland"
        # Neither: the player is told why, instead of an abort.
        yield WestonDesktop(session, "weston, no XWayland, no qt6-wayland"), bare, None
    with sway.Sway() as session:
        # A compositor with xdg-foreign: the viewer is tied to the game window.
        yield SwayDesktop(session, "sway, native plugin"), game, "wayland"


def play_each(game, fail):
    """The rows of every Wayland desktop; a compositor that does not come up fails the check."""
    rows = []
    work = tempfile.mkdtemp(prefix="zintok-wayland-")
    try:
        for desktop, program, platform in wayland_desktops(game, work):
            if platform is None:
                rows.append(refuses_clearly(desktop, program))
            else:
                rows.append(play(desktop, program, platform, fail=fail))
    except (Unavailable, xserver.Unavailable) as e:
        check(False, str(e))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return rows


def check_weston(game):
    for row in play_each(game, fail=True):
        print(row)
        if row["desktop"] == DEFAULT:
            check(row.get("centred", "").startswith("yes"), "%s: not centred: %s" % (DEFAULT, row))
            check(row.get("beside", "").startswith("beside"), "%s: viewer not beside: %s" % (DEFAULT, row))


def unused_display():
    n = 90
    while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
        n += 1
    return n


def table(game):
    rows = []
    for wm in ("openbox", "xfwm4"):
        if shutil.which(wm) is None:
            check(False, "%s is not installed" % wm)
            continue
        with xserver.Xvfb(size="1280x1024x24") as x:
            manager = subprocess.Popen([wm] + (["--replace"] if wm == "xfwm4" else []), env=x.env(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                desktop = X11Desktop(x, wm)
                wait_for(lambda: "=" in desktop._run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 20.0)
                rows.append(play(desktop, game, "xcb"))
            finally:
                manager.terminate()
                manager.wait()
    rows += play_each(game, fail=False)
    print("| desktop | platform | starts | centred | help beside or tied | help on-screen | exit |")
    print("|---|---|---|---|---|---|---|")
    for r in rows:
        print("| %s | %s | %s | %s | %s | %s | %s |" % (
            r["desktop"], r.get("platform", "-"), r.get("starts", "-"), r.get("centred", "-"),
            r.get("beside", "-"), r.get("on-screen", "-"), r.get("exit", r.get("said", "-"))))
    for r in rows:
        print(r)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("check", "table"):
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[2])
    # The toolkit's accessibility bridge starts once the accessibility bus is there.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL)
    if sys.argv[1] == "check":
        check_weston(game)
    else:
        table(game)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("every desktop passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
