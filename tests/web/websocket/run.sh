#!/bin/sh
# Plays the WebSocket test game (echo.lua under the Lua tests' runner)
# headless in the browser's player, or in the desktop player to hold the
# two to the same events, beside the echo server it starts on 127.0.0.1.
# The game learns the server's URL, one where nothing listens and which
# player it runs in from scripts/servers.lua. The run passes when the
# player ends with status 0 and the game printed "PASSED".
# Arguments: the Lua tests' runner (testing.lua), a scratch folder, then
# the browser player's folder and the page driver (tools/web.d/page-run,
# beside the game packer), or the desktop player alone.
set -eu
testing=$1 work=$2 player=$3 driver=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../network_game.sh"
rm -rf "$work"
mkdir -p "$work/game/scripts"
cp "$testing" "$work/game/scripts/main.lua"
cp "$here/echo.lua" "$work/game/scripts/test.lua"
cp "$here/settings.plist" "$work/game/settings.plist"

/usr/bin/python3 "$here/echo_server.py" "$work/port" --lifetime 280 &
server=$!
/usr/bin/python3 "$here/../refused_port.py" "$work/refused" --lifetime 280 &
holder=$!
trap 'kill "$server" "$holder" 2>/dev/null || true' EXIT
wait_for_port "$work/port" "echo server"
wait_for_port "$work/refused" "refusing port"
refused=$(cat "$work/refused")
browser=$([ -n "$driver" ] && echo true || echo false)
printf 'return {ws = "ws://127.0.0.1:%s/echo", refused = "ws://127.0.0.1:%s/", browser = %s}\n' \
  "$(cat "$work/port")" "$refused" "$browser" > "$work/game/scripts/servers.lua"

play_to_passed "$work" "$player" "$driver" 120 200000
