#!/usr/bin/env python3
"""Load probes of the development back office, on the loopback address only.

Two probes, each a fixed number of requests with time limits on every socket and on the whole run:

  sign-in   N wrong sign-ins sent at once (10 by default) while a version call is timed: the version
            call must not wait for the password hashing.
  burst     M connections opened at once (200 by default), each asking for the detail of the member
            with the 2,000-row history: every one must be answered, none reset.

Before the probes it asks for that member's detail a few times one after another and reads from the
back office's request log how long it took to build (the figure the log line gives in ms).

By default the script starts the back office itself (a fresh data folder, --seed demo, port 0, and the
real password hashing cost), runs the probes and stops it:

    backoffice/load_probe.py --backoffice build/release/backoffice/stampdesk-backoffice

Against one already running (its log is then not read):

    backoffice/load_probe.py --url http://127.0.0.1:18080

Only the Python standard library is used.
"""

import argparse
import http.client
import ipaddress
import json
import os
import re
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

MAX_SIGN_INS = 50
MAX_BURST = 500
SOCKET_TIMEOUT_S = 30.0
RUN_LIMIT_S = 300.0
LONG_HISTORY_HP = "01077775678"
DEMO_USER = "demo"


def start_watchdog(backoffice):
    """Ends the whole run, the back office it started included, once it has taken RUN_LIMIT_S."""
    def expire():
        sys.stderr.write("load_probe: the run took longer than %d s; stopped\n" % RUN_LIMIT_S)
        if backoffice:
            backoffice.stop()
        os._exit(2)

    timer = threading.Timer(RUN_LIMIT_S, expire)
    timer.daemon = True
    timer.start()
    return timer


def is_loopback(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


class Target:
    def __init__(self, host, port):
        self.host = host
        self.port = port

    def connection(self):
        return http.client.HTTPConnection(self.host, self.port, timeout=SOCKET_TIMEOUT_S)

    def call(self, method, path, body=None, token=None):
        """(status, decoded JSON or None, milliseconds) of one request on a fresh connection."""
        headers = {"Content-Type": "application/json", "Connection": "close"}
        if token:
            headers["Authorization"] = "Bearer " + token
        data = None if body is None else json.dumps(body).encode("utf-8")
        started = time.monotonic()
        conn = self.connection()
        try:
            conn.request(method, path, body=data, headers=headers)
            response = conn.getresponse()
            raw = response.read()
            elapsed = (time.monotonic() - started) * 1000.0
            try:
                decoded = json.loads(raw.decode("utf-8"))
            except ValueError:
                decoded = None
            return response.status, decoded, elapsed
        finally:
            conn.close()


class Backoffice:
    """The back office started by this script, with its log collected."""

    def __init__(self, executable, extra):
        self.data = tempfile.TemporaryDirectory(prefix="stampdesk-load-probe-")
        arguments = [executable, "--host", "127.0.0.1", "--port", "0", "--data", self.data.name,
                     "--seed", "demo"] + extra
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True, encoding="utf-8", errors="replace")
        self.lines = []
        self.lock = threading.Lock()
        self.listening = threading.Event()
        self.port = None
        threading.Thread(target=self._read, daemon=True).start()
        if not self.listening.wait(120):
            self.stop()
            raise SystemExit("load_probe: the back office did not start:\n" + "".join(self.lines))

    def _read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line)
            match = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
            if match:
                self.port = int(match.group(1))
                self.listening.set()

    def log_count(self):
        with self.lock:
            return len(self.lines)

    def log_since(self, index):
        with self.lock:
            return self.lines[index:]

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.data.cleanup()


def sign_in(target, password):
    status, body, _ = target.call("POST", "/api/Auth/GetToken", {"userid": DEMO_USER, "password": password})
    if status != 200 or not body or "token" not in body:
        raise SystemExit("load_probe: the demo sign-in failed (%s); pass --password" % status)
    return body["token"]


def long_history_member(target, token):
    _, body, _ = target.call("POST", "/api/Member/SearchMember", {"hp": LONG_HISTORY_HP[-4:], "mbrSn": ""}, token)
    for row in (body or {}).get("memberInfos", []):
        if row.get("cell") == LONG_HISTORY_HP:
            return row.get("mbrSn")
    raise SystemExit("load_probe: no member %s: is the demo data seeded?" % LONG_HISTORY_HP)


def probe_detail(target, backoffice, token, mbr_sn, rounds):
    """Client and server milliseconds of the long member's detail, asked one at a time."""
    client_ms, server_ms = [], []
    for _ in range(rounds):
        mark = backoffice.log_count() if backoffice else 0
        status, body, elapsed = target.call("POST", "/api/Member/MemberDetailInfo",
                                            {"hp": LONG_HISTORY_HP, "mbrsn": mbr_sn}, token)
        if status != 200 or len(body.get("stampLists", [])) < 2000:
            raise SystemExit("load_probe: the detail call answered %s" % status)
        client_ms.append(elapsed)
        if backoffice:
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                found = [int(m.group(1)) for line in backoffice.log_since(mark)
                         for m in [re.match(r"POST /api/Member/MemberDetailInfo 200 (\d+) ms", line)] if m]
                if found:
                    server_ms.append(found[0])
                    break
                time.sleep(0.01)
    return client_ms, server_ms


def run_together(count, work):
    """Runs work(i) on count threads released at once; returns the results in order."""
    results = [None] * count
    barrier = threading.Barrier(count + 1)

    def runner(i):
        try:
            barrier.wait(SOCKET_TIMEOUT_S)
        except threading.BrokenBarrierError:
            results[i] = ("barrier", None)
            return
        results[i] = work(i)

    threads = [threading.Thread(target=runner, args=(i,), daemon=True) for i in range(count)]
    for thread in threads:
        thread.start()
    barrier.wait(SOCKET_TIMEOUT_S)
    return threads, results


def outcome(target, method, path, body, token=None):
    try:
        status, _, elapsed = target.call(method, path, body, token)
        return (str(status), elapsed)
    except (ConnectionResetError, BrokenPipeError, http.client.RemoteDisconnected):
        return ("reset", None)
    except socket.timeout:
        return ("timeout", None)
    except OSError as error:
        return (type(error).__name__, None)


def probe_sign_ins(target, count):
    """Statuses of count wrong sign-ins sent at once, and the ms of a version call made meanwhile."""
    threads, results = run_together(
        count, lambda i: outcome(target, "POST", "/api/Auth/GetToken",
                                 {"userid": DEMO_USER, "password": "wrong-password-%d" % i}))
    # Let the sign-ins reach the server before the version call goes out.
    time.sleep(0.05)
    version = outcome(target, "GET", "/api/Agent/GetAgentVersionInfo?agent_nm=windows_agent", None)
    for thread in threads:
        thread.join(SOCKET_TIMEOUT_S + 5)
    return results, version


def probe_burst(target, count, token, mbr_sn):
    started = time.monotonic()
    threads, results = run_together(
        count, lambda i: outcome(target, "POST", "/api/Member/MemberDetailInfo",
                                 {"hp": LONG_HISTORY_HP, "mbrsn": mbr_sn}, token))
    for thread in threads:
        thread.join(SOCKET_TIMEOUT_S + 5)
    return results, (time.monotonic() - started) * 1000.0


def tally(results):
    counts = {}
    for status, _ in results:
        counts[status] = counts.get(status, 0) + 1
    return ", ".join("%s x%d" % (status, n) for status, n in sorted(counts.items()))


def figures(values):
    if not values:
        return "n/a"
    return "median %.0f ms, max %.0f ms" % (statistics.median(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--backoffice", help="the stampdesk-backoffice executable to start for the run")
    where.add_argument("--url", help="a back office already running on a loopback address")
    parser.add_argument("--password", default=os.environ.get("STAMPDESK_BACKOFFICE_DEMO_PASSWORD", "demo1234"),
                        help="the demo account's password (default demo1234)")
    parser.add_argument("--sign-ins", type=int, default=10, help="wrong sign-ins sent at once (default 10)")
    parser.add_argument("--burst", type=int, default=200, help="connections of the burst (default 200)")
    parser.add_argument("--rounds", type=int, default=3, help="runs of each probe (default 3)")
    parser.add_argument("backoffice_arguments", nargs="*",
                        help="after --, more arguments for the back office started with --backoffice")
    args = parser.parse_args()
    if not 1 <= args.sign_ins <= MAX_SIGN_INS or not 1 <= args.burst <= MAX_BURST or not 1 <= args.rounds <= 10:
        parser.error("--sign-ins 1..%d, --burst 1..%d, --rounds 1..10" % (MAX_SIGN_INS, MAX_BURST))

    backoffice = None
    if args.backoffice:
        backoffice = Backoffice(args.backoffice, args.backoffice_arguments)
        target = Target("127.0.0.1", backoffice.port)
    else:
        url = urllib.parse.urlsplit(args.url)
        if url.scheme != "http" or not url.hostname or not is_loopback(url.hostname) or not url.port:
            parser.error("--url must be http://<loopback address>:<port>")
        target = Target(url.hostname, url.port)
    watchdog = start_watchdog(backoffice)

    try:
        token = sign_in(target, args.password)
        mbr_sn = long_history_member(target, token)

        client_ms, server_ms = probe_detail(target, backoffice, token, mbr_sn, 5)
        print("detail of %s (2,000 stamp rows, 300 coupons), one at a time:" % LONG_HISTORY_HP)
        print("  answered in %s; built in %s (request log)" % (figures(client_ms), figures(server_ms)))

        for round_no in range(1, args.rounds + 1):
            results, version = probe_sign_ins(target, args.sign_ins)
            print("sign-in probe %d: %d wrong sign-ins at once: %s; version call meanwhile: %s in %s"
                  % (round_no, args.sign_ins, tally(results), version[0],
                     "-" if version[1] is None else "%.0f ms" % version[1]))

        for round_no in range(1, args.rounds + 1):
            results, wall = probe_burst(target, args.burst, token, mbr_sn)
            answered = [ms for status, ms in results if ms is not None]
            print("burst probe %d: %d connections at once: %s; all done in %.0f ms; answers %s"
                  % (round_no, args.burst, tally(results), wall, figures(answered)))
    finally:
        watchdog.cancel()
        if backoffice:
            backoffice.stop()


if __name__ == "__main__":
    main()
