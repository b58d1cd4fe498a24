#!/bin/sh
# Runs the demo headless for FRAMES frames in the desktop player and in the
# browser's (the page with its sound off), then compares the browser's last
# frame with the desktop's frame FRAMES by the example games' comparer: the
# desktop frame, shrunk, is the reference.
# Arguments: the desktop player, the comparer, the page driver
# (tools/web.d/page-run, beside the game packer), the browser player's
# folder (kite.js, kite.wasm, index.html), the demo folder, a
# scratch folder, the number of frames.
set -eu
player=$1 compare=$2 driver=$3 web=$4 demo=$5 work=$6 frames=$7
rm -rf "$work"
mkdir -p "$work"
ALSOFT_DRIVERS=null "$player" --root "$demo" --writable "$work/writable" --headless \
    --frames "$frames" --screenshot-at "$frames" --screenshot-dir "$work/desktop"
KITE_UPDATE_REFERENCES=1 "$compare" "$work/reference" "$work/desktop" "$frames"
"$(dirname "$driver")/package" "$demo" "$work/page" "$web"
mkdir -p "$work/web"
/usr/bin/python3 "$driver" "$work/page" --timeout 240 --screenshot "$work/web/frame-$frames.png" \
    --query "audio=off&arg=--headless&arg=--frames&arg=$frames"
"$compare" "$work/reference" "$work/web" "$frames"
