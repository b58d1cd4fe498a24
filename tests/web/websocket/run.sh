#!/bin/sh
# Plays the WebSocket test game (echo.lua under the Lua tests' runner) in
# the browser's player beside the echo server it starts on 127.0.0.1; the
# game learns the server's URL, and one where nothing listens, from
# scripts/servers.lua. Passes when the player's summary gives status 0.
# Arguments: the page driver (tools/web.d/page-run, beside the game
# packer), the browser player's folder, the Lua tests' runner (testing.lua)
# and a scratch folder.
set -eu
driver=$1 web=$2 testing=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/game/scripts"
cp "$testing" "$work/game/scripts/main.lua"
cp "$here/echo.lua" "$work/game/scripts/test.lua"
cp "$here/settings.plist" "$work/game/settings.plist"

/usr/bin/python3 "$here/echo_server.py" "$work/port" --lifetime 280 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
tries=0
until [ -s "$work/port" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "the echo server did not start" >&2; exit 1; }
  sleep 0.1
done
refused=$(/usr/bin/python3 "$here/../free_port.py")
printf 'return {ws = "ws://127.0.0.1:%s/echo", refused = "ws://127.0.0.1:%s/"}\n' \
  "$(cat "$work/port")" "$refused" > "$work/game/scripts/servers.lua"

"$(dirname "$driver")/package" "$work/game" "$work/page" "$web"
/usr/bin/python3 "$driver" "$work/page" --timeout 120 \
  --network-errors \
  --query "audio=off&arg=--headless&arg=--frames&arg=200000"
