#!/usr/bin/env bash
# zabc's completions for zsh and fish, made with the bash one from the same lists: the files in
# data/ are what scripts/make-completions.sh makes of the lists, and each shell offers what each
# place takes (the cases of the bash completion's test) and every subcommand and option that
# `zabc help` lists. A shell that is not installed is said and passed over.
# tests/install/completions.sh SOURCE_FOLDER [ZABC]
set -euo pipefail
top=$1
zabc=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The files kept in data/ are the ones the lists make.
bash "$top/scripts/make-completions.sh" "$work/made"
for file in zabc.bash-completion zabc.zsh-completion zabc.fish; do
  cmp -s "$work/made/$file" "$top/data/$file" ||
    fail "data/$file is not what scripts/make-completions.sh makes of the lists; run it"
done

mkdir "$work/files"
cd "$work/files"
touch MAIN.ZM4 low.zm4 walk.TXT PROG.BIN prog.bin STARTUP.BIN notes.md ZabCompiler.ini list.csv
mkdir sub

# offered SHELL LINE: the words SHELL offers for the last word of LINE, sorted, one line (a folder
# without the "/" fish puts after it).
offered() {
  local shell=$1 line=$2
  case $shell in
    zsh)
      # The completion function run as the completion system runs it, with its builtins standing
      # in: compadd offers its words, _files the folders and the files its pattern matches, each
      # kept when it begins with the word being completed, as the system keeps them.
      ZABC_LINE=$line zsh -f -c '
        setopt extendedglob
        offers=()
        compadd() { [[ $1 == -- ]] && shift; offers+=("$@"); }
        _files() {
          offers+=(*(N/))
          [[ $1 == -g ]] && offers+=(${~2}(N.))
        }
        compdef() { :; }
        source "$1"
        words=(${(z)ZABC_LINE})
        [[ $ZABC_LINE == *" " ]] && words+=("")
        CURRENT=${#words}
        _zabc
        for o in $offers; do [[ $o == ${words[CURRENT]}* ]] && print -r -- $o; done
        true
      ' zsh "$top/data/zabc.zsh-completion"
      ;;
    fish)
      fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$top/data/zabc.fish" "$line" |
        cut -f1 | sed 's:/$::'
      ;;
  esac | LC_ALL=C sort -u | tr '\n' ' ' | sed 's/ $//'
}

check() {
  local shell=$1 line=$2 expected=$3 got
  got=$(offered "$shell" "$line")
  [[ $got == "$expected" ]] || fail "$shell: '$line' offered '$got', expected '$expected'"
}

commands='backups check compile decompile dump extract info resolve restore run words write'
for shell in zsh fish; do
  if ! command -v "$shell" >/dev/null; then
    echo "$shell is not installed: its completion is not run here"
    continue
  fi
  # fish offers options only for a word that begins with "-".
  if [[ $shell == zsh ]]; then
    check $shell 'zabc ' "--help --help-all --version backups check compile decompile dump extract help info resolve restore run words write"
  else
    check $shell 'zabc ' "backups check compile decompile dump extract help info resolve restore run words write"
    check $shell 'zabc --' "--help --help-all --version"
  fi
  check $shell 'zabc r' 'resolve restore run'
  check $shell 'zabc compile ' 'MAIN.ZM4 low.zm4 sub walk.TXT'
  check $shell 'zabc compile MAIN.ZM4 -o ' 'PROG.BIN STARTUP.BIN prog.bin sub'
  check $shell 'zabc compile MAIN.ZM4 --led ' '0 1'
  check $shell 'zabc compile MAIN.ZM4 --color ' 'always auto never'
  check $shell 'zabc compile MAIN.ZM4 --settings ' 'ZabCompiler.ini sub'
  check $shell 'zabc resolve ' 'sub walk.TXT'
  check $shell 'zabc check MAIN.ZM4 --j' '--json'
  check $shell 'zabc dump ' 'PROG.BIN STARTUP.BIN prog.bin sub'
  check $shell 'zabc run PROG.BIN --' '--answer --card --color --dry-run --flashair --help --quiet --settings'
  check $shell 'zabc run PROG.BIN --card ' 'sub'
  check $shell 'zabc write PROG.BIN STARTUP.BIN --words ' 'list.csv sub'
  check $shell 'zabc write PROG.BIN STARTUP.BIN --word ' ''
  check $shell 'zabc help ' "$commands"
  check $shell 'zabc help w' 'words write'
  check $shell 'zabc decompile PROG.BIN -o ' 'sub'
  check $shell 'zabc words ' ''

  # Held to zabc itself: every subcommand its help lists is offered, and every option that the
  # subcommand's own help lists (the root's --help-all aside).
  [[ -n $zabc ]] || continue
  subcommands=$("$zabc" help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
  [[ -n $subcommands ]] || { fail "zabc help lists no subcommands"; continue; }
  for sub in $subcommands; do
    [[ " $(offered $shell 'zabc ') " == *" $sub "* ]] || fail "$shell: subcommand $sub is not offered"
    [[ $sub == help ]] && continue
    all=" $(offered $shell "zabc $sub -") $(offered $shell "zabc $sub --") "
    for option in $("$zabc" help "$sub" | grep -oE '^ +(-[A-Za-z],)?-{1,2}[A-Za-z][A-Za-z-]*' | tr ',' ' '); do
      [[ $option == --help-all ]] && continue
      [[ $all == *" $option "* ]] || fail "$shell: zabc $sub $option is not offered"
    done
  done
done
[[ $failures -eq 0 ]] || exit 1
echo "the completions are what the lists make, and zsh and fish offer what each place takes"
