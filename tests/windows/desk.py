"""The installed stampdesk.exe under Wine, seen and driven from outside as a person would: the window
read from the Windows side (window_probe.exe), texts read with tesseract (Korean and English), the
keyboard and the mouse through xdotool, at places given in the window's own logical pixels and
scaled by its DPI. Used by smoke.py.
"""

import os
import re
import subprocess
import time

from PIL import Image, ImageChops, ImageOps

TITLE = "MAPLEROAST - 회원 스탬프 & 쿠폰"
TITLE_PREFIX = "MAPLEROAST"
INSTALL_DIR = "C:\\Program Files\\stampdesk"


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

    def probe(self, action="rect", prefix=TITLE_PREFIX):
        """The first visible window whose title starts with `prefix`: its title, rectangle and DPI
        (rect), or WM_CLOSE posted to it (close); None when there is none."""
        try:
            result = self.wine(self.probe_exe, prefix, action, timeout=10)
        except subprocess.TimeoutExpired:
            # While Wine starts its services (the first program after the server started), a probe
            # started at the same moment can hang; a new one answers at once.
            log(f"window_probe {action} took over 10 s; asking again")
            return None if action == "rect" else self.probe(action, prefix)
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


