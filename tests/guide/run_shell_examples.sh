#!/bin/sh
# Runs every ```sh example of a guide, in order and as printed, in a scratch
# folder whose mygame/ holds a small game, with the kite player on PATH and
# nothing on standard input. The first failing example fails the test.
# Arguments: the guide, the player's folder, the small game's main script.
set -eu
guide=$1
PATH="$2:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The player writes its default screenshot and settings in the scratch folder.
export XDG_DATA_HOME="$work/data"
mkdir -p "$work/mygame/scripts"
cp "$3" "$work/mygame/scripts/main.lua"
cd "$work"
awk '/^```sh$/ { inside = 1; n++; next } /^```$/ { inside = 0 } inside { print > ("example_" n ".sh") }' "$guide"
for example in example_*.sh; do
    echo "== $example"
    cat "$example"
    sh -e "$example" </dev/null
done
