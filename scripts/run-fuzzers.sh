#!/usr/bin/env bash
# Runs every fuzz target in a folder for a few seconds each; any crash fails the run.
set -euo pipefail
dir=$1
seconds=${2:-20}
shopt -s nullglob
for target in "$dir"/fuzz_*; do
    [ -x "$target" ] || continue
    echo "fuzzing $(basename "$target") for ${seconds}s"
    corpus=$(mktemp -d)
    "$target" -max_total_time="$seconds" -max_len=4096 "$corpus" >/dev/null 2>"$corpus.log" || { cat "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
done
