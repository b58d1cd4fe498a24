#!/bin/sh
# Runs the demo headless for FRAMES frames in the desktop player and in the
# browser's (served by tools/web serve, as a player would open it, the page
# with its sound off), then compares the browser's last
# frame with the desktop's frame FRAMES by the example games' comparer: the
# desktop frame, shrunk, is the reference.
# Arguments: the desktop player, the comparer, the page driver
# (tools/web.d/page-run, beside tools/web serve, which packs the demo with
# the player that tools/web build made), the demo folder, a
# scratch folder, the number of frames.
set -eu
player=$1 compare=$2 driver=$3 demo=$4 work=$5 frames=$6
rm -rf "$work"
mkdir -p "$work"
ALSOFT_DRIVERS=null "$player" --root "$demo" --writable "$work/writable" --headless \
    --frames "$frames" --screenshot-at "$frames" --screenshot-dir "$work/desktop"
KITE_UPDATE_REFERENCES=1 "$compare" "$work/reference" "$work/desktop" "$frames"
mkdir -p "$work/web"
port=$(/usr/bin/python3 "$(dirname "$0")/free_port.py")
# A session of its own, so that the server it starts goes with it.
setsid "$(dirname "$driver")/serve" --port "$port" "$demo" > "$work/serve.txt" 2>&1 &
serve=$!
trap 'kill -- "-$serve" 2>/dev/null || true' EXIT
tries=0
until grep -q "^serving " "$work/serve.txt"; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || { cat "$work/serve.txt"; echo "tools/web serve did not start" >&2; exit 1; }
  sleep 0.1
done
/usr/bin/python3 "$driver" "http://127.0.0.1:$port/" --timeout 240 --screenshot "$work/web/frame-$frames.png" \
    --query "audio=off&arg=--headless&arg=--frames&arg=$frames"
"$compare" "$work/reference" "$work/web" "$frames"
