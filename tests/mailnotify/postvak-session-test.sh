#!/usr/bin/env bash
# postvak as the program runs it in a user session: a second start hands its options to the notifier that
# runs and ends at once, while the first goes on; "--help" and "--version" answer wherever they stand.
set -u
postvak=$1
nwemu=$2
base=${KELMO_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$base"
work=$(cd "$(mktemp -d "$base/postvak-session-XXXXXX")" && pwd)
first=
cleanup() {
    [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
export KELMO_NETWORK=$work/network KELMO_WORKSTATION=$work/ws.json XDG_CONFIG_HOME=$work/cfg \
       XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run \
       KELMO_DEMO_PASSWORD=demo-haslo QT_QPA_PLATFORM=offscreen
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for option in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$postvak" /S:FS2 "$option" >"$work/out" 2>&1 ||
        fail "/S:FS2 $option: exit $?"
    [ -s "$work/out" ] || fail "/S:FS2 $option printed nothing"
done

"$nwemu" demo >/dev/null || { echo "FAIL: nwemu demo"; exit 1; }
"$postvak" /S:FS2 /W- >"$work/first.out" 2>&1 &
first=$!
for _ in $(seq 100); do
    ls "$work/run" | grep -q '^kelmo-postvak-' && break
    sleep 0.1
done
ls "$work/run" | grep -q '^kelmo-postvak-' || fail "the first notifier does not listen: $(cat "$work/first.out")"

timeout 30 "$postvak" /S:FS2 /T:30 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "second start: exit $status"
grep -q 'działa już' "$work/err" || { fail "second start: stderr"; cat "$work/err"; }
kill -0 "$first" 2>/dev/null || fail "the first notifier ended"

[ "$failures" = 0 ] && echo "postvak session: all checks passed"
exit $(( failures > 0 ))
