#pragma once

#include "economy/PlacementGrid.h"

#include <BWAPI.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace Terrain
{
class Base;
class ChokePoint;
}

// What the special placement searches share: the scan over the map, the best tile by a key, and
// the base and chokepoint they place around.

// Every tile of the box whose footprint for the type lies wholly on the map, rows top to bottom,
// each row left to right. Tiles whose footprint would leave the map are never offered.
template <class Visit>
void forEachScanTileIn(BWAPI::UnitType type, const TileBox& box, Visit&& visit)
{
    const int lastY = std::min(box.y2, BWAPI::Broodwar->mapHeight() - type.tileHeight());
    const int lastX = std::min(box.x2, BWAPI::Broodwar->mapWidth() - type.tileWidth());
    for (int y = std::max(box.y1, 0); y <= lastY; ++y)
        for (int x = std::max(box.x1, 0); x <= lastX; ++x)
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

// The grid of the tiles where the type fits with the margin, computed once per search.
PlacementGrid fitGrid(BWAPI::UnitType type, const PlacementGrid& grid, int margin);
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
