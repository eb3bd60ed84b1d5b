#pragma once

#include "map/terrain/Defs.h"

#include <climits>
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
    // The same for a caller that has the position's nearest area (Map::GetNearestArea) at hand. A
    // length of `enough` or more may come back as any length of at least `enough`.
    int From(BWAPI::Position position, const Area* area, int enough = INT_MAX) const;
    // No length from the position is shorter, bar a negative one: a test that needs no area.
    int Floor(BWAPI::Position position) const;
    // Whether a position whose nearest area this is gets a length that is not negative.
    bool Reaches(const Area* area) const;

private:
    // An open chokepoint of an area and the shortest way from it on to the target: the sum over the
    // target area's chokepoints and, when that path crosses a single chokepoint, that chokepoint.
    struct Exit
    {
        BWAPI::Position center;
        int onward;
        const ChokePoint* onlyCrossing;
        // The place among the area's chokepoints: of two equal lengths the earlier exit counts.
        int rank;
    };

    const Map* map_;
    BWAPI::Position target_;
    const Area* targetArea_;
    // By area id - 1: the exits that reach the target, shortest onward way first, so that a search
    // stops at the first exit whose onward way alone is longer than the best length.
    std::vector<std::vector<Exit>> exits_;
    // How far the shortest onward way from an exit falls below the straight floor from that exit.
    int floorSlack_ = 0;
};
}
