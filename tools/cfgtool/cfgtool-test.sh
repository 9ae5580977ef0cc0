#!/usr/bin/env bash
# cfgtool against files on this machine and on a private demo network: dump, apply, exit codes.
set -u
cfgtool=$1
nwemu=$2
base=${KELMO_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
work=$(mktemp -d "$base/cfgtool-XXXXXX")
trap 'rm -rf "$work"' EXIT
export KELMO_NETWORK=$work/network KELMO_WORKSTATION=$work/ws.json XDG_CONFIG_HOME=$work/cfg \
       XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state KELMO_DEMO_PASSWORD=demo-haslo
failures=0
check() { # description, expected status, command...
    local what=$1 want=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"; failures=$((failures + 1))
    fi
}
contains() { # description, text
    if ! grep -qF -- "$2" "$work/out"; then echo "FAIL: $1: no '$2' in"; cat "$work/out"; failures=$((failures + 1)); fi
}

errors() { # description, text: stderr is that one line, naming what is wrong
    if [ "$(wc -l <"$work/err")" != 1 ] || ! grep -qF -- "$2" "$work/err"; then
        echo "FAIL: $1: stderr is not the one line '$2':"; cat "$work/err"; failures=$((failures + 1))
    fi
}

check "help" 0 "$cfgtool" --help
contains "help documents the schema" '"shortHeader"'
check "no arguments" 2 "$cfgtool"
errors "no arguments" "cfgtool: a command is needed"
check "unknown file kind" 2 "$cfgtool" dump "$work/OTHER.TXT"
check "missing file" 2 "$cfgtool" dump "$work/VELDAR.CFG"
check "missing header is not created" 2 "$cfgtool" apply "$work/VELDAR.HEA" '{"lines":["x"]}'
check "configuration created" 0 "$cfgtool" apply "$work/veldar.cfg" '{"emulation":"Mazovia","history":true}'
check "dump json" 0 "$cfgtool" dump "$work/veldar.cfg" --json
contains "emulation set" '"emulation": 1'
contains "history on" '"history": true'
contains "defaults kept" '"defaultDirectory": "U:"'
check "unknown key" 2 "$cfgtool" apply "$work/veldar.cfg" '{"emulatoin":1}'
check "wrong type" 2 "$cfgtool" apply "$work/veldar.cfg" '{"history":"yes"}'
check "bad json" 2 "$cfgtool" apply "$work/veldar.cfg" '{'
check "terminal created" 0 "$cfgtool" apply "$work/telsrv.cfg" \
    '{"password":"Tajne","stations":[{"network":"1","node":"80C8","description":"Pokój 1, parter"}]}'
check "terminal dump" 0 "$cfgtool" dump "$work/telsrv.cfg"
contains "station padded" "00000001,0000000080C8  Pokój 1, parter"
if grep -q Tajne "$work/out"; then echo "FAIL: password shown without --show-password"; failures=$((failures + 1)); fi
check "password shown on request" 0 "$cfgtool" dump "$work/telsrv.cfg" --show-password --json
contains "password" '"password": "Tajne"'
check "station with a bad address" 2 "$cfgtool" apply "$work/telsrv.cfg" '{"stations":[{"network":"XY","node":"1"}]}'

# Files that are no files, and files that cannot be read or written: nothing waits, the message names them.
mkdir -p "$work/fifo" "$work/damaged"
mkfifo "$work/fifo/VELDAR.CFG" "$work/fifo/VELDAR.HEA"
printf '\x77\x56\x34\x12\x01' >"$work/damaged/VELDAR.CFG"
check "a FIFO is not read" 2 timeout 10 "$cfgtool" dump "$work/fifo/VELDAR.CFG"
errors "a FIFO is not read" "$work/fifo/VELDAR.CFG: not a regular file"
check "a FIFO is not replaced" 2 timeout 10 "$cfgtool" apply "$work/fifo/VELDAR.CFG" '{}'
check "a FIFO header" 2 timeout 10 "$cfgtool" dump "$work/fifo/VELDAR.HEA"
errors "a FIFO header" "$work/fifo/VELDAR.HEA: Błąd podczas odczytu nagłówka: not a regular file"
check "a folder as the JSON document" 2 "$cfgtool" apply "$work/veldar.cfg" "$work/fifo"
errors "a folder as the JSON document" "cannot read the JSON document $work/fifo: not a regular file"
check "a damaged configuration" 2 "$cfgtool" dump "$work/damaged/VELDAR.CFG"
errors "a damaged configuration" "$work/damaged/VELDAR.CFG: Plik konfiguracji jest uszkodzony: "
check "over-long text" 2 "$cfgtool" apply "$work/veldar.cfg" "{\"batchPath\":\"$(printf '%0250d' 0)\"}"
errors "over-long text" "batchPath: at most 249 characters, not 250"
check "wrapping integer" 2 "$cfgtool" apply "$work/veldar.cfg" '{"emulation":4294967297}'
errors "wrapping integer" "emulation: expected 0 to 4"
check "unchanged after refusals" 0 "$cfgtool" dump "$work/veldar.cfg" --json
contains "emulation kept" '"emulation": 1'
if [ "$(id -u)" != 0 ]; then # root writes read-only files
    chmod a-w "$work/veldar.cfg"
    check "a read-only file is refused" 2 "$cfgtool" apply "$work/veldar.cfg" '{"history":false}'
    errors "a read-only file is refused" "$work/veldar.cfg: Permission denied"
    chmod u+w "$work/veldar.cfg"
fi

check "demo network" 0 "$nwemu" demo
check "demo header" 0 "$cfgtool" dump '\\FS1\SYS\LOGIN\VELDAR.HEA' --json
contains "version 2" '"version": 2'
check "header edited on the server" 0 "$cfgtool" apply '\\fs1\sys\login\veldar.hea' '{"lines":["Zażółć gęślą jaźń"]}'
check "header read back" 0 "$cfgtool" dump '\\FS1\SYS\LOGIN\VELDAR.HEA'
contains "edited line" "Zażółć gęślą jaźń"
check "demo stations" 0 "$cfgtool" dump '\\FS2\SYS\ETC\TELSRV.CFG'
contains "demo station" "Sekretariat"
check "unknown server" 2 "$cfgtool" dump '\\FS9\SYS\LOGIN\VELDAR.CFG'
errors "unknown server" '\\FS9\SYS\LOGIN\VELDAR.CFG: '
# A server file is written only where the workstation's connection may write.
cp "$KELMO_NETWORK/FS2/SYS/LOGIN/VELDAR.CFG" "$work/fs2-veldar.cfg"
check "logged out" 0 "$nwemu" logout FS2
check "no write without a login" 2 "$cfgtool" apply '\\FS2\SYS\LOGIN\VELDAR.CFG' '{"loginServer":"EVIL"}'
errors "no write without a login" 'sufficient rights'
cmp -s "$KELMO_NETWORK/FS2/SYS/LOGIN/VELDAR.CFG" "$work/fs2-veldar.cfg" || { echo "FAIL: VELDAR.CFG changed"; failures=$((failures + 1)); }
echo demo-haslo | "$nwemu" login FS2 JNOWAK >/dev/null 2>&1
check "no write where the user has no rights" 2 "$cfgtool" apply '\\FS2\SYS\SYSTEM\telsrv.cfg' '{"password":"x"}'
[ -e "$KELMO_NETWORK/FS2/SYS/SYSTEM/telsrv.cfg" ] && { echo "FAIL: telsrv.cfg made in SYS:SYSTEM"; failures=$((failures + 1)); }
rm "$KELMO_NETWORK/FS1/SYS/LOGIN/VELDAR.CFG" && mkfifo "$KELMO_NETWORK/FS1/SYS/LOGIN/VELDAR.CFG"
check "a FIFO on the server" 2 timeout 10 "$cfgtool" dump '\\FS1\SYS\LOGIN\VELDAR.CFG'
errors "a FIFO on the server" "VELDAR.CFG: not a regular file"

[ "$failures" = 0 ] && echo "cfgtool: all checks passed"
exit $(( failures > 0 ))
