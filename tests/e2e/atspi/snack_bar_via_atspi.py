"""Checks what a screen reader gets from the snack bar, through the accessibility bus (AT-SPI) alone.

Drives tests/e2e/atspi/snack_bar_window.cpp: types a message into its field "알릴 문구" and presses
"알리기", which shows the message in the toolkit's snack bar. A screen reader (Orca) announces a
notification when it becomes showing, reading its name; so every message, also one that waited for the
message showing and one that repeats it, must reach the bus as object:state-changed:showing (1) of an
object in the role notification named by the message.

Prints what it saw; exits with status 1 at the first thing a screen reader would miss. Run with
/usr/bin/python3 in a D-Bus session and on a display of its own, given the program's path: it starts
the program once it listens (run_atspi_check.sh sets everything up).
"""

import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from atspi_support import TIMEOUT_S, Failure, find, find_application, named, pump_events, wait_for

APP_NAME = "snack-bar-window"


class Listener:
    """What a screen reader listens to about a snack bar."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:showing",
                                               "object:property-change:accessible-name")

    def on_event(self, event):
        try:
            role = event.source.getRoleName()
            name = event.source.name
        except GLib.Error:
            return
        self.heard.append((str(event.type), role, name, event.detail1))

    def announced(self, message):
        return ("object:state-changed:showing", "notification", message, 1) in self.heard

    def heard_of(self, message):
        return any(name == message for _, _, name, _ in self.heard)


def check(listener):
    app = wait_for(f"the application '{APP_NAME}' on the accessibility bus",
                   lambda: find_application(APP_NAME))
    field = wait_for("the text field '알릴 문구'",
                     lambda: find(app, lambda a: named("알릴 문구")(a) and
                                  "EditableText" in pyatspi.listInterfaces(a)))
    button = wait_for("the button '알리기'", lambda: find(app, named("알리기", pyatspi.ROLE_PUSH_BUTTON)))

    def announce(message):
        field.queryEditableText().setTextContents(message)
        wait_for(f"the field to hold '{message}'",
                 lambda: field.queryText().getText(0, -1) == message)
        listener.heard.clear()
        button.queryAction().doAction(0)

    # The program learns of our listener over the bus on its own time: announce until it is heard.
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        announce("준비")
        try:
            wait_for("the program to send events", lambda: listener.heard_of("준비"), timeout=2.0)
            break
        except Failure:
            if time.monotonic() > deadline:
                raise
    print("the program's events reach the bus")

    for message, situation in (("스탬프가 적립되었습니다.", "after the message showing"),
                               ("쿠폰이 사용되었습니다.", "after the message showing"),
                               ("쿠폰이 사용되었습니다.", "the same message again")):
        announce(message)
        try:
            wait_for(f"a notification '{message}' becoming showing ({situation})",
                     lambda: listener.announced(message), timeout=5.0)
        except Failure as failure:
            raise Failure(f"{failure}; heard {listener.heard}") from None
        bar = find(app, lambda a: a.getRole() == pyatspi.ROLE_NOTIFICATION)
        if bar is None or bar.name != message or not bar.getState().contains(pyatspi.STATE_SHOWING):
            raise Failure(f"after '{message}' the notification reads {bar and bar.name!r}")
        pump_events()
        print(f"announced '{message}' ({situation}): {listener.heard}")


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} <snack_bar_window>")
        return 2
    listener = Listener()
    pump_events()
    with tempfile.TemporaryFile() as log:
        program = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT)
        try:
            check(listener)
            # Closing its input ends the program in order; in the sanitizer build a leak then ends it
            # with a report and a failing status.
            program.stdin.close()
            status = program.wait(timeout=30)
            if status != 0:
                raise Failure(f"the program ended with status {status}")
            print("PASSED: every message reached the bus as a notification becoming showing")
            return 0
        except (Failure, subprocess.TimeoutExpired) as failure:
            print(f"FAILED: {failure}")
            log.seek(0)
            print("--- program output\n" + log.read().decode(errors="replace"))
            return 1
        finally:
            if program.poll() is None:
                program.terminate()
                program.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
