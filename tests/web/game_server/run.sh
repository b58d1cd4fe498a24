#!/bin/sh
# Plays the game-server test games (under the Lua tests' runner) in the
# browser's player: connect_error.lua in a page without a bridge and in
# one whose bridge (websockify on 127.0.0.1) has a refusing port behind
# it, then bridge.lua through websockify in front of the game-server peer
# whose port the peer's driver (the desktop build's lua_game_server_peer,
# which runs this script) hands in as KITE_GAME_SERVER_PORT. Passes when
# every player's summary gives status 0.
# Arguments: the page driver (tools/web.d/page-run, beside the game
# packer), the browser player's folder, the Lua tests' runner (testing.lua)
# and a scratch folder.
set -eu
driver=$1 web=$2 testing=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
: "${KITE_GAME_SERVER_PORT:?run by the game-server peer driver}"
rm -rf "$work"
for game in connect_error bridge; do
  mkdir -p "$work/$game/scripts"
  cp "$testing" "$work/$game/scripts/main.lua"
  cp "$here/$game.lua" "$work/$game/scripts/test.lua"
  "$(dirname "$driver")/package" "$work/$game" "$work/$game-page" "$web"
done
run() {
  /usr/bin/python3 "$driver" "$work/$1-page" --timeout 120 \
    --query "audio=off$2&arg=--headless&arg=--frames&arg=200000"
}
run connect_error ""

# websockify on a free port in front of the port given; its port in $bridge.
pids=""
trap 'kill $pids 2>/dev/null || true' EXIT
. "$here/../network_game.sh"
start_bridge() {
  bridge=$(/usr/bin/python3 "$here/../free_port.py")
  [ "$bridge" != "$1" ] || bridge=$(/usr/bin/python3 "$here/../free_port.py")
  websockify "127.0.0.1:$bridge" "127.0.0.1:$1" >>"$work/websockify.log" 2>&1 &
  pids="$pids $!"
  tries=0
  until /usr/bin/python3 -c "import socket, sys; socket.create_connection(('127.0.0.1', int(sys.argv[1])), 1).close()" "$bridge" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "websockify did not start" >&2; cat "$work/websockify.log" >&2; exit 1; }
    sleep 0.1
  done
}
# Behind the first bridge, a port held refusing, which no other test's
# server can take meanwhile.
/usr/bin/python3 "$here/../refused_port.py" "$work/refused" --lifetime 120 &
pids="$pids $!"
wait_for_port "$work/refused" "refusing port"
start_bridge "$(cat "$work/refused")"
run connect_error "&bridge=$bridge"
start_bridge "$KITE_GAME_SERVER_PORT"
run bridge "&bridge=$bridge"
