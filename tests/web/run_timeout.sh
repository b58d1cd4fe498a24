#!/bin/sh
# --timeout in the browser's player, as on the desktop: a game that runs
# past its time limit ends with status 1 at the next turn, and a script
# stuck in a loop (the main loop never turns again) is stopped by the
# watchdog's hooks with status 1 and the watchdog's line.
# Arguments: the page driver (tools/web.d/page-run, beside the game
# packer), the browser player's folder, a scratch folder.
set -eu
driver=$1 web=$2 work=$3
rm -rf "$work"
scene='KTDirector:sharedDirector():runWithScene(KTScene:create())'
status=0
for case in running stuck; do
  mkdir -p "$work/$case/game/scripts"
  case $case in
    running) printf '%s\n' "$scene" >"$work/$case/game/scripts/main.lua"
             expected='the run passed its time limit of 1 s after' ;;
    stuck) printf '%s\nwhile true do end\n' "$scene" >"$work/$case/game/scripts/main.lua"
           expected='does not return to its main loop' ;;
  esac
  "$(dirname "$driver")/package" "$work/$case/game" "$work/$case/page" "$web"
  # The driver fails the run for its status 1: that is the run's answer here.
  /usr/bin/python3 "$driver" "$work/$case/page" --timeout 120 \
      --query "audio=off&arg=--headless&arg=--frames&arg=10000000&arg=--timeout&arg=1" \
      >"$work/$case/log" 2>&1 || true
  if grep -q "$expected" "$work/$case/log" && grep -q 'the run ended with status 1 ' "$work/$case/log"; then
    echo "$case: ended with status 1 ($expected)"
  else
    echo "$case: did not end as expected; its page said:"
    cat "$work/$case/log"
    status=1
  fi
done
exit $status
