#include "map/PathFinder.h"

void PathFinder::analyseChokepoints() {}

void PathFinder::closeNarrowChokepoints() {}

bool PathFinder::moveUnit(BWAPI::Unit, BWAPI::Position, const std::function<void()>& lastStep) const
{
    if (!lastStep)
        return false;
    lastStep();
    return true;
}

BWAPI::Position PathFinder::commonWaypoint(BWAPI::Position start, const std::vector<BWAPI::Position>&) const
{
    return start;
}

bool PathFinder::isBelowChokePoint(BWAPI::Unit, const Terrain::ChokePoint*) const { return false; }

bool PathFinder::isTileBlockVisible(BWAPI::TilePosition) const { return true; }

int PathFinder::distanceToChokePoint(BWAPI::Position, const Terrain::ChokePoint*) const { return 0; }
