#!/usr/bin/env python3
"""Plays every matchup of the bot to a result and fails on what a tournament would not accept.

The plan (each game to --frames or a result, all in parallel processes):
  mirror     the bot against its own copy, all nine race pairs, on every map in maps/ with resources
  script     the bot of each race against every scripted opening of each race, on Duel Ridge
  generated  all nine race pairs on a map generated from a fresh seed
  learning   per race, a series of --series-games games against one scripted opening in one run
             folder, so the bot learns; the table shows its opening choice game by game
  sanitized  one game per race pair with AddressSanitizer and UndefinedBehaviorSanitizer

A game fails on a crash, a sanitizer report, a frame over 1 s, more than one frame over 55 ms,
a game-start frame over 250 ms, or a results or mining file that does not read back as written.
Frame limits are not applied to sanitized games, whose frames are slowed by the checks.

    scripts/games.py --out build/games                 # the whole plan
    scripts/games.py --out build/games --only script   # one part of it
    scripts/games.py --out build/games --seed 1234     # replay a run: its generated map and the bots' choices
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
RACES = ["protoss", "terran", "zerg"]
SCRIPTED = {
    "zerg": ["4pool", "9pool", "9poolspeed", "12hatch", "12pool", "mutas", "workerrush"],
    "terran": ["1fact", "1raxfe", "2rax", "bbs", "proxyrax", "wallin", "workerrush"],
    "protoss": ["1gatecore", "2gate", "4gategoon", "cannonrush", "dtrush", "ffe", "proxygate", "workerrush"],
}
# The scripted opening each race's learning series plays against.
LEARNING_OPPONENT = {"protoss": "zerg:9poolspeed", "terran": "zerg:4pool", "zerg": "protoss:2gate"}
PARTS = ["mirror", "script", "generated", "learning", "sanitized"]

FRAME_LIMIT_MS = 1000
SLOW_FRAME_MS_ALLOWED = 1  # frames over 55 ms
FRAME_ZERO_LIMIT_MS = 250
RESULT_FIELDS = 13
RESULT_OPENING, RESULT_WIN = 5, 12
# Games start one at a time, this far apart. A game start maps and first touches tens of megabytes; several
# at once on one machine measure each other's page faults rather than the bot, while a tournament plays one
# game a machine. The spacing covers a start on the largest map with both bots, under load.
START_SPACING_S = 1.5
# A sanitized game's start maps gigabytes of shadow memory: the next start waits longer, so that a timed game
# start is not measured against it.
SANITIZED_START_SPACING_S = 6
# A sanitized game (checks, no optimisation) plays a frame about this many times slower than a release one.
SANITIZED_SLOWDOWN = 8
START_GATE = threading.Lock()
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Memory)Sanitizer|runtime error:|UndefinedBehaviorSanitizer")


@dataclass
class Game:
    part: str
    map: str
    race: str
    enemy_race: str
    opponent: str  # "bot" or "script:OPENING"
    frames: int
    games: int = 1
    sanitized: bool = False
    folder: Path = None
    failures: list = field(default_factory=list)
    summaries: list = field(default_factory=list)
    seconds: float = 0.0

    @property
    def label(self):
        enemy = self.opponent.split(":", 1)[1] if self.opponent.startswith("script:") else "bot"
        return f"{self.part}/{Path(self.map).stem}/{self.race}-vs-{self.enemy_race}-{enemy}"


def maps_with_resources():
    """Map files whose text places at least one mineral field."""
    found = []
    for path in sorted((REPO / "maps").glob("*.qmap")):
        if re.search(r"^neutral\s+\S*Mineral", path.read_text(), re.MULTILINE):
            found.append(str(path))
    return found


def plan(args):
    pairs = [(race, enemy) for race in RACES for enemy in RACES]
    duel_ridge = str(REPO / "maps" / "duel-ridge.qmap")
    games = []
    if "mirror" in args.only:
        games += [Game("mirror", m, r, e, "bot", args.frames) for m in maps_with_resources() for r, e in pairs]
    if "script" in args.only:
        games += [Game("script", duel_ridge, r, e, f"script:{o}", args.frames)
                  for r in RACES for e in RACES for o in SCRIPTED[e]]
    if "generated" in args.only:
        games += [Game("generated", f"gen:{args.seed}", r, e, "bot", args.frames) for r, e in pairs]
    if "learning" in args.only:
        for race in RACES:
            enemy, opening = LEARNING_OPPONENT[race].split(":")
            games.append(Game("learning", duel_ridge, race, enemy, f"script:{opening}", args.frames,
                              games=args.series_games))
    if "sanitized" in args.only:
        games += [Game("sanitized", duel_ridge, r, e, "bot", args.sanitized_frames, sanitized=True) for r, e in pairs]
    for index, game in enumerate(games):
        game.folder = args.out / f"{index:03d}-{game.label.replace('/', '-')}"
    return games


def command(args, game):
    host = args.sanitized_host if game.sanitized else args.host
    return [str(host), "--map", game.map, "--race", game.race, "--enemy-race", game.enemy_race,
            "--opponent", game.opponent, "--frames", str(game.frames), "--games", str(game.games),
            "--seed", str(args.seed), "--run-dir", str(game.folder / "run"), "--json", str(game.folder / "summary.json")]


def play(args, game):
    subprocess.run(["rm", "-rf", str(game.folder)], check=True)
    game.folder.mkdir(parents=True)
    # The bots' random choices (openings above all) follow the run's seed too, so that the printed seed
    # replays a failure, and a game's length, whole.
    environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1",
                       QUORVEX_BOT_SEED=str(args.seed))
    with open(game.folder / "output.txt", "w") as output:
        with START_GATE:
            started = time.monotonic()
            process = subprocess.Popen(command(args, game), stdout=output, stderr=subprocess.STDOUT, env=environment)
            time.sleep(SANITIZED_START_SPACING_S if game.sanitized else START_SPACING_S)
        try:
            code = process.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            code = "timeout"
    game.seconds = time.monotonic() - started
    check(game, code)
    return game


def check(game, code):
    output = (game.folder / "output.txt").read_text(errors="replace")
    if code != 0:
        game.failures.append(f"exit {code}")
    if SANITIZER_REPORT.search(output):
        game.failures.append("sanitizer report")
    summary_file = game.folder / "summary.json"
    if not summary_file.exists():
        game.failures.append("no summary")
        return
    summary = json.loads(summary_file.read_text())
    game.summaries = summary.get("games", [summary])
    if not game.sanitized:
        for number, played in enumerate(game.summaries, 1):
            game.failures += [f"game {number}: {problem}" if game.games > 1 else problem
                              for problem in frame_problems(played["bot_frame_ms"])]
    game.failures += learning_file_problems(game)


def frame_problems(frames):
    problems = []
    if frames["max"] > FRAME_LIMIT_MS:
        problems.append(f"frame of {frames['max']:.0f} ms")
    if frames["over_55ms"] > SLOW_FRAME_MS_ALLOWED:
        problems.append(f"{frames['over_55ms']} frames over 55 ms")
    if frames["frame_zero"] > FRAME_ZERO_LIMIT_MS:
        problems.append(f"game start {frames['frame_zero']:.0f} ms")
    return problems


def bot_folders(game):
    run = game.folder / "run"
    return [run] + ([run / "opponent"] if game.opponent == "bot" else [])


def learning_file_problems(game):
    """Every bot wrote one results line per game played, each of the thirteen fields, and mining files of
    six whole numbers a line; a series' later games read the earlier lines back and wrote them again."""
    problems = []
    for folder in bot_folders(game):
        written = folder / "bwapi-data" / "write"
        results = sorted(written.glob("Results_*.txt"))
        if len(results) != 1:
            problems.append(f"{len(results)} results files in {written}")
            continue
        lines = results[0].read_text().splitlines()
        if len(lines) != game.games:
            problems.append(f"{results[0].name}: {len(lines)} lines after {game.games} games")
        if any(len(line.split(",")) != RESULT_FIELDS for line in lines):
            problems.append(f"{results[0].name}: a line without {RESULT_FIELDS} fields")
        for mining in written.glob("OptimalMining_*.txt"):
            if any(not re.fullmatch(r"-?\d+(,-?\d+){5}", line) for line in mining.read_text().splitlines()):
                problems.append(f"{mining.name}: a line that is not six whole numbers")
    return problems


def result_letter(summary):
    return {"win": "W", "loss": "L", "draw": "D"}.get(summary["result"], "U")


def games_line(game):
    frames = [s["bot_frame_ms"] for s in game.summaries]
    letters = "".join(result_letter(s) for s in game.summaries) or "-"
    worst = max((f["max"] for f in frames), default=0)
    slow = max((f["over_55ms"] for f in frames), default=0)
    start = max((f["frame_zero"] for f in frames), default=0)
    mean = sum(f["mean"] for f in frames) / len(frames) if frames else 0
    length = max((s["frames"] for s in game.summaries), default=0)
    verdict = "; ".join(game.failures) or "ok"
    return (f"| {Path(game.map).stem} | {game.race} | {game.enemy_race} | {game.opponent} | {letters} | {length} | "
            f"{mean:.3f} | {worst:.1f} | {slow} | {start:.0f} | {game.seconds:.0f} | {verdict} |")


def learning_table(game):
    results = sorted((game.folder / "run" / "bwapi-data" / "write").glob("Results_*.txt"))
    if not results:
        return []
    lines = [line.split(",") for line in results[0].read_text().splitlines()]
    rows = [f"{game.race} vs {game.opponent}: " + " ".join(
        f"{fields[RESULT_OPENING]}:{'W' if fields[RESULT_WIN] == '1' else 'L'}" for fields in lines
        if len(fields) == RESULT_FIELDS)]
    return rows


def report(games, args):
    for part in PARTS:
        chosen = [g for g in games if g.part == part]
        if not chosen:
            continue
        print(f"\n## {part}\n")
        print("| map | race | enemy | opponent | results | frames | mean ms | max ms | >55 ms | start ms | s | verdict |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|")
        for game in chosen:
            print(games_line(game))
        if part == "learning":
            print()
            for game in chosen:
                for row in learning_table(game):
                    print("- " + row)
    failed = [g for g in games if g.failures]
    print(f"\n{len(games) - len(failed)} passed, {len(failed)} failed")
    for game in failed:
        print(f"FAILED {game.label}: {'; '.join(game.failures)} (output: {game.folder / 'output.txt'})")
    return failed


def to_json(games, args):
    return {"seed": args.seed, "games": [
        {"part": g.part, "map": g.map, "race": g.race, "enemy_race": g.enemy_race, "opponent": g.opponent,
         "sanitized": g.sanitized, "seconds": g.seconds, "failures": g.failures,
         "results": [s["result"] for s in g.summaries], "frames": [s["frames"] for s in g.summaries],
         "bot_frame_ms": [s["bot_frame_ms"] for s in g.summaries]} for g in games]}


def expected_cost(game):
    """Rough CPU time of a game: frames times bots, a sanitized frame costing several release ones."""
    bots = 2 if game.opponent == "bot" else 1
    return game.frames * game.games * bots * (SANITIZED_SLOWDOWN if game.sanitized else 1)


def play_all(args, games, jobs):
    # The longest first, so the last games to finish are short ones and all cores stay busy to the end.
    order = sorted(games, key=lambda g: -expected_cost(g))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for finished in concurrent.futures.as_completed([pool.submit(play, args, g) for g in order]):
            game = finished.result()
            print(f"{game.label}: {'ok' if not game.failures else '; '.join(game.failures)} ({game.seconds:.0f} s)",
                  file=sys.stderr, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=Path, required=True, help="folder for the games (one folder per game)")
    parser.add_argument("--host", type=Path, default=REPO / "build/release/host/quorvex-host")
    parser.add_argument("--sanitized-host", type=Path, default=REPO / "build/test/host/quorvex-host")
    parser.add_argument("--only", default=",".join(PARTS), help="comma-separated parts of the plan")
    parser.add_argument("--frames", type=int, default=24000)
    parser.add_argument("--sanitized-frames", type=int, default=12000)
    parser.add_argument("--series-games", type=int, default=12)
    parser.add_argument("--seed", type=int, default=None, help="the generated map's and the bots' seed (default: fresh)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="games at once")
    parser.add_argument("--timeout", type=int, default=3600, help="seconds one host run may take")
    parser.add_argument("--json", type=Path, help="also write the figures here")
    args = parser.parse_args()
    args.out = args.out.resolve()
    args.only = [p.strip() for p in args.only.split(",")]
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 1_000_000)
    print(f"seed: {args.seed} (replay the run with --seed {args.seed})", flush=True)

    games = plan(args)
    play_all(args, games, args.jobs)
    failed = report(games, args)
    if args.json:
        args.json.write_text(json.dumps(to_json(games, args), indent=1) + "\n")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
