"""Drives a running stampdesk through the accessibility bus (AT-SPI) only, as a screen reader user
would: signs in as the demo account by typing into the fields' editable text and pressing the sign-in
button's default action, then moves the navigation rail between its three destinations with each
tab's default action, presses the selected tab once more to see that nothing changes, reads the
shop badge and logs out with the log-out button's default action.

Prints one line per thing it saw and exits with status 1 at the first thing a person would not
expect. Run it with /usr/bin/python3 (the Debian python3-pyatspi package), inside the D-Bus session
of the program; scripts/atspi-check rail starts everything.
"""

import sys
import time

import pyatspi

from atspi_support import (Failure, actions_of, describe, find, find_application, fresh, named,
                           press_default_action, run_check, pump_events, showing, sign_in, wait_for)

DESTINATIONS = ["홈", "회원검색", "회원등록"]


class Session:
    def __init__(self, app_name, screenshots):
        self.app_name = app_name
        self.screenshot = screenshots.take
        self.events = []
        # What a screen reader hears about the rail: a tab's selected state, the list's selection.
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:selected",
                                               "object:state-changed:checked", "object:selection-changed")

    def on_event(self, event):
        kind = event.type.name if hasattr(event.type, "name") else str(event.type)
        self.events.append(f"{kind}({event.source_name}{', ' + str(event.detail1) if 'state' in kind else ''})")

    def app(self):
        return wait_for(f"the application '{self.app_name}' on the accessibility bus",
                        lambda: find_application(self.app_name))

    def sign_in(self, user, password):
        sign_in(self.app(), user, password)

    def rail(self):
        app = self.app()
        rail = wait_for("the navigation rail (page tab list '메뉴')",
                        lambda: find(app, named("메뉴", pyatspi.ROLE_PAGE_TAB_LIST)))
        tabs = [rail.getChildAtIndex(i) for i in range(rail.childCount)]
        names = [t.name for t in tabs]
        if names != DESTINATIONS:
            raise Failure(f"the rail holds {names}, expected {DESTINATIONS}")
        for tab in tabs:
            if tab.getRole() != pyatspi.ROLE_PAGE_TAB:
                raise Failure(f"{describe(tab)} is not a page tab")
        return app, rail, tabs

    def destination_area(self, app, label):
        # The selected destination's screen, named after the tab that shows it.
        return find(app, lambda a: named(label)(a) and a.getRole() != pyatspi.ROLE_PAGE_TAB and showing(a))

    @staticmethod
    def selection_is(tabs, index):
        return all(fresh(t).getState().contains(pyatspi.STATE_SELECTED) == (i == index)
                   for i, t in enumerate(tabs))

    def check_selected(self, tabs, index):
        for i, tab in enumerate(tabs):
            fresh(tab)
            state = tab.getState()
            if not state.contains(pyatspi.STATE_SELECTABLE):
                raise Failure(f"{describe(tab)} is not selectable")
            if state.contains(pyatspi.STATE_SELECTED) != (i == index):
                raise Failure(f"{describe(tab)}: expected {'' if i == index else 'not '}selected")

    def choose(self, index):
        app, rail, tabs = self.rail()
        label = DESTINATIONS[index]
        before = self.destination_area(app, DESTINATIONS[self.current])
        if before is None:
            raise Failure(f"no area named '{DESTINATIONS[self.current]}' is showing")
        self.events.clear()
        pressed = f"{describe(tabs[index])} (actions {actions_of(tabs[index])})"
        action = press_default_action(tabs[index])
        print(f"pressed {pressed} with {action}")
        if index == self.current:
            # Nothing to wait for: give a wrong change the time to happen, then look.
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                pump_events()
                time.sleep(0.05)
            area = self.destination_area(app, label)
            if area is None or area.path != before.path:
                raise Failure(f"pressing the selected tab '{label}' replaced its screen")
            print(f"  the selected destination stayed: the same area {area.path}")
        else:
            area = wait_for(f"the area '{label}'", lambda: self.destination_area(app, label))
            wait_for(f"the area '{DESTINATIONS[self.current]}' to go",
                     lambda: self.destination_area(app, DESTINATIONS[self.current]) is None)
            print(f"  now showing {describe(area)}")
        if index == 0:
            heading = wait_for("the dashboard heading", lambda: find(app, named("준비 완료")))
            print(f"  the dashboard reads {describe(heading)}")
        try:
            wait_for(f"'{label}' selected and the others not", lambda: self.selection_is(tabs, index))
        except Failure:
            self.check_selected(tabs, index)  # names the tab that is wrong
            raise
        self.check_selected(tabs, index)
        if index != self.current:
            announced = f"object:state-changed:selected({label}, 1)"
            wait_for(f"the event {announced}", lambda: announced in self.events)
        pump_events()
        print(f"  selected: {[t.name for t in tabs if t.getState().contains(pyatspi.STATE_SELECTED)]};"
              f" events: {', '.join(self.events) or 'none'}")
        self.current = index
        self.screenshot(f"tab{index}")

    def run(self, user, password):
        self.sign_in(user, password)
        app, rail, tabs = self.rail()
        print(f"signed in: {describe(rail)} with {[describe(t) for t in tabs]}")
        self.current = 0
        self.check_selected(tabs, 0)
        self.screenshot("home")
        for index in (1, 2, 0, 0, 2, 1, 1, 0):
            self.choose(index)
        self.top_bar(app)

    def top_bar(self, app):
        badge = find(app, lambda a: a is not None and a.description == "매장")
        if badge is None or badge.getRole() != pyatspi.ROLE_LABEL or badge.childCount != 0:
            raise Failure("no shop badge: a label described as '매장' that stands alone")
        print(f"shop badge {describe(badge)} description '{badge.description}'")
        logout = find(app, named("로그아웃", pyatspi.ROLE_PUSH_BUTTON))
        if logout is None:
            raise Failure("no push button '로그아웃'")
        pressed = describe(logout)
        print(f"pressed {pressed} with its default action {press_default_action(logout)}")
        wait_for("the login screen after logging out",
                 lambda: find(app, named("로그인", pyatspi.ROLE_PUSH_BUTTON)))
        if find(app, named("메뉴", pyatspi.ROLE_PAGE_TAB_LIST)) is not None:
            raise Failure("the rail is still there after logging out")
        print("  back on the login screen")


if __name__ == "__main__":
    sys.exit(run_check(__doc__, lambda app, shots, user, password: Session(app, shots).run(user, password),
                       "the rail moved between its three destinations through AT-SPI alone"))
