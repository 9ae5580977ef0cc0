#!/usr/bin/env bash
# The manual pages as they are installed: every program's page has a SYNOPSIS that names the program (never
# the path it was built at), renders without warnings, and says what the program's help says: nwemu a
# paragraph per command, mnutool the options of each command.
# usage: manual-pages.sh MAN1-DIR BIN-DIR PROGRAM...
set -euo pipefail
pages=$1
bin=$2
shift 2
status=0
fail() {
    echo "$1"
    status=1
}
for program in "$@"; do
    page="$pages/$program.1.gz"
    [ -f "$page" ] || { fail "$program has no manual page"; continue; }
    text=$(zcat "$page")
    grep -q '^\.SH SYNOPSIS' <<<"$text" || fail "$program(1) has no SYNOPSIS"
    grep -A1 '^\.SH SYNOPSIS' <<<"$text" | grep -q "^\.B $program\b" || fail "$program(1) does not name $program in its SYNOPSIS"
    ! grep -qE '(Usage: /|^\.B /[^ ]*/)' <<<"$text" || fail "$program(1) names a path instead of the program"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$program(1) renders with warnings: $warnings"
    case $program in
    nwemu)
        commands=$("$bin/nwemu" --help | grep -c '^  nwemu ')
        paragraphs=$(grep -c '^\.B nwemu ' <<<"$text")
        [ "$commands" -eq "$paragraphs" ] || fail "nwemu(1) has $paragraphs command paragraphs for $commands commands"
        ;;
    mnutool)
        for command in $("$bin/mnutool" --help | sed -n '/^Commands:/,/^$/p' | awk '/^  [a-z]/ {print $1}'); do
            grep -q "^\.SS $command$" <<<"$text" || fail "mnutool(1) lacks the options of mnutool $command"
        done
        ;;
    esac
done
[ $status -eq 0 ] && echo "manual pages: $# pages with their synopsis and commands"
exit $status
