"""The Windows smoke test's steps: the installer and the installed stampdesk.exe under Wine, used as
a counter worker and a shop's IT administrator meet them. Started by scripts/test-windows with
DISPLAY, WINEPREFIX and the back office ready.

In order: the silent installation (files, signatures, the Add/Remove entry, shortcuts); the first
start with a session that an earlier version stored under bare credential names, which is moved;
logging out and signing in by typing; a search, the long member and a grant; the log file; a second
start at 120 DPI, during which installing a newer version (silently and with its pages) and
uninstalling are refused with nothing changed; the silent upgrade, the worker still signed in; an
installer that meets a file it cannot write; the uninstallation. Each step saves a screenshot in --out.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time
import urllib.request

from PIL import Image, ImageOps

from desk import INSTALL_DIR, TITLE, Desk, SmokeFailure, log, require, squeeze, wait_for_text
from installation import BARE_NAMES, SESSION_NAMES, Installation, check_signatures

BACKOFFICE = "http://127.0.0.1:18080"
LONG_MEMBER = "01077775678"
LOCAL_MACHINE = 2  # CRED_PERSIST_LOCAL_MACHINE
EXIT_RUNNING = 3


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--upgrade-installer", required=True)
    parser.add_argument("--certificate", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--credential-tool", required=True)
    parser.add_argument("--file-holder", required=True)
    args = parser.parse_args()
    desk = Desk(args)
    installation = Installation(desk, args.credential_tool, args.file_holder)
    try:
        run(desk, installation, args)
    except (SmokeFailure, subprocess.TimeoutExpired) as failure:
        desk.screenshot("failure")
        print(f"[smoke] FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


# --- The back office, asked directly ---------------------------------------------------------------
def backoffice_call(path, body, token=None):
    request = urllib.request.Request(BACKOFFICE + path, data=json.dumps(body).encode(), method="POST")
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", f"Bearer {token}")
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)


def find_number(answer, key):
    """The first value of `key` anywhere in a JSON answer."""
    if isinstance(answer, dict):
        if key in answer:
            return answer[key]
        answer = list(answer.values())
    if isinstance(answer, list):
        for item in answer:
            found = find_number(item, key)
            if found is not None:
                return found
    return None


def stamp_count(hp):
    token = backoffice_call("/api/Auth/GetToken", {"userid": "demo", "password": "demo1234"})["token"]
    found = backoffice_call("/api/Member/SearchMember", {"hp": hp[-4:], "mbrSn": ""}, token)
    member = next(m for m in find_number(found, "memberInfos") if m.get("cell") == hp)
    detail = backoffice_call("/api/Member/MemberDetailInfo", {"hp": hp, "mbrsn": member["mbrSn"]}, token)
    return int(find_number(detail, "stampCount"))


# Places in the window's logical pixels. The login form and the search keypad are centred in their
# areas, so they are given from those centres; the rail and the detail header are fixed.
HEADER = 52


def login_point(desk, dy):
    cw, ch = desk.logical_client()
    return cw / 2, ch / 2 + dy


def keypad_point(desk, key):
    column, row = {"1": (0, 0), "2": (1, 0), "3": (2, 0), "4": (0, 1), "5": (1, 1), "6": (2, 1),
                   "7": (0, 2), "8": (1, 2), "9": (2, 2), "C": (0, 3), "0": (1, 3),
                   "search": (1, 4.25)}[key]
    _, ch = desk.logical_client()
    centre = HEADER + (ch - HEADER) / 2
    return 155 + 80 * column, centre - 46 + 64 * row


def search_on_keypad(desk, digits):
    desk.click(*keypad_point(desk, "C"))
    for digit in digits:
        desk.click(*keypad_point(desk, digit))
    desk.click(*keypad_point(desk, "search"))


def wait_for_version(desk, name, version="v2.0.1"):
    """The dashboard's version line, small and grey in the bottom right corner."""
    cw, ch = desk.logical_client()
    wait_for_text(desk, name, version, box=(cw - 140, ch - 40, cw, ch), lang="eng")


def check_window(desk, rect, dpi):
    scale = dpi / 96
    require(rect["title"] == TITLE, f"the window's title is \"{TITLE}\"")
    require(rect["dpi"] == dpi, f"the window is at {dpi} DPI (reads {rect['dpi']})")
    x, y, w, h = rect["outer"]
    cw, ch = rect["client"]
    want_w, want_h = int(854 * scale), int(640 * scale)
    # Under Wine, Qt learns the window's frame only once it is shown: the content area gets the
    # whole width, and the frame's few pixels come on top. The allowance is that frame.
    frame = 8 * scale
    require(abs(w - want_w) <= frame and abs(h - want_h) <= frame and abs(cw - want_w) <= frame,
            f"the window is {want_w} x {want_h} at {dpi} DPI, frame aside (outer {w} x {h}, "
            f"content {cw} x {ch})")
    require(abs(x + w / 2 - 960) <= frame and abs(y + h / 2 - 540) <= frame,
            f"the window is centred on the 1920 x 1080 screen (outer at {x}, {y})")




def demo_token():
    return backoffice_call("/api/Auth/GetToken", {"userid": "demo", "password": "demo1234"})["token"]


def require_session_stored(installation, stored):
    found = installation.credentials()
    if stored:
        require(all(found.get(name) == LOCAL_MACHINE for name in SESSION_NAMES),
                f"the session is stored under stampdesk's own names, for this PC only ({found})")
    else:
        require(not any(name in found for name in SESSION_NAMES), f"no session is stored ({found})")
    require(not any(name in found for name in BARE_NAMES), f"nothing is stored under the bare names ({found})")


def install_and_check(desk, installation, args):
    result = installation.install(args.installer, "/S")
    require(result == 0, f"the installer ends with status 0 (reads {result})")
    for part in ["stampdesk.exe", "Qt6Core.dll", "Qt6Widgets.dll", "libstdc++-6.dll", "platforms/qwindows.dll",
                 "tls/qschannelbackend.dll", "fonts/NotoSansKR-Regular-subset.otf",
                 "fonts/NotoSansKR-Bold-subset.otf", "Uninstall.exe"]:
        require(os.path.exists(os.path.join(installation.folder, part)), f"the installation holds {part}")
    require(not os.path.exists(os.path.join(installation.folder, "libqt6keychain.dll")),
            "no keychain library is installed: the credential store is stampdesk's own")
    check_signatures(installation, args.installer, args.certificate, args.out)

    entries = installation.entries()
    require(len(entries) == 1, f"Add/Remove Programs has one stampdesk entry ({list(entries)})")
    entry = next(iter(entries.values()))
    size_kb = int(entry.get("EstimatedSize", "0x0"), 16)
    require(entry.get("DisplayVersion") == "2.0.1.2" and entry.get("Publisher") == "MAPLEROAST",
            f"the entry names version 2.0.1.2 and the publisher ({entry})")
    require(abs(size_kb * 1024 - installation.folder_bytes()) < 1024 * 1024 and entry.get("HelpLink", "").startswith("https://"),
            f"the entry gives the size ({size_kb} KB) and a help link ({entry.get('HelpLink')})")
    require(os.path.exists(os.path.join(installation.start_menu, "stampdesk.lnk")) and
            os.path.exists(installation.desktop_shortcut), "there are a Start-menu and a desktop shortcut")


def refused_while_running(desk, installation, args):
    """Installing the newer version and uninstalling while stampdesk runs change nothing."""
    before = installation.exe_digest()
    result = installation.install(args.upgrade_installer, "/S")
    require(result == EXIT_RUNNING, f"the silent upgrade while stampdesk runs ends with status 3 (reads {result})")
    entries = installation.entries()
    require([e.get("DisplayVersion") for e in entries.values()] == ["2.0.1.2"] and installation.exe_digest() == before,
            "the installation is unchanged: one entry of 2.0.1.2, the same stampdesk.exe")
    # The uninstaller runs from a copy of itself in the temporary folder, so its exit code is the
    # copy's: what it left is looked at once it had time to finish.
    desk.wine(os.path.join(INSTALL_DIR, "Uninstall.exe"), "/S")
    time.sleep(15)
    require(os.path.exists(os.path.join(installation.folder, "stampdesk.exe")) and len(installation.entries()) == 1,
            "the silent uninstaller while stampdesk runs removes nothing: the program and its entry are there")

    # With its pages, the installer asks to close the program; closing the question cancels.
    log("running the newer installer with its pages")
    installer = subprocess.Popen(["wine", args.upgrade_installer], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 90
    question = None
    while question is None and time.monotonic() < deadline:
        question = desk.probe(prefix="stampdesk")
        time.sleep(0.5)
    require(question is not None, "the installer shows a question")
    time.sleep(1)
    path = desk.screenshot("10-installer-asks")
    x, y, w, h = question["outer"]
    text = ocr_box(desk, path, (x, y, x + w, y + h)).lower()
    require("running" in text and "retry" in text, f"it asks to close stampdesk and retry (reads {squeeze(text)[:200]})")
    desk.probe("close", prefix="stampdesk")
    status = installer.wait(timeout=60)
    require(status == EXIT_RUNNING and installation.exe_digest() == before,
            f"cancelled, it ends with status 3 and changes nothing (reads {status})")


def ocr_box(desk, path, box):
    """English text in a box of the screen (the installer's question)."""
    image = ImageOps.grayscale(Image.open(path).crop(box))
    image = image.resize((image.width * 3, image.height * 3), Image.LANCZOS)
    scratch = os.path.join(desk.out, "ocr-input.png")
    image.save(scratch)
    return subprocess.run(["tesseract", scratch, "-", "-l", "eng", "--psm", "6"], capture_output=True,
                          text=True).stdout


def run(desk, installation, args):
    install_and_check(desk, installation, args)

    # An earlier version's session, under the bare names: the first start moves it and is signed in.
    installation.write_bare_session(demo_token(), "demo")
    check_window(desk, desk.start(), 96)
    wait_for_version(desk, "01-home-moved-session")
    require_session_stored(installation, True)
    log("the session of the earlier version was moved on the first start")

    # Log out, then sign in by typing.
    cw, _ = desk.logical_client()
    desk.click(cw - 27, 25)
    wait_for_text(desk, "02-login", "비밀번호")
    require_session_stored(installation, False)
    desk.click(*login_point(desk, 15))
    desk.type_text("demo")
    desk.click(*login_point(desk, 112))
    desk.type_text("demo1234")
    desk.key("Return")
    # The dashboard names the installed version, read from the executable's own version block.
    wait_for_version(desk, "03-home")
    require_session_stored(installation, True)
    leaked = subprocess.run(["grep", "-rl", "eyJhbGci", desk.prefix], capture_output=True, text=True).stdout
    require(leaked.strip() == "", "no file of the Wine prefix holds the token in the clear")

    # The search: 1234 on the keypad lists six members.
    desk.click(40, 170)
    time.sleep(1)
    search_on_keypad(desk, "1234")
    cw, ch = desk.logical_client()
    path, text = wait_for_text(desk, "04-search", "01012341234", box=(390, HEADER, cw, ch), lang="eng")
    numbers = sorted(set(re.findall(r"010\d{4}1234", squeeze(text))))
    require(len(numbers) == 6, f"searching 1234 lists six members ({', '.join(numbers)})")

    # The long member: its row opens the detail with both tables.
    search_on_keypad(desk, "5678")
    path, text = wait_for_text(desk, "05-search-5678", LONG_MEMBER, box=(390, HEADER, cw, ch), lang="eng")
    row = desk.find_words(path, LONG_MEMBER, box=(390, HEADER, cw, ch))
    require(row is not None, "the long member's row is on screen")
    before = stamp_count(LONG_MEMBER)
    desk.click(*row)
    desk.rect = desk.probe()
    path, text = wait_for_text(desk, "06-detail", LONG_MEMBER, timeout=60)
    cw, ch = desk.logical_client()
    dates = re.findall(r"\d{4}-\d{2}-\d{2}", text)
    require(len(dates) >= 5, f"the long member's table is drawn ({len(dates)} dates read)")

    # One stamp granted: the earn button, the wheel at 1, "확인".
    desk.click(cw - 79, 80)
    wait_for_text(desk, "07-earn-dialog", "적립할")
    desk.click(cw / 2 + 77, ch / 2 + 128)
    wait_for_text(desk, "08-granted", "스탬프가 적립되었습니다", timeout=30)
    after = stamp_count(LONG_MEMBER)
    require(after == before + 1, f"the back office holds one stamp more ({before} -> {after})")

    # The support log file in the user's local data folder: the sign-in and the grant.
    logs = [os.path.join(root, name) for root, _, names in os.walk(os.path.join(desk.prefix, "drive_c", "users"))
            for name in names if name == "stampdesk.log"]
    require(len(logs) == 1 and logs[0].replace("\\", "/").endswith("AppData/Local/stampdesk/logs/stampdesk.log"),
            f"the log file is in %LOCALAPPDATA%\\stampdesk\\logs ({logs})")
    with open(logs[0], encoding="utf-8") as file:
        lines = file.read()
    require("Sign-in demo succeeded" in lines and "saveStamp shop 0101" in lines,
            "the log file holds the sign-in and the grant")

    status = desk.close()
    require(status == 0, f"closing the window ends stampdesk.exe with status 0 (reads {status})")
    subprocess.run(["wineserver", "-w"], timeout=120)

    # Second start at 120 DPI: the window 1.25 times as large, the session back from the store.
    desk.wine("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
              "/d", "120", "/f")
    subprocess.run(["wineserver", "-w"], timeout=120)
    check_window(desk, desk.start(), 120)
    wait_for_version(desk, "09-home-120dpi")
    log("at 120 DPI the session came back from the credential store: the dashboard shows")
    refused_while_running(desk, installation, args)
    wait_for_version(desk, "11-still-running")
    status = desk.close()
    require(status == 0, f"the second run ends with status 0 (reads {status})")
    subprocess.run(["wineserver", "-w"], timeout=120)

    # The silent upgrade with the program closed: one entry of the new version, still signed in.
    result = installation.install(args.upgrade_installer, "/S")
    require(result == 0, f"the silent upgrade ends with status 0 (reads {result})")
    versions = [e.get("DisplayVersion") for e in installation.entries().values()]
    require(versions == ["2.0.2.3"], f"Add/Remove Programs has one entry, of 2.0.2.3 ({versions})")
    desk.start()
    wait_for_version(desk, "12-upgraded", "v2.0.2")
    log("after the upgrade the worker is still signed in, on version 2.0.2")
    status = desk.close()
    require(status == 0, f"the upgraded program ends with status 0 (reads {status})")
    subprocess.run(["wineserver", "-w"], timeout=120)

    # A file that cannot be written (held open by another program) fails the silent installer.
    holder = installation.hold("Qt6Core.dll", 60)
    result = installation.install(args.upgrade_installer, "/S")
    holder.kill()
    holder.wait()
    subprocess.run(["wineserver", "-w"], timeout=120)
    require(result != 0, f"the silent installer that cannot write a file ends with a non-zero status ({result})")
    result = installation.install(args.upgrade_installer, "/S")
    require(result == 0 and os.path.exists(os.path.join(installation.folder, "Qt6Core.dll")),
            f"run again with the file free, it ends with status 0 and a whole installation (reads {result})")

    # The uninstaller (it runs from a copy of itself, so it is waited for).
    desk.wine(os.path.join(INSTALL_DIR, "Uninstall.exe"), "/S")
    deadline = time.monotonic() + 60
    while os.path.exists(installation.folder) and time.monotonic() < deadline:
        time.sleep(1)
    require(not os.path.exists(installation.folder), "the uninstaller removes the program folder")
    require(not os.path.exists(installation.start_menu) and not os.path.exists(installation.desktop_shortcut),
            "no Start-menu folder and no desktop shortcut are left")
    require(installation.entries() == {}, "no Add/Remove Programs entry is left")
    require_session_stored(installation, False)
    require(not installation.vendor_key_exists(), "the vendor's registry key HKLM\\Software\\MAPLEROAST is gone")
    require(os.path.isdir(installation.logs), "the log folder stays for support")


if __name__ == "__main__":
    main()
