#!/usr/bin/env python3
"""Draws the test maps in maps/ as .qmap text files.

Each map is a list of features drawn in one quadrant and repeated by rotation, so every player
gets the same ground: a main on high ground with one narrow ramp, a natural below the ramp with
one chokepoint, a third base behind a wide chokepoint, a back passage closed by a mineral wall,
a corridor holding a static neutral building, and a lake around an island expansion.

Usage: scripts/make-maps.py [OUTPUT_DIR]   (default: maps/ next to this script's folder)
"""
import math
import os
import sys

LOW, LOW_DOODAD, HIGH = 0, 1, 2
MINERALS = 1500
GAS = 5000
WALL_MINERALS = 8
STATIC_BUILDING = ("Special_Power_Generator", 4, 3)

# Tile sizes of the neutral types the maps place.
TILE_SIZE = {
    "Resource_Mineral_Field": (2, 1),
    "Resource_Vespene_Geyser": (4, 2),
    STATIC_BUILDING[0]: STATIC_BUILDING[1:],
    "Critter_Rhynadon": (1, 1),
    "Critter_Kakaru": (1, 1),
}


class Map:
    def __init__(self, size, title):
        self.size = size
        self.title = title
        self.height = [[LOW] * size for _ in range(size)]
        self.walk = [[True] * size for _ in range(size)]
        self.build = [[True] * size for _ in range(size)]
        self.starts = []
        self.neutrals = []  # (type, x, y, amount)

    def rect(self, x0, y0, x1, y1, height=None, walk=None, build=None):
        for y in range(max(0, y0), min(self.size - 1, y1) + 1):
            for x in range(max(0, x0), min(self.size - 1, x1) + 1):
                if height is not None:
                    self.height[y][x] = height
                if walk is not None:
                    self.walk[y][x] = walk
                if build is not None:
                    self.build[y][x] = build

    def plateau(self, x0, y0, x1, y1, height):
        self.rect(x0, y0, x1, y1, height=height, walk=True, build=True)

    def cliff(self, x0, y0, x1, y1, height=HIGH):
        self.rect(x0, y0, x1, y1, height=height, walk=False, build=False)

    def wall(self, x0, y0, x1, y1):
        self.rect(x0, y0, x1, y1, height=LOW_DOODAD, walk=False, build=False)

    def opening(self, x0, y0, x1, y1, height=LOW):
        """A gap in a wall or cliff: walkable, not buildable (ramps and chokepoints)."""
        self.rect(x0, y0, x1, y1, height=height, walk=True, build=False)

    def disc(self, cx, cy, radius, height, walk, build):
        for y in range(self.size):
            for x in range(self.size):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                    self.height[y][x] = height
                    self.walk[y][x] = walk
                    self.build[y][x] = build

    def neutral(self, kind, x, y, amount=0):
        w, h = TILE_SIZE[kind]
        assert 0 <= x and x + w <= self.size and 0 <= y and y + h <= self.size, (kind, x, y)
        self.neutrals.append((kind, x, y, amount))

    def base(self, tx, ty, side, start=False, minerals=MINERALS):
        """A town-hall site at top-left tile (tx, ty) with 8 mineral fields on `side` and one geyser.

        The fields stand three tiles off the town hall, the closest the game allows, as on
        tournament maps: a worker on them brings the game's measured income."""
        if start:
            self.starts.append((tx, ty))
        fields = []
        if side in ("left", "right"):
            x = tx - 5 if side == "left" else tx + 7
            fields = [(x, ty - 3 + i) for i in range(8)]
            geyser = (tx, ty - 5) if side == "left" else (tx, ty + 6)
        else:
            # A row of six across the town hall's side, one more at each end curving round it.
            y, end = (ty - 4, ty - 2) if side == "up" else (ty + 6, ty + 4)
            fields = [(tx - 4 + 2 * i, y) for i in range(6)] + [(tx - 5, end), (tx + 7, end)]
            geyser = (tx - 7, ty) if side == "up" else (tx + 7, ty + 1)
        for x, y in fields:
            self.neutral("Resource_Mineral_Field", x, y, minerals)
        self.neutral("Resource_Vespene_Geyser", geyser[0], geyser[1], GAS)

    def walk_cells(self):
        """Walkability per walk cell: the tile's own, except that an unwalkable tile keeps a
        one-cell walkable fringe on each side facing open walkable ground, as cliff edges do.
        Sides facing a ramp or gap get none: a fringe there would run along the gap's edge and
        slip past whatever closes it (a mineral wall, a neutral building)."""
        n = self.size * 4
        cells = [[self.walk[y // 4][x // 4] for x in range(n)] for y in range(n)]
        for ty in range(self.size):
            for tx in range(self.size):
                if self.walk[ty][tx]:
                    continue
                for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                    nx, ny = tx + dx, ty + dy
                    if not (0 <= nx < self.size and 0 <= ny < self.size) or not self.walk[ny][nx]:
                        continue
                    if not self.build[ny][nx]:
                        continue
                    for k in range(4):
                        if dx:
                            cx, cy = tx * 4 + (0 if dx < 0 else 3), ty * 4 + k
                        else:
                            cx, cy = tx * 4 + k, ty * 4 + (0 if dy < 0 else 3)
                        cells[cy][cx] = True
        return cells

    def text(self):
        lines = ["qmap 1", "# " + self.title + " (drawn by scripts/make-maps.py)",
                 "size %d %d" % (self.size, self.size)]
        lines += ["start %d %d" % s for s in self.starts]
        for kind, x, y, amount in self.neutrals:
            lines.append("neutral %s %d %d %d" % (kind, x, y, amount) if amount else "neutral %s %d %d" % (kind, x, y))
        lines.append("height")
        lines += ["".join(str(v) for v in row) for row in self.height]
        lines.append("buildable")
        lines += ["".join("1" if b and w else "0" for b, w in zip(brow, wrow))
                  for brow, wrow in zip(self.build, self.walk)]
        lines.append("walkable")
        lines += ["".join("1" if c else "0" for c in row) for row in self.walk_cells()]
        return "\n".join(lines) + "\n"


class Placer:
    """Draws features given in a 128 x 128 quadrant layout, scaled and rotated into a map."""

    SIDES = ["left", "up", "right", "down"]

    def __init__(self, game_map, scale, quarter_turns):
        self.map = game_map
        self.scale = scale
        self.turns = quarter_turns

    def point(self, x, y):
        """Rotates a continuous point (tile units) by the quarter turns, clockwise."""
        n = self.map.size
        for _ in range(self.turns % 4):
            x, y = n - y, x
        return x, y

    def rect(self, x0, y0, x1, y1):
        s = self.scale
        ax, ay = self.point(x0 * s, y0 * s)
        bx, by = self.point((x1 + 1) * s, (y1 + 1) * s)
        return min(ax, bx), min(ay, by), max(ax, bx) - 1, max(ay, by) - 1

    def box(self, x, y, w, h):
        """Where a box of fixed size w x h whose top-left was (x, y) goes: rotated about its centre."""
        cx, cy = self.point(x * self.scale + w / 2, y * self.scale + h / 2)
        return int(round(cx - w / 2)), int(round(cy - h / 2))

    def side(self, side):
        return self.SIDES[(self.SIDES.index(side) + self.turns) % 4]

    def draw(self, features):
        for feature in features:
            kind, args = feature[0], feature[1:]
            if kind in ("plateau", "cliff", "wall", "opening"):
                coords, extra = args[:4], args[4:]
                getattr(self.map, kind)(*self.rect(*coords), *extra)
            elif kind == "base":
                x, y, side, start = args
                tx, ty = self.box(x, y, 4, 3)
                self.map.base(tx, ty, self.side(side), start)
            elif kind == "mineral_wall":
                x0, y0, x1, y1 = self.rect(*args)
                # One layer of fields (two tiles wide, one tall) across the passage: each field must
                # touch the open ground on both sides, or map analysis does not see the wall as a
                # blocked chokepoint. Gap tiles behind the layer stay open.
                if y1 - y0 >= x1 - x0:
                    for y in range(y0, y1 + 1):
                        self.map.neutral("Resource_Mineral_Field", x0, y, WALL_MINERALS)
                else:
                    for x in range(x0, x1 + 1, 2):
                        self.map.neutral("Resource_Mineral_Field", min(x, x1 - 1), y0, WALL_MINERALS)
            elif kind == "neutral":
                name, x, y = args
                w, h = TILE_SIZE[name]
                if self.turns % 2 and w != h and name == STATIC_BUILDING[0]:
                    pass  # the building keeps its footprint; the corridor is wide enough either way
                nx, ny = self.box(x, y, w, h)
                self.map.neutral(name, nx, ny)
            else:
                raise ValueError(kind)


# One player's quarter of the map, in the coordinates of the top-left quadrant of a 128 x 128 map.
QUADRANT = [
    # Main on high ground; cliffs on the two inner sides; one ramp two tiles wide.
    ("plateau", 0, 0, 29, 23, HIGH),
    ("cliff", 28, 0, 35, 23),
    ("cliff", 0, 22, 29, 23),
    ("opening", 22, 22, 23, 23),
    ("base", 10, 10, "left", True),
    # Natural below the ramp, closed by walls with one chokepoint six tiles wide.
    ("wall", 36, 0, 37, 47),
    ("wall", 0, 46, 37, 47),
    ("opening", 26, 46, 31, 47),
    ("base", 8, 34, "left", False),
    # Back passage from the natural to the third, closed by a mineral wall.
    ("opening", 36, 30, 37, 33),
    ("mineral_wall", 36, 30, 37, 33),
    # Third base behind a wide chokepoint of ten tiles.
    ("base", 48, 10, "up", False),
    ("wall", 38, 32, 63, 33),
    ("opening", 44, 32, 53, 33),
    # A corridor out of the third holding a static neutral building.
    ("wall", 58, 0, 63, 31),
    ("opening", 58, 12, 63, 16),
    ("neutral", STATIC_BUILDING[0], 60, 12),
]


def lake_with_island(game_map, scale):
    """A lake in the middle of the map around an island expansion."""
    c = game_map.size / 2
    game_map.disc(c, c, 15 * scale, LOW, False, False)
    game_map.disc(c, c, 9 * scale, LOW, True, True)
    game_map.base(int(c) - 2, int(c) - 1, "left")


def duel_ridge():
    m = Map(128, "Duel Ridge: two players")
    for turns in (0, 2):
        Placer(m, 1, turns).draw(QUADRANT)
    lake_with_island(m, 1)
    # A base at the map edge in each empty quadrant, and critters in the open.
    m.base(118, 20, "right")
    m.base(6, 104, "left")
    m.neutral("Critter_Rhynadon", 90, 60)
    m.neutral("Critter_Kakaru", 40, 80)
    return m


def quad_crossing():
    m = Map(128, "Quad Crossing: four players")
    for turns in (0, 1, 2, 3):
        Placer(m, 1, turns).draw(QUADRANT)
    lake_with_island(m, 1)
    m.neutral("Critter_Rhynadon", 64, 40)
    return m


def great_expanse():
    m = Map(256, "Great Expanse: four players on a 256 x 256 map")
    for turns in (0, 1, 2, 3):
        Placer(m, 2, turns).draw(QUADRANT)
    lake_with_island(m, 2)
    return m


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "maps")
    os.makedirs(out, exist_ok=True)
    for name, make in (("duel-ridge", duel_ridge), ("quad-crossing", quad_crossing), ("great-expanse", great_expanse)):
        with open(os.path.join(out, name + ".qmap"), "w", newline="\n") as f:
            f.write(make().text())


if __name__ == "__main__":
    main()
