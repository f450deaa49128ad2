"""Drives stampdesk's member desk through the accessibility bus (AT-SPI) only, as a screen reader user
would: signs in as the demo account, turns to "회원검색" on the rail, presses four digit keys and "검색"
with their default actions, opens a member with its row's press action, reads the counts and both
tables, switches tabs, opens a row's confirmation with the row's press action and cancels it (on the
coupon tab and on the stamp tab), moves through a table from the keyboard, and goes back to the
search.

Prints one line per thing it saw and exits with status 1 at the first thing a person would not
expect. Run it with /usr/bin/python3 (the Debian python3-pyatspi package) inside the D-Bus session
and on the display of the program; scripts/atspi-check desk starts stampdesk against a development
back office and runs this.
"""

import shutil
import subprocess
import sys

import pyatspi

from atspi_support import (Failure, actions_of, describe, find, find_application, fresh, named,
                           press_default_action, run_check, showing, sign_in, wait_for)

DIGITS = "1234"
MEMBER = "01012341234"  # the demo member with every row state


def shown(app, name, role):
    return find(app, lambda a: named(name, role)(a) and showing(a))


def action_description(accessible):
    action = accessible.queryAction()
    return action.getDescription(0) if action.nActions else ""


def children(accessible):
    fresh(accessible)
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


class Desk:
    def __init__(self, app_name, screenshots):
        self.app_name = app_name
        self.screenshot = screenshots.take
        self.focused = []
        self.selected = []
        # What a screen reader hears when the keyboard moves through a table, and when a tab is chosen.
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self.on_selected, "object:state-changed:selected")

    def on_focus(self, event):
        if event.detail1 == 1:
            try:
                self.focused.append((event.source.getRoleName(), event.source.name))
            except Exception:  # an object that went away meanwhile
                pass

    def on_selected(self, event):
        self.selected.append((event.source_name, event.detail1))

    def wait_shown(self, what, name, role, timeout=30.0):
        return wait_for(f"{what} '{name}'", lambda: shown(self.app, name, role), timeout=timeout)

    def press(self, accessible, expected_actions=None):
        actions = actions_of(accessible)
        if expected_actions is not None and actions != expected_actions:
            raise Failure(f"{describe(accessible)} offers {actions}, expected {expected_actions}")
        seen = describe(accessible)
        description = action_description(accessible)
        name = press_default_action(accessible)
        print(f"pressed {seen} (actions {actions}"
              f"{', ' + repr(description) if description else ''}) with {name}")

    def run(self, user, password):
        self.app = wait_for(f"the application '{self.app_name}' on the accessibility bus",
                            lambda: find_application(self.app_name))
        sign_in(self.app, user, password)
        self.turn_to_search()
        self.search()
        self.open_member()
        self.coupon_tab()
        self.stamp_tab()
        self.keyboard()
        self.back()

    def turn_to_search(self):
        rail = self.wait_shown("the navigation rail", "메뉴", pyatspi.ROLE_PAGE_TAB_LIST)
        tab = next((t for t in children(rail) if t.name == "회원검색"), None)
        if tab is None or tab.getRole() != pyatspi.ROLE_PAGE_TAB:
            raise Failure(f"no page tab '회원검색' in {[t.name for t in children(rail)]}")
        self.press(tab)
        self.wait_shown("the search button", "검색", pyatspi.ROLE_PUSH_BUTTON)
        print("  the search screen shows")
        self.screenshot("search")

    def digit_boxes(self):
        display = shown(self.app, "입력한 전화번호 뒷자리", None)
        return [box.name for box in children(display)] if display else None

    def search(self):
        print(f"  digit boxes before: {self.digit_boxes()}")
        for digit in DIGITS:
            key = self.wait_shown("the keypad key", f"숫자 {digit}", pyatspi.ROLE_PUSH_BUTTON)
            self.press(key, ["Press"])
        wait_for(f"the digit boxes to read {list(DIGITS)}", lambda: self.digit_boxes() == list(DIGITS))
        print(f"  digit boxes after: {self.digit_boxes()}")
        button = self.wait_shown("the button", "검색", pyatspi.ROLE_PUSH_BUTTON)
        wait_for("'검색' to be enabled", lambda: fresh(button).getState().contains(pyatspi.STATE_ENABLED))
        self.press(button)
        results = wait_for("the list '검색 결과' with rows",
                           lambda: (lambda l: l if l and l.childCount > 0 else None)(
                               shown(self.app, "검색 결과", pyatspi.ROLE_LIST)))
        self.rows = children(results)
        print(f"  {describe(results)}: {len(self.rows)} rows")
        for row in self.rows:
            print(f"    {row.getRoleName()} '{row.name}' actions {actions_of(row)}"
                  f" {action_description(row)!r}")
        self.screenshot("results")

    def open_member(self):
        row = next((r for r in self.rows if r.name == MEMBER), None)
        if row is None:
            raise Failure(f"no row '{MEMBER}' among {[r.name for r in self.rows]}")
        if row.getRole() != pyatspi.ROLE_LIST_ITEM:
            raise Failure(f"{describe(row)} is not a list item")
        self.press(row, ["Press"])
        self.wait_shown("the back button", "검색으로 돌아가기", pyatspi.ROLE_PUSH_BUTTON)
        self.wait_shown("the coupon table", "쿠폰 내역", pyatspi.ROLE_TABLE)
        self.counts = self.read_counts()
        print(f"  the member is open: {self.counts}")
        tabs = self.detail_tabs()
        print(f"  tabs: {[describe(t) for t in tabs]}")
        if not tabs[1].getState().contains(pyatspi.STATE_SELECTED):
            raise Failure("the coupon tab is not the selected one when a member opens")
        self.screenshot("member")

    def read_counts(self):
        # The count cards, not the table cells that read "사용가능".
        return sorted(a.name for a in pyatspi.findAllDescendants(
            fresh(self.app), lambda a: a is not None and a.getRole() != pyatspi.ROLE_TABLE_CELL
            and a.name.startswith("사용가능 ") and showing(a)))

    def detail_tabs(self):
        # Besides its tabs, a tab bar holds the buttons that scroll it (hidden while all tabs fit).
        def tabs_of(bar):
            return [t for t in children(bar) if t.getRole() == pyatspi.ROLE_PAGE_TAB]

        bar = wait_for("the tab bar of '스탬프' and '쿠폰'",
                       lambda: find(self.app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_PAGE_TAB_LIST
                                    and [t.name for t in tabs_of(a)] == ["스탬프", "쿠폰"]))
        return tabs_of(bar)

    def read_table(self, name):
        table = self.wait_shown("the table", name, pyatspi.ROLE_TABLE)
        cells = table.queryTable()
        headers = [cells.getColumnDescription(c) for c in range(cells.nColumns)]
        print(f"  {describe(table)}: {cells.nRows} rows, columns {headers}")
        rows = []
        for r in range(cells.nRows):
            row = [cells.getAccessibleAt(r, c) for c in range(cells.nColumns)]
            first = row[0]
            if first.getRole() != pyatspi.ROLE_TABLE_CELL:
                raise Failure(f"{describe(first)} is not a table cell")
            print(f"    row {r}: {[c.name for c in row]} actions {actions_of(first)}"
                  f" {action_description(first)!r}")
            rows.append(row)
        return table, rows

    def confirm_and_cancel(self, rows, action):
        row = next((row for row in rows if action_description(row[0]) == action), None)
        if row is None:
            raise Failure(f"no row whose press would ask '{action}'")
        # Any cell of the row does what a click anywhere on it does; press its last (empty) one.
        self.press(row[-1], ["Press"])
        dialog = self.wait_shown("the dialog", action, pyatspi.ROLE_DIALOG)
        if not dialog.getState().contains(pyatspi.STATE_MODAL):
            raise Failure(f"{describe(dialog)} is not modal")
        buttons = pyatspi.findAllDescendants(dialog, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        print(f"  dialog {describe(dialog)} says '{dialog.description}',"
              f" buttons {[b.name for b in buttons]}")
        self.screenshot(f"dialog-{action}")
        cancel = next((b for b in buttons if b.name == "취소"), None)
        if cancel is None:
            raise Failure(f"the dialog '{action}' has no button '취소'")
        self.press(cancel)
        wait_for(f"the dialog '{action}' to close",
                 lambda: shown(self.app, action, pyatspi.ROLE_DIALOG) is None)
        counts = self.read_counts()
        if counts != self.counts:
            raise Failure(f"cancelling changed the counts: {counts}, before {self.counts}")
        print(f"  the dialog closed; nothing changed: {counts}")

    def coupon_tab(self):
        _, rows = self.read_table("쿠폰 내역")
        self.confirm_and_cancel(rows, "쿠폰 사용")

    def stamp_tab(self):
        stamp = self.detail_tabs()[0]
        self.selected.clear()
        self.press(stamp, ["Press"])
        self.wait_shown("the table", "스탬프 내역", pyatspi.ROLE_TABLE)
        wait_for("the coupon table to go", lambda: shown(self.app, "쿠폰 내역", pyatspi.ROLE_TABLE) is None)
        tabs = self.detail_tabs()
        if not tabs[0].getState().contains(pyatspi.STATE_SELECTED):
            raise Failure("the stamp tab is not selected after pressing it")
        if tabs[1].getState().contains(pyatspi.STATE_SELECTED):
            raise Failure("the coupon tab is still selected after pressing the stamp tab")
        for announced in (("스탬프", 1), ("쿠폰", 0)):
            wait_for(f"the event object:state-changed:selected{announced}",
                     lambda: announced in self.selected, timeout=10.0)
        print(f"  tabs: {[describe(t) for t in tabs]}; heard {self.selected}")
        self.screenshot("stamps")
        self.stamp_table, rows = self.read_table("스탬프 내역")
        self.stamp_rows = rows
        self.confirm_and_cancel(rows, "스탬프 취소")

    def keyboard(self):
        """The table takes the keyboard focus, and the arrow keys move through its cells: each move
        is announced as the cell that has the focus."""
        if shutil.which("xdotool") is None:
            print("  (no xdotool: the keyboard step is left out)")
            return
        self.focused.clear()
        if not self.stamp_table.queryComponent().grabFocus():
            raise Failure("the stamp table did not take the focus")
        wait_for("the stamp table to have the focus",
                 lambda: fresh(self.stamp_table).getState().contains(pyatspi.STATE_FOCUSED))
        names = [[c.name for c in row] for row in self.stamp_rows]
        for key, row in (("Down", 1), ("Down", 2), ("Up", 1)):
            subprocess.run(["xdotool", "key", key], check=True)
            expected = ("table cell", names[row][0])
            wait_for(f"the focus on the cell {expected[1]!r} of row {row} after {key}",
                     lambda: expected in self.focused, timeout=10.0)
            print(f"  key {key}: the focus is on {expected}")
            self.focused.clear()

    def back(self):
        back = self.wait_shown("the back button", "검색으로 돌아가기", pyatspi.ROLE_PUSH_BUTTON)
        self.press(back)
        results = self.wait_shown("the list", "검색 결과", pyatspi.ROLE_LIST)
        rows = [r.name for r in children(results)]
        if rows != [r.name for r in self.rows]:
            raise Failure(f"back on the search, the rows are {rows}")
        if self.digit_boxes() != list(DIGITS):
            raise Failure(f"back on the search, the digit boxes read {self.digit_boxes()}")
        print(f"  back on the search: the same {len(rows)} rows, digit boxes {self.digit_boxes()}")
        self.screenshot("back")


if __name__ == "__main__":
    sys.exit(run_check(__doc__, lambda app, shots, user, password: Desk(app, shots).run(user, password),
                       "the desk was used through AT-SPI alone"))
