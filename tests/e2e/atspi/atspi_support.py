"""What the AT-SPI checks of this folder share: waiting on the accessibility bus and finding objects
in a program's tree. Imported by the checks beside it (run with /usr/bin/python3, the Debian
python3-pyatspi package)."""

import argparse
import subprocess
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


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def actions_of(accessible):
    action = accessible.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press_default_action(accessible):
    """Invokes the first action, which is what screen readers invoke; returns its name."""
    action = accessible.queryAction()
    if action.nActions == 0:
        raise Failure(f"'{accessible.name}' offers no action")
    name = action.getName(0)
    if not action.doAction(0):
        raise Failure(f"'{accessible.name}' refused its default action {name}")
    return name


def describe(accessible):
    states = sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates())
    return f"'{accessible.name}' role={accessible.getRoleName()} states={','.join(states)}"


def sign_in(app, user, password):
    """Types the account into the login screen's fields and presses "로그인", as a screen reader
    user would: through the fields' editable text and the button's default action."""
    fields = {}
    for label, text in (("아이디", user), ("비밀번호", password)):
        field = wait_for(f"the text field '{label}'",
                         lambda: find(app, lambda a: named(label)(a) and "EditableText" in
                                      pyatspi.listInterfaces(a)))
        field.queryEditableText().setTextContents(text)
        fields[label] = field
    typed = fields["아이디"].queryText().getText(0, -1)
    if typed != user:
        raise Failure(f"the id field holds '{typed}' after typing '{user}'")
    print(f"typed into {describe(fields['아이디'])} and into the password field")
    button = wait_for("the button '로그인'", lambda: find(app, named("로그인", pyatspi.ROLE_PUSH_BUTTON)))
    print(f"pressed {describe(button)} with its default action {press_default_action(button)}")


class Screenshots:
    """One numbered screenshot of the display per step, into a folder; nothing without one."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def take(self, label):
        if not self.folder:
            return
        self.count += 1
        path = f"{self.folder}/{self.count:02d}-{label}.png"
        subprocess.run(["import", "-window", "root", path], check=False)
        print(f"  screenshot {path}")


def run_check(doc, drive, passed):
    """The command line of a check: the application's name on the bus, the account and a folder for
    screenshots; calls drive(app_name, screenshots, user, password) and prints how it ended.
    Returns the exit status: 0 when drive finished, 1 at its first Failure."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--app", default="stampdesk")
    parser.add_argument("--user", default="demo")
    parser.add_argument("--password", default="demo1234")
    parser.add_argument("--screenshots", help="folder for a screenshot after each step")
    args = parser.parse_args()
    try:
        drive(args.app, Screenshots(args.screenshots), args.user, args.password)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print(f"PASSED: {passed}")
    return 0
