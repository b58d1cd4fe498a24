#!/bin/sh
# Plays the HTTP test game (tests/web/http_game) headless in the browser's
# player, or in the desktop player to hold the two to the same results,
# against tests/web/http_server.py on 127.0.0.1, which lives at most as long
# as the run may. The game's settings get a fresh package key (the
# server signs its packages with the private half), allow plain http
# packages and take response bodies up to 350000 bytes; scripts/servers.lua gets the server's URL and that of a port
# nothing listens on. The run passes when the page ends with status 0 and
# the game printed "PASSED".
# Arguments: the game folder, the server script, a scratch folder, then
# the browser player's folder and the page driver (tools/web.d/page-run,
# beside the game packer), or the desktop player alone.
set -eu
. "$(dirname "$0")/network_game.sh"
game=$1 server=$2 work=$3 player=$4 driver=${5:-}
rm -rf "$work"
mkdir -p "$work"
cp -r "$game" "$work/game"
cp "$(dirname "$0")/../lua/testing.lua" "$work/game/scripts/main.lua"
openssl ecparam -genkey -name prime256v1 -noout -out "$work/key.pem"
openssl ec -in "$work/key.pem" -pubout -out "$work/public.pem" 2>/dev/null

/usr/bin/python3 "$server" "$work/port" "$work/key.pem" --lifetime 200 &
server_pid=$!
/usr/bin/python3 "$(dirname "$0")/refused_port.py" "$work/closed" --lifetime 200 &
closed_pid=$!
trap 'kill "$server_pid" "$closed_pid" 2>/dev/null || true' EXIT
wait_for_port "$work/port" "HTTP server"
wait_for_port "$work/closed" "refusing port"
closed=$(cat "$work/closed")
cat > "$work/game/scripts/servers.lua" <<LUA
return { http = "http://127.0.0.1:$(cat "$work/port")", closed = "http://127.0.0.1:$closed" }
LUA
cat > "$work/game/settings.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>AllowPlainHTTPPackages</key><true/>
<key>MaxHTTPBodySize</key><string>350000</string>
<key>PackagePublicKey</key><string>$(cat "$work/public.pem")</string>
</dict></plist>
PLIST

play_to_passed "$work" "$player" "$driver" 150 1000000
