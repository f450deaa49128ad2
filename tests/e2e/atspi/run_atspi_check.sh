#!/usr/bin/env bash
# Runs a check script that drives a program through the accessibility bus alone, on a display of its
# own (Xvfb) and in a D-Bus session of its own, with Qt's AT-SPI bridge on. The check is given the
# program's path and starts it. The exit status is the check's; 77 (skipped) when Xvfb or AT-SPI is
# missing (scripts/setup installs them).
#
#     run_atspi_check.sh <program> <check.py> [arguments of the check...]
set -euo pipefail
program=$1
check=$2
shift 2

for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup)"; exit 77; }
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: AT-SPI is missing: at-spi2-core and python3-pyatspi (scripts/setup)"
    exit 77
fi

work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and tells it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }

mkdir -p "$work/home"
# The check starts the program itself once it listens, so that the program finds the listener
# registered when its bridge starts.
env DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PYTHONDONTWRITEBYTECODE=1 \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    dbus-run-session -- /usr/bin/python3 "$check" "$program" "$@" 2> >(grep -v "^dbus-daemon\[" >&2)
