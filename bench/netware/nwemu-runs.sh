#!/usr/bin/env bash
# Whole nwemu runs against a server of 20,000 users, each beside its yardstick, timed from outside with
# farm-bench (median of paired runs). Usage: bench/netware/nwemu-runs.sh BUILD_DIR [WORK_DIR]
# The server is made with nwemu and filled with sqlite3 in whichever schema the built nwemu writes.
set -euo pipefail
build=$(realpath "${1:-build}")
work=${2:-$(mktemp -d)}
nwemu=$build/bin/nwemu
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
run() { farm-bench -n 10 "$@" 2>&1; }
echo "== one change from a fresh process (nwemu set value) beside nwemu --version"
run --vs "$nwemu --version" -- "$nwemu" set value BIG "Maximum Packet Receive Buffers" 200
echo "== the same change beside one raw sqlite3 write of one row of that database (its commit waits for the disk alike)"
run --vs "sqlite3 $db \"UPDATE changes SET generation = generation + 1\"" -- "$nwemu" set value BIG "Maximum Packet Receive Buffers" 200
echo "== nwemu object list BIG beside one sqlite3 query of the same rows"
run --vs "sqlite3 $db \"$query\"" -- "$nwemu" object list BIG
echo "== nwemu list (servers SMALL and BIG) beside nwemu list with SMALL only"
mkdir -p "$work/small" && cp -r "$KELMO_NETWORK/SMALL" "$work/small/"
run --vs "env KELMO_NETWORK=$work/small $nwemu list" -- "$nwemu" list
