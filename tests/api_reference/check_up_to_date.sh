#!/bin/sh
# Fails when the committed API reference (docs/api/) differs from the one the
# build generated, and names the command that refreshes it.
# Arguments: the generated reference, the committed one, the build folder.
set -u
if diff -r -u "$2" "$1" >diff.txt 2>&1; then
    echo "docs/api is up to date"
    exit 0
fi
head -n 60 diff.txt
echo "FAILED: docs/api is stale; refresh it with: cmake --build $3 --target api_reference_update"
exit 1
