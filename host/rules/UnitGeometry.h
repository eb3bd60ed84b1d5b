#pragma once
#include "host/World.h"

#include <BWAPI.h>

namespace host {

// A unit's box in map pixels, edges inclusive, as the game measures it.
struct Box
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Box boxOf(BWAPI::UnitType type, BWAPI::Position centre);
Box boxOf(const UnitState& unit);

// The game's box-to-box distance: the approximate length of the gap between the boxes.
int boxDistance(const Box& a, const Box& b);
int boxDistance(const UnitState& a, const UnitState& b);
int boxDistance(const UnitState& a, BWAPI::Position point);

// The point nearest `unit` where its box would touch `site` (box distance 0).
BWAPI::Position contactPoint(const UnitState& unit, const UnitState& site);

// The top-left tile of an add-on attached to a building standing at `site`: at its right, bottoms level.
BWAPI::TilePosition addonSite(BWAPI::UnitType building, BWAPI::UnitType addon, BWAPI::TilePosition site);

bool isFlying(const UnitState& unit);
// Alive, finished or not, and standing on the map (not inside a transport, Bunker or Refinery).
bool isOnMap(const UnitState& unit);

// The unit nearest `from` by box distance, no further than `reach`, that `accepts` takes; kNoUnit if none.
template <typename Accepts>
int nearestUnit(const World& world, const UnitState& from, int reach, Accepts accepts)
{
    int best = kNoUnit;
    int bestDistance = reach + 1;
    for (const auto& unit : world.units()) {
        if (!isOnMap(unit))
            continue;
        const int distance = boxDistance(from, unit);
        if (distance < bestDistance && accepts(unit)) {
            bestDistance = distance;
            best = unit.id;
        }
    }
    return best;
}

}
