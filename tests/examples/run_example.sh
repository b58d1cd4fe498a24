#!/bin/sh
# Runs an example game headless from a clean writable folder (so a high
# score saved by an earlier run cannot change its pictures), with its input
# file when it has one, then compares the chosen frames with the example's
# references (or writes them, with KITE_UPDATE_REFERENCES set).
# Arguments: the player, the comparison tool, the example's folder, a scratch
# folder, the number of frames, the frames to compare (comma separated).
set -eu
player=$1 compare=$2 example=$3 work=$4 frames=$5 shots=$6
rm -rf "$work"
mkdir -p "$work"
set -- --root "$example" --writable "$work/writable" --headless --strict \
    --frames "$frames" --screenshot-at "$shots" --screenshot-dir "$work/shots" \
    --screenshot "$work/last.png"
# Touches and keys a game plays with in CI come from its input file.
if [ -f "$example/ci-input.txt" ]; then
    set -- "$@" --input "$example/ci-input.txt"
fi
"$player" "$@"
"$compare" "$example/reference" "$work/shots" $(echo "$shots" | tr ',' ' ')
