#pragma once
#include "host/MapData.h"

#include <BWAPI.h>

#include <string>

namespace support {

// Builds small maps in code for tests. Rectangles are in build tiles, corners inclusive.
//
//   host::MapData map = support::MapBuilder(64, 64)
//       .fill(0, 0, 63, 63, support::Terrain::Wall)       // solid rock
//       .carve(2, 2, 30, 30)                               // open low ground
//       .fill(2, 2, 15, 15, support::Terrain::High)        // a plateau on it
//       .ramp(15, 8, 16, 9)                                // the way down
//       .base({4, 6}, support::Side::Left, true)           // a start location with resources
//       .build("duel.qmap");
enum class Terrain { Low, High, VeryHigh, Wall, Water };
enum class Side { Left, Right, Up, Down };

class MapBuilder
{
public:
    MapBuilder(int width, int height);

    // Paints terrain: Low/High/VeryHigh are walkable and buildable at height 0/2/4;
    // Wall and Water are neither (Wall is a doodad on height 1, Water is low ground).
    MapBuilder& fill(int x0, int y0, int x1, int y1, Terrain terrain);
    // Opens walkable, buildable low ground (a passage through a wall).
    MapBuilder& carve(int x0, int y0, int x1, int y1) { return fill(x0, y0, x1, y1, Terrain::Low); }
    // A ramp: walkable, not buildable, at the given ground height.
    MapBuilder& ramp(int x0, int y0, int x1, int y1, int height = 1);
    // Sets single walk cells (8 pixels), for sub-tile detail.
    MapBuilder& walkCells(int x0, int y0, int x1, int y1, bool walkable);

    MapBuilder& start(BWAPI::TilePosition tile);
    MapBuilder& neutral(BWAPI::UnitType type, BWAPI::TilePosition tile, int resources = 0);
    // A standard base: town-hall site at `hall` (top-left tile), eight 1500 mineral fields on `side`
    // three tiles away, one 5000 geyser beside them; `isStart` also makes it a start location.
    MapBuilder& base(BWAPI::TilePosition hall, Side side, bool isStart = false);

    // The map with its file name and the SHA-1 of its text form.
    host::MapData build(const std::string& fileName = "built.qmap") const;

private:
    host::MapData map_;
};

}
