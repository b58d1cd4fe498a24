# What the network test games' scripts share (sourced, not run): they start
# a server of their own on 127.0.0.1, then play the game in the browser's
# player or in the desktop player, to hold the two to the same results.

# wait_for_port FILE WHAT: waits (at most 10 s) until the server started
# beside the test wrote its port into FILE.
wait_for_port() {
  tries=0
  until [ -s "$1" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "the $2 did not start" >&2; exit 1; }
    sleep 0.1
  done
}

# play_to_passed WORK PLAYER DRIVER SECONDS FRAMES: plays WORK/game headless
# for at most SECONDS and FRAMES: packed into WORK/page with the browser's
# player folder PLAYER and run by the page driver DRIVER
# (tools/web.d/page-run, beside the game packer), or, DRIVER empty, in the
# desktop player PLAYER. Passes when the player ends with status 0 and the
# game printed "PASSED".
play_to_passed() {
  work=$1 player=$2 driver=$3 seconds=$4 frames=$5
  status=0
  if [ -n "$driver" ]; then
    "$(dirname "$driver")/package" "$work/game" "$work/page" "$player"
    /usr/bin/python3 "$driver" "$work/page" --timeout "$seconds" --network-errors \
        --query "audio=off&arg=--headless&arg=--frames&arg=$frames" > "$work/output.txt" 2>&1 || status=$?
  else
    timeout "$seconds" "$player" --root "$work/game" --writable "$work/writable" --headless \
        --frames "$frames" > "$work/output.txt" 2>&1 || status=$?
  fi
  cat "$work/output.txt"
  [ "$status" -eq 0 ] || exit "$status"
  grep -q "PASSED" "$work/output.txt"
}
