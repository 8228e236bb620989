#!/usr/bin/env bash
# Runs a Windows executable under Wine without a display: a prefix of its own (ZAB_WINEPREFIX,
# by default wine-prefix/ beside the executable's bin/ folder), no debug chatter, no desktop.
# When Wine itself could not start the program (its client lost the connection to the Wine
# server, or the run failed before the program printed anything at all, both of which happen now
# and then while many programs start side by side), it is started once more; a failure after the
# program has spoken is its own and never repeated.
set -uo pipefail
exe="$1"
shift
if [ -z "${ZAB_WINEPREFIX:-}" ]; then
  ZAB_WINEPREFIX="$(cd "$(dirname "$exe")/.." && pwd)/wine-prefix"
fi
export WINEPREFIX="$ZAB_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# A prefix is made headless before its first program runs: windows (the Win32 window's tests
# make real ones) live on Wine's null display driver. The desktop process reads the choice when it
# starts, so the server that made a new prefix is waited out before the program runs; a prefix
# made before this choice gets it now, for the next server (make test-windows starts one after
# this first run).
if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
elif ! grep -qs '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
fi

# The program's output goes to files and is shown once the program has ended, so that it is looked
# at whole and no background process Wine starts from this run can hold a pipe of ours open.
output="$(mktemp)"
errors="$(mktemp)"
trap 'rm -f "$output" "$errors"' EXIT
for attempt in 1 2; do
  wine "$exe" "$@" >"$output" 2>"$errors"
  status=$?
  cat "$output"
  cat "$errors" >&2
  if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] &&
     { grep -qE '^wine client error|^wine: a wine server seems to be running' "$errors" ||
       { [ ! -s "$output" ] && [ ! -s "$errors" ]; }; }; then
    echo "wine-run: Wine could not start $(basename "$exe"); starting it again" >&2
    continue
  fi
  exit "$status"
done
