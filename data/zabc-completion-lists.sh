# shellcheck shell=bash disable=SC2034
# What zabc's completions offer, declared once: scripts/make-completions.sh makes the bash, zsh
# and fish completions in this folder from these lists, and a test checks that the files here are
# what the lists make, and that each shell offers every subcommand and option `zabc help` lists.

# The subcommands (and help, which takes a subcommand's name), and zabc's own options.
commands='backups check compile decompile dump extract info resolve restore run words write'
root_options='--help --help-all --version'

# The kinds of file a place takes, by their extensions (matched in any letter case). Folders are
# offered beside them, to walk into.
declare -A kinds=(
  [programs]='zm4 txt'
  [texts]='txt'
  [binaries]='bin'
  [lists]='csv'
  [settings]='ini'
)

# The options every subcommand takes, and each subcommand's own; a short and a long name of one
# option are written together, as -o,--output.
common_options='-h,--help -q,--quiet --color'
compile_options='--led --face --torque-convert --servo-torque --call-wait --start-wait-check
  --start-wait-time --program-dir --call-retio'
declare -A options=(
  [backups]=''
  [check]="$compile_options --Werror -w --answer --json"
  [compile]="-o,--output $compile_options --word --words --dry-run --answer --settings --Werror -w"
  [decompile]='-o,--output --word --words --force --keep-going --settings'
  [dump]=''
  [extract]='-o,--output --word --words --settings'
  [info]='--json --words --settings'
  [resolve]='--answer --settings'
  [restore]='--answer --settings'
  [run]='--card --flashair --dry-run --answer --settings'
  [words]='--words --settings'
  [write]='--base --word --words --dry-run --answer --settings'
)

# What follows an option that takes a value: a kind of file, "folders", "words:" and the words to
# choose from, or "any" (nothing to offer: a number, a host, an answer). An option not named here
# takes no value. "SUBCOMMAND OPTION" names the value of an option in one subcommand only.
declare -A values=(
  [--output]=binaries
  [decompile --output]=folders
  [--words]=lists
  [--settings]=settings
  [--program-dir]=folders
  [--card]=folders
  [--led]='words:0 1'
  [--face]='words:0 1'
  [--torque-convert]='words:0 1'
  [--call-wait]='words:0 1'
  [--start-wait-check]='words:0 1'
  [--color]='words:auto always never'
  [--answer]=any
  [--servo-torque]=any
  [--start-wait-time]=any
  [--call-retio]=any
  [--word]=any
  [--base]=any
  [--flashair]=any
)

# The kind of file of each subcommand's operands (empty: it takes none to offer).
declare -A operands=(
  [backups]=''
  [check]=programs
  [compile]=programs
  [decompile]=binaries
  [dump]=binaries
  [extract]=binaries
  [info]=binaries
  [resolve]=texts
  [restore]=binaries
  [run]=binaries
  [words]=''
  [write]=binaries
)
