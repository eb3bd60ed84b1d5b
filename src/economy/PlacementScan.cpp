#include "economy/PlacementScan.h"

#include "economy/PlacementFit.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"

using namespace BWAPI;

PlacementGrid fitGrid(UnitType type, const PlacementGrid& grid, int margin)
{
    return fitGrid(type, grid, margin, {0, 0, Broodwar->mapWidth() - 1, Broodwar->mapHeight() - 1});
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
    if (!base)
        return nullptr;
    const AreaBorder border(reachableAreasWithin(base->GetArea(), BaseState::instance().plannedAreas));
    return border.chokePoints.size() == 1 ? *border.chokePoints.begin() : nullptr;
}
