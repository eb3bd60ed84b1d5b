#pragma once

#include <functional>
#include <map>
#include <vector>

#include <BWAPI.h>

#include "core/Singleton.h"

namespace Terrain
{
class ChokePoint;
}

// Moves ground units along the chokepoint paths of the map analysis, by way of the top of a ramp
// when the unit is below it, and closes the chokepoints too narrow for the bot's large units
// wherever another way joins the two sides.
class PathFinder : public Singleton<PathFinder>
{
    friend class Singleton<PathFinder>;

public:
    bool chokepointsClosed = false;
    std::map<const Terrain::ChokePoint*, BWAPI::TilePosition> rampTiles; // high-ground tile atop each narrow ramp

    void analyseChokepoints();
    void closeNarrowChokepoints();

    bool moveUnit(BWAPI::Unit unit, BWAPI::Position target, const std::function<void()>& lastStep) const;
    BWAPI::Position commonWaypoint(BWAPI::Position start, const std::vector<BWAPI::Position>& targets) const;

    bool isBelowChokePoint(BWAPI::Unit unit, const Terrain::ChokePoint* chokePoint) const;
    bool isTileBlockVisible(BWAPI::TilePosition tile) const;
    int distanceToChokePoint(BWAPI::Position position, const Terrain::ChokePoint* chokePoint) const;

private:
    PathFinder() = default;
};
