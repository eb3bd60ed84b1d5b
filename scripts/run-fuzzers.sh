#!/usr/bin/env bash
# Runs every fuzz target in a folder for a few seconds, all at once; any crash fails the run.
set -euo pipefail
dir=$1
seconds=${2:-20}
shopt -s nullglob
pids=()
for target in "$dir"/fuzz_*; do
    [ -x "$target" ] || continue
    echo "fuzzing $(basename "$target") for ${seconds}s"
    (
        corpus=$(mktemp -d)
        if ! "$target" -max_total_time="$seconds" -max_len=4096 "$corpus" >/dev/null 2>"$corpus.log"; then
            echo "$(basename "$target") failed:"
            cat "$corpus.log"
            exit 1
        fi
        rm -rf "$corpus" "$corpus.log"
    ) &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
exit $failed
