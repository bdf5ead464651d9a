#!/usr/bin/env python3
"""Start-up time and memory of the real game against a minimal Qt dialog, and the game's idle CPU.

    bench/startup.py BUILD_DIR [--runs 15] [--idle-seconds 60] [--quiet-ms 100]

Both programs run on a private Xvfb screen with a private session bus, taking turns, as they
are: nothing is added to the game. A program counts as interactive when
  1. its window is mapped (seen as a MapNotify on the screen's root window), and
  2. its main thread waits in its event loop: asleep in poll/ppoll, its CPU time unchanged,
     for --quiet-ms in a row.
The start-up time runs from just before the process is started to the first moment of that
quiet stretch. The game loads its dictionary from a message it posts itself before its event
loop first sleeps, so the load is inside the measured time. Peak RSS is VmHWM at that moment.
Idle CPU is the game's utime+stime (all threads) over --idle-seconds once it is interactive.
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import xserver  # noqa: E402

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
POLL_SYSCALLS = {"7", "271"}  # poll, ppoll on x86-64
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


class MapWatcher:
    """Sees top-level windows being mapped on the screen, without disturbing the programs."""

    def __init__(self, display_name):
        self.x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)
        self.x.XSelectInput(self.display, self.x.XDefaultRootWindow(self.display), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.display, 0)

    def mapped(self):
        """True once a top-level window was mapped since the last reset."""
        event = XEvent()
        seen = False
        while self.x.XPending(self.display) > 0:
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                seen = True
        return seen

    def reset(self):
        self.x.XSync(self.display, 1)  # drop what earlier programs left

    def close(self):
        self.x.XCloseDisplay(self.display)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def main_thread(pid):
    """(in the event loop's wait?, CPU nanoseconds so far) of the process's main thread."""
    syscall = read("/proc/%d/task/%d/syscall" % (pid, pid)).split()
    stat = read("/proc/%d/task/%d/stat" % (pid, pid))
    state = stat[stat.rfind(")") + 2:][:1] if stat else ""
    cpu = read("/proc/%d/task/%d/schedstat" % (pid, pid)).split()
    waiting = bool(syscall) and syscall[0] in POLL_SYSCALLS and state == "S"
    return waiting, int(cpu[0]) if cpu else -1


def cpu_ns_all_threads(pid):
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return -1
    for tid in tasks:
        fields = read("/proc/%d/task/%s/schedstat" % (pid, tid)).split()
        total += int(fields[0]) if fields else 0
    return total


def peak_rss_kib(pid):
    for line in read("/proc/%d/status" % pid).splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return -1


def cpu_ticks(pid):
    stat = read("/proc/%d/stat" % pid)
    fields = stat[stat.rfind(")") + 2:].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def start_until_interactive(program, env, watcher, quiet_ms, timeout=30.0):
    """Starts the program; returns (process, seconds to interactive, peak RSS in KiB, CPU seconds)."""
    watcher.reset()
    t0 = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = False
    quiet_since = None
    last_cpu = None
    while True:
        now = time.monotonic()
        if now - t0 > timeout or process.poll() is not None:
            process.kill()
            process.wait()
            raise RuntimeError("%s did not become interactive" % program)
        mapped = mapped or watcher.mapped()
        waiting, cpu = main_thread(process.pid)
        if mapped and waiting and cpu == last_cpu:
            if quiet_since is None:
                quiet_since = now
            elif now - quiet_since >= quiet_ms / 1000.0:
                return (process, quiet_since - t0, peak_rss_kib(process.pid),
                        cpu_ns_all_threads(process.pid) / 1e9)
        else:
            quiet_since = now if (mapped and waiting) else None
        last_cpu = cpu
        time.sleep(0.0005)


def stop(process):
    process.kill()
    process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    parser.add_argument("--quiet-ms", type=float, default=100.0)
    args = parser.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS_FOR_BENCH" not in os.environ and shutil.which("dbus-run-session"):
        # As on a desktop, the programs find a session bus (Qt asks it about accessibility).
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS_FOR_BENCH="1")
        return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)

    build = os.path.abspath(args.build_dir)
    programs = {"game": os.path.join(build, "bin", "zintok"),
                "minimal dialog": os.path.join(build, "bench", "zintok_minimal_dialog")}
    for path in programs.values():
        if not os.access(path, os.X_OK):
            print("missing %s: build first (make build)" % path)
            return 1

    runtime = tempfile.mkdtemp(prefix="zintok-bench-")
    os.chmod(runtime, 0o700)
    try:
        with xserver.Xvfb() as x:
            env = x.env()
            env["XDG_RUNTIME_DIR"] = runtime
            watcher = MapWatcher(x.display)
            times = {name: [] for name in programs}
            rss = {name: [] for name in programs}
            cpu = {name: [] for name in programs}
            # Two unmeasured rounds fill the page cache; then the programs take turns.
            for round_ in range(args.runs + 2):
                for name, path in programs.items():
                    process, seconds, peak, cpu_s = start_until_interactive(path, env, watcher, args.quiet_ms)
                    stop(process)
                    if round_ >= 2:
                        times[name].append(seconds)
                        rss[name].append(peak)
                        cpu[name].append(cpu_s)

            print("Start-up to interactive, median of %d runs (min .. max):" % args.runs)
            for name in programs:
                t = times[name]
                print("  %-15s %7.1f ms  (%.1f .. %.1f)" % (name, statistics.median(t) * 1000,
                                                             min(t) * 1000, max(t) * 1000))
            ratio = statistics.median(times["game"]) / statistics.median(times["minimal dialog"])
            print("  ratio game / minimal: %.3f  (goal <= 1.15)" % ratio)
            print("CPU time (all threads) spent until then, median:")
            for name in programs:
                print("  %-15s %7.1f ms" % (name, statistics.median(cpu[name]) * 1000))
            print("Peak RSS (VmHWM) at that moment, median:")
            for name in programs:
                print("  %-15s %7.1f MiB" % (name, statistics.median(rss[name]) / 1024))
            ratio = statistics.median(rss["game"]) / statistics.median(rss["minimal dialog"])
            print("  ratio game / minimal: %.3f  (goal <= 1.2)" % ratio)

            if args.idle_seconds > 0:
                process = start_until_interactive(programs["game"], env, watcher, args.quiet_ms)[0]
                before = cpu_ticks(process.pid)
                time.sleep(args.idle_seconds)
                used = (cpu_ticks(process.pid) - before) / CLOCK_TICKS
                stop(process)
                print("Idle CPU of the game over %.0f s: %.2f s of CPU = %.3f %%"
                      % (args.idle_seconds, used, 100.0 * used / args.idle_seconds))
            watcher.close()
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
