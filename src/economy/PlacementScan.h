#pragma once

#include "economy/PlacementGrid.h"

#include <BWAPI.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

class FitSums;

namespace Terrain
{
class Base;
class ChokePoint;
}

// What the special placement searches share: the scan over the map, the best tile by a key, and
// the base and chokepoint they place around.

// The tiles of the box whose footprint for the type lies wholly on the map.
inline TileBox scanBox(BWAPI::UnitType type, const TileBox& box)
{
    return {std::max(box.x1, 0), std::max(box.y1, 0),
            std::min(box.x2, BWAPI::Broodwar->mapWidth() - type.tileWidth()),
            std::min(box.y2, BWAPI::Broodwar->mapHeight() - type.tileHeight())};
}

// Every tile of the box whose footprint for the type lies wholly on the map, rows top to bottom,
// each row left to right. Tiles whose footprint would leave the map are never offered.
template <class Visit>
void forEachScanTileIn(BWAPI::UnitType type, const TileBox& box, Visit&& visit)
{
    const TileBox scan = scanBox(type, box);
    for (int y = scan.y1; y <= scan.y2; ++y)
        for (int x = scan.x1; x <= scan.x2; ++x)
            visit(BWAPI::TilePosition(x, y));
}

// The same over the whole map.
template <class Visit>
void forEachScanTile(BWAPI::UnitType type, Visit&& visit)
{
    const TileBox map{0, 0, BWAPI::Broodwar->mapWidth() - 1, BWAPI::Broodwar->mapHeight() - 1};
    forEachScanTileIn(type, map, std::forward<Visit>(visit));
}

// The candidate with the smallest key; the first offered wins a tie.
template <class Candidate>
struct Smallest
{
    Candidate best{};
    int key = INT_MAX;
    bool found = false;

    bool beats(int candidateKey) const { return !found || candidateKey < key; }
    void offer(const Candidate& candidate, int candidateKey)
    {
        if (!beats(candidateKey))
            return;
        best = candidate;
        key = candidateKey;
        found = true;
    }
};

// Candidates known by their rank, their place in a plain scan, each with a floor its length never
// goes below. The shortest length of at least 1 wins, the lowest rank among equals; lengths are
// measured from the lowest floor up, and only until no floor left can beat the best, which spares
// most of a dear measure.
class ShortestByFloor
{
public:
    void add(int floor, std::uint32_t rank)
    {
        candidates.push_back(std::uint64_t(std::max(floor, 0)) << 32 | rank);
    }

    // measure(rank, enough) gives the length, exact below `enough`, else any length of at least it.
    template <class Measure>
    Smallest<std::uint32_t> shortest(Measure&& measure)
    {
        // Candidates added in rank order with no floors are in order already.
        if (!std::ranges::is_sorted(candidates))
            std::ranges::sort(candidates);
        Smallest<std::uint32_t> best;
        for (const std::uint64_t candidate : candidates)
        {
            const int floor = int(candidate >> 32);
            const auto rank = std::uint32_t(candidate);
            if (best.found && floor > best.key)
                break;
            // An equal length wins with a lower rank, so it has to be measured exactly then.
            const int enough = !best.found ? INT_MAX : rank < best.best ? best.key + 1 : best.key;
            const int length = measure(rank, enough);
            if (length >= 1 && (best.beats(length) || (length == best.key && rank < best.best)))
                best = {rank, length, true};
        }
        return best;
    }

private:
    std::vector<std::uint64_t> candidates;
};

// The scanned tile where the type fits (canPlaceWithMargin, no margin) whose centre lies nearest the
// target by approximate distance, the first in scan order among equals; not found when none fits.
Smallest<BWAPI::TilePosition> nearestFittingTile(BWAPI::UnitType type, const PlacementGrid& grid,
                                                 const TileBox& box, BWAPI::Position target);

// The grid of the tiles where the type fits with the margin, computed once per search.
PlacementGrid fitGrid(BWAPI::UnitType type, const FitSums& sums, int margin);
// The same within the box: for a grid that blocks every tile beyond it.
PlacementGrid fitGrid(BWAPI::UnitType type, const PlacementGrid& grid, int margin, const TileBox& box);

// The grid of the proxy searches: areas of bases no player starts at, off buildings, resources,
// predicted creep and the ground route between the two start locations.
PlacementGrid proxyGrid();

// The only controlled base, else the main when it is controlled; null otherwise.
const Terrain::Base* homeBase();
// The single border chokepoint of the territory reachable from the base through planned areas;
// null when there is none or several.
const Terrain::ChokePoint* singleBorderChokePoint(const Terrain::Base* base);
