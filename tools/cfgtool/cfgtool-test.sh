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
check "terminal created" 0 "$cfgtool" apply "$work/telsrv.cfg" - <<'JSON'
{"password":"Tajne","stations":[{"network":"1","node":"80C8","description":"Pokój 1, parter"}]}
JSON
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
check "no write where the user has no rights" 2 "$cfgtool" apply '\\FS2\SYS\SYSTEM\telsrv.cfg' '{"download":"x"}'
errors "no write where the user has no rights" 'sufficient rights'
[ -e "$KELMO_NETWORK/FS2/SYS/SYSTEM/telsrv.cfg" ] && { echo "FAIL: telsrv.cfg made in SYS:SYSTEM"; failures=$((failures + 1)); }
# An ordinary user reads the shell's settings but changes neither them nor the terminal server's, and never
# reads the terminal password.
check "an ordinary user reads SYS:LOGIN" 0 "$cfgtool" dump '\\FS2\SYS\LOGIN\VELDAR.CFG'
check "an ordinary user may not change the shell's settings" 2 "$cfgtool" apply '\\FS2\SYS\LOGIN\VELDAR.CFG' '{"loginServer":"EVIL"}'
errors "an ordinary user may not change the shell's settings" 'sufficient rights'
cmp -s "$KELMO_NETWORK/FS2/SYS/LOGIN/VELDAR.CFG" "$work/fs2-veldar.cfg" || { echo "FAIL: VELDAR.CFG changed"; failures=$((failures + 1)); }
check "an ordinary user may not read the terminal password" 2 "$cfgtool" dump '\\FS2\SYS\ETC\telsrv.cfg' --show-password
errors "an ordinary user may not read the terminal password" '8982'
"$nwemu" logout FS2 >/dev/null 2>&1
echo demo-haslo | "$nwemu" login FS2 SUPERVISOR >/dev/null 2>&1

# A drive letter leads through the workstation's drive mappings; a NetWare path never becomes a file of this machine.
mkdir -p "$work/cwd"
cd "$work/cwd" || exit 1
check "help: drive letters" 0 "$cfgtool" --help
contains "help: drive letters" "a letter that maps no network drive is refused"
check "an unmapped drive" 2 "$cfgtool" dump 'F:\SYSTEM\telsrv.cfg'
errors "an unmapped drive" 'F:\SYSTEM\telsrv.cfg: drive F: maps no network drive'
echo '{"download":"SYS:X"}' >"$work/download.json"
check "no write through an unmapped drive" 2 "$cfgtool" apply 'F:\SYSTEM\telsrv.cfg' - <"$work/download.json"
check "a NetWare path is no file here" 2 "$cfgtool" apply 'SYS:ETC\telsrv.cfg' - <"$work/download.json"
errors "a NetWare path is no file here" 'SYS:ETC\telsrv.cfg: a NetWare path, not a path of this machine'
check "a backslash is no file here" 2 "$cfgtool" apply 'ETC\telsrv.cfg' - <"$work/download.json"
check "mapping F:" 0 "$nwemu" map F FS2 'SYS:'
check "a mapped drive is written" 0 "$cfgtool" apply 'f:\etc\TELSRV.CFG' @"$work/download.json"
check "read back through the server" 0 "$cfgtool" dump '\\FS2\SYS\ETC\telsrv.cfg'
contains "read back through the server" "download: SYS:X"
check "and through the drive" 0 "$cfgtool" dump 'F:\ETC\telsrv.cfg' --json
contains "and through the drive" '"download": "SYS:X"'
check "no climbing above the drive" 2 "$cfgtool" dump 'F:\..\..\ETC\telsrv.cfg'
check "unmapping F:" 0 "$nwemu" unmap F
check "unmapped again" 2 "$cfgtool" dump 'F:\ETC\telsrv.cfg'
leftovers=$(find "$work/cwd" -mindepth 1 | head -5)
[ -z "$leftovers" ] || { echo "FAIL: files made in the current folder: $leftovers"; failures=$((failures + 1)); }
cd "$work" || exit 1

# The terminal password never stands on the command line, which every user can read in the process list.
check "help: standard input" 0 "$cfgtool" --help
contains "help: standard input" "-        the document is read from standard input"
cp "$KELMO_NETWORK/FS2/SYS/ETC/telsrv.cfg" "$work/fs2-telsrv.cfg"
check "a password on the command line" 2 "$cfgtool" apply '\\FS2\SYS\ETC\telsrv.cfg' '{"password":"Jawne"}'
errors "a password on the command line" "give the document on standard input"
cmp -s "$KELMO_NETWORK/FS2/SYS/ETC/telsrv.cfg" "$work/fs2-telsrv.cfg" || { echo "FAIL: telsrv.cfg changed"; failures=$((failures + 1)); }
printf '{"password":"Z-wejscia"}' | "$cfgtool" apply '\\FS2\SYS\ETC\telsrv.cfg' - 2>"$work/err" ||
    { echo "FAIL: a password from standard input"; cat "$work/err"; failures=$((failures + 1)); }
check "password from standard input" 0 "$cfgtool" dump '\\FS2\SYS\ETC\telsrv.cfg' --show-password
contains "password from standard input" "password: Z-wejscia"
(umask 077 && printf '{"password":"Z-pliku"}' >"$work/password.json")
check "a password from a file" 0 "$cfgtool" apply '\\FS2\SYS\ETC\telsrv.cfg' "@$work/password.json"
check "password from a file" 0 "$cfgtool" dump '\\FS2\SYS\ETC\telsrv.cfg' --show-password
contains "password from a file" "password: Z-pliku"
check "@ and a missing file" 2 "$cfgtool" apply '\\FS2\SYS\ETC\telsrv.cfg' "@$work/nothing.json"
errors "@ and a missing file" "cannot read the JSON document $work/nothing.json"

# What reaches the stations' screens holds no control character: the file keeps what it had.
cp "$KELMO_NETWORK/FS2/SYS/LOGIN/VELDAR.CFG" "$work/fs2-veldar.cfg"
check "an ESC for the shell" 2 "$cfgtool" apply '\\FS2\SYS\LOGIN\VELDAR.CFG' '{"loginServer":"A\u001b[2JB"}'
errors "an ESC for the shell" "loginServer: control character 0x1B (ESC) at position 2"
cmp -s "$KELMO_NETWORK/FS2/SYS/LOGIN/VELDAR.CFG" "$work/fs2-veldar.cfg" || { echo "FAIL: VELDAR.CFG changed"; failures=$((failures + 1)); }

rm "$KELMO_NETWORK/FS1/SYS/LOGIN/VELDAR.CFG" && mkfifo "$KELMO_NETWORK/FS1/SYS/LOGIN/VELDAR.CFG"
check "a FIFO on the server" 2 timeout 10 "$cfgtool" dump '\\FS1\SYS\LOGIN\VELDAR.CFG'
errors "a FIFO on the server" "VELDAR.CFG: not a regular file"

[ "$failures" = 0 ] && echo "cfgtool: all checks passed"
exit $(( failures > 0 ))
