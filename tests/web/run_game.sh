#!/bin/sh
# Plays a game folder headless in the browser's player for FRAMES frames,
# with the page's sound off, as the desktop's tests play it: the run passes
# when the player's summary gives status 0 and the console holds no error.
# The writable folder a desktop run left in the game folder stays out of
# the page.
# Arguments: the page driver (tools/web.d/page-run, beside the game packer),
# the browser player's folder, the game folder, a scratch folder, FRAMES.
set -eu
driver=$1 web=$2 game=$3 work=$4 frames=$5
rm -rf "$work"
mkdir -p "$work"
cp -r "$game" "$work/game"
rm -rf "$work/game/writable"
"$(dirname "$driver")/package" "$work/game" "$work/page" "$web"
exec /usr/bin/python3 "$driver" "$work/page" --timeout 240 \
    --query "audio=off&arg=--headless&arg=--frames&arg=$frames"
