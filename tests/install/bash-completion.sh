#!/usr/bin/env bash
# zabc's bash completion: subcommands first, each subcommand's own options, the values of the
# 0/1 options, and file names by the kind of file each place takes, in any letter case.
set -euo pipefail
completion=$1
zabc=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch MAIN.ZM4 low.zm4 walk.TXT PROG.BIN prog.bin STARTUP.BIN notes.md ZabCompiler.ini list.csv
mkdir sub
# shellcheck source=/dev/null
source "$completion"

failures=0
# complete LINE EXPECTED: the words offered for the last word of LINE (empty: a new word).
check() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zabc || true
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' offered '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

check 'zabc ' '--help --help-all --version backups check compile decompile dump extract help info resolve restore run words write'
check 'zabc r' 'resolve restore run'
check 'zabc compile ' 'MAIN.ZM4 low.zm4 sub walk.TXT'
check 'zabc compile MAIN.ZM4 -o ' 'PROG.BIN STARTUP.BIN prog.bin sub'
check 'zabc compile MAIN.ZM4 --led ' '0 1'
check 'zabc compile MAIN.ZM4 --w' '--word --words'
check 'zabc compile MAIN.ZM4 --settings ' 'ZabCompiler.ini sub'
check 'zabc resolve ' 'sub walk.TXT'
check 'zabc check ' 'MAIN.ZM4 low.zm4 sub walk.TXT'
check 'zabc check MAIN.ZM4 --W' '--Werror'
check 'zabc check MAIN.ZM4 --j' '--json'
check 'zabc dump PROG.BIN --color ' 'always auto never'
check 'zabc dump PROG.BIN -' '--color --help --quiet -h -q'
check 'zabc dump ' 'PROG.BIN STARTUP.BIN prog.bin sub'
check 'zabc run PROG.BIN --' '--answer --card --color --dry-run --flashair --help --quiet --settings'
check 'zabc run PROG.BIN --card ' 'sub'
check 'zabc write PROG.BIN STARTUP.BIN --' '--answer --base --color --dry-run --help --quiet --settings --word --words'
check 'zabc write PROG.BIN STARTUP.BIN --words ' 'list.csv sub'
check 'zabc help ' 'backups check compile decompile dump extract info resolve restore run words write'
check 'zabc info ' 'PROG.BIN STARTUP.BIN prog.bin sub'
check 'zabc extract STARTUP.BIN --' '--color --help --output --quiet --settings --word --words'
check 'zabc help w' 'words write'
check 'zabc words --' '--color --help --quiet --settings --words'
check 'zabc write PROG.BIN STARTUP.BIN --word ' ''
check 'zabc dump --' '--color --help --quiet'
check 'zabc decompile PROG.BIN --' '--color --force --help --keep-going --output --quiet --settings --word --words'
check 'zabc decompile PROG.BIN -o ' 'sub'
check 'zabc decompile ' 'PROG.BIN STARTUP.BIN prog.bin sub'
# Held to zabc itself: every subcommand its help lists is offered, and so is every option the
# subcommand's own help lists (the root's --help-all aside).
if [[ -n $zabc ]]; then
  subcommands=$("$zabc" help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
  [[ -n $subcommands ]] || { echo "FAIL: zabc help lists no subcommands" >&2; exit 1; }
  for sub in $subcommands; do
    COMP_WORDS=(zabc '')
    COMP_CWORD=1
    COMPREPLY=()
    _zabc || true
    [[ " ${COMPREPLY[*]} " == *" $sub "* ]] || { echo "FAIL: subcommand $sub is not offered" >&2; failures=$((failures + 1)); }
    [[ $sub == help ]] && continue
    COMP_WORDS=(zabc "$sub" -)
    COMP_CWORD=2
    COMPREPLY=()
    _zabc || true
    for option in $("$zabc" help "$sub" | grep -oE '^ +(-[A-Za-z],)?-{1,2}[A-Za-z][A-Za-z-]*' | tr ',' ' '); do
      [[ $option == --help-all ]] && continue
      [[ " ${COMPREPLY[*]} " == *" $option "* ]] || { echo "FAIL: zabc $sub $option is not offered" >&2; failures=$((failures + 1)); }
    done
  done
fi
[[ $failures -eq 0 ]] || exit 1
echo "bash completion offers what each place takes"
