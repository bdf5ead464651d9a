"""What the scripted checks ask of a running program through AT-SPI, the screen readers' bus.

Run as a command, `atspi.py ready PID` waits until the game with that process id takes input (its
dictionary is loaded: New Game is enabled) and exits 0, or 1 after the timeout.
"""

import sys

from waiting import wait_for  # noqa: F401 (the checks take it from here)

# The program registers on the accessibility bus only when asked to, as with a screen reader on.
GAME_ENV = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}


def pyatspi():
    import pyatspi as module  # the bus must exist first: imported when needed
    return module


def pump():
    """Delivers the bus events that have come in (the listeners run here)."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def role(acc):
    return acc.getRoleName()


def states(acc):
    return set(acc.getState().getStates())


def sensitive(acc):
    return acc is not None and pyatspi().STATE_SENSITIVE in states(acc)


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click"):
            action.doAction(i)
            return True
    return False


def find_app(pid):
    desktop = pyatspi().Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def window(app, name):
    for w in children(app):
        if w is not None and w.name == name and w.childCount > 0:
            return w
    return None


def by_name(parent, name, roles=None):
    for c in children(parent):
        if c.name == name and (roles is None or role(c) in roles):
            return c
    return None


def find(parent, name, roles=None):
    """Like by_name, at any depth (a message box keeps its buttons in a button box)."""
    for c in children(parent):
        if c.name == name and (roles is None or role(c) in roles):
            return c
        found = find(c, name, roles)
        if found is not None:
            return found
    return None


def game_ready(pid, timeout=60.0):
    """(app, main window) once the game takes input, or None: New Game is enabled only after the
    dictionary has loaded, and input sent before that is ignored by the disabled window."""
    app = wait_for(lambda: find_app(pid), timeout)
    if app is None:
        return None
    main = wait_for(lambda: window(app, "Zintok"), timeout)
    if main is None:
        return None
    if not wait_for(lambda: sensitive(by_name(main, "New Game")), timeout):
        return None
    return app, main


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "ready":
        print(__doc__)
        sys.exit(2)
    sys.exit(0 if game_ready(int(sys.argv[2])) is not None else 1)
