#!/usr/bin/env python3
"""Plays a table of headless games (map x enemy race x opening x N games) and prints how they went.

Every game runs in a fresh run folder of its own, so nothing the bot learns carries over from one
game to the next: a row shows how the bot's first choice fares, not how it adapts. Game g plays
with --seed g and the bot's random engine seeded with g (QUORVEX_BOT_SEED), so the start locations
and the bot's opening differ from game to game and a rerun replays the same game.

    scripts/series.py --out /tmp/series                        # the whole table, 3 games a row
    scripts/series.py --out /tmp/series --maps duel-ridge --rows zerg:9pool,terran:idle --games 5
    scripts/series.py --out /tmp/series --report               # only print what has been played
    scripts/series.py --out /tmp/series --maps gen:7,gen:12:players=4,size=192   # generated maps by seed
    scripts/series.py --out /tmp/terran --race terran          # the bot plays Terran (default Protoss)
    scripts/series.py --out /tmp/old --bot /tmp/old/libquorvex.so   # another build of the bot, same host
    scripts/series.py --out /tmp/a --frame-clock cpu --frame-logs   # every frame's time in each game's frames.txt

A game already played in the folder is not played again (pass --again to replay it), so a stopped
table resumes where it was. Rows are RACE:OPENING, where OPENING is a scripted opening or "idle";
a bare race stands for all its scripted openings and "idle" for an idle enemy of every race.
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
from pathlib import Path

OPENINGS = {
    "zerg": ["4pool", "9pool", "9poolspeed", "12hatch", "12pool", "mutas", "workerrush"],
    "terran": ["1fact", "1raxfe", "2rax", "bbs", "proxyrax", "wallin", "workerrush"],
    "protoss": ["1gatecore", "2gate", "4gategoon", "cannonrush", "dtrush", "ffe", "proxygate", "workerrush"],
}
MAPS = ["duel-ridge", "quad-crossing", "great-expanse"]
MAP_SHORT = {"duel-ridge": "DR", "quad-crossing": "QC", "great-expanse": "GE"}
REPO = Path(__file__).resolve().parent.parent

# Fields of a line of the bot's results file.
RESULT_OPENING, RESULT_ENEMY_OPENING = 5, 7


def expand_rows(text):
    rows = []
    for item in text.split(","):
        race, _, opening = item.strip().partition(":")
        if race == "idle":
            rows += [(r, "idle") for r in OPENINGS]
        elif race in OPENINGS and not opening:
            rows += [(race, o) for o in OPENINGS[race]]
        elif race in OPENINGS:
            rows.append((race, opening))
        else:
            sys.exit(f"unknown row '{item}': want RACE, RACE:OPENING or idle")
    return rows


def split_maps(text):
    """Map names, comma-separated; a generated map's options (KEY=VALUE or "islands") stay with its seed."""
    maps = []
    for item in (part.strip() for part in text.split(",")):
        if maps and maps[-1].startswith("gen:") and not item.startswith("gen:") and ("=" in item or item == "islands"):
            maps[-1] += "," + item
        else:
            maps.append(item)
    return maps


def map_argument(map_name):
    """What --map takes: a generated map as it stands, a shipped map by its name."""
    return map_name if map_name.startswith("gen:") else str(REPO / "maps" / f"{map_name}.qmap")


def game_folder(out, map_name, race, opening, game):
    return out / map_name / f"{race}-{opening}" / f"g{game}"


def play(host, args, map_name, race, opening, game):
    folder = game_folder(args.out, map_name, race, opening, game)
    if (folder / "summary.json").exists() and not args.again:
        return folder
    run = folder / "run"
    if run.exists():
        subprocess.run(["rm", "-rf", str(run)], check=True)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "summary.json").unlink(missing_ok=True)
    opponent = "idle" if opening == "idle" else f"script:{opening}"
    command = [str(host), "--map", map_argument(map_name), "--race", args.race,
               "--enemy-race", race, "--opponent", opponent, "--frames", str(args.frames),
               "--seed", str(game), "--run-dir", str(run), "--json", str(folder / "summary.json")]
    if args.bot:
        command += ["--bot", str(args.bot)]
    if args.frame_clock:
        command += ["--frame-clock", args.frame_clock]
    if args.frame_logs:
        command += ["--frame-log", str(folder / "frames.txt")]
    if args.snapshot_every:
        frames = list(range(args.snapshot_every, args.frames, args.snapshot_every)) + [args.frames - 1]
        for frame in frames:
            command += ["--snapshot", f"{frame}:{folder / f'f{frame:05d}.png'}"]
    with open(folder / "output.txt", "w") as output:
        environment = dict(os.environ, QUORVEX_BOT_SEED=str(game))
        code = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT, env=environment).returncode
    if code != 0:
        (folder / "exit-code").write_text(f"{code}\n")
    return folder


def results_line(folder):
    files = sorted((folder / "run" / "bwapi-data" / "write").glob("Results_*.txt"))
    if not files:
        return None
    lines = files[0].read_text().splitlines()
    return lines[-1].split(",") if lines else None


# What every player starts with; the made counts leave it out.
START_UNITS = {
    "Protoss": {"Protoss_Nexus": 1, "Protoss_Probe": 4},
    "Terran": {"Terran_Command_Center": 1, "Terran_SCV": 4},
    "Zerg": {"Zerg_Hatchery": 1, "Zerg_Drone": 4, "Zerg_Overlord": 1},
}


# Zerg buildings a Drone turns into: the Drone leaves without being lost.
FROM_DRONE = {"Zerg_Hatchery", "Zerg_Extractor", "Zerg_Spawning_Pool", "Zerg_Evolution_Chamber", "Zerg_Hydralisk_Den",
              "Zerg_Spire", "Zerg_Creep_Colony", "Zerg_Queens_Nest", "Zerg_Ultralisk_Cavern", "Zerg_Defiler_Mound",
              "Zerg_Nydus_Canal"}


def units_left(player):
    """The player's units alive at the end, by type ("Zerg_Hatchery 1, Zerg_Zergling 12")."""
    left = dict(START_UNITS.get(player["race"], {}))
    for kind, count in player["made_by_type"].items():
        left[kind] = left.get(kind, 0) + count
        if kind in FROM_DRONE:
            left["Zerg_Drone"] -= count
    for kind, count in player["lost_by_type"].items():
        left[kind] = left.get(kind, 0) - count
    shown = [(kind, count) for kind, count in left.items() if count > 0 and kind not in ("Zerg_Larva", "Zerg_Egg")]
    return ", ".join(f"{kind.split('_', 1)[1]} {count}" for kind, count in sorted(shown)) or "nothing"


def read_game(folder):
    """One game's figures, or None when it has not been played."""
    summary_file = folder / "summary.json"
    if not summary_file.exists():
        crashed = (folder / "exit-code").exists()
        return {"result": "crash", "frames": 0} if crashed else None
    summary = json.loads(summary_file.read_text())
    bot, enemy = summary["players"][0], summary["players"][1]
    fields = results_line(folder)
    return {
        "result": summary["result"],
        "frames": summary["frames"],
        "workers_lost": bot["workers_lost"],
        "bot_supply": bot["supply_used"] // 2,
        "enemy_supply": enemy["supply_used"] // 2,
        "enemy_left": units_left(enemy),
        "max_ms": summary["bot_frame_ms"]["max"],
        "max_frame": summary["bot_frame_ms"].get("max_frame", "?"),
        "over_1s": summary["bot_frame_ms"]["over_1s"],
        "opening": fields[RESULT_OPENING] if fields else "?",
        "enemy_opening": fields[RESULT_ENEMY_OPENING] if fields else "?",
    }


def letter(game):
    return {"win": "W", "loss": "L", "crash": "C"}.get(game["result"], "U")


def verdict(opening, letters, games_in_row):
    """A miss: an idle enemy not beaten every game, or no clear majority of wins (undecided counts against)."""
    if len(letters) < games_in_row:
        return f" ({len(letters)} of {games_in_row} played)"
    wins = letters.count("W")
    missed = wins != len(letters) if opening == "idle" else wins * 2 <= len(letters)
    return " **miss**" if missed else ""


def worst_text(game):
    """The slowest frame after frame 0 of a game, in ms, and at which frame: "2.1@956"."""
    return f"{game['max_ms']:.1f}@{game['max_frame']}" if game else "0"


def row_line(map_name, race, opening, games, games_in_row):
    letters = [letter(g) for _, g in games]
    wins, losses = letters.count("W"), letters.count("L")
    win_frames = sorted(g["frames"] for _, g in games if g["result"] == "win")
    played = [g for _, g in games if g["result"] != "crash"]
    worst = max(played, key=lambda g: g["max_ms"], default=None)
    return (f"| {MAP_SHORT.get(map_name, map_name)} | {race} | {opening} | "
            f"{wins}/{losses}/{len(letters) - wins - losses}{verdict(opening, letters, games_in_row)} | "
            f"{' '.join(map(str, win_frames)) or '-'} | {' '.join(str(g['workers_lost']) for g in played)} | "
            f"{worst_text(worst)} | "
            f"{' '.join(sorted(set(g['opening'] for g in played)))} | {''.join(letters)} |")


def miss_line(map_name, race, opening, game, g):
    return (f"{MAP_SHORT.get(map_name, map_name)} {opening} ({race}) g{game}: {letter(g)} at {g['frames']}, "
            f"bot {g.get('bot_supply', '?')} supply, enemy {g.get('enemy_supply', '?')} supply "
            f"(left: {g.get('enemy_left', '?')}), workers lost {g.get('workers_lost', '?')}, "
            f"{g.get('opening', '?')} vs {g.get('enemy_opening', '?')}")


def report(args, rows):
    print("| map | enemy | opening | W/L/U | win frames | workers lost | worst ms | bot opening | games |")
    print("|---|---|---|---|---|---|---|---|---|")
    details = []
    for map_name in args.maps:
        for race, opening in rows:
            folders = [(game, game_folder(args.out, map_name, race, opening, game)) for game in range(1, args.games + 1)]
            games = [(game, figures) for game, figures in ((game, read_game(f)) for game, f in folders) if figures]
            if not games:
                continue
            print(row_line(map_name, race, opening, games, args.games))
            for game, g in games:
                if g["result"] != "win":
                    details.append(miss_line(map_name, race, opening, game, g))
                if g.get("over_1s"):
                    details.append(f"{map_name} {opening} g{game}: {g['over_1s']} frames over 1 s")
    if details:
        print()
        for line in details:
            print("- " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=Path, required=True, help="folder for the games (one folder per game)")
    parser.add_argument("--host", type=Path, default=REPO / "build/release/host/quorvex-host")
    parser.add_argument("--bot", type=Path, help="the bot library to load (default: the host's own)")
    parser.add_argument("--maps", default=",".join(MAPS), help="comma-separated map names; gen:SEED[:OPTIONS] for a generated map")
    parser.add_argument("--rows", default="zerg,terran,protoss,idle", help="RACE[:OPENING] or idle, comma-separated")
    parser.add_argument("--race", default="protoss", choices=sorted(OPENINGS), help="the bot's own race")
    parser.add_argument("--games", type=int, default=3)
    parser.add_argument("--frames", type=int, default=20000)
    parser.add_argument("--jobs", type=int, default=2, help="games at once")
    parser.add_argument("--frame-clock", choices=["wall", "cpu"],
                        help="what the bot's frame times count (the host's default: wall); cpu is inflated less by other work")
    parser.add_argument("--frame-logs", action="store_true",
                        help="keep every frame's time in each game's frames.txt (see scripts/heavy_frames.py)")
    parser.add_argument("--snapshot-every", type=int, default=0, metavar="FRAMES",
                        help="keep a picture every FRAMES frames and at the last frame")
    parser.add_argument("--again", action="store_true", help="replay games already played")
    parser.add_argument("--report", action="store_true", help="print the table without playing")
    args = parser.parse_args()
    args.out = args.out.resolve()
    args.maps = split_maps(args.maps)
    rows = expand_rows(args.rows)

    if not args.report:
        games = [(m, r, o, g) for m in args.maps for r, o in rows for g in range(1, args.games + 1)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            done = [pool.submit(play, args.host.resolve(), args, *game) for game in games]
            for future in concurrent.futures.as_completed(done):
                folder = future.result()
                figures = read_game(folder)
                print(f"{folder.relative_to(args.out)}: {letter(figures) if figures else '?'}", file=sys.stderr)
    report(args, rows)


if __name__ == "__main__":
    main()
