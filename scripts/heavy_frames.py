#!/usr/bin/env python3
"""Tells the bot's heavy frames from the machine's: compares two or more plays of the same table frame by frame.

A game replays exactly from its seed, so a step of the bot that makes a frame heavy makes it heavy in every
play, while other work on the machine (other processes, the virtual machine's host taking the core, which the
thread's CPU time counts too) lands on different frames each time. A frame's lowest time over the plays is
therefore what the bot's own work costs at most.

    scripts/series.py --out /tmp/a --frame-clock cpu --frame-logs
    scripts/series.py --out /tmp/b --frame-clock cpu --frame-logs     # the same table again
    scripts/heavy_frames.py /tmp/a /tmp/b --over 5                    # frames over 5 ms in every play

For each game played in every folder it prints the worst frame of each play, the worst frame in every play
(its lowest time over the plays) and the frames after frame 0 over the limit in every play.
"""

import argparse
import sys
from pathlib import Path


def read_log(path):
    times = []
    for line in path.read_text().splitlines():
        frame, milliseconds = line.split()
        if int(frame) != len(times):
            sys.exit(f"{path}: frame {frame} out of order")
        times.append(float(milliseconds))
    return times


def lowest_per_frame(logs):
    """The lowest time of each frame over the plays, for the frames every play reached."""
    frames = min(len(log) for log in logs)
    return [min(log[frame] for log in logs) for frame in range(frames)]


def worst_after_start(times):
    """(ms, frame) of the slowest frame after frame 0, or (0, -1)."""
    return max(((ms, frame) for frame, ms in enumerate(times) if frame > 0), default=(0.0, -1))


def compare(folders, limit):
    games = sorted(path.parent.relative_to(folders[0]) for path in folders[0].glob("**/frames.txt"))
    rows = []
    for game in games:
        paths = [folder / game / "frames.txt" for folder in folders]
        if not all(path.exists() for path in paths):
            continue
        logs = [read_log(path) for path in paths]
        lowest = lowest_per_frame(logs)
        heavy = [(frame, ms) for frame, ms in enumerate(lowest) if frame > 0 and ms > limit]
        rows.append((str(game), [worst_after_start(log) for log in logs], worst_after_start(lowest), heavy))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folders", nargs="+", type=Path, help="series folders of the same table, played apart")
    parser.add_argument("--over", type=float, default=5.0, help="the limit in ms (default 5)")
    args = parser.parse_args()
    if len(args.folders) < 2:
        sys.exit("give two or more plays of the table")
    rows = compare(args.folders, args.over)
    print("| game | worst ms@frame of each play | worst in every play | frames over the limit in every play |")
    print("|---|---|---|---|")
    for game, worsts, lowest, heavy in rows:
        plays = " / ".join(f"{ms:.2f}@{frame}" for ms, frame in worsts)
        listed = " ".join(f"{ms:.2f}@{frame}" for frame, ms in heavy[:10]) + (" ..." if len(heavy) > 10 else "")
        print(f"| {game} | {plays} | {lowest[0]:.2f}@{lowest[1]} | {len(heavy)}{': ' + listed if heavy else ''} |")
    over_in_one = sum(any(ms > args.over for ms, _ in worsts) for _, worsts, _, _ in rows)
    over_in_all = sum(bool(heavy) for _, _, _, heavy in rows)
    print(f"\n{len(rows)} games; over {args.over:g} ms in some play: {over_in_one}; in every play: {over_in_all}")


if __name__ == "__main__":
    main()
