#!/usr/bin/env bash
# Whole nwemu runs against a server of 20,000 users, each beside its yardstick, timed from outside by the build's
# paired-runs (the two commands in turn, medians of each and of their ratios pair by pair; CPU and wall time).
# Usage: bench/netware/nwemu-runs.sh BUILD_DIR [WORK_DIR]   (RUNS=10 pairs by default)
# The server is made with nwemu and filled with sqlite3 in whichever schema the built nwemu writes.
set -euo pipefail
build=$(realpath "${1:-build}")
work=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$work"' EXIT
nwemu=$build/bin/nwemu
paired=$build/bench-tools/paired-runs
users=20000
export KELMO_NETWORK=$work/network KELMO_WORKSTATION=$work/workstation.json
rm -rf "$work/network" "$work/workstation.json"*
"$nwemu" server add SMALL >/dev/null
"$nwemu" server add BIG >/dev/null
db=$KELMO_NETWORK/BIG/server.db
schema=$(sqlite3 "$db" 'PRAGMA user_version')
if [ "$schema" = 1 ]; then
    sqlite3 "$db" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $users)
        INSERT INTO objects (id, body) SELECT 16777300 + i, json_object('id', 16777300 + i, 'name',
        printf('USER%05d', i), 'type', 1, 'flags', 0, 'security', 49, 'properties', json_array(
        json_object('name', 'GROUPS_I''M_IN', 'flags', 2, 'security', 49, 'members', json_array()),
        json_object('name', 'SECURITY_EQUALS', 'flags', 2, 'security', 50, 'members', json_array()))) FROM n;
        UPDATE state SET value = '16800000' WHERE key = 'nextId';
        UPDATE changes SET generation = generation + 1;"
    query="SELECT id, json_extract(body, '\$.name'), json_extract(body, '\$.type') FROM objects"
else
    sqlite3 "$db" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $users)
        INSERT INTO objects (id, name, nameKey, type, flags, security, supervisor, password, class, parent)
        SELECT 16777300 + i, printf('USER%05d', i), printf('USER%05d', i), 1, 0, 49, 0, '', '', 0 FROM n;
        INSERT INTO properties (object, position, name, flags, security, value)
        SELECT id, 0, 'GROUPS_I''M_IN', 2, 49, NULL FROM objects WHERE id >= 16777300;
        INSERT INTO properties (object, position, name, flags, security, value)
        SELECT id, 1, 'SECURITY_EQUALS', 2, 50, NULL FROM objects WHERE id >= 16777300;
        UPDATE settings SET value = 16800000 WHERE key = 'nextId';
        UPDATE changes SET generation = generation + 1;"
    query="SELECT id, name, type, flags, security FROM objects"
fi
echo "schema $schema, $("$nwemu" object list BIG | wc -l) lines of object list"
run() { "$paired" -n "${RUNS:-10}" -- "$@"; }
echo "== one change from a fresh process (nwemu set value) beside nwemu --version"
run "$nwemu" set value BIG "Maximum Packet Receive Buffers" 200 --vs "$nwemu" --version
echo "== the same change beside one raw sqlite3 write of one row of that database (its commit waits for the disk alike)"
run "$nwemu" set value BIG "Maximum Packet Receive Buffers" 200 \
    --vs sqlite3 "$db" "UPDATE changes SET generation = generation + 1"
echo "== nwemu object list BIG beside one sqlite3 query of the same rows"
run "$nwemu" object list BIG --vs sqlite3 "$db" "$query"
echo "== nwemu list (servers SMALL and BIG) beside nwemu list with SMALL only"
mkdir -p "$work/small" && cp -r "$KELMO_NETWORK/SMALL" "$work/small/"
run "$nwemu" list --vs env KELMO_NETWORK="$work/small" "$nwemu" list
