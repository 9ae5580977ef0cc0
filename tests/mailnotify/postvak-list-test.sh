#!/usr/bin/env bash
# postvak --list as the program runs it, on a private demo network: it lists, prints what a sender wrote
# escaped, lists an unreachable mailbox as empty, never follows a link, and fails in one line.
set -u
postvak=$1
nwemu=$2
base=${KELMO_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
work=$(mktemp -d "$base/postvak-list-XXXXXX")
trap 'rm -rf "$work"' EXIT
export KELMO_NETWORK=$work/network KELMO_WORKSTATION=$work/ws.json XDG_CONFIG_HOME=$work/cfg \
       XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state KELMO_DEMO_PASSWORD=demo-haslo QT_QPA_PLATFORM=offscreen
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { # description, expected status, arguments...
    local what=$1 want=$2
    shift 2
    timeout 30 "$postvak" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" = "$want" ] || { fail "$what: exit $got, expected $want"; cat "$work/err"; }
}

"$nwemu" demo >/dev/null || { echo "FAIL: nwemu demo"; exit 1; }
"$nwemu" mail send FS2 SUPERVISOR --from JNOWAK --subject $'Zmiana\e]0;przej\xc4\x99ty\a!' >/dev/null ||
    fail "mail send"

run "list" 0 --list /S:FS2
grep -qF 'OD: JNOWAK               - Zmiana\u001b]0;przejęty\u0007!' "$work/out" || { fail "not escaped:"; cat -v "$work/out"; }
grep -q $'\e' "$work/out" && fail "an escape character reached the terminal"

# A link in RECEIVED to a file outside the mailbox is not listed.
received=$(find "$KELMO_NETWORK/FS2/SYS/MAIL" -ipath '*/MAIL/1/RECEIVED') # SUPERVISOR's, id 1
[ -d "$received" ] || fail "no RECEIVED folder for SUPERVISOR"
printf 'FROM: INTRUZ\r\nSUBJECT: spoza skrzynki\r\n\r\n' >"$work/outside"
ln -s "$work/outside" "$received/0FFFFFFF"
run "list beside a link" 0 --list /S:FS2
grep -q INTRUZ "$work/out" && fail "a link was listed"

# The mailbox folder cannot be made: listed as empty, the cause on one line of stderr.
rm -rf "$(dirname "$received")" && : >"$(dirname "$received")"
run "unreachable mailbox" 0 --list /S:FS2
[ -s "$work/out" ] && fail "something listed for an unreachable mailbox"
[ "$(wc -l <"$work/err")" = 1 ] && grep -qF 'brak wiadomości do pokazania' "$work/err" ||
    { fail "unreachable mailbox: stderr"; cat "$work/err"; }

run "unattached server" 2 --list /S:FS9
[ "$(cat "$work/err")" = "postvak: Server FS9 nie jest przyłączony" ] || { fail "unattached: stderr"; cat "$work/err"; }

# The preferred server logged out: said so, and no other server's mailbox is listed instead.
"$nwemu" logout FS1 || fail "logout"
run "logged-out preferred server" 2 --list
grep -qF 'Serwer FS1' "$work/err" || { fail "logged out: stderr"; cat "$work/err"; }
[ -s "$work/out" ] && fail "another server's mail was listed"

# A damaged server database: the server is attached, so the message says what is wrong rather than that.
head -c 200 /dev/zero | tr '\0' x | dd of="$KELMO_NETWORK/FS2/server.db" bs=1 seek=100 conv=notrunc 2>/dev/null
run "damaged server" 2 --list /S:FS2
[ "$(wc -l <"$work/err")" = 1 ] && ! grep -q 'nie jest przyłączony' "$work/err" ||
    { fail "damaged server: stderr"; cat "$work/err"; }

[ "$failures" = 0 ] && echo "postvak --list: all checks passed"
exit $(( failures > 0 ))
