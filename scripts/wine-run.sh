#!/usr/bin/env bash
# Runs a Windows executable under Wine without a display: a prefix of its own (ZAB_WINEPREFIX,
# by default wine-prefix/ beside the executable's bin/ folder), no debug chatter, no desktop.
set -euo pipefail
exe="$1"
shift
if [ -z "${ZAB_WINEPREFIX:-}" ]; then
  ZAB_WINEPREFIX="$(cd "$(dirname "$exe")/.." && pwd)/wine-prefix"
fi
export WINEPREFIX="$ZAB_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
exec wine "$exe" "$@"
