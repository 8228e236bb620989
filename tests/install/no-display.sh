#!/usr/bin/env bash
# The window started where there is no display to show it on: one line that says so and names
# zabc, exit status 1, never Qt's abort (134). Told as Qt tells it: -platform, QT_QPA_PLATFORM
# (a list), DISPLAY, WAYLAND_DISPLAY. --help and --version need no display, and the offscreen
# platform of the tests keeps working.
set -euo pipefail
window=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# no_display ENV... -- ARGS...: the window, run with nothing but ENV, says it and exits 1.
no_display() {
  local vars=() status=0
  while [[ $1 != -- ]]; do vars+=("$1"); shift; done
  shift
  env -i HOME="$work" "${vars[@]}" "$window" "$@" >"$work/out" 2>"$work/err" || status=$?
  local what="env -i ${vars[*]} ZabCompiler $*"
  [[ $status -eq 1 ]] || fail "$what: exit status $status, not 1: $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "$what: printed on standard output: $(cat "$work/out")"
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "$what: not one line: $(cat "$work/err")"
  grep -q '^ZabCompiler: \[290\] .*zabc.*no display found.*use zabc' "$work/err" ||
    fail "$what: $(cat "$work/err")"
}
no_display -- 
no_display DISPLAY= WAYLAND_DISPLAY= --
no_display QT_QPA_PLATFORM=xcb --
no_display QT_QPA_PLATFORM='wayland;xcb' --
no_display -- -platform xcb
no_display -- --platform wayland:ignored
no_display QT_QPA_PLATFORM=offscreen -- -platform xcb
no_display -- --settings "$work/ZabCompiler.ini" "$work/MAIN.ZM4"

# --version and --help print without a display.
status=0
out=$(env -i HOME="$work" "$window" --version 2>&1) || status=$?
[[ $status -eq 0 && $out == "ZabCompiler $version" ]] || fail "--version: $status $out"
status=0
out=$(env -i HOME="$work" "$window" --help 2>&1) || status=$?
[[ $status -eq 0 && $out == *"Usage: "*"--settings <FILE>"* ]] || fail "--help: $status $out"

# Another platform is Qt's to load: the window starts and runs until it is ended.
for platform in offscreen 'xcb;offscreen'; do
  status=0
  env -i HOME="$work" QT_QPA_PLATFORM="$platform" timeout 5 "$window" >"$work/out" 2>&1 ||
    status=$?
  [[ $status -eq 124 ]] || fail "QT_QPA_PLATFORM=$platform: exit status $status: $(cat "$work/out")"
done
[[ $failures -eq 0 ]] || exit 1
echo "without a display the window says so and exits 1"
