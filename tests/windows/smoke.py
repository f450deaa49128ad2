"""The Windows smoke test's steps: the installed stampdesk.exe under Wine, used as a counter worker
meets it. Started by scripts/test-windows with DISPLAY, WINEPREFIX and the back office ready.

What the program shows is read from screenshots: the window's rectangle and DPI from the Windows
side (window_probe.exe), texts with tesseract (Korean and English). The program is driven with
xdotool's keyboard and mouse at places measured in the window's own logical pixels, scaled by its
DPI, so the same steps hold at 96 and 120 DPI. Each step saves a screenshot in --out.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time
import urllib.request

from PIL import Image, ImageChops, ImageOps

TITLE = "MAPLEROAST - 회원 스탬프 & 쿠폰"
TITLE_PREFIX = "MAPLEROAST"
BACKOFFICE = "http://127.0.0.1:18080"
INSTALL_DIR = "C:\\Program Files\\stampdesk"
LONG_MEMBER = "01077775678"


class SmokeFailure(Exception):
    pass


def log(text):
    print(f"[smoke] {text}", flush=True)


class Desk:
    def __init__(self, args):
        self.out = args.out
        self.probe_exe = args.probe
        self.installer = args.installer
        self.prefix = os.environ["WINEPREFIX"]
        self.process = None
        self.rect = None
        self.scale = 1.0

    # --- Wine and the window -------------------------------------------------------------------
    def wine(self, *args, timeout=300):
        return subprocess.run(["wine", *args], capture_output=True, text=True, timeout=timeout)

    def probe(self, action="rect"):
        try:
            result = self.wine(self.probe_exe, TITLE_PREFIX, action, timeout=60)
        except subprocess.TimeoutExpired:
            # Wine's first starts in a new prefix can keep its server busy for a while.
            log(f"window_probe {action} took over 60 s; asking again")
            return None if action == "rect" else self.probe(action)
        if result.returncode == 3:
            return None
        if result.returncode != 0:
            raise SmokeFailure(f"window_probe {action} failed: {result.stderr.strip()}")
        if action != "rect":
            return {}
        fields = dict(line.split("=", 1) for line in result.stdout.strip().splitlines())
        outer = [int(v) for v in fields["outer"].split(",")]
        client = [int(v) for v in fields["client"].split(",")]
        origin = [int(v) for v in fields["client_origin"].split(",")]
        return {"title": fields["title"], "outer": outer, "client": client, "origin": origin,
                "dpi": int(fields["dpi"])}

    def wait_for_window(self, timeout=240):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise SmokeFailure(f"stampdesk.exe ended with status {self.process.returncode} before "
                                   "its window showed")
            rect = self.probe()
            if rect is not None:
                self.rect = rect
                self.scale = rect["dpi"] / 96.0
                return rect
            time.sleep(0.5)
        raise SmokeFailure(f"no stampdesk window within {timeout} s")

    def start(self):
        exe = f"{INSTALL_DIR}\\stampdesk.exe"
        self.process = subprocess.Popen(["wine", exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        rect = self.wait_for_window()
        log(f"window after {time.monotonic() - started:.1f}s: {rect}")
        return rect

    def close(self, timeout=240):
        """Closes the window as its close button does and waits for the process's exit status. On a
        loaded machine Wine can take long to deliver the message: it is posted again every 30 s
        while the window is still there."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.probe("close")
            try:
                return self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                log("the window is still open 30 s after WM_CLOSE; closing it again")
        raise SmokeFailure(f"stampdesk.exe still runs {timeout} s after its window was closed")

    # --- Screen --------------------------------------------------------------------------------
    def screenshot(self, name):
        path = os.path.join(self.out, f"{name}.png")
        subprocess.run(["import", "-window", "root", path], check=True)
        return path

    def settled(self, name, timeout=20):
        """A screenshot taken once two in a row, half a second apart, show the same window."""
        previous = None
        deadline = time.monotonic() + timeout
        while True:
            path = self.screenshot(name)
            image = self.window_image(path)
            if previous is not None and ImageChops.difference(previous, image).getbbox() is None:
                return path
            if time.monotonic() > deadline:
                return path
            previous = image
            time.sleep(0.5)

    def window_image(self, path):
        x, y, w, h = self.rect["outer"]
        return Image.open(path).convert("RGB").crop((x, y, x + w, y + h))

    def client_image(self, path, box=None):
        """The client area, or a part of it in logical pixels (left, top, right, bottom)."""
        ox, oy = self.rect["origin"]
        cw, ch = self.rect["client"]
        image = Image.open(path).convert("RGB").crop((ox, oy, ox + cw, oy + ch))
        if box is not None:
            image = image.crop(tuple(int(v * self.scale) for v in box))
        return image

    def read(self, path, box=None, lang="kor+eng"):
        """What tesseract reads in the client area (or a part of it), as dark text on a light ground
        and, in a second pass, light text on a dark ground (buttons, the snack bar)."""
        image = ImageOps.autocontrast(ImageOps.grayscale(self.client_image(path, box)))
        # Three times its size: tesseract reads screen-sized Korean far better so.
        image = image.resize((image.width * 3, image.height * 3), Image.LANCZOS)
        texts = []
        for variant in (image, image.point(lambda v: 0 if v > 200 else 255)):
            scratch = os.path.join(self.out, "ocr-input.png")
            variant.save(scratch)
            result = subprocess.run(["tesseract", scratch, "-", "-l", lang, "--psm", "11"],
                                    capture_output=True, text=True)
            texts.append(result.stdout)
        return "\n".join(texts)

    def logical_client(self):
        cw, ch = self.rect["client"]
        return cw / self.scale, ch / self.scale

    def find_words(self, path, wanted, box=None):
        """The centre, in logical client pixels, of the first word read as `wanted`, or None."""
        image = self.client_image(path, box)
        image = ImageOps.grayscale(image).resize((image.width * 2, image.height * 2), Image.LANCZOS)
        scratch = os.path.join(self.out, "ocr-input.png")
        image.save(scratch)
        result = subprocess.run(["tesseract", scratch, "-", "-l", "eng", "--psm", "6", "tsv"],
                                capture_output=True, text=True)
        for line in result.stdout.splitlines()[1:]:
            cells = line.split("\t")
            if len(cells) == 12 and wanted in cells[11]:
                left, top, width, height = (int(v) for v in cells[6:10])
                x = (left + width / 2) / 2 / self.scale
                y = (top + height / 2) / 2 / self.scale
                if box is not None:
                    x, y = x + box[0], y + box[1]
                return x, y
        return None

    # --- Input ---------------------------------------------------------------------------------
    def click(self, x, y):
        """A left click at logical client coordinates."""
        ox, oy = self.rect["origin"]
        sx, sy = ox + int(x * self.scale), oy + int(y * self.scale)
        subprocess.run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "click", "1"], check=True)
        time.sleep(0.3)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def require(condition, message):
    if not condition:
        raise SmokeFailure(message)
    log(f"ok: {message}")


def squeeze(text):
    return re.sub(r"\s+", "", text)


# --- The back office, asked directly ---------------------------------------------------------------
def backoffice_call(path, body, token=None):
    request = urllib.request.Request(BACKOFFICE + path, data=json.dumps(body).encode(), method="POST")
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", f"Bearer {token}")
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    desk = Desk(args)
    try:
        run(desk)
    except (SmokeFailure, subprocess.TimeoutExpired) as failure:
        desk.screenshot("failure")
        print(f"[smoke] FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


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


def wait_for_text(desk, name, wanted, box=None, lang="kor+eng", timeout=30):
    """Screenshots until the text read in the box holds `wanted` (spaces ignored)."""
    deadline = time.monotonic() + timeout
    text = ""
    while time.monotonic() < deadline:
        path = desk.settled(name)
        text = desk.read(path, box, lang)
        if squeeze(wanted) in squeeze(text):
            log(f"ok: {name} reads \"{wanted}\"")
            return path, text
        time.sleep(1)
    raise SmokeFailure(f"{name}: \"{wanted}\" not on screen; read: {squeeze(text)[:300]}")


def wait_for_version(desk, name):
    """The dashboard's version line, small and grey in the bottom right corner."""
    cw, ch = desk.logical_client()
    wait_for_text(desk, name, "v2.0.1", box=(cw - 140, ch - 40, cw, ch), lang="eng")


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


def run(desk):
    install_dir = os.path.join(desk.prefix, "drive_c", "Program Files", "stampdesk")
    log(f"installing {os.path.basename(desk.installer)} silently")
    result = desk.wine(desk.installer, "/S")
    require(result.returncode == 0, f"the installer ends with status 0 (reads {result.returncode})")
    for part in ["stampdesk.exe", "Qt6Core.dll", "Qt6Widgets.dll", "libqt6keychain.dll", "libstdc++-6.dll",
                 "platforms/qwindows.dll", "tls/qschannelbackend.dll", "fonts/NotoSansCJK-Regular.ttc",
                 "Uninstall.exe"]:
        require(os.path.exists(os.path.join(install_dir, part)), f"the installation holds {part}")

    # First start, at 96 DPI: the login screen.
    check_window(desk, desk.start(), 96)
    wait_for_text(desk, "01-login", "비밀번호")

    x, y = login_point(desk, 15)
    desk.click(x, y)
    desk.type_text("demo")
    desk.click(*login_point(desk, 112))
    desk.type_text("demo1234")
    desk.key("Return")
    # The dashboard names the installed version, read from the executable's own version block.
    wait_for_version(desk, "02-home")
    log("signed in; the dashboard shows v2.0.1")

    credentials = desk.wine("reg", "query", "HKCU\\Software\\Wine\\Credential Manager", "/s").stdout
    require("jwt_token" in credentials and "user_id" in credentials,
            "the token and the user id are kept in Wine's credential store")
    leaked = subprocess.run(["grep", "-rl", "eyJhbGci", desk.prefix], capture_output=True, text=True).stdout
    require(leaked.strip() == "", "no file of the Wine prefix holds the token in the clear")

    # The search: 1234 on the keypad lists six members.
    desk.click(40, 170)
    time.sleep(1)
    search_on_keypad(desk, "1234")
    cw, ch = desk.logical_client()
    path, text = wait_for_text(desk, "03-search", "01012341234", box=(390, HEADER, cw, ch), lang="eng")
    numbers = sorted(set(re.findall(r"010\d{4}1234", squeeze(text))))
    require(len(numbers) == 6, f"searching 1234 lists six members ({', '.join(numbers)})")

    # The long member: its row opens the detail with both tables.
    search_on_keypad(desk, "5678")
    path, text = wait_for_text(desk, "04-search-5678", LONG_MEMBER, box=(390, HEADER, cw, ch), lang="eng")
    row = desk.find_words(path, LONG_MEMBER, box=(390, HEADER, cw, ch))
    require(row is not None, "the long member's row is on screen")
    before = stamp_count("01077775678")
    desk.click(*row)
    desk.rect = desk.probe()
    path, text = wait_for_text(desk, "05-detail", LONG_MEMBER, timeout=60)
    cw, ch = desk.logical_client()
    dates = re.findall(r"\d{4}-\d{2}-\d{2}", text)
    require(len(dates) >= 5, f"the long member's table is drawn ({len(dates)} dates read)")

    # One stamp granted: the earn button, the wheel at 1, "확인".
    desk.click(cw - 79, 80)
    wait_for_text(desk, "06-earn-dialog", "적립할")
    desk.click(cw / 2 + 77, ch / 2 + 128)
    path, text = wait_for_text(desk, "07-granted", "스탬프가 적립되었습니다", timeout=30)
    after = stamp_count("01077775678")
    require(after == before + 1, f"the back office holds one stamp more ({before} -> {after})")

    # The support log file in the user's local data folder: the sign-in and the grant, no token.
    logs = [os.path.join(root, name) for root, _, names in os.walk(os.path.join(desk.prefix, "drive_c", "users"))
            for name in names if name == "stampdesk.log"]
    require(len(logs) == 1 and logs[0].replace("\\", "/").endswith("AppData/Local/stampdesk/logs/stampdesk.log"),
            f"the log file is in %LOCALAPPDATA%\\stampdesk\\logs ({logs})")
    with open(logs[0], encoding="utf-8") as file:
        lines = file.read()
    require("Sign-in demo succeeded" in lines and "saveStamp shop 0101" in lines,
            "the log file holds the sign-in and the grant")

    # Closing the window ends the program with status 0.
    status = desk.close()
    require(status == 0, f"closing the window ends stampdesk.exe with status 0 (reads {status})")
    subprocess.run(["wineserver", "-w"], timeout=120)

    # Second start at 120 DPI: the window 1.25 times as large, the session back from the store.
    desk.wine("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
              "/d", "120", "/f")
    subprocess.run(["wineserver", "-w"], timeout=120)
    check_window(desk, desk.start(), 120)
    wait_for_version(desk, "08-home-120dpi")
    log("at 120 DPI the session came back from the credential store: the dashboard shows")
    status = desk.close()
    require(status == 0, f"the second run ends with status 0 (reads {status})")
    subprocess.run(["wineserver", "-w"], timeout=120)

    # The uninstaller removes the program (it runs from a copy of itself, so it is waited for).
    desk.wine(os.path.join(INSTALL_DIR, "Uninstall.exe"), "/S")
    deadline = time.monotonic() + 60
    while os.path.exists(os.path.join(install_dir, "stampdesk.exe")) and time.monotonic() < deadline:
        time.sleep(1)
    require(not os.path.exists(os.path.join(install_dir, "stampdesk.exe")), "the uninstaller removes stampdesk.exe")


if __name__ == "__main__":
    main()
