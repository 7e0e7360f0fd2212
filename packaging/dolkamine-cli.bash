# bash completion for dolkamine-cli                          -*- shell-script -*-
#
# Subcommands, each one's options, the values of the options that take few,
# and file names by what each argument is: data files (.dlk), puzzle-line
# files (.txt), pictures (.png) and documents (.pdf). Works without the
# bash-completion package (its helpers are not used).

# The options of each subcommand, as its --help lists them; a test keeps these
# lists equal to the options the program declares.
_dolkamine_cli_options() {
    case $1 in
    solve) echo "--diagonal --steps --json -o --output" ;;
    batch) echo "--diagonal --json --jobs --keep-going --echo --quiet -q --first-line" ;;
    count) echo "--diagonal --limit --jobs --solution --json --quiet -q --first-line --echo" ;;
    hint) echo "--diagonal --json" ;;
    check) echo "--diagonal --limit --json --echo --quiet -q --first-line" ;;
    minimize) echo "--diagonal --symmetry --keep-stars --json --echo --quiet -q --first-line" ;;
    generate) echo "--size --diagonal --stars --symmetry --count --seed --jobs --budget --json -o --daily" ;;
    convert) echo "" ;;
    text) echo "--utf8 --shift-jis -o --output" ;;
    render) echo "--diagonal --solve -o --output" ;;
    print) echo "--solve --per-page --solutions --diagonal -o --output" ;;
    stats) echo "--json" ;;
    esac
}

# Files whose names end in one of the extensions (any case), and folders to
# go on into; all files when nothing matches so.
_dolkamine_cli_files() {
    local cur=$1
    shift
    local -a found=()
    local f ext lower
    while IFS= read -r f; do
        if [[ -d $f ]]; then
            found+=("$f")
            continue
        fi
        lower=${f,,}
        for ext in "$@"; do
            if [[ $lower == *."$ext" ]]; then
                found+=("$f")
                break
            fi
        done
    done < <(compgen -f -- "$cur")
    if ((${#found[@]} == 0)); then
        mapfile -t found < <(compgen -f -- "$cur")
    fi
    COMPREPLY=("${found[@]}")
    # Folders get their '/' and no space from readline.
    compopt -o filenames 2>/dev/null
    return 0
}

_dolkamine_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "solve batch count hint generate check minimize convert text render print stats help --help --version" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}
    if [[ $command == help ]]; then
        ((COMP_CWORD == 2)) &&
            COMPREPLY=($(compgen -W "solve batch count hint generate check minimize convert text render print stats" -- "$cur"))
        return
    fi

    # The value of the option before.
    case $command:$prev in
    generate:--size) COMPREPLY=($(compgen -W "9 16" -- "$cur")); return ;;
    generate:--stars) COMPREPLY=($(compgen -W "1 2 3 4 5 any" -- "$cur")); return ;;
    generate:--symmetry | minimize:--symmetry) COMPREPLY=($(compgen -W "none rot180 rot90 mirror diagonals" -- "$cur")); return ;;
    print:--per-page) COMPREPLY=($(compgen -W "1 2 4 6" -- "$cur")); return ;;
    # The date is optional: today's is offered, and the options after a '-'.
    generate:--daily) [[ $cur != -* ]] && { COMPREPLY=($(compgen -W "$(date +%F)" -- "$cur")); return; } ;;
    *:--jobs | *:--limit | *:--first-line | *:--count | *:--seed | *:--budget) return ;;
    solve:-o | solve:--output | generate:-o) _dolkamine_cli_files "$cur" dlk; return ;;
    text:-o | text:--output) _dolkamine_cli_files "$cur" txt; return ;;
    render:-o | render:--output) _dolkamine_cli_files "$cur" png; return ;;
    print:-o | print:--output) _dolkamine_cli_files "$cur" pdf; return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_dolkamine_cli_options "$command") --help" -- "$cur"))
        return
    fi

    # The arguments: what each subcommand reads.
    case $command in
    solve | hint | render | print) _dolkamine_cli_files "$cur" dlk txt ;;
    batch | count | check | minimize) _dolkamine_cli_files "$cur" txt ;;
    text) _dolkamine_cli_files "$cur" dlk ;;
    convert) _dolkamine_cli_files "$cur" dlk txt ;;
    esac
}

complete -F _dolkamine_cli dolkamine-cli
