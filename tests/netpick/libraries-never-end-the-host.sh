#!/usr/bin/env bash
# A library of the suite reports and its host decides: none of them may end the process that loaded it, so
# none calls exit(), _exit(), _Exit() or quick_exit() (what lintian calls exit-in-shared-library).
# usage: libraries-never-end-the-host.sh LIBRARY...
set -euo pipefail
status=0
for library in "$@"; do
    found=$(nm -D --undefined-only "$library" | awk '{print $NF}' | sed 's/@.*//' |
        grep -xE 'exit|_exit|_Exit|quick_exit' || true)
    if [ -n "$found" ]; then
        echo "$(basename "$library") can end its host: it calls $(echo $found)"
        status=1
    fi
done
[ $status -eq 0 ] && echo "no library of the suite ends its host"
exit $status
