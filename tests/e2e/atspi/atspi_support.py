"""What the AT-SPI checks of this folder share: waiting on the accessibility bus and finding objects
in a program's tree. Imported by the checks beside it (run with /usr/bin/python3, the Debian
python3-pyatspi package)."""

import time

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 30.0


class Failure(Exception):
    pass


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while True:
        pump_events()
        try:
            value = probe()
        except GLib.Error:
            value = None  # an object that went away while it was being read
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.1)


def find_application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def fresh(root):
    # The program changes its tree under us; read it anew rather than from libatspi's cache.
    root.clearCache()
    return root


def find(root, predicate):
    return pyatspi.findDescendant(fresh(root), predicate, breadth_first=True)


def named(name, role=None):
    return lambda a: a is not None and a.name == name and (role is None or a.getRole() == role)
