#!/bin/sh
# The built game, run headless from outside with the autoplay bot, against the development server
# serving the variant with the web game centre on: its level reports arrive signed by the
# player's identity and are accepted, and no secret reaches the game's log.
# Usage: game_centre_against_devserver.sh <pushrun> <pushrun-devserver> <resources folder>
set -eu
game=$1
devserver=$2
resources=$3
work=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "---- game log ----"; grep -v "^\s*$" "$work/game.log" 2>/dev/null | tail -30
    echo "---- server log ----"; tail -20 "$work/server.log" 2>/dev/null
    exit 1
}

# The server's resources: the shipped application record and a remote document holding only the
# shipped variant that turns the game centre on, its API on the server's own port.
mkdir -p "$work/res/Remote" "$work/data"
ln -s "$resources/Configs" "$work/res/Configs"
# The output file exists before the server starts: the background job opens it only when it runs,
# and reading a missing file would end this script (set -e) before the server has said its port.
: >"$work/server.out"
"$devserver" --port 0 --resources "$work/res" --log "$work/server.log" >"$work/server.out" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/^pushrun-devserver listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out")
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || fail "the development server reported no port"
python3 - "$resources/Remote/GameConfig.json" "$work/res/Remote/GameConfig.json" "$port" <<'PY'
import json, sys
src, dst, port = sys.argv[1], sys.argv[2], sys.argv[3]
doc = json.load(open(src))
variant = next(c for c in doc["configs"] if c.get("enableVesk"))
for key in ("veskURL", "veskApiURL"):
    variant["veskConfig"][key] = variant["veskConfig"][key].replace("127.0.0.1:8765", "127.0.0.1:" + port)
variant["labelRatio"] = 100
doc["configs"] = [variant]
json.dump(doc, open(dst, "w"))
PY

# The player's identity is a setting of the deployment: here the environment.
token=cHVzaHJ1bi1vdXRzaWRlLXJ1bi0x
PUSHRUN_GAMECENTRE_TOKEN=$token PUSHRUN_GAMECENTRE_UID=4211 \
    "$game" --headless --verbose --autoplay --maps 2 --frames 200000 --data-dir "$work/data" --resources "$resources" \
    --config-url "http://127.0.0.1:$port/config/pushrun/{0}/GameConfig.json?t={1}" \
    >"$work/game.log" 2>&1 || fail "the game ended with an error"

grep -q "Show VESK WINDOW!" "$work/game.log" || fail "the game centre was not started"
grep -q "VESK uid:4211" "$work/game.log" || fail "the identity was not taken"
if ! grep -q "autoplay: level " "$work/game.log"; then
    # Level reports need played maps; without them only the start-up could be checked.
    echo "SKIP: the autoplay bot never started play, so no level was reported"
    exit 77
fi
reports=$(grep -c "devserver: POST /api/v1/king/rest/game_report2 -> 200 uid=4211 " "$work/server.log" || true)
# A report goes out when a result screen is left; the last map's screen may still be open when
# the run ends, so two maps make at least one report.
[ "$reports" -ge 1 ] || fail "expected level reports, the server accepted none"
grep -q "devserver: POST /api/v1/gamecenter/sys_config -> 200 uid=4211 " "$work/server.log" ||
    fail "the result screen's interstitial did not go through the game centre"
refused=$(grep -c "POST /api/v1/[a-z_/0-9]* -> [45]" "$work/server.log" || true)
[ "$refused" -eq 0 ] || fail "the server refused $refused game-centre requests"
grep -q "$token" "$work/game.log" && fail "the token reached the game's log"
grep -q "dev-channel-signing-key" "$work/game.log" && fail "the channel key reached the game's log"
grep -q "\"userID\": \"[0-9a-f]\{32\}\"" "$work/data/settings.json" || fail "no user id stored"
echo "$reports level reports accepted"
