#!/usr/bin/env bash
# Fails when any program or library under the given folders has a run path with an empty entry (the loader
# reads one as the current folder) or a run path that is not relative to the binary ($ORIGIN).
# usage: check-runpaths.sh FOLDER...
set -euo pipefail
checked=0
status=0
while IFS= read -r -d '' file; do
    head -c 4 "$file" | grep -q 'ELF' || continue
    checked=$((checked + 1))
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    [ -n "$paths" ] || continue
    IFS=':' read -r -a entries <<< "$paths:"
    if [[ "$paths" == *"::"* || "$paths" == :* || "$paths" == *: ]]; then
        echo "empty run path entry in $file: [$paths]"
        status=1
        continue
    fi
    for entry in "${entries[@]}"; do
        if [[ -n "$entry" && "$entry" != '$ORIGIN'* ]]; then
            echo "run path entry not relative to the binary in $file: $entry"
            status=1
        fi
    done
done < <(find "$@" -type f \( -perm -u+x -o -name '*.so*' \) -print0)
if [ "$checked" -eq 0 ]; then
    echo "no programs or libraries found in $*"
    exit 1
fi
echo "checked $checked binaries"
exit $status
