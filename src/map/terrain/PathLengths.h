#pragma once

#include "map/terrain/Defs.h"

#include <vector>

namespace Terrain
{
// Ground lengths from many positions to one target, each the length GetPath gives. The target's
// side of every sum, from each chokepoint on to the target, is worked out once, so a position only
// adds its way to the chokepoints of its own area. Valid until distances are next recomputed.
class PathLengths
{
public:
    PathLengths(const Map& map, BWAPI::Position target);

    // Negative when the target cannot be reached from the position.
    int From(BWAPI::Position position) const;
    // The same for a caller that has the position's nearest area (Map::GetNearestArea) at hand.
    int From(BWAPI::Position position, const Area* area) const;

private:
    // An open chokepoint of an area and the shortest way from it on to the target: the sum over the
    // target area's chokepoints and, when that path crosses a single chokepoint, that chokepoint.
    struct Exit
    {
        BWAPI::Position center;
        int onward;
        const ChokePoint* onlyCrossing;
    };

    const Map* map_;
    BWAPI::Position target_;
    const Area* targetArea_;
    // By area id - 1: the exits that reach the target, in the order of the area's chokepoints.
    std::vector<std::vector<Exit>> exits_;
};
}
