#!/usr/bin/env bash
# Runs mnutool on the examples and on small broken files: every command, its exit status and the
# conversions' round trips.
set -euo pipefail
tool=$1
root=$2
base=${KELMO_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
work=$(mktemp -d "$base/mnutool-XXXXXX")
trap 'rm -rf "$work"' EXIT
examples="$root/examples"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs mnutool expecting exit status 2, nothing on stdout and one line on stderr that matches the pattern;
# never waits longer than 20 seconds (a command that hangs fails).
fails_with() {
    local pattern=$1
    shift
    set +e
    timeout 20 "$tool" "$@" > "$work/out" 2> "$work/err"
    local status=$?
    set -e
    [ $status -eq 2 ] || fail "mnutool $* exited with $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "mnutool $* printed on stdout"
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "mnutool $*: not one line on stderr: $(cat "$work/err")"
    grep -q -- "$pattern" "$work/err" || fail "mnutool $*: $(cat "$work/err")"
}

"$tool" --help | grep -q "Usage: mnutool COMMAND" || fail "main help"
for command in info dump convert check users mkbind; do
    "$tool" "$command" --help | grep -q "Usage: mnutool $command" || fail "help of $command"
done
"$tool" dump --help | grep -q '"formatVersion"' || fail "json shape in the help of dump"

"$tool" info "$examples/VELDAR.MNU" > "$work/info"
grep -q "^Format:  OTU v2.3" "$work/info" || fail "info variant"
grep -q "^Menus:   6" "$work/info" || fail "info menus"
grep -q "^Rights:  in the menu file" "$work/info" || fail "info rights"
"$tool" info "$examples/VELDAR.TXT" | grep -q "^Rights:  in .*VELDAR.INI" || fail "info of the text menu"

"$tool" dump "$examples/VELDAR.MNU" | grep -q 'MENU MAIN "Menu Główne"' || fail "dump in UTF-8"
"$tool" dump "$examples/VELDAR.MNU" --json > "$work/menu.json"
python3 - "$work/menu.json" <<'PY' || fail "json content"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert doc["variant"] == "otu23" and doc["header"]["mode"] == 2
assert [m["id"] for m in doc["menus"]][0] == "MAIN"
assert doc["menus"][0]["title"] == "Menu Główne"
assert doc["buttonBar"]["id"] == "@"
assert doc["menus"][0]["start"]["flagNames"] == ["NOCLRSCR", "NOAUDIT", "SPECIAL"]
assert any(i["hotKeyName"] == "Alt+F5" for i in doc["buttonBar"]["items"])
assert any(u["name"] == "SUPERVISOR" and "*" in u["labels"] for u in doc["rights"]["users"])
PY

"$tool" check "$examples/VELDAR.MNU" || fail "the example has findings"
"$tool" check "$examples/VELDAR.TXT" || fail "the text example has findings"

# The committed binary is what the text example converts to; text and binary convert back and forth.
"$tool" convert "$examples/VELDAR.TXT" "$work/VELDAR.MNU"
cmp -s "$work/VELDAR.MNU" "$examples/VELDAR.MNU" || fail "VELDAR.TXT does not convert to VELDAR.MNU"
"$tool" convert "$work/VELDAR.MNU" "$work/back.txt" --codepage mazovia
[ -f "$work/back.ini" ] || fail "no rights file beside the text"
"$tool" convert "$work/back.txt" "$work/again.mnu"
cmp -s "$work/again.mnu" "$examples/VELDAR.MNU" || fail "binary to text to binary changed the file"
"$tool" convert "$work/VELDAR.MNU" "$work/plain.mnu" --no-rights
"$tool" info "$work/plain.mnu" | grep -q "^Rights:  none" || fail "--no-rights"
"$tool" convert "$work/VELDAR.MNU" "$work/scrambled.mnu" --format otu25
"$tool" info "$work/scrambled.mnu" | grep -q "^Format:  OTU v2.5" || fail "otu25"
"$tool" dump "$work/scrambled.mnu" | tail -n +2 > "$work/a"
"$tool" dump "$work/VELDAR.MNU" | tail -n +2 > "$work/b"
cmp -s "$work/a" "$work/b" || fail "otu25 content differs"
"$tool" convert "$work/VELDAR.MNU" "$work/latin2.txt" --format text --codepage latin2
grep -q "^CP = Latin2;" "$work/latin2.txt" || fail "code page line"

# Findings and read errors.
printf 'MENU MAIN '"'"'M'"'"';\r\n SUBMENU '"'"'A'"'"' A;\r\n SUBMENU '"'"'X'"'"' MISSING;\r\nEND;\r\nMENU A '"'"'A'"'"';\r\n SUBMENU '"'"'back'"'"' A;\r\nEND;\r\nMENU LONELY '"'"'L'"'"'; END;\r\n' > "$work/lint.txt"
set +e
"$tool" check "$work/lint.txt" > "$work/findings"
status=$?
set -e
[ $status -eq 1 ] || fail "check status $status with findings"
grep -q "MISSING, which is not in the file" "$work/findings" || fail "missing submenu"
grep -q "menu A: opens itself in a loop" "$work/findings" || fail "loop"
grep -q "menu LONELY: no item opens it" "$work/findings" || fail "unused menu"

printf 'MENU MAIN '"'"'M'"'"';\r\n\r\n ITEM '"'"'a'"'"' '"'"'b'"'"' FAST;\r\nEND;\r\n' > "$work/bad.txt"
set +e
"$tool" check "$work/bad.txt" 2> "$work/err"
status=$?
set -e
[ $status -eq 2 ] || fail "check status $status on a syntax error"
grep -q "^Linia 3 " "$work/err" || fail "line of the syntax error"
grep -q "^Nieznana opcja" "$work/err" || fail "error text"
grep -q "^Błąd składniowy" "$work/err" || fail "parse failure text"
printf 'garbage' > "$work/bad.mnu"
set +e
"$tool" info "$work/bad.mnu" 2> "$work/err"
status=$?
set -e
[ $status -eq 2 ] || fail "info status $status on a bad binary"
[ -s "$work/err" ] || fail "no message for a bad binary"

"$tool" users "$examples/BIND.DAT" > "$work/users"
grep -q "^Users (5)" "$work/users" || fail "users"
grep -q "KSIEGOWOSC .*members: KOWALSKI NOWAK" "$work/users" || fail "group members"
"$tool" mkbind "$work/B.DAT" user:jan group:staff=JAN
"$tool" users "$work/B.DAT" | grep -q "STAFF .*members: JAN" || fail "mkbind"
set +e
"$tool" users "$work/VELDAR.MNU" 2> /dev/null
status=$?
set -e
[ $status -eq 2 ] || fail "users on a foreign file"
# A wrong command line: one line on stderr that points to --help, exit status 2.
fails_with "^mnutool: no command given (mnutool --help)$"
fails_with "^mnutool: unknown command: frobnicate" frobnicate
fails_with "^mnutool: info takes one file" info "$work/VELDAR.MNU" "$work/VELDAR.MNU"
fails_with "^mnutool: unknown format: otu99" convert "$work/VELDAR.MNU" "$work/x.mnu" --format otu99
fails_with "^mnutool: unknown option: --bogus" convert "$work/VELDAR.MNU" "$work/x.mnu" --bogus
fails_with "^mnutool: a name must have" mkbind "$work/B2.DAT" "user:"

# What is not a menu file never hangs and never fills the memory: a FIFO in place of a menu, of its rights
# file or of the user database, and a 20 GB file.
mkfifo "$work/fifo.mnu" "$work/FIFO.DAT"
fails_with "fifo.mnu: not a regular file" info "$work/fifo.mnu"
fails_with "FIFO.DAT: not a regular file" users "$work/FIFO.DAT"
cp "$examples/VELDAR.TXT" "$work/piped.txt"
mkfifo "$work/piped.ini"
fails_with "piped.ini: not a regular file" info "$work/piped.txt"
truncate -s 20G "$work/huge.mnu"
fails_with "huge.mnu: file too large" info "$work/huge.mnu"
fails_with "huge.mnu: file too large" convert "$work/huge.mnu" "$work/x.mnu"
rm -f "$work/huge.mnu"

# A binary OUT whose backup cannot be made is left as it was, and the backup is named.
cp "$work/VELDAR.MNU" "$work/kept.mnu"
mkdir "$work/kept.BAK"
fails_with "cannot make the backup copy .*kept.BAK, .*kept.mnu is unchanged" convert "$work/scrambled.mnu" "$work/kept.mnu"
cmp -s "$work/kept.mnu" "$work/VELDAR.MNU" || fail "the file was replaced without its backup"
# An OUT the user may not write is refused (root may write it: that case runs only for other users).
if [ "$(id -u)" -ne 0 ]; then
    cp "$work/VELDAR.MNU" "$work/locked.mnu"
    chmod 444 "$work/locked.mnu"
    fails_with "locked.mnu: Permission denied" convert "$work/scrambled.mnu" "$work/locked.mnu"
    cmp -s "$work/locked.mnu" "$work/VELDAR.MNU" || fail "a read-only file was replaced"
    cp "$examples/VELDAR.TXT" "$work/locked.txt"
    chmod 444 "$work/locked.txt"
    fails_with "locked.txt: Permission denied" convert "$work/VELDAR.MNU" "$work/locked.txt"
    cmp -s "$work/locked.txt" "$examples/VELDAR.TXT" || fail "a read-only text menu was replaced"
else
    echo "mnutool: read-only targets not checked: running as root, who may write them"
fi
echo "mnutool: all checks passed"
