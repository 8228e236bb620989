#!/usr/bin/env bash
# The hand-written manual pages hold what the programs say they take: every subcommand that
# `zabc help` lists has a section of its own in zabc.1, every option a subcommand's help lists
# stands in that section or among the shared OPTIONS, zabc's own options in OPTIONS, and every
# option ZabCompiler --help lists in ZabCompiler.1. Both pages have the sections a manual page
# has and render without a warning.
set -euo pipefail
zabc=$1
zabc_page=$2
window=${3:-}
window_page=${4:-}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The page's text with roff's escapes read: \- is -, fonts and special characters dropped.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(..//g' -e 's/\\&//g' "$1"; }
# Lines of the section (.SH) or subsection (.SS) named NAME, up to the next of the same or a
# higher level.
section() {
  awk -v level="$2" -v name="$3" '
    /^\.SH/ { inside = 0 }
    level == "SS" && /^\.SS/ { inside = 0 }
    { title = $0; sub(/^\.S[HS] +/, "", title); gsub(/"/, "", title) }
    $0 ~ "^\\." level " " && title == name { inside = 1; next }
    inside' "$1"
}
# Whether OPTION stands in TEXT as a word of its own (--word is not --words).
names() { grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|\$)" <<<"$1"; }
options_of() { grep -oE '^ +(-[A-Za-z?],)?-{1,2}[A-Za-z][A-Za-z-]*' | tr ',' '\n' | tr -d ' '; }

check_sections() {
  local page=$1 text
  text=$(plain "$page")
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
    grep -qE "^\.SH \"?$heading\"?\$" <<<"$text" || fail "$(basename "$page") has no $heading section"
  done
  if command -v man >/dev/null; then
    local out
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man: $out"
    [[ -z $out ]] || fail "man $(basename "$page"): $out"
  fi
}

page=$(plain "$zabc_page")
check_sections "$zabc_page"
for heading in COMMANDS EXAMPLES; do
  grep -qx ".SH $heading" <<<"$page" || fail "zabc.1 has no $heading section"
done
environment=$(section <(echo "$page") SH ENVIRONMENT)
for variable in XDG_CONFIG_HOME XDG_DATA_HOME TMPDIR http_proxy no_proxy NO_COLOR; do
  names "$environment" "$variable" || fail "ENVIRONMENT does not name $variable"
done
files=$(section <(echo "$page") SH FILES)
for file in ZabCompiler.ini Ninshiki.csv backups; do
  grep -qF "$file" <<<"$files" || fail "FILES does not name $file"
done

shared=$(section <(echo "$page") SH OPTIONS)
for option in $("$zabc" --help | options_of); do
  names "$shared" "$option" || fail "OPTIONS lacks zabc's own $option"
done
subcommands=$("$zabc" help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[[ -n $subcommands ]] || { echo "FAIL: zabc help lists no subcommands" >&2; exit 1; }
for sub in $subcommands; do
  own=$(section <(echo "$page") SS "$sub")
  [[ -n $own ]] || { fail "zabc.1 has no section for the subcommand $sub"; continue; }
  grep -qE "^\.B zabc $sub\b" <<<"$own" || fail "the section of $sub does not begin with its synopsis"
  for option in $("$zabc" help "$sub" | options_of); do
    names "$own" "$option" || names "$shared" "$option" ||
      fail "zabc.1 does not describe zabc $sub $option"
  done
done

if [[ -n $window_page ]]; then
  check_sections "$window_page"
  options=$(section <(plain "$window_page") SH OPTIONS)
  for option in $(env -i "$window" --help | options_of); do
    names "$options" "$option" || fail "ZabCompiler.1 does not describe $option"
  done
fi
[[ $failures -eq 0 ]] || exit 1
echo "the manual pages describe every subcommand and option"
