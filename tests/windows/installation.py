"""What an installation left in the Wine prefix, read as an administrator would check it: the
installed files, the Add/Remove Programs entries, the shortcuts, the vendor's registry key and the
current user's stored credentials. Used by smoke.py.
"""

import hashlib
import os
import shutil
import subprocess

from desk import INSTALL_DIR, log, require

UNINSTALL_ROOT = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
VENDOR_KEY = "HKLM\\Software\\MAPLEROAST"
SESSION_NAMES = ["stampdesk/jwt_token", "stampdesk/user_id"]
BARE_NAMES = ["jwt_token", "user_id"]


class Installation:
    def __init__(self, desk, credential_tool, file_holder):
        self.desk = desk
        self.credential_tool = credential_tool
        self.file_holder = file_holder
        self.prefix = desk.prefix
        drive = os.path.join(self.prefix, "drive_c")
        self.folder = os.path.join(drive, "Program Files", "stampdesk")
        self.start_menu = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                       "stampdesk")
        self.desktop_shortcut = os.path.join(drive, "users", "Public", "Desktop", "stampdesk.lnk")
        self.logs = os.path.join(drive, "users", os.environ.get("USER", "root"), "AppData", "Local", "stampdesk",
                                 "logs")

    # --- Running the installer and the uninstaller ------------------------------------------------
    def install(self, installer, *options):
        """Runs the installer (silent unless told otherwise) and returns its exit code."""
        log(f"running {os.path.basename(installer)} {' '.join(options)}")
        return self.desk.wine(installer, *options).returncode

    def hold(self, relative_path, seconds):
        """A process keeping an installed file open without sharing; returns it once the file is held."""
        holder = subprocess.Popen(["wine", self.file_holder, f"{INSTALL_DIR}\\{relative_path}", str(seconds)],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        require(holder.stdout.readline().strip() == "held", f"a process holds {relative_path} open")
        return holder

    # --- What is there ---------------------------------------------------------------------------
    def entries(self):
        """The Add/Remove Programs entries named stampdesk: {key: {value name: data}}."""
        output = self.desk.wine("reg", "query", UNINSTALL_ROOT, "/s").stdout
        entries, current = {}, None
        for line in output.splitlines():
            if line.startswith("HKEY_"):
                current = line.strip()
                entries[current] = {}
            elif current and line.startswith("    "):
                parts = line.strip().split(None, 2)
                if len(parts) >= 2:
                    entries[current][parts[0]] = parts[2] if len(parts) == 3 else ""
        return {key: values for key, values in entries.items() if values.get("DisplayName") == "stampdesk"}

    def vendor_key_exists(self):
        return self.desk.wine("reg", "query", VENDOR_KEY).returncode == 0

    def credentials(self):
        """The current user's generic credentials: {target name: persist}."""
        result = self.desk.wine(self.credential_tool, "list")
        require(result.returncode == 0, "the credential store can be listed")
        found = {}
        for line in result.stdout.splitlines():
            name, persist, _ = line.split("\t")
            found[name] = int(persist.split("=")[1])
        return found

    def write_bare_session(self, token, user_id):
        """The session as versions up to 2.0.1 kept it, through qtkeychain."""
        for key, value in (("jwt_token", token), ("user_id", user_id)):
            require(self.desk.wine(self.credential_tool, "write-bare", key, value).returncode == 0,
                    f"an earlier version's entry \"{key}\" is written")

    def exe_digest(self):
        with open(os.path.join(self.folder, "stampdesk.exe"), "rb") as file:
            return hashlib.sha256(file.read()).hexdigest()

    def folder_bytes(self):
        return sum(os.path.getsize(os.path.join(root, name)) for root, _, names in os.walk(self.folder)
                   for name in names)


def verify_signature(path, certificate):
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", certificate, "-in", path],
                            capture_output=True, text=True)
    return result.returncode == 0


def check_signatures(installation, installer, certificate, scratch):
    """stampdesk.exe, the uninstaller and the installer carry valid signatures of the build's
    certificate; one byte changed in a copy breaks it."""
    for path in (os.path.join(installation.folder, "stampdesk.exe"), os.path.join(installation.folder, "Uninstall.exe"),
                 installer):
        require(verify_signature(path, certificate), f"{os.path.basename(path)} is signed and verifies")
    tampered = os.path.join(scratch, "tampered-stampdesk.exe")
    shutil.copyfile(os.path.join(installation.folder, "stampdesk.exe"), tampered)
    with open(tampered, "r+b") as file:
        file.seek(4096)
        byte = file.read(1)
        file.seek(4096)
        file.write(bytes([byte[0] ^ 0xFF]))
    require(not verify_signature(tampered, certificate), "a copy of stampdesk.exe with one byte changed fails to verify")
    os.remove(tampered)
