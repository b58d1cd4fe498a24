#!/bin/sh
# Plays the reload game (tests/web/reload_game, with images and a sound
# from the demo and the examples) twice on the desktop over one writable
# folder and twice in the browser in one profile (a page reload between
# the runs): the second browser run must find what the first saved in the
# user defaults, and its last frame must match the desktop's second run.
# Arguments: the desktop player, the comparer, the page driver
# (tools/web.d/page-run, beside the game packer), the browser player's
# folder, the source tree, a scratch folder, the number of frames.
set -eu
player=$1 compare=$2 driver=$3 web=$4 source=$5 work=$6 frames=$7
rm -rf "$work"
mkdir -p "$work/game/images" "$work/game/sounds"
cp -r "$source/tests/web/reload_game/." "$work/game/"
cp "$source/demo/images/kites.plist" "$source/demo/images/kites.png" \
   "$source/examples/inventory/images/button.png" "$source/examples/inventory/images/button_pressed.png" \
   "$work/game/images/"
cp "$source/examples/arcade/sounds/pop.wav" "$work/game/sounds/"

for run in 1 2; do
  ALSOFT_DRIVERS=null "$player" --root "$work/game" --writable "$work/writable" --headless --strict \
      --frames "$frames" --input "$work/game/ci-input.txt" --screenshot-at "$frames" --screenshot-dir "$work/desktop"
done
KITE_UPDATE_REFERENCES=1 "$compare" "$work/reference" "$work/desktop" "$frames"

"$(dirname "$driver")/package" "$work/game" "$work/page" "$web"
mkdir -p "$work/web"
/usr/bin/python3 "$driver" "$work/page" --visits 2 --timeout 240 --screenshot "$work/web/frame-$frames.png" \
    --query "audio=off&arg=--headless&arg=--strict&arg=--frames&arg=$frames&arg=--input&arg=/game/ci-input.txt" \
    > "$work/web/console.txt"
cat "$work/web/console.txt"
grep -q "runs=2 taps=1" "$work/web/console.txt" || { echo "the second visit did not find the first one's user defaults" >&2; exit 1; }
"$compare" "$work/reference" "$work/web" "$frames"
