#!/usr/bin/env bash
# Runs a Windows executable under Wine without a display: a prefix of its own (ZAB_WINEPREFIX,
# by default wine-prefix/ beside the executable's bin/ folder), no debug chatter, no desktop.
# When Wine itself could not start the program (its client lost the connection to the Wine
# server, which happens now and then while many programs start side by side), it is started once
# more; the program's own failures are never repeated.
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

errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
for attempt in 1 2; do
  wine "$exe" "$@" 2> >(tee "$errors" >&2)
  status=$?
  wait  # the tee above has written everything
  if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] &&
     grep -qE '^wine client error|^wine: a wine server seems to be running' "$errors"; then
    echo "wine-run: Wine could not start $(basename "$exe"); starting it again" >&2
    continue
  fi
  exit "$status"
done
