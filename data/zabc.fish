# fish completion for zabc: its subcommands, their options, and file names by the kind of file
# each place takes (programs .ZM4/.TXT, binary programs .BIN, settings .ini), in any letter case.
# made by scripts/make-completions.sh from data/zabc-completion-lists.sh; change the lists
# and run it again rather than editing this file.

# The subcommand named on the line so far; fails when there is none yet.
function __zabc_subcommand
    for word in (commandline -opc)[2..-1]
        if contains -- $word backups check compile decompile dump extract info resolve restore run words write help
            echo $word
            return 0
        end
    end
    return 1
end

# True when the subcommand on the line is $argv[1].
function __zabc_using
    test "$(__zabc_subcommand)" = $argv[1]
end

# help takes one subcommand's name.
function __zabc_help_topic
    set -l words (commandline -opc)
    __zabc_using help; and test (count $words) -eq 2
end

# The folders and the files whose extension is one of $argv (in any letter case) that begin with
# the word being completed; folders alone when no extension is given.
function __zabc_files
    set -l token (commandline -ct)
    set -l pattern '\.(?i:'(string join '|' -- $argv)')$'
    for name in $token*
        if test -d $name
            echo $name/
        else if test (count $argv) -gt 0; and string match -qr -- $pattern $name
            echo $name
        end
    end
end

complete -c zabc -f
complete -c zabc -n 'not __zabc_subcommand' -a 'backups check compile decompile dump extract info resolve restore run words write help'
complete -c zabc -n 'not __zabc_subcommand' -l help
complete -c zabc -n 'not __zabc_subcommand' -l help-all
complete -c zabc -n 'not __zabc_subcommand' -l version
complete -c zabc -n __zabc_help_topic -a 'backups check compile decompile dump extract info resolve restore run words write'

complete -c zabc -n '__zabc_using backups' -s h -l help
complete -c zabc -n '__zabc_using backups' -s q -l quiet
complete -c zabc -n '__zabc_using backups' -l color -x -a 'auto always never'

complete -c zabc -n '__zabc_using check' -a '(__zabc_files zm4 txt)'
complete -c zabc -n '__zabc_using check' -s h -l help
complete -c zabc -n '__zabc_using check' -s q -l quiet
complete -c zabc -n '__zabc_using check' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using check' -l led -x -a '0 1'
complete -c zabc -n '__zabc_using check' -l face -x -a '0 1'
complete -c zabc -n '__zabc_using check' -l torque-convert -x -a '0 1'
complete -c zabc -n '__zabc_using check' -l servo-torque -x
complete -c zabc -n '__zabc_using check' -l call-wait -x -a '0 1'
complete -c zabc -n '__zabc_using check' -l start-wait-check -x -a '0 1'
complete -c zabc -n '__zabc_using check' -l start-wait-time -x
complete -c zabc -n '__zabc_using check' -l program-dir -x -a '(__zabc_files)'
complete -c zabc -n '__zabc_using check' -l call-retio -x
complete -c zabc -n '__zabc_using check' -l Werror
complete -c zabc -n '__zabc_using check' -s w
complete -c zabc -n '__zabc_using check' -l answer -x
complete -c zabc -n '__zabc_using check' -l json

complete -c zabc -n '__zabc_using compile' -a '(__zabc_files zm4 txt)'
complete -c zabc -n '__zabc_using compile' -s h -l help
complete -c zabc -n '__zabc_using compile' -s q -l quiet
complete -c zabc -n '__zabc_using compile' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using compile' -s o -l output -x -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using compile' -l led -x -a '0 1'
complete -c zabc -n '__zabc_using compile' -l face -x -a '0 1'
complete -c zabc -n '__zabc_using compile' -l torque-convert -x -a '0 1'
complete -c zabc -n '__zabc_using compile' -l servo-torque -x
complete -c zabc -n '__zabc_using compile' -l call-wait -x -a '0 1'
complete -c zabc -n '__zabc_using compile' -l start-wait-check -x -a '0 1'
complete -c zabc -n '__zabc_using compile' -l start-wait-time -x
complete -c zabc -n '__zabc_using compile' -l program-dir -x -a '(__zabc_files)'
complete -c zabc -n '__zabc_using compile' -l call-retio -x
complete -c zabc -n '__zabc_using compile' -l word -x
complete -c zabc -n '__zabc_using compile' -l words -x -a '(__zabc_files csv)'
complete -c zabc -n '__zabc_using compile' -l dry-run
complete -c zabc -n '__zabc_using compile' -l answer -x
complete -c zabc -n '__zabc_using compile' -l settings -x -a '(__zabc_files ini)'
complete -c zabc -n '__zabc_using compile' -l Werror
complete -c zabc -n '__zabc_using compile' -s w

complete -c zabc -n '__zabc_using decompile' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using decompile' -s h -l help
complete -c zabc -n '__zabc_using decompile' -s q -l quiet
complete -c zabc -n '__zabc_using decompile' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using decompile' -s o -l output -x -a '(__zabc_files)'
complete -c zabc -n '__zabc_using decompile' -l word -x
complete -c zabc -n '__zabc_using decompile' -l words -x -a '(__zabc_files csv)'
complete -c zabc -n '__zabc_using decompile' -l force
complete -c zabc -n '__zabc_using decompile' -l keep-going
complete -c zabc -n '__zabc_using decompile' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using dump' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using dump' -s h -l help
complete -c zabc -n '__zabc_using dump' -s q -l quiet
complete -c zabc -n '__zabc_using dump' -l color -x -a 'auto always never'

complete -c zabc -n '__zabc_using extract' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using extract' -s h -l help
complete -c zabc -n '__zabc_using extract' -s q -l quiet
complete -c zabc -n '__zabc_using extract' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using extract' -s o -l output -x -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using extract' -l word -x
complete -c zabc -n '__zabc_using extract' -l words -x -a '(__zabc_files csv)'
complete -c zabc -n '__zabc_using extract' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using info' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using info' -s h -l help
complete -c zabc -n '__zabc_using info' -s q -l quiet
complete -c zabc -n '__zabc_using info' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using info' -l json
complete -c zabc -n '__zabc_using info' -l words -x -a '(__zabc_files csv)'
complete -c zabc -n '__zabc_using info' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using resolve' -a '(__zabc_files txt)'
complete -c zabc -n '__zabc_using resolve' -s h -l help
complete -c zabc -n '__zabc_using resolve' -s q -l quiet
complete -c zabc -n '__zabc_using resolve' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using resolve' -l answer -x
complete -c zabc -n '__zabc_using resolve' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using restore' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using restore' -s h -l help
complete -c zabc -n '__zabc_using restore' -s q -l quiet
complete -c zabc -n '__zabc_using restore' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using restore' -l answer -x
complete -c zabc -n '__zabc_using restore' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using run' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using run' -s h -l help
complete -c zabc -n '__zabc_using run' -s q -l quiet
complete -c zabc -n '__zabc_using run' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using run' -l card -x -a '(__zabc_files)'
complete -c zabc -n '__zabc_using run' -l flashair -x
complete -c zabc -n '__zabc_using run' -l dry-run
complete -c zabc -n '__zabc_using run' -l answer -x
complete -c zabc -n '__zabc_using run' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using words' -s h -l help
complete -c zabc -n '__zabc_using words' -s q -l quiet
complete -c zabc -n '__zabc_using words' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using words' -l words -x -a '(__zabc_files csv)'
complete -c zabc -n '__zabc_using words' -l settings -x -a '(__zabc_files ini)'

complete -c zabc -n '__zabc_using write' -a '(__zabc_files bin)'
complete -c zabc -n '__zabc_using write' -s h -l help
complete -c zabc -n '__zabc_using write' -s q -l quiet
complete -c zabc -n '__zabc_using write' -l color -x -a 'auto always never'
complete -c zabc -n '__zabc_using write' -l base -x
complete -c zabc -n '__zabc_using write' -l word -x
complete -c zabc -n '__zabc_using write' -l words -x -a '(__zabc_files csv)'
complete -c zabc -n '__zabc_using write' -l dry-run
complete -c zabc -n '__zabc_using write' -l answer -x
complete -c zabc -n '__zabc_using write' -l settings -x -a '(__zabc_files ini)'
