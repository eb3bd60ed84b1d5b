#!/usr/bin/env python3
"""Finds the frames that are heavy in every run of one game, and the steps that make them heavy.

Needs a bot built with -DQUORVEX_STEP_TIMER=ON. The game is played --runs times with the same seeds
(the same game each time); a frame counts as heavy only when its bot CPU time reaches --ms in every
run, and its minimum over the runs is shown with the steps of that run. On a shared machine one run
alone also shows frames that were slow only because of the other processes.

    scripts/heavy_frames.py --host build/timer/host/quorvex-host --map great-expanse \\
        --enemy zerg:9pool --seed 2 --out /tmp/heavy
"""

import argparse
import concurrent.futures
import os
import subprocess
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent


def play(args, run):
    folder = args.out / f"run{run}"
    subprocess.run(["rm", "-rf", str(folder)], check=True)
    folder.mkdir(parents=True)
    race, _, opening = args.enemy.partition(":")
    map_path = args.map if args.map.startswith("gen:") else str(REPO / "maps" / f"{args.map}.qmap")
    command = [str(args.host), "--map", map_path, "--race", args.race, "--enemy-race", race,
               "--opponent", f"script:{opening}" if opening else "idle", "--frames", str(args.frames),
               "--seed", str(args.seed), "--run-dir", str(folder / "run")]
    if args.bot:
        command += ["--bot", str(args.bot)]
    environment = dict(os.environ, QUORVEX_BOT_SEED=str(args.seed), QUORVEX_STEP_LOG=str(folder / "steps.log"),
                       QUORVEX_STEP_MS=str(args.ms))
    with open(folder / "output.txt", "w") as output:
        subprocess.run(command, stdout=output, stderr=subprocess.STDOUT, env=environment, check=True)
    return folder / "steps.log"


def read_log(path):
    """frame -> (total ms, the rest of the line)"""
    frames = {}
    if path.exists():
        for line in path.read_text().splitlines():
            parts = line.split(" ", 4)
            frames[int(parts[1])] = (float(parts[3]), parts[4] if len(parts) > 4 else "")
    return frames


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", type=Path, required=True, help="a quorvex-host built with the step timer")
    parser.add_argument("--bot", type=Path, help="the bot library to load (default: the host's own)")
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--map", default="great-expanse")
    parser.add_argument("--race", default="protoss")
    parser.add_argument("--enemy", default="zerg:9pool", help="RACE:OPENING, or RACE for an idle enemy")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--frames", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--ms", type=float, default=2.0, help="heavy from this much bot CPU time on")
    parser.add_argument("--skip-first", action="store_true", help="leave frame 0 (the game start) out")
    args = parser.parse_args()
    args.out = args.out.resolve()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        logs = [read_log(path) for path in pool.map(lambda run: play(args, run), range(args.runs))]
    common = set.intersection(*(set(log) for log in logs))
    heavy = []
    for frame in sorted(common):
        if args.skip_first and frame == 0:
            continue
        total, steps = min(log[frame] for log in logs)
        heavy.append((total, frame, steps, [log[frame][0] for log in logs]))
    print(f"{len(heavy)} frames of at least {args.ms} ms in all {args.runs} runs")
    for total, frame, steps, runs in sorted(heavy, reverse=True):
        print(f"frame {frame}: {total:.2f} ms (runs {' '.join(f'{t:.2f}' for t in runs)}) {steps}")


if __name__ == "__main__":
    main()
