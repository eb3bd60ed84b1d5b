#pragma once
#include "host/World.h"

#include <BWAPI.h>

#include <span>

namespace host {

// The tiles a Pylon powers, as the game tests them: by the building's size, the offsets of the
// building's top-left tile from the Pylon's top-left tile at which it stands powered.
namespace PsiField {

// One row of the field: at row offset `dy`, the column offsets `firstDx` to `lastDx` inclusive.
struct Row
{
    int dy;
    int firstDx;
    int lastDx;
};

// The rows for a building of this size; empty for a size no Pylon powers (only 2 x 2, 3 x 2 and
// 4 x 3 Protoss buildings need power).
std::span<const Row> rowsFor(int tileWidth, int tileHeight);

// Whether a Pylon with its top-left tile at `pylon` powers `type` placed with its top-left tile at
// `building`. A type that needs no power is always powered.
bool powers(BWAPI::TilePosition pylon, BWAPI::UnitType type, BWAPI::TilePosition building);

// Whether a finished Pylon of `player` powers `type` at `building`.
bool isPowered(const World& world, int player, BWAPI::UnitType type, BWAPI::TilePosition building);

}

}
