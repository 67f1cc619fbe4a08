#!/bin/sh
# The built game, run headless from outside: against the development server it logs the label it
# chose and stores it; with no server it logs one retry line per 5 s of game time and keeps running.
# Usage: game_against_devserver.sh <pushrun> <pushrun-devserver> <resources folder>
set -eu
game=$1
devserver=$2
resources=$3
work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "---- game log ----"; cat "$work/game.log" 2>/dev/null | tail -40; exit 1; }

# ---- against the development server ----
: >"$work/server.out"
"$devserver" --port 0 --resources "$resources" >"$work/server.out" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/^pushrun-devserver listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || fail "the development server reported no port"

# A headless run does not wait for the network: its frames run on while the answer travels, so the
# run is long enough (333 s of game time) for the answer to arrive however busy the machine is.
url="http://127.0.0.1:$port/config/pushrun/{0}/GameConfig.json?lang=en&t={1}"
"$game" --headless --verbose --frames 20000 --data-dir "$work/data" --resources "$resources" --config-url "$url" \
    >"$work/game.log" 2>&1 || fail "the game ended with an error"
grep -q "config url:http://127.0.0.1:$port/config/pushrun/" "$work/game.log" || fail "no download from the server"
label=$(sed -n 's/.*UserLabel:\(User[AB]\)$/\1/p' "$work/game.log" | tail -1)
[ -n "$label" ] || fail "no label chosen"
grep -q "\"userLabel\": \"$label\"" "$work/data/settings.json" || fail "label $label not stored"
grep -q "sdk-key\|signing-key" "$work/game.log" && fail "a secret reached the log"
echo "chose and stored $label"

# A second start keeps the stored label.
"$game" --headless --verbose --frames 20000 --data-dir "$work/data" --resources "$resources" --config-url "$url" \
    >"$work/game.log" 2>&1 || fail "the second run ended with an error"
[ "$(grep -c "UserLabel:$label\$" "$work/game.log")" -eq 2 ] || fail "the second run did not keep $label"
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=

# ---- no server: 1900 frames of 1/60 s are 31.7 s of game time, attempts at 0, 5, ..., 30 s ----
"$game" --headless --verbose --frames 1900 --data-dir "$work/data2" --resources "$resources" --config-url "$url" \
    >"$work/game.log" 2>&1 || fail "the game without a server ended with an error"
# A headless frame takes far less wall time than a refused connection, so an attempt may span a
# few frames of game time: at most 7 attempts fit, and on a busy machine one or two fewer.
retries=$(grep -c "config: retrying in 5 s" "$work/game.log" || true)
attempts=$(grep -c "config url:" "$work/game.log" || true)
[ "$retries" -le 7 ] && [ "$retries" -ge 4 ] || fail "expected 4 to 7 retry lines, found $retries"
[ "$attempts" -eq "$retries" ] || fail "$attempts attempts but $retries retry lines"
grep -q "pushrun stopped after 1900 frames" "$work/game.log" || fail "the game did not run on"
echo "no server: $retries retry lines in 31.7 s"
