/*
 * Scans build tiles for spots where a building fits, and picks the home base and chokepoint that
 * searches are built around. Callers mark a placement grid, then either take the nearest fitting
 * tile directly or turn the grid into a fit grid that answers repeated lookups. Nothing is kept
 * between calls; base and area data are read from BaseState each time.
 */
#include "economy/PlacementScan.h"

#include "economy/PlacementFit.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"

#include <cstdlib>

using namespace BWAPI;

namespace
{
// An approximate distance is never below 59/64 of the larger of its two offsets, so an offset of
// this many pixels or more gives a distance above `key`.
int reachBelow(int key)
{
    // The added 1 makes up for the truncated division: key 590 gives 641, and 59/64 of 641 is just
    // above 590.
    return 64 * key / 59 + 1;
}
} // namespace

Smallest<TilePosition> nearestFittingTile(UnitType type, const PlacementGrid& grid, const TileBox& box, Position target)
{
    Smallest<TilePosition> best;
    const TileBox scan = scanBox(type, box);
    const Position offset(16 * type.tileWidth(), 16 * type.tileHeight());
    for (int y = scan.y1; y <= scan.y2; ++y)
    {
        int first = scan.x1, last = scan.x2;
        // Only tiles near enough to beat the best are tried; the bounds keep a tile to spare.
        if (best.found)
        {
            const int reach = reachBelow(best.key);
            // Skips rather than stops, since rows above the target come nearer as y grows.
            if (std::abs(32 * y + offset.y - target.y) >= reach)
                continue;
            // Division truncates toward zero, which would round a negative left bound inward; the
            // extra tile covers that.
            first = std::max(first, (target.x - offset.x - reach) / 32 - 1);
            last = std::min(last, (target.x - offset.x + reach) / 32 + 1);
        }
        for (int x = first; x <= last; ++x)
        {
            const int distance = Position(32 * x + offset.x, 32 * y + offset.y).getApproxDistance(target);
            // The cheap distance test goes first, so the footprint is checked only for tiles that
            // would win.
            if (best.beats(distance) && canPlaceWithMargin(type, grid, 0, x, y))
                best.offer(TilePosition(x, y), distance);
        }
    }
    return best;
}

PlacementGrid fitGrid(UnitType type, const FitSums& sums, int margin)
{
    PlacementGrid fits;
    forEachScanTile(type, [&](TilePosition tile) {
        // Here 1 means the type fits, the reverse of a placement grid, where 1 blocks.
        if (sums.canPlaceWithMargin(type, margin, tile.x, tile.y))
            fits.set(tile.x, tile.y, 1);
    });
    return fits;
}

PlacementGrid fitGrid(UnitType type, const PlacementGrid& grid, int margin, const TileBox& box)
{
    PlacementGrid fits;
    forEachScanTileIn(type, box, [&](TilePosition tile) {
        if (canPlaceWithMargin(type, grid, margin, tile.x, tile.y))
            fits.set(tile.x, tile.y, 1);
    });
    return fits;
}

PlacementGrid proxyGrid()
{
    std::set<const Terrain::Area*> expansionAreas;
    for (const Terrain::Base* base : BaseState::instance().allBases)
    {
        if (!base->Starting())
            expansionAreas.insert(base->GetArea());
    }
    PlacementGrid grid;
    markOutsideAreas(grid, expansionAreas);
    markOccupiedTiles(grid);
    markResources(grid);
    markNeutralCreep(grid);
    markStartToStartPath(grid);
    return grid;
}

const Terrain::Base* homeBase()
{
    const auto& baseState = BaseState::instance();
    if (baseState.controlledBases.size() == 1)
        return *baseState.controlledBases.begin();
    if (baseState.mainBase && baseState.controlledBases.contains(baseState.mainBase))
        return baseState.mainBase;
    return nullptr;
}

const Terrain::ChokePoint* singleBorderChokePoint(const Terrain::Base* base)
{
    // Lets the null from homeBase be passed straight in.
    if (!base)
        return nullptr;
    const AreaBorder border(reachableAreasWithin(base->GetArea(), BaseState::instance().plannedAreas));
    return border.chokePoints.size() == 1 ? *border.chokePoints.begin() : nullptr;
}
