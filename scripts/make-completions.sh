#!/usr/bin/env bash
# Makes zabc's completions for bash, zsh and fish from the one set of lists,
# data/zabc-completion-lists.sh, into data/ (or the folder given):
#   zabc.bash-completion  (installed as bash-completion/completions/zabc)
#   zabc.zsh-completion   (installed as zsh/vendor-completions/_zabc)
#   zabc.fish             (installed as fish/vendor_completions.d/zabc.fish)
# Run it after changing the lists; the completion test fails while the files here differ from
# what the lists make.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$top/data}
# shellcheck source=../data/zabc-completion-lists.sh
source "$top/data/zabc-completion-lists.sh"

header="made by scripts/make-completions.sh from data/zabc-completion-lists.sh; change the lists
# and run it again rather than editing this file."

# The names of a list of options: "-o,--output --led" gives "-o --output --led".
names_of() {
  local token names=()
  for token in $1; do names+=(${token//,/ }); done
  echo "${names[*]}"
}

# The value an option (named by its long name, or its only one) takes in subcommand $1.
value_of() {
  local key="$1 $2"
  if [[ -n ${values[$key]+set} ]]; then echo "${values[$key]}"; else echo "${values[$2]-}"; fi
}

# The options of subcommand $1 as tokens, the common ones first.
tokens_of() { echo "$common_options ${options[$1]}"; }

# bash: an extglob pattern matching the extensions of kind $1 in any letter case.
bash_pattern() {
  local ext parts=() part i c
  for ext in ${kinds[$1]}; do
    part=''
    for ((i = 0; i < ${#ext}; i++)); do
      c=${ext:i:1}
      if [[ $c == [a-z] ]]; then part+="[${c^^}$c]"; else part+=$c; fi
    done
    parts+=("$part")
  done
  if ((${#parts[@]} == 1)); then
    echo "*.${parts[0]}"
  else
    local IFS='|'
    echo "*.@(${parts[*]})"
  fi
}

# zsh: a glob for _files -g matching the extensions of kind $1 in any letter case.
zsh_pattern() {
  local exts=(${kinds[$1]})
  if ((${#exts[@]} == 1)); then
    echo "*.(#i)${exts[0]}"
  else
    local IFS='|'
    echo "*.(#i)(${exts[*]})"
  fi
}

# What each shell does for a value or operand of kind $2 (bash: $1 = bash, zsh or fish).
action() {
  local shell=$1 offer=$2
  case $shell:$offer in
    bash:any) echo 'return' ;;
    bash:folders) echo '_zabc_folders; return' ;;
    bash:words:*) echo "COMPREPLY=(\$(compgen -W '${offer#words:}' -- \"\$cur\")); return" ;;
    bash:*) echo "_zabc_files '$(bash_pattern "$offer")'; return" ;;
    zsh:any) echo 'return' ;;
    zsh:folders) echo '_files -/; return' ;;
    zsh:words:*) echo "compadd -- ${offer#words:}; return" ;;
    zsh:*) echo "_files -g '$(zsh_pattern "$offer")'; return" ;;
    fish:any) echo '' ;;
    fish:folders) echo "(__zabc_files)" ;;
    fish:words:*) echo "${offer#words:}" ;;
    fish:*) echo "(__zabc_files ${kinds[$offer]})" ;;
  esac
}

# Every option that takes a value, once, with its names: "long|names".
valued_options() {
  local sub token seen=' '
  for sub in $commands; do
    for token in $(tokens_of "$sub"); do
      local long=${token##*,}
      [[ $seen == *" $long "* ]] && continue
      seen+="$long "
      [[ -n ${values[$long]+set} ]] && echo "$long|${token//,/ }"
    done
  done
}

# The subcommands for which option $1 takes another value than its own.
overrides_of() {
  local key
  for key in "${!values[@]}"; do
    [[ $key == *" $1" ]] && echo "${key% *}"
  done | LC_ALL=C sort
}

make_bash() {
  cat <<EOF
# bash completion for zabc: its subcommands, their options, and file names by the kind of file
# each place takes (programs .ZM4/.TXT, binary programs .BIN, settings .ini), in any letter case.
# $header

_zabc_files() {
  # \$1: the pattern the names must match; folders are always offered, to walk into.
  local IFS=\$'\\n' restore
  restore=\$(shopt -p extglob)
  shopt -s extglob
  compopt -o filenames 2>/dev/null || true
  COMPREPLY=(\$(compgen -d -- "\$cur") \$(compgen -f -X "!\$1" -- "\$cur"))
  eval "\$restore"
}

_zabc_folders() {
  local IFS=\$'\\n'
  compopt -o filenames 2>/dev/null || true
  COMPREPLY=(\$(compgen -d -- "\$cur"))
}

_zabc() {
  local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD - 1]}
  local commands='$commands'
  local sub='' i
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ " \$commands help " == *" \${COMP_WORDS[i]} "* ]]; then
      sub=\${COMP_WORDS[i]}
      break
    fi
  done
  if [[ -z \$sub ]]; then
    COMPREPLY=(\$(compgen -W "\$commands help $root_options" -- "\$cur"))
    return
  fi

  if [[ \$sub == help ]]; then
    ((COMP_CWORD == i + 1)) && COMPREPLY=(\$(compgen -W "\$commands" -- "\$cur"))
    return
  fi

  case \$prev in
EOF
  local line long names sub
  while IFS='|' read -r long names; do
    echo "    ${names// / | })"
    for sub in $(overrides_of "$long"); do
      echo "      if [[ \$sub == $sub ]]; then $(action bash "$(value_of "$sub" "$long")"); fi"
    done
    echo "      $(action bash "${values[$long]}") ;;"
  done < <(valued_options)
  cat <<EOF
  esac

  if [[ \$cur == -* ]]; then
    local options=''
    case \$sub in
EOF
  for sub in $commands; do
    echo "      $sub) options='$(names_of "$(tokens_of "$sub")")' ;;"
  done
  cat <<EOF
    esac
    COMPREPLY=(\$(compgen -W "\$options" -- "\$cur"))
    return
  fi

  case \$sub in
EOF
  for sub in $commands; do
    [[ -n ${operands[$sub]} ]] && echo "    $sub) $(action bash "${operands[$sub]}") ;;"
  done
  cat <<EOF
  esac
}

complete -F _zabc zabc
EOF
}

make_zsh() {
  cat <<EOF
#compdef zabc
# zsh completion for zabc: its subcommands, their options, and file names by the kind of file
# each place takes (programs .ZM4/.TXT, binary programs .BIN, settings .ini), in any letter case.
# $header

_zabc() {
  local cur=\${words[CURRENT]} prev=\${words[CURRENT - 1]}
  local -a commands=($commands)
  local sub='' i
  for ((i = 2; i < CURRENT; i++)); do
    if ((\${commands[(Ie)\${words[i]}]})) || [[ \${words[i]} == help ]]; then
      sub=\${words[i]}
      break
    fi
  done
  if [[ -z \$sub ]]; then
    compadd -- \$commands help $root_options
    return
  fi

  if [[ \$sub == help ]]; then
    ((CURRENT == i + 1)) && compadd -- \$commands
    return
  fi

  case \$prev in
EOF
  local long names sub
  while IFS='|' read -r long names; do
    echo "    ${names// /|})"
    for sub in $(overrides_of "$long"); do
      echo "      if [[ \$sub == $sub ]]; then $(action zsh "$(value_of "$sub" "$long")"); fi"
    done
    echo "      $(action zsh "${values[$long]}") ;;"
  done < <(valued_options)
  cat <<EOF
  esac

  if [[ \$cur == -* ]]; then
    local -a options
    case \$sub in
EOF
  for sub in $commands; do
    echo "      $sub) options=($(names_of "$(tokens_of "$sub")")) ;;"
  done
  cat <<EOF
    esac
    compadd -- \$options
    return
  fi

  case \$sub in
EOF
  for sub in $commands; do
    [[ -n ${operands[$sub]} ]] && echo "    $sub) $(action zsh "${operands[$sub]}") ;;"
  done
  cat <<EOF
  esac
}

if [[ \${funcstack[1]} == _zabc ]]; then
  _zabc "\$@"
else
  compdef _zabc zabc
fi
EOF
}

make_fish() {
  cat <<EOF
# fish completion for zabc: its subcommands, their options, and file names by the kind of file
# each place takes (programs .ZM4/.TXT, binary programs .BIN, settings .ini), in any letter case.
# $header

# The subcommand named on the line so far; fails when there is none yet.
function __zabc_subcommand
    for word in (commandline -opc)[2..-1]
        if contains -- \$word $commands help
            echo \$word
            return 0
        end
    end
    return 1
end

# True when the subcommand on the line is \$argv[1].
function __zabc_using
    test "\$(__zabc_subcommand)" = \$argv[1]
end

# help takes one subcommand's name.
function __zabc_help_topic
    set -l words (commandline -opc)
    __zabc_using help; and test (count \$words) -eq 2
end

# The folders and the files whose extension is one of \$argv (in any letter case) that begin with
# the word being completed; folders alone when no extension is given.
function __zabc_files
    set -l token (commandline -ct)
    set -l pattern '\\.(?i:'(string join '|' -- \$argv)')\$'
    for name in \$token*
        if test -d \$name
            echo \$name/
        else if test (count \$argv) -gt 0; and string match -qr -- \$pattern \$name
            echo \$name
        end
    end
end

complete -c zabc -f
complete -c zabc -n 'not __zabc_subcommand' -a '$commands help'
EOF
  local name
  for name in $root_options; do
    echo "complete -c zabc -n 'not __zabc_subcommand' -l ${name#--}"
  done
  echo "complete -c zabc -n __zabc_help_topic -a '$commands'"
  local sub token long short value flags
  for sub in $commands; do
    echo
    [[ -n ${operands[$sub]} ]] &&
      echo "complete -c zabc -n '__zabc_using $sub' -a '$(action fish "${operands[$sub]}")'"
    for token in $(tokens_of "$sub"); do
      long=${token##*,}
      short=''
      [[ $token == *,* ]] && short=${token%%,*}
      flags=''
      if [[ $long == --* ]]; then flags+=" -l ${long#--}"; else flags+=" -s ${long#-}"; fi
      [[ -n $short ]] && flags=" -s ${short#-}$flags"
      value=$(value_of "$sub" "$long")
      if [[ -n $value ]]; then
        flags+=' -x'
        local offered
        offered=$(action fish "$value")
        [[ -n $offered ]] && flags+=" -a '$offered'"
      fi
      echo "complete -c zabc -n '__zabc_using $sub'$flags"
    done
  done
}

mkdir -p "$out"
make_bash >"$out/zabc.bash-completion"
make_zsh >"$out/zabc.zsh-completion"
make_fish >"$out/zabc.fish"
