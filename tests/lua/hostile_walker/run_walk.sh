#!/bin/bash
# Runs the hostile walker with several seeds at once, one kite process per
# seed, within a fixed wall-clock budget, and fails when any run fails.
#
# usage: run_walk.sh SECONDS GAME_DIR OUT_DIR BRIDGE_MODULE KITE SEED...
#
# Each walk stops at the first frame after SECONDS have passed (or once it
# made KITE_WALK_CALLS calls, when that is set), and the player must be done
# a little later. Each seed runs in OUT_DIR/seed-SEED, its working and
# writable folder, with its whole output in its log there; the summary lines
# of every run are printed, and for a failed run the end of its log and the
# command that replays it.

set -u
if [ $# -lt 6 ]; then
    echo "usage: $0 SECONDS GAME_DIR OUT_DIR BRIDGE_MODULE KITE SEED..." >&2
    exit 2
fi
# Absolute paths: each run starts in its own folder.
seconds=$1 game=$(realpath "$2") out=$(realpath -m "$3") bridge=$(realpath "$4") kite=$(realpath "$5")
shift 5
seeds=("$@")

# Time for the last frames, the clean-up and the leak check after the walk:
# on a loaded machine (the suite runs in parallel) a frame of calls alone
# can take seconds.
grace=45
deadline=$(($(date +%s) + seconds))
calls=${KITE_WALK_CALLS:-1000000000}
sanitizer='ERROR: [A-Za-z]*Sanitizer|runtime error:|terminate called|Assertion'

pids=()
for seed in "${seeds[@]}"; do
    dir="$out/seed-$seed"
    rm -rf "$dir"
    mkdir -p "$dir"
    (
        cd "$dir" || exit 1
        KITE_WALK_SEED=$seed KITE_WALK_DEADLINE=$deadline KITE_WALK_CALLS=$calls \
            KITE_WALK_BRIDGE_MODULE=$bridge exec "$kite" --root "$game" --writable "$dir" --headless \
            --frames 10000000 --timeout $((seconds + grace)) </dev/null >"$dir/log" 2>&1
    ) &
    pids+=($!)
done

failed=0
for i in "${!seeds[@]}"; do
    seed=${seeds[$i]}
    log="$out/seed-$seed/log"
    wait "${pids[$i]}"
    status=$?
    grep -a "walker: " "$log" | grep -av "walker: frame "
    if [ $status -ne 0 ] || ! grep -aq "PASSED" "$log" || grep -aEq "$sanitizer" "$log"; then
        failed=1
        echo "FAILED: seed $seed (exit status $status); the end of $log:"
        tail -n 80 "$log"
        last=$(grep -a "walker: frame " "$log" | tail -n 1)
        echo "the failing frame: $last"
        echo "replay: cd $out/seed-$seed && KITE_WALK_SEED=$seed KITE_WALK_CALLS=<the frame's end>" \
            "KITE_WALK_BRIDGE_MODULE=$bridge $kite --root $game --writable . --headless --frames 10000000"
    fi
done
if [ $failed -eq 0 ]; then
    echo "PASSED: seeds ${seeds[*]}"
fi
exit $failed
