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
        result = self.wine(self.probe_exe, TITLE_PREFIX, action, timeout=60)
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

    def wait_for_window(self, timeout=90):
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
        raise SmokeFailure("no stampdesk window within 90 s")

    def start(self):
        exe = f"{INSTALL_DIR}\\stampdesk.exe"
        self.process = subprocess.Popen(["wine", exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        rect = self.wait_for_window()
        log(f"window after {time.monotonic() - started:.1f}s: {rect}")
        return rect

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

    def read(self, path, box=None, lang="kor+eng", psm=6):
        image = self.client_image(path, box)
        # Larger and grey: tesseract reads screen-sized text far better at twice its size.
        image = ImageOps.grayscale(image).resize((image.width * 2, image.height * 2), Image.LANCZOS)
        scratch = os.path.join(self.out, "ocr-input.png")
        image.save(scratch)
        result = subprocess.run(["tesseract", scratch, "-", "-l", lang, "--psm", str(psm)],
                                capture_output=True, text=True)
        return result.stdout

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


def run(desk):
    raise SmokeFailure("not written yet")


if __name__ == "__main__":
    main()
