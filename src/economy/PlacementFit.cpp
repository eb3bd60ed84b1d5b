/*
 * Answers where a building can stand and how far a position lies from given bases. canBuildAt
 * tests the footprint against the caller's grids and the terrain, then grows the clump of blocked
 * tiles the building would join and checks the ring around it. canPlaceWithMargin is a simpler
 * test of footprint and band; FitSums gives the same answer from counts taken once, for searches
 * over many tiles. LongestGroundDistance prepares path data per base when built, after which floor
 * gives a cheap lower bound and from the costlier length.
 */
#include "economy/PlacementFit.h"

#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"

#include <algorithm>
#include <climits>

using namespace BWAPI;

namespace
{
auto& baseState = BaseState::instance();
auto& walkabilityGrid = WalkabilityGrid::instance();
auto& workerManager = WorkerManager::instance();

// A clump of buildings this large is refused: units could no longer walk around it.
constexpr int kLargestBlob = 48;

// The two arrays are read as pairs, one step to each of the eight neighbours: k = 0 is (-1, -1), k
// = 4 is (1, 0). Diagonal contact therefore counts as touching.
constexpr int kNeighbourX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kNeighbourY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// A small set of tiles by flat index, kept sorted: clumps and rings hold a few dozen tiles.
class TileSet
{
public:
    bool contains(int index) const { return std::binary_search(indices.begin(), indices.end(), index); }
    // False when the index is already there; the searches below use this as their visited test, so
    // a tile enters their queue once.
    bool insert(int index)
    {
        const auto at = std::lower_bound(indices.begin(), indices.end(), index);
        if (at != indices.end() && *at == index)
            return false;
        indices.insert(at, index);
        return true;
    }
    std::size_t size() const { return indices.size(); }
    bool empty() const { return indices.empty(); }
    const std::vector<int>& all() const { return indices; }

private:
    std::vector<int> indices;
};

int tileIndex(int x, int y) { return PlacementGrid::index(x, y); }
// indexX and indexY undo tileIndex, which holds for tiles on the map in a grid numbered row by
// row.
int indexX(int index) { return index % PlacementGrid::width; }
int indexY(int index) { return index / PlacementGrid::width; }

// Visits the footprint and, for the types that have one, the add-on slot; stops at the first
// tile for which `visit` answers false and then answers false itself.
template <class Visit>
bool allFootprintTiles(UnitType type, int x, int y, Visit&& visit)
{
    for (int ty = y; ty < y + type.tileHeight(); ++ty)
        for (int tx = x; tx < x + type.tileWidth(); ++tx)
            if (!visit(TilePosition(tx, ty)))
                return false;
    if (hasAddonSlot(type))
    {
        // The slot is 2x2, to the right of the footprint's two bottom rows. A 4x3 Factory at (10,
        // 20) has it at x 14 to 15, y 21 to 22.
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                if (!visit(TilePosition(x + type.tileWidth() + i, y + type.tileHeight() - 2 + j)))
                    return false;
    }
    return true;
}

// The grids first: they are plain reads, and most tiles a search tries fail on them.
bool isTileFree(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid, UnitType type, TilePosition tile)
{
    // The map test comes first, since the grids may be read only for tiles on the map.
    if (!isTileOnMap(tile.x, tile.y) || blockedGrid.at(tile.x, tile.y) || resourceGrid.at(tile.x, tile.y))
        return false;
    // Asks for the terrain alone; buildings are left to the blocked grid.
    if (!Broodwar->isBuildable(tile, false))
        return false;
    // A resource depot may stand on creep or off it. For other types creep must be there exactly
    // when the type needs it, so a Barracks is refused on creep.
    return type.isResourceDepot() || Broodwar->hasCreep(tile) == type.requiresCreep();
}

// The new building and every blocked tile it touches, directly or through other blocked tiles.
// Stops early once a non-cannon clump reaches the limit.
TileSet blockedBlob(const PlacementGrid& blockedGrid, UnitType type, int x, int y)
{
    TileSet blob;
    std::vector<int> queue;
    // Seeds the search with the new building, whose tiles are not blocked in the grid yet; the
    // add-on slot counts as part of it.
    allFootprintTiles(type, x, y, [&](TilePosition tile) {
        if (blob.insert(tileIndex(tile.x, tile.y)))
            queue.push_back(tileIndex(tile.x, tile.y));
        return true;
    });
    const bool limited = type != UnitTypes::Protoss_Photon_Cannon;
    // Goes by position rather than iterator, because the queue grows while it is walked.
    for (std::size_t next = 0; next < queue.size(); ++next)
    {
        // The clump is incomplete after this stop, so the caller must refuse it by its size before
        // it looks at any ring.
        if (limited && blob.size() >= kLargestBlob)
            break;
        const int tx = indexX(queue[next]), ty = indexY(queue[next]);
        for (int k = 0; k < 8; ++k)
        {
            const int nx = tx + kNeighbourX[k], ny = ty + kNeighbourY[k];
            // The insert stands last, so that free tiles do not enter the clump.
            if (isTileOnMap(nx, ny) && blockedGrid.at(nx, ny) && blob.insert(tileIndex(nx, ny)))
                queue.push_back(tileIndex(nx, ny));
        }
    }
    return blob;
}

// The tiles around the blob; false as soon as one lies off the map, since the ring must be walkable.
bool outerRing(const TileSet& blob, TileSet& ring)
{
    for (const int index : blob.all())
    {
        const int x = indexX(index), y = indexY(index);
        for (int k = 0; k < 8; ++k)
        {
            const int nx = x + kNeighbourX[k], ny = y + kNeighbourY[k];
            if (!isTileOnMap(nx, ny))
                return false;
            if (!blob.contains(tileIndex(nx, ny)))
                ring.insert(tileIndex(nx, ny));
        }
    }
    return true;
}

// Floods the ring from its first tile and compares counts: a clump that closes around a pocket
// leaves ring tiles inside which the flood does not reach. Steps may be diagonal, so parts meeting
// at a corner count as joined.
bool isRingConnected(const TileSet& ring)
{
    if (ring.empty())
        return true;
    TileSet reached;
    std::vector<int> queue{ring.all().front()};
    reached.insert(queue.front());
    for (std::size_t next = 0; next < queue.size(); ++next)
    {
        const int x = indexX(queue[next]), y = indexY(queue[next]);
        for (int k = 0; k < 8; ++k)
        {
            const int neighbour = tileIndex(x + kNeighbourX[k], y + kNeighbourY[k]);
            if (ring.contains(neighbour) && reached.insert(neighbour))
                queue.push_back(neighbour);
        }
    }
    return reached.size() == ring.size();
}

// A tile is 4x4 walk cells, and one matching cell is enough. Cells without an area are passed
// over, so a null `area` does not match them.
bool isAnyWalkCellInAreaOrControlled(const Terrain::Area* area, int x, int y)
{
    const auto& map = Terrain::Map::Instance();
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            const Terrain::Area* cellArea = map.GetArea(WalkPosition(4 * x + i, 4 * y + j));
            if (cellArea && (cellArea == area || baseState.controlledAreas.contains(cellArea)))
                return true;
        }
    }
    return false;
}
} // namespace

bool isFootprintFree(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid, UnitType type, int x, int y)
{
    return allFootprintTiles(type, x, y, [&](TilePosition tile) {
        return isTileFree(blockedGrid, resourceGrid, type, tile);
    });
}

// The footprint must lie on the map, as tile indices are meaningless beyond it; canBuildAt sees to
// that by testing the footprint first.
bool leavesWalkableRing(const PlacementGrid& blockedGrid, UnitType type, int x, int y)
{
    const TileSet blob = blockedBlob(blockedGrid, type, x, y);
    if (type != UnitTypes::Protoss_Photon_Cannon && blob.size() >= kLargestBlob)
        return false;
    TileSet ring;
    // outerRing fills the ring that isRingConnected reads, so the order matters.
    if (!outerRing(blob, ring) || !isRingConnected(ring))
        return false;
    // The clump took in every blocked tile it touches, so no ring tile is blocked and only the
    // terrain is left to test.
    return std::ranges::all_of(ring.all(), [](int index) {
        return walkabilityGrid.isTerrainWalkable(indexX(index), indexY(index));
    });
}

bool canBuildAt(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid, UnitType type, bool checkRing,
                int x, int y)
{
    // The footprint test is far cheaper than growing a clump and spares it at most tiles that
    // fail.
    return isFootprintFree(blockedGrid, resourceGrid, type, x, y) &&
           (!checkRing || leavesWalkableRing(blockedGrid, type, x, y));
}

bool canPlaceWithMargin(UnitType type, const PlacementGrid& grid, int margin, int x, int y)
{
    // The add-on slot is not part of this test.
    const int w = type.tileWidth(), h = type.tileHeight();
    const int mapWidth = Broodwar->mapWidth(), mapHeight = Broodwar->mapHeight();
    // Tiles off the map hold nothing, so only the footprint's part on the map is read.
    for (int ty = std::max(y, 0); ty < std::min(y + h, mapHeight); ++ty)
    {
        for (int tx = std::max(x, 0); tx < std::min(x + w, mapWidth); ++tx)
        {
            if (grid.at(tx, ty))
                return false;
        }
    }
    // Without a margin a footprint reaching over the map's edge passes, provided its part on the
    // map is free.
    if (margin <= 0)
        return true;
    // A ring tile off the map is never walkable; the ring reaches the box's every edge.
    if (x - margin < 0 || y - margin < 0 || x + w + margin > mapWidth || y + h + margin > mapHeight)
        return false;
    for (int ty = y - margin; ty < y + h + margin; ++ty)
    {
        const bool besideOnly = ty >= y && ty < y + h;
        for (int tx = x - margin; tx < x + w + margin; ++tx)
        {
            // On rows level with the building, jumps over its own tiles. With x = 10, w = 3 and
            // margin 1, the columns read are 9 and 13. A margin of at least 1 keeps the column
            // jumped to within the loop's range.
            if (besideOnly && tx == x)
                tx = x + w;
            if (!walkabilityGrid.frameLayer.at(tx, ty))
                return false;
        }
    }
    return true;
}

// The counts are a snapshot: marks set in the grid later, or walkability that changes in a later
// frame, do not show, so a new object is needed then.
FitSums::FitSums(const PlacementGrid& grid)
    : width(Broodwar->mapWidth()), height(Broodwar->mapHeight()),
      blocked(width, height, [&](int x, int y) { return grid.at(x, y) != 0; }),
      unwalkable(width, height, [](int x, int y) { return !walkabilityGrid.frameLayer.at(x, y); })
{
}

bool FitSums::canPlaceWithMargin(UnitType type, int margin, int x, int y) const
{
    const int w = type.tileWidth(), h = type.tileHeight();
    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + w, width) - 1, y2 = std::min(y + h, height) - 1;
    // A footprint wholly off the map leaves x1 > x2 or y1 > y2; it holds nothing, and
    // TileCounts::in must not be asked about such a box.
    if (x1 <= x2 && y1 <= y2 && blocked.in(x1, y1, x2, y2) > 0)
        return false;
    if (margin <= 0)
        return true;
    // Past this test both boxes below lie on the map, as TileCounts::in requires. Equal counts
    // mean a walkable band: 5 unwalkable tiles in the large box and 5 in the footprint leave 0
    // between them.
    if (x - margin < 0 || y - margin < 0 || x + w + margin > width || y + h + margin > height)
        return false;
    // The band is the margin's box less the footprint.
    return unwalkable.in(x - margin, y - margin, x + w + margin - 1, y + h + margin - 1) ==
           unwalkable.in(x, y, x + w - 1, y + h - 1);
}

std::vector<TilePosition> ownPylonTiles()
{
    std::vector<TilePosition> tiles;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == UnitTypes::Protoss_Pylon)
            tiles.push_back(unit->getTilePosition());
    }
    for (const auto& [worker, record] : workerManager.workers)
    {
        // Each worker's record must hold an order, since it is read without a test.
        if (record.order->buildingType() == UnitTypes::Protoss_Pylon)
            tiles.push_back(record.order->buildingTile());
    }
    return tiles;
}

// Leaves out unfinished Pylons, which give no power yet.
std::vector<TilePosition> completedPylonTiles()
{
    std::vector<TilePosition> tiles;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == UnitTypes::Protoss_Pylon && unit->isCompleted())
            tiles.push_back(unit->getTilePosition());
    }
    return tiles;
}

bool isInAreaOrControlled(const Terrain::Area* area, int x, int y)
{
    if (!isTileOnMap(x, y))
        return false;
    const Terrain::Area* tileArea = Terrain::Map::Instance().GetArea(TilePosition(x, y));
    // A tile with an area of its own is judged by that alone; the walk cells decide just for tiles
    // without one.
    if (tileArea)
        return tileArea == area || baseState.controlledAreas.contains(tileArea);
    return isAnyWalkCellInAreaOrControlled(area, x, y);
}

LongestGroundDistance::LongestGroundDistance(const std::vector<const Terrain::Base*>& bases)
{
    for (const Terrain::Base* base : bases)
    {
        const Position centre = base->Center();
        // Walk cells are 8 pixels wide, hence the division. A base that fails the test keeps its
        // entry but is skipped by every later step.
        toBases.push_back({isPositionInsideMap(centre) && hasAreaAtWalk(centre.x / 8, centre.y / 8),
                           Terrain::PathLengths(Terrain::Map::Instance(), centre)});
        measured += toBases.back().measurable ? 1 : 0;
    }
    const auto& map = Terrain::Map::Instance();
    // Area ids start at 1, so one slot more than there are areas lets an id be the index.
    reachesAll.assign(map.Areas().size() + 1, 1);
    for (const Terrain::Area& area : map.Areas())
    {
        for (const ToBase& toBase : toBases)
        {
            // One measurable base out of reach clears the area's flag; bases that cannot be
            // measured have no say.
            if (toBase.measurable && !toBase.lengths.Reaches(&area))
                reachesAll[area.Id()] = 0;
        }
    }
}

int LongestGroundDistance::floor(Position position) const
{
    if (measured > 2)
        return 0;
    int longest = INT_MIN, shortest = INT_MAX;
    for (const ToBase& toBase : toBases)
    {
        if (!toBase.measurable)
            continue;
        const int floor = toBase.lengths.Floor(position);
        longest = std::max(longest, floor);
        shortest = std::min(shortest, floor);
    }
    // No base could be measured, which gives the same -1 as in `from`.
    if (longest == INT_MIN)
        return -1;
    // The area `from` measures from when the position has one of its own.
    const Terrain::Area* area = Terrain::Map::Instance().GetArea(WalkPosition(position.x / 8, position.y / 8));
    // `from` leaves out a base it cannot reach, so that base's floor must not set the bound. With
    // floors of 900 and 2000 and the second base out of reach, the length may be 1000: 2000 would
    // be wrong, while 900 still holds.
    return area && reachesAll[area->Id()] ? longest : shortest;
}

int LongestGroundDistance::from(Position position, int enough) const
{
    // groundDistance's own checks: from here no base can be measured.
    if (!isPositionInsideMap(position) || !hasAreaAtWalk(position.x / 8, position.y / 8))
        return -1;
    // Looked up once and handed to every base's measurement.
    const Terrain::Area* area = Terrain::Map::Instance().GetNearestArea(WalkPosition(position.x / 8, position.y / 8));
    int longest = -1;
    for (const ToBase& toBase : toBases)
    {
        const int length = toBase.measurable ? toBase.lengths.From(position, area, enough) : -1;
        longest = std::max(longest, length < 0 ? -1 : length);
        // A result of `enough` or more says that some base is that far away; a farther one may not
        // have been measured.
        if (longest >= enough)
            break;
    }
    return longest;
}
