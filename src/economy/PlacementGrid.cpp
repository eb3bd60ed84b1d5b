/*
 * Marks tiles on placement grids: what is occupied, reserved, near resources, threatened, under
 * creep or outside chosen areas. A caller picks the mark functions it needs and lays them over one
 * grid; they add to the marks already there, so their order does not matter, while clearFootprint
 * takes marks away again. Rectangles go through markRectangle, which clips them to the map, and
 * single tiles are set after their own bounds are known. ScratchGrid lends out emptied grids from
 * a shared pool, so that searches need not allocate one each time.
 */
#include "economy/PlacementGrid.h"

#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/JumpPointSearch.h"
#include "map/ThreatGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"


using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& workerManager = WorkerManager::instance();
auto& baseState = BaseState::instance();
auto& placementManager = BuildingPlacementManager::instance();
auto& threatGrid = ThreatGrid::instance();
auto& walkabilityGrid = WalkabilityGrid::instance();

// Mineral fields come as three unit types; a test for one would miss the others.
bool isMineralField(UnitType type)
{
    return type == UnitTypes::Resource_Mineral_Field || type == UnitTypes::Resource_Mineral_Field_Type_2 ||
           type == UnitTypes::Resource_Mineral_Field_Type_3;
}

bool isGeyser(UnitType type)
{
    return type == UnitTypes::Resource_Vespene_Geyser;
}

bool isOwnRefinery(UnitType type)
{
    return type == UnitTypes::Terran_Refinery || type == UnitTypes::Zerg_Extractor ||
           type == UnitTypes::Protoss_Assimilator;
}

// In BWAPI a geyser that has been built on takes the refinery's type. The resource marks therefore
// visit own refineries here besides walking the neutral units, or a used geyser would drop out of
// them.
template <class Visit>
void forEachOwnRefinery(Visit&& visit)
{
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (isOwnRefinery(unit->getType()))
            visit(unit->getType(), unit->getTilePosition());
    }
}

bool isZergDepot(UnitType type)
{
    return type == UnitTypes::Zerg_Hatchery || type == UnitTypes::Zerg_Lair || type == UnitTypes::Zerg_Hive;
}

// Larvae wander below and beside a Hatchery; keeping those tiles free keeps them from being trapped.
void markZergDepotEdges(PlacementGrid& grid, UnitType type, TilePosition tile)
{
    const int w = type.tileWidth(), h = type.tileHeight();
    // For a 4x3 Hatchery at (10, 20) this marks the row below, x 10 to 13 at y 23, and the columns
    // x 9 and x 14 from y 20 to 23, which include the lower corners. The row above stays unmarked.
    markRectangle(grid, tile.x, tile.y + h, tile.x + w - 1, tile.y + h);
    markRectangle(grid, tile.x - 1, tile.y, tile.x - 1, tile.y + h);
    markRectangle(grid, tile.x + w, tile.y, tile.x + w, tile.y + h);
}

void markOwnBuildings(PlacementGrid& grid)
{
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        const UnitType type = unit->getType();
        if (!type.isBuilding())
            continue;
        // A lifted building takes up no ground and is left out, unless it is about to land: then
        // its landing site is marked.
        if (!unit->isLifted())
            markFootprint(grid, type, unit->getTilePosition().x, unit->getTilePosition().y);
        else if (unit->getOrder() == Orders::BuildingLand)
        {
            // The target is the building's centre in pixels; taking off half its size, 16 pixels
            // per tile, gives the top left corner. For a 4x3 Barracks, (384, 368) becomes (320,
            // 320), tile (10, 10).
            const Position target = unit->getOrderTargetPosition();
            markFootprint(grid, type, (target.x - type.tileWidth() * 16) / 32, (target.y - type.tileHeight() * 16) / 32);
        }
        if (isZergDepot(type))
            markZergDepotEdges(grid, type, unit->getTilePosition());
    }
}

// Which areas of the map lie inside a set of areas, by area id: a tile's id is looked up here at
// once rather than searched for in the set.
class InsideAreas
{
public:
    // Areas are numbered from 1 in the order of the map's list, so entry i has id i + 1.
    // Membership goes by address: the set must hold pointers into that list, not to copies.
    explicit InsideAreas(const std::set<const Terrain::Area*>& areas)
    {
        const std::vector<Terrain::Area>& all = Terrain::Map::Instance().Areas();
        inside.assign(all.size() + 1, 0);
        for (std::size_t i = 0; i < all.size(); ++i)
            inside[i + 1] = areas.contains(&all[i]);
    }

    // Ids outside 1..count have no area.
    bool hasArea(Terrain::areaId_t id) const { return id > 0 && id < static_cast<int>(inside.size()); }
    // Reads without a range check, so hasArea must have accepted the id first.
    bool isInside(Terrain::areaId_t id) const { return inside[id] != 0; }

private:
    std::vector<char> inside; // by area id; 0 has no area
};

// A tile without an area of its own belongs to the areas of its walk cells.
bool isSplitTileOutside(int x, int y, const InsideAreas& areas)
{
    const auto& map = Terrain::Map::Instance();
    bool anyArea = false;
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            const Terrain::areaId_t id = map.GetMiniTile(WalkPosition(4 * x + i, 4 * y + j)).AreaId();
            if (!areas.hasArea(id))
                continue;
            // One walk cell in an area outside the set is enough to put the tile outside, even if
            // its other cells lie inside.
            if (!areas.isInside(id))
                return true;
            anyArea = true;
        }
    }
    // A tile with no area in any of its 16 cells is outside too.
    return !anyArea;
}

// The pool is built on first use and shared by all scratch grids without a lock, so they must stay
// on one thread.
std::vector<std::unique_ptr<PlacementGrid>>& spareGrids()
{
    static std::vector<std::unique_ptr<PlacementGrid>> grids;
    return grids;
}
} // namespace

ScratchGrid::ScratchGrid()
{
    auto& spares = spareGrids();
    if (spares.empty())
        grid = std::make_unique<PlacementGrid>();
    else
    {
        // A reused grid still holds its last user's marks, so it is emptied before it is lent out.
        grid = std::move(spares.back());
        spares.pop_back();
        grid->fill(0);
    }
}

// Hands the grid back rather than freeing it; the pool thus grows to the largest number in use at
// one time.
ScratchGrid::~ScratchGrid()
{
    spareGrids().push_back(std::move(grid));
}

// Fills the pool ahead of time, so that up to kGridsAtOnce scratch grids can be alive together
// without an allocation. Grids on loan are not counted.
void ScratchGrid::readySpares()
{
    auto& spares = spareGrids();
    while (spares.size() < kGridsAtOnce)
        spares.push_back(std::make_unique<PlacementGrid>());
}

// The right and bottom edges are included. Callers may pass rectangles partly or wholly off the
// map: rows beyond it are skipped, and one wholly to the side leaves right below left, which
// fillRow has to take as an empty row.
void markRectangle(PlacementGrid& grid, int left, int top, int right, int bottom, unsigned char value)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Broodwar->mapWidth() - 1);
    bottom = std::min(bottom, Broodwar->mapHeight() - 1);
    for (int y = top; y <= bottom; ++y)
        grid.fillRow(y, left, right, value);
}

bool isTileOnMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < Broodwar->mapWidth() && y < Broodwar->mapHeight();
}

// Two opposite corners on the map put the whole rectangle on it. The add-on slot is not tested.
bool isFootprintOnMap(UnitType type, int x, int y)
{
    return isTileOnMap(x, y) && isTileOnMap(x + type.tileWidth() - 1, y + type.tileHeight() - 1);
}

// For these types the footprint functions also cover the 2x2 slot to the right; a type missing
// here could have its add-on's place built over.
bool hasAddonSlot(UnitType type)
{
    return type == UnitTypes::Terran_Command_Center || type == UnitTypes::Terran_Factory ||
           type == UnitTypes::Terran_Starport || type == UnitTypes::Terran_Science_Facility;
}

// A 4x3 Factory at (10, 20) marks (10, 20) to (13, 22) and, for its add-on, (14, 21) to (15, 22).
void markFootprint(PlacementGrid& grid, UnitType type, int x, int y)
{
    const int w = type.tileWidth(), h = type.tileHeight();
    markRectangle(grid, x, y, x + w - 1, y + h - 1);
    if (hasAddonSlot(type))
        markRectangle(grid, x + w, y + h - 2, x + w + 1, y + h - 1);
}

// The margin goes around all four sides, without an add-on slot. A 2x1 mineral field at (10, 20)
// with margin 2 marks x 8 to 13 and y 18 to 22.
void markFootprintWithMargin(PlacementGrid& grid, UnitType type, int margin, int x, int y)
{
    markRectangle(grid, x - margin, y - margin, x + type.tileWidth() + margin - 1, y + type.tileHeight() + margin - 1);
}

// Must cover the same tiles as markFootprint, or marks would stay behind. The grid does not record
// who set a mark, so marks from other sources on these tiles go as well.
void clearFootprint(PlacementGrid& grid, UnitType type, int x, int y)
{
    const int w = type.tileWidth(), h = type.tileHeight();
    markRectangle(grid, x, y, x + w - 1, y + h - 1, 0);
    if (hasAddonSlot(type))
        markRectangle(grid, x + w, y + h - 2, x + w + 1, y + h - 1, 0);
}

void markOccupiedTiles(PlacementGrid& grid)
{
    markOwnBuildings(grid);
    for (const UnitInfo* info : informationManager.neutralUnits)
    {
        // Fliers take up no ground, and mineral fields and geysers have mark functions of their
        // own.
        if (info->flying || isMineralField(info->type) || isGeyser(info->type))
            continue;
        const TilePosition tile = info->tilePosition();
        markFootprint(grid, info->type, tile.x, tile.y);
    }
    // Sites that workers are to build on count as taken before anything stands there, which keeps
    // two buildings from getting the same tiles.
    for (const auto& [worker, record] : workerManager.workers)
    {
        const UnitType type = record.order->buildingType();
        if (type == UnitTypes::None)
            continue;
        const TilePosition tile = record.order->buildingTile();
        markFootprint(grid, type, tile.x, tile.y);
    }
}

void markBaseDepots(PlacementGrid& grid)
{
    // The Nexus stands for the depot of any race, all being 4x3. It has no add-on slot, so a
    // Command Center's slot is not kept free here.
    for (const Terrain::Base* base : baseState.allBases)
        markFootprint(grid, UnitTypes::Protoss_Nexus, base->Location().x, base->Location().y);
}

void markResourceMargins(PlacementGrid& grid, bool forDepot)
{
    // The game allows no depot within three tiles of a resource; other buildings are held to two
    // tiles here.
    const int margin = forDepot ? 3 : 2;
    forEachOwnRefinery([&](UnitType type, TilePosition tile) { markFootprintWithMargin(grid, type, margin, tile.x, tile.y); });
    for (const UnitInfo* info : informationManager.neutralUnits)
    {
        if (!isMineralField(info->type) && !isGeyser(info->type))
            continue;
        const TilePosition tile = info->tilePosition();
        markFootprintWithMargin(grid, info->type, margin, tile.x, tile.y);
    }
}

void markMineralMargins(PlacementGrid& grid)
{
    forEachOwnRefinery([&](UnitType type, TilePosition tile) { markFootprint(grid, type, tile.x, tile.y); });
    for (const UnitInfo* info : informationManager.neutralUnits)
    {
        // Fields get two tiles on every side, geysers their bare 4x2 footprint. The geyser's
        // corner is worked out from its centre by taking off half its 128x64 pixels: (384, 352)
        // gives tile (10, 10).
        if (isMineralField(info->type))
        {
            const TilePosition tile = info->tilePosition();
            markFootprintWithMargin(grid, info->type, 2, tile.x, tile.y);
        }
        else if (isGeyser(info->type))
            markFootprint(grid, info->type, (info->position.x - 64) / 32, (info->position.y - 32) / 32);
    }
}

// Marks the bare footprints, with no margin, for a caller that needs just the resource tiles
// themselves.
void markResources(PlacementGrid& grid)
{
    forEachOwnRefinery([&](UnitType type, TilePosition tile) { markFootprint(grid, type, tile.x, tile.y); });
    for (const UnitInfo* info : informationManager.neutralUnits)
    {
        if (!isMineralField(info->type) && !isGeyser(info->type))
            continue;
        const TilePosition tile = info->tilePosition();
        markFootprint(grid, info->type, tile.x, tile.y);
    }
}

void markStoredTiles(PlacementGrid& grid)
{
    // Marks the tiles stored for every building type, whichever type is being placed; types with
    // an add-on keep its slot as well.
    for (const auto& [type, tiles] : placementManager.storedTiles)
    {
        for (const TilePosition tile : tiles)
            markFootprint(grid, type, tile.x, tile.y);
    }
}

void markCannonTiles(PlacementGrid& grid)
{
    // The base that a list belongs to does not matter here, as the grid covers the whole map.
    for (const auto& [base, tiles] : placementManager.cannonTiles)
    {
        for (const TilePosition tile : tiles)
            markFootprint(grid, UnitTypes::Protoss_Photon_Cannon, tile.x, tile.y);
    }
}

void markTurretTiles(PlacementGrid& grid)
{
    for (const auto& [base, tiles] : placementManager.turretTiles)
    {
        for (const TilePosition tile : tiles)
            markFootprint(grid, UnitTypes::Terran_Missile_Turret, tile.x, tile.y);
    }
}

void markGroundThreat(PlacementGrid& grid)
{
    const int width = Broodwar->mapWidth(), height = Broodwar->mapHeight();
    for (int y = 0; y < height; ++y)
    {
        // Threat covers few rows: a whole row is compared at once and passed over when empty.
        if (threatGrid.groundThreat.isRowEmpty(y))
            continue;
        for (int x = 0; x < width; ++x)
        {
            // Any threat other than 0 marks the tile, whatever its strength.
            if (threatGrid.groundThreat.at(x, y))
                grid.set(x, y, 1);
        }
    }
}

void markNeutralCreep(PlacementGrid& grid)
{
    for (const UnitInfo* info : informationManager.neutralUnits)
    {
        for (const TilePosition tile : predictCreepTiles(info->type, info->position))
        {
            // These tiles do not pass through markRectangle and its clipping, so those off the map
            // are dropped here.
            if (isTileOnMap(tile.x, tile.y))
                grid.set(tile.x, tile.y, 1);
        }
    }
}

TileBox areasBox(const std::set<const Terrain::Area*>& areas)
{
    // Starts out empty, its right edge left of its left one; joined must ignore such a box, or
    // tile (0, 0) would be drawn in. With no areas it is returned empty.
    TileBox box{0, 0, -1, -1};
    for (const Terrain::Area* area : areas)
        box = box.joined(TileBox::ofArea(area));
    // A tile shared between areas can lie one tile beyond the tiles an area owns outright.
    return box.empty() ? box : box.grown(1, 1).clampedToMap();
}

void markOutsideAreas(PlacementGrid& grid, const std::set<const Terrain::Area*>& areas)
{
    // Every tile beyond the areas' box is outside; only the box needs the per-tile test.
    const TileBox box = areasBox(areas);
    // Without any area the whole map is outside.
    if (box.empty())
    {
        markRectangle(grid, 0, 0, Broodwar->mapWidth() - 1, Broodwar->mapHeight() - 1);
        return;
    }
    // Two full-width strips above and below the box, then the parts left and right of it. A box of
    // x 5 to 20 and y 8 to 30 marks rows up to 7 and from 31, then columns up to 4 and from 21 in
    // rows 8 to 30. At the map's edge a strip is empty.
    markRectangle(grid, 0, 0, Broodwar->mapWidth() - 1, box.y1 - 1);
    markRectangle(grid, 0, box.y2 + 1, Broodwar->mapWidth() - 1, Broodwar->mapHeight() - 1);
    markRectangle(grid, 0, box.y1, box.x1 - 1, box.y2);
    markRectangle(grid, box.x2 + 1, box.y1, Broodwar->mapWidth() - 1, box.y2);

    const auto& map = Terrain::Map::Instance();
    const InsideAreas inside(areas);
    for (int y = box.y1; y <= box.y2; ++y)
    {
        for (int x = box.x1; x <= box.x2; ++x)
        {
            // The analysis holds the game's buildability of the terrain, which no game changes.
            const Terrain::Tile& tile = map.GetTile(TilePosition(x, y));
            // Unbuildable ground is marked even inside the areas, so an unmarked tile is both
            // inside and buildable.
            if (!tile.Buildable())
            {
                grid.set(x, y, 1);
                continue;
            }
            const Terrain::areaId_t id = tile.AreaId();
            // A tile with an area is settled by one lookup; the 16 walk cells are read just for
            // tiles without one.
            if (inside.hasArea(id) ? !inside.isInside(id) : isSplitTileOutside(x, y, inside))
                grid.set(x, y, 1);
        }
    }
}

void markStartToStartPath(PlacementGrid& grid)
{
    std::vector<const Terrain::Base*> starts;
    for (const Terrain::Base* base : baseState.allBases)
    {
        if (base->Starting())
            starts.push_back(base);
    }
    // The path is defined for exactly two starting bases; on other maps nothing is marked.
    if (starts.size() != 2)
        return;

    // Tiles kept to either side of a path cell: the cell (30, 40) marks x 20 to 40 and y 30 to 50,
    // a square 21 tiles wide.
    constexpr int kHalfBand = 10;
    auto terrainWalkable = [](int x, int y) { return walkabilityGrid.isTerrainWalkable(x, y); };
    JumpPointSearch<decltype(terrainWalkable)> search(terrainWalkable);
    std::vector<PathCell> path;
    const TilePosition from = starts[0]->Location(), to = starts[1]->Location();
    // When the starts are not joined by ground there is no path to keep free, and the grid stays
    // as it was.
    if (!search.findPath(path, from.x, from.y, to.x, to.y))
        return;
    for (const PathCell cell : path)
        markRectangle(grid, cell.x - kHalfBand, cell.y - kHalfBand, cell.x + kHalfBand, cell.y + kHalfBand);
}
