#!/bin/sh
# Runs the slices program (slices/slices.cpp) in headless Chromium and
# passes when it prints "slices: done".
# Arguments: the page driver (tools/web.d/page-run), the program's folder.
set -eu
driver=$1 dir=$2
log=$(/usr/bin/python3 "$driver" "$dir" --timeout 120 --query "script=slices.js" \
    --until '^slices: (?:done|failed)' 2>&1) || { echo "$log"; exit 1; }
echo "$log"
echo "$log" | grep -q '\] slices: done$'
