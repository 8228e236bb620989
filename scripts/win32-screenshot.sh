#!/usr/bin/env bash
# The picture of the Win32 window for the documentation: ZabCompiler.exe's main window with an
# example loaded, under Wine on a virtual X display with a Japanese font (fonts-noto-cjk), saved
# as docs/win32-main-window.png. The Wine prefix is one of its own with the X display driver
# (the tests' prefix is headless).
set -euo pipefail
cd "$(dirname "$0")/.."
WINDOWS_BUILD=${WINDOWS_BUILD:-build-windows}
cmake -S . -B "$WINDOWS_BUILD" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$WINDOWS_BUILD" -j2 --target ZabWin32Screenshot
export WINEPREFIX="$PWD/$WINDOWS_BUILD/wine-prefix-display"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ja_JP.UTF-8
mkdir -p docs
# Wine shows the Unix file system as drive Z:.
windows_path() { local p="${1//\//\\}"; echo "Z:$p"; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cp examples/wave.ZM4 "$out/"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  wineboot -i >/dev/null 2>&1
  # No window manager runs on the virtual display: Wine draws the caption and frame itself.
  wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
  wine "$0" "$1" "$2"
  status=$?
  wineserver -k 2>/dev/null || true
  exit $status' \
  "$WINDOWS_BUILD/bin/ZabWin32Screenshot.exe" "$(windows_path "$out/shot.png")" \
  "$(windows_path "$out/wave.ZM4")"
cp "$out/shot.png" docs/win32-main-window.png
echo "docs/win32-main-window.png"
