#!/bin/sh
# Plays the AAC test game (tests/web/aac_game) headless in the browser's
# player with the page's sound on: its sounds/ hold AAC tones written with
# the desktop build's FFmpeg (write_aac_tone). The run passes when the page
# ends with status 0, the game printed "PASSED" and no file was refused.
# Arguments: the game folder, the fixture writer, the page driver
# (tools/web.d/page-run, beside the game packer), the browser player's
# folder, a scratch folder.
set -eu
game=$1 writer=$2 driver=$3 web=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
cp -r "$game" "$work/game"
cp "$(dirname "$0")/../lua/testing.lua" "$work/game/scripts/main.lua"
mkdir -p "$work/game/sounds"
"$writer" "$work/game/sounds"
"$(dirname "$driver")/package" "$work/game" "$work/page" "$web"
status=0
/usr/bin/python3 "$driver" "$work/page" --timeout 120 --query "arg=--headless&arg=--frames&arg=40" \
    >"$work/log" 2>&1 || status=$?
cat "$work/log"
[ "$status" -eq 0 ] && grep -q 'PASSED' "$work/log" && ! grep -q 'is not playable AAC' "$work/log"
