#!/usr/bin/env bash
# Pictures of the window for the user's guide: the main window (as it starts, and with its status
# line after a failed conversion), the recognition-word picker, a message box and a compile error
# with its reason, taken under a virtual X display and saved into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DZAB_BUILD_GUI=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target ZabScreenshots
mkdir -p docs
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$BUILD/bin/ZabScreenshots" docs
else
  echo "xvfb-run not found; using Qt's offscreen platform" >&2
  QT_QPA_PLATFORM=offscreen "$BUILD/bin/ZabScreenshots" docs
fi
