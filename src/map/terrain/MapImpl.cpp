#include "map/terrain/MapImpl.h"

#include "map/terrain/AltitudeSweep.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Terrain::detail
{
namespace
{
using BWAPI::TilePosition;
using BWAPI::WalkPosition;

// Neighbour orders of the floods and scans; the order decides ties, so it is fixed.
constexpr WalkPosition kNeighbours4[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
constexpr WalkPosition kNeighbours8[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// An obstacle group larger than this, wider or taller than this span, or this close to the map's
// edge is sea; a smaller one is a lake, which does not count as shore for the altitude.
constexpr int kLakeMaxCells = 300;
constexpr int kLakeMaxSpan = 32;
constexpr int kLakeEdgeMargin = 2;

// Provisional areas smaller or lower than these merge into their neighbour instead of forming a
// frontier with it.
constexpr int kAreaMinMiniTiles = 80;
constexpr int kAreaMinAltitude = 80;
constexpr double kAltitudeMergeRatio = 0.9;
// Regions with fewer mini-tiles get no area.
constexpr int kTinyRegionMaxMiniTiles = 64;

// A blocking candidate needs two doors each opening onto at least this many walk cells.
constexpr int kStaticBuildingDoorReach = 10;
constexpr int kMineralDoorReach = 400;

bool isMineralField(BWAPI::UnitType type)
{
    return type == BWAPI::UnitTypes::Resource_Mineral_Field || type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_2 ||
           type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_3;
}

bool isPitDoor(BWAPI::UnitType type)
{
    return type == BWAPI::UnitTypes::Special_Pit_Door || type == BWAPI::UnitTypes::Special_Right_Pit_Door;
}

// The nonzero area ids of a group of walk cells agree when the lowest of their low ranks and the
// highest of their high ranks tell so, with no branch to pass over the zeros: zero has the highest
// low rank and the lowest high rank. Ranks are signed, which the vector units compare directly.
using IdRank = std::int16_t;
constexpr IdRank kLowestRank = -32768, kHighestRank = 32767;
IdRank RankOf(std::uint16_t unsignedId) { return static_cast<IdRank>(unsignedId ^ 0x8000u); }
IdRank LowRank(areaId_t id) { return RankOf(static_cast<std::uint16_t>(id - 1)); }
IdRank HighRank(areaId_t id) { return RankOf(static_cast<std::uint16_t>(id)); }
// 0 when every id is zero, the common nonzero id when they agree, else -1.
areaId_t CommonAreaId(IdRank lowestRank, IdRank highestRank)
{
    const auto lowMinusOne = static_cast<std::uint16_t>(RankOf(static_cast<std::uint16_t>(lowestRank)));
    const auto high = static_cast<std::uint16_t>(RankOf(static_cast<std::uint16_t>(highestRank)));
    return static_cast<std::uint16_t>(lowMinusOne + 1) == high ? static_cast<areaId_t>(high) : areaId_t{-1};
}

// The area id of a tile from its walk cells, the first of four rows `width` apart: 0 when none is
// walkable, their common id when they agree, else -1.
areaId_t TileAreaId(const MiniTile* cells, int width)
{
    IdRank lowest = kHighestRank, highest = kLowestRank;
    for (int dy = 0; dy < 4; ++dy, cells += width)
        for (int dx = 0; dx < 4; ++dx)
        {
            lowest = std::min(lowest, LowRank(cells[dx].AreaId()));
            highest = std::max(highest, HighRank(cells[dx].AreaId()));
        }
    return CommonAreaId(lowest, highest);
}

// Cell indices filed by altitude in one pass over the map, with no count of each altitude first:
// each altitude fills blocks of one cache line, each full block leading to the next. Cells of
// equal altitude keep the order they were filed in.
class CellsByAltitude
{
public:
    CellsByAltitude(int altitudes, size_t cells)
        : ends_(static_cast<size_t>(altitudes)), nextBlock_(static_cast<size_t>(altitudes) + cells / kBlock),
          indices_(nextBlock_.size() * kBlock), freeBlock_(static_cast<unsigned>(altitudes))
    {
        // Altitude a starts in block a.
        for (size_t a = 0; a < ends_.size(); ++a) ends_[a] = static_cast<unsigned>(a) * kBlock;
    }

    // Files the cells of a row that have an altitude to grow at, the first at `firstIndex`.
    template <class Cell, class GrowthAltitude>
    void AddRow(const Cell* row, int count, int firstIndex, GrowthAltitude altitudeOf)
    {
        // Held locally: the compiler cannot tell that the indices written leave the members alone.
        unsigned* const ends = ends_.data();
        int* const indices = indices_.data();
        for (int x = 0; x < count; ++x)
        {
            const int altitude = altitudeOf(row[x]);
            if (altitude < 0) continue;
            unsigned end = ends[altitude];
            indices[end] = firstIndex + x;
            if (++end % kBlock == 0) end = NewBlockAfter(end / kBlock - 1);
            ends[altitude] = end;
        }
    }

    // All indices, highest altitude first.
    void HighestFirst(UnsetLargeVector<int>& out) const
    {
        out.resize(indices_.size());
        int* next = out.data();
        for (size_t a = ends_.size(); a-- > 0;)
        {
            const unsigned end = ends_[a];
            unsigned block = static_cast<unsigned>(a);
            for (; block != end / kBlock; block = nextBlock_[block]) next = std::copy_n(&indices_[block * kBlock], kBlock, next);
            next = std::copy_n(&indices_[block * kBlock], end % kBlock, next);
        }
        out.resize(static_cast<size_t>(next - out.data()));
    }

private:
    static constexpr unsigned kBlock = 16;

    // Returns the first index of the new block.
    unsigned NewBlockAfter(unsigned full)
    {
        nextBlock_[full] = freeBlock_;
        return freeBlock_++ * kBlock;
    }

    std::vector<unsigned> ends_; // by altitude: where its next index goes
    UnsetLargeVector<unsigned> nextBlock_;
    UnsetLargeVector<int> indices_;
    unsigned freeBlock_;
};

enum class NeutralKind { Mineral, Geyser, StaticBuilding, None };

NeutralKind kindOf(BWAPI::UnitType type)
{
    if (type.isBuilding())
    {
        if (isMineralField(type)) return NeutralKind::Mineral;
        if (type == BWAPI::UnitTypes::Resource_Vespene_Geyser) return NeutralKind::Geyser;
        return NeutralKind::StaticBuilding;
    }
    return isPitDoor(type) ? NeutralKind::StaticBuilding : NeutralKind::None;
}
}

MapImpl::MapImpl() : graph_(this) {}

MapImpl::~MapImpl()
{
    Clear();
}

Tile& MapImpl::TileRef(TilePosition p)
{
    return const_cast<Tile&>(GetTile(p));
}

MiniTile& MapImpl::MiniTileRef(WalkPosition p)
{
    return const_cast<MiniTile&>(GetMiniTile(p));
}

void MapImpl::Clear()
{
    ++revision_;
    automaticPathUpdate_ = false;
    frontier_.clear();
    startingLocations_.clear();
    // Records go before the tiles they sit on.
    staticBuildings_.Clear();
    geysers_.Clear();
    minerals_.Clear();
    baseStorage_.clear();
    baseCandidates_.clear();
    graph_.Clear();
    miniTiles_.clear();
    gameWalkable_.clear();
    tiles_.clear();
    size_ = TilePosition(0, 0);
    walkSize_ = WalkPosition(0, 0);
    center_ = BWAPI::Position(0, 0);
    maxAltitude_ = 0;
    baseCount_ = 0;
    areaPairTurns_.clear();
    tileMark_ = 0;
    tileSearchMarks_.Clear();
    miniTileSearchMarks_.Clear();
    searchMark_ = 0;
}

void MapImpl::Initialize(BWAPI::Game* game)
{
    Clear();
    size_ = TilePosition(game->mapWidth(), game->mapHeight());
    walkSize_ = WalkPosition(size_.x * 4, size_.y * 4);
    ReadWalkability(*game);
    const std::vector<char> walkableTiles = WalkableTiles();
    {
        // The finder's scoring grids are scratch: only the chosen bases outlive it, so the grids'
        // memory serves the allocations that follow instead of growing the heap.
        BaseLocationFinder finder;
        finder.findBaseLocations(*game, [&](TilePosition t) {
            return walkableTiles[static_cast<size_t>(t.y) * size_.x + t.x] != 0;
        });
        baseCandidates_ = finder.takeBaseCandidates();
    }

    tiles_.assign(static_cast<size_t>(size_.x) * size_.y, Tile());
    miniTiles_.assign(static_cast<size_t>(walkSize_.x) * walkSize_.y, MiniTile());
    center_ = BWAPI::Position(size_.x * 16, size_.y * 16);
    for (const TilePosition& start : game->getStartLocations()) startingLocations_.push_back(start);

    LoadTerrain(*game, walkableTiles);
    ClassifyUnwalkableRegions();
    CreateNeutrals(*game);
    ComputeAltitude();
    FindBlockingNeutrals();
    ComputeAreas();
    graph_.CreateChokePoints();
    graph_.ComputeChokePointDistances();
    graph_.CollectAreaContents();
    CreateBases();
}

// ---- Terrain -----------------------------------------------------------------------------------

void MapImpl::ReadWalkability(BWAPI::Game& game)
{
    // The game is asked once per walk cell; every later reader of the start asks the copy.
    // Held locally: the compiler cannot tell that the call into the game leaves the members alone.
    const int width = walkSize_.x, height = walkSize_.y;
    gameWalkable_.resize(static_cast<size_t>(width) * height);
    char* cell = gameWalkable_.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *cell++ = game.isWalkable(x, y);
}

std::vector<char> MapImpl::WalkableTiles() const
{
    // Each tile's four walk rows are folded into one, in wide steps, and then read four cells a tile.
    const int width = walkSize_.x;
    std::vector<char> tiles(static_cast<size_t>(size_.x) * size_.y);
    std::vector<char> folded(width);
    for (int ty = 0; ty < size_.y; ++ty)
    {
        const char* row = &gameWalkable_[static_cast<size_t>(4 * ty) * width];
        for (int x = 0; x < width; ++x) folded[x] = row[x] & row[x + width] & row[x + 2 * width] & row[x + 3 * width];
        char* tileRow = &tiles[static_cast<size_t>(ty) * size_.x];
        for (int tx = 0; tx < size_.x; ++tx)
        {
            const char* cells = &folded[4 * tx];
            tileRow[tx] = cells[0] & cells[1] & cells[2] & cells[3];
        }
    }
    return tiles;
}

void MapImpl::LoadTerrain(BWAPI::Game& game, const std::vector<char>& walkableTiles)
{
    // Obstacles grow by one walk cell in every direction, except on tiles that are buildable or
    // wholly walkable. A walk cell stays open when its whole 3 x 3 block is walkable: the rows
    // above and below are folded into one, so each cell is written once.
    const int width = walkSize_.x;
    // Per walk column, whether its tile in the current row is open.
    std::vector<char> openTile(width);
    // Shifted by one, with an open column past each edge of the map, which has no obstacle to grow.
    std::vector<char> openColumn(width + 2, 1);
    for (int ty = 0; ty < size_.y; ++ty)
    {
        for (int x = 0; x < size_.x; ++x)
        {
            Tile& tile = tiles_[static_cast<size_t>(ty) * size_.x + x];
            tile.buildable_ = game.isBuildable(x, ty, false);
            std::fill_n(&openTile[4 * x], 4, tile.buildable_ || walkableTiles[static_cast<size_t>(ty) * size_.x + x]);
            const int height = game.getGroundHeight(x, ty);
            tile.groundHeight_ = static_cast<std::uint8_t>(height / 2);
            tile.doodad_ = (height % 2) != 0;
        }
        // Held locally, and with bitwise operators, so the compiler runs the rows in wide steps.
        const char* const tileOpen = openTile.data();
        char* const column = openColumn.data();
        for (int y = 4 * ty; y < 4 * ty + 4; ++y)
        {
            const char* row = &gameWalkable_[static_cast<size_t>(y) * width];
            const char* above = y > 0 ? row - width : row;
            const char* below = y + 1 < walkSize_.y ? row + width : row;
            for (int x = 0; x < width; ++x) column[x + 1] = above[x] & row[x] & below[x];
            // An open cell waits for its altitude and area (-1 both); an obstacle is unwalkable (area 0)
            // and waits to be told sea or lake (altitude 1). As arithmetic, so the row runs in wide steps.
            MiniTile* cells = &miniTiles_[static_cast<size_t>(y) * width];
            for (int x = 0; x < width; ++x)
            {
                const int open = tileOpen[x] | (column[x] & column[x + 1] & column[x + 2]);
                cells[x].altitude_ = static_cast<altitude_t>(1 - 2 * open);
                cells[x].areaId_ = static_cast<areaId_t>(-open);
            }
        }
    }
}

namespace
{
// A row's stretch of obstacle cells, and the union-find link that joins it to its group.
struct ObstacleRun
{
    int y, begin, end;
    int parent;
};

int GroupOf(std::vector<ObstacleRun>& runs, int run)
{
    while (runs[run].parent != run)
    {
        runs[run].parent = runs[runs[run].parent].parent;
        run = runs[run].parent;
    }
    return run;
}

// Each row's runs of cells still to be told sea or lake, joined to the runs of the row above that
// they share a column with.
std::vector<ObstacleRun> FindObstacleRuns(const MiniTile* cells, int width, int height)
{
    std::vector<ObstacleRun> runs;
    auto unclassified = [](const MiniTile& cell) { return cell.Altitude() == 1; };
    int aboveBegin = 0;
    for (int y = 0; y < height; ++y)
    {
        const int rowBegin = static_cast<int>(runs.size());
        const MiniTile* const row = cells + static_cast<size_t>(y) * width;
        for (const MiniTile* first = std::find_if(row, row + width, unclassified); first != row + width;
             first = std::find_if(first, row + width, unclassified))
        {
            const MiniTile* const last = std::find_if_not(first, row + width, unclassified);
            const int run = static_cast<int>(runs.size());
            runs.push_back({y, static_cast<int>(first - row), static_cast<int>(last - row), run});
            first = last;
        }
        // Runs of both rows lie left to right: a run of the row above that ends before this one
        // begins touches none of the later ones either.
        int above = aboveBegin;
        for (int run = rowBegin; run < static_cast<int>(runs.size()); ++run)
        {
            while (above < rowBegin && runs[above].end <= runs[run].begin) ++above;
            for (int touching = above; touching < rowBegin && runs[touching].begin < runs[run].end; ++touching)
            {
                const int a = GroupOf(runs, touching), b = GroupOf(runs, run);
                runs[std::max(a, b)].parent = std::min(a, b);
            }
        }
        aboveBegin = rowBegin;
    }
    return runs;
}
}

void MapImpl::ClassifyUnwalkableRegions()
{
    // Obstacle groups are joined from runs along the rows, a few steps per run rather than a flood
    // step per cell. A group is a lake or sea by its size and extent alone, whatever the order its
    // cells are met in.
    const int width = walkSize_.x, height = walkSize_.y;
    std::vector<ObstacleRun> runs = FindObstacleRuns(miniTiles_.data(), width, height);
    struct Extent
    {
        int count = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    std::vector<Extent> extents(runs.size());
    for (int run = 0; run < static_cast<int>(runs.size()); ++run)
    {
        const ObstacleRun& r = runs[run];
        Extent& e = extents[GroupOf(runs, run)];
        if (e.count == 0)
        {
            e.minX = r.begin;
            e.maxX = r.end - 1;
            e.minY = e.maxY = r.y;
        }
        e.count += r.end - r.begin;
        e.minX = std::min(e.minX, r.begin);
        e.maxX = std::max(e.maxX, r.end - 1);
        e.minY = std::min(e.minY, r.y);
        e.maxY = std::max(e.maxY, r.y);
    }
    auto lake = [&](const Extent& e) {
        return e.count <= kLakeMaxCells && e.maxX - e.minX <= kLakeMaxSpan && e.maxY - e.minY <= kLakeMaxSpan &&
               e.minX >= kLakeEdgeMargin && e.minY >= kLakeEdgeMargin && e.maxX <= width - 1 - kLakeEdgeMargin &&
               e.maxY <= height - 1 - kLakeEdgeMargin;
    };
    // Sea is where the altitude starts (0); a lake waits for its altitude like open ground (-1).
    for (int run = 0; run < static_cast<int>(runs.size()); ++run)
    {
        const altitude_t altitude = lake(extents[GroupOf(runs, run)]) ? -1 : 0;
        MiniTile* const row = &miniTiles_[static_cast<size_t>(runs[run].y) * width];
        for (int x = runs[run].begin; x < runs[run].end; ++x) row[x].altitude_ = altitude;
    }
}

void MapImpl::ComputeAltitude()
{
    UnsetLargeVector<altitude_t> altitudes(miniTiles_.size());
    std::transform(miniTiles_.begin(), miniTiles_.end(), altitudes.begin(), [](const MiniTile& m) { return m.altitude_; });
    maxAltitude_ = AltitudeSweep(walkSize_.x, walkSize_.y, altitudes).Run();
    for (size_t i = 0; i < miniTiles_.size(); ++i) miniTiles_[i].altitude_ = altitudes[i];
}

void MapImpl::ComputeAreas()
{
    GrowthGrid grid = MakeGrowthGrid();
    std::vector<ProvisionalArea> areas(1);
    areas[0].valid = false;
    const std::vector<areaId_t> mergedInto = GrowProvisionalAreas(grid, areas);
    std::erase_if(frontier_, [](const FrontierEntry& e) { return e.first == e.second; });
    NumberAreas(areas, mergedInto, grid);
}

MapImpl::GrowthGrid MapImpl::MakeGrowthGrid() const
{
    GrowthGrid grid;
    grid.width = walkSize_.x + 2;
    grid.ids.resize(static_cast<size_t>(grid.width) * (walkSize_.y + 2));
    // The cells are read through locals: the compiler cannot tell that the filing leaves them alone.
    const MiniTile* const cells = miniTiles_.data();
    const int width = walkSize_.x, height = walkSize_.y;
    CellsByAltitude byAltitude(maxAltitude_ + 1, miniTiles_.size());
    areaId_t* const ids = grid.ids.data();
    // The border is unwalkable: zero.
    std::fill_n(ids, grid.width, areaId_t{0});
    std::fill_n(ids + static_cast<size_t>(height + 1) * grid.width, grid.width, areaId_t{0});
    for (int y = 0; y < height; ++y)
    {
        const MiniTile* const row = cells + static_cast<size_t>(y) * width;
        const int rowStart = (y + 1) * grid.width + 1;
        areaId_t* const rowIds = ids + rowStart;
        rowIds[-1] = 0;
        rowIds[width] = 0;
        for (int x = 0; x < width; ++x) rowIds[x] = row[x].areaId_;
        // The cells still without an area that have an altitude.
        byAltitude.AddRow(row, width, rowStart, [](const MiniTile& cell) { return cell.areaId_ == -1 ? cell.altitude_ : -1; });
    }
    byAltitude.HighestFirst(grid.order);
    return grid;
}

bool MapImpl::MergeProvisionalAreas(WalkPosition m, const ProvisionalArea& smaller, const ProvisionalArea& bigger) const
{
    const double altitude = GetMiniTile(m).Altitude();
    if (smaller.size < kAreaMinMiniTiles || smaller.highestAltitude < kAreaMinAltitude) return true;
    if (altitude / bigger.highestAltitude >= kAltitudeMergeRatio) return true;
    if (altitude / smaller.highestAltitude >= kAltitudeMergeRatio) return true;
    // Never split the ground right around a start location's depot.
    const BWAPI::Position tile(m.x / 4, m.y / 4);
    return std::any_of(startingLocations_.begin(), startingLocations_.end(), [&](const TilePosition& s) {
        return tile.getDistance(BWAPI::Position(s.x + 2, s.y + 1)) <= 3;
    });
}

areaId_t MapImpl::ChooseByTurn(areaId_t first, areaId_t second)
{
    const auto key = std::minmax(first, second);
    int& turn = areaPairTurns_[{key.first, key.second}];
    const areaId_t chosen = turn % 2 == 0 ? key.first : key.second;
    ++turn;
    return chosen;
}

namespace
{
// The area a provisional id ended in, following its merges; shortens the way for later lookups.
areaId_t CurrentArea(std::vector<areaId_t>& mergedInto, areaId_t id)
{
    if (mergedInto[id] == id) return id;
    areaId_t root = id;
    while (mergedInto[root] != root) root = mergedInto[root];
    while (mergedInto[id] != root)
    {
        const areaId_t next = mergedInto[id];
        mergedInto[id] = root;
        id = next;
    }
    return root;
}
}

std::vector<areaId_t> MapImpl::GrowProvisionalAreas(GrowthGrid& grid, std::vector<ProvisionalArea>& areas)
{
    // A merged area's walk cells keep its id, which leads to the area it went into, so no merge
    // visits the cells again; they take their final area's id once, as the areas are numbered.
    std::vector<areaId_t> mergedInto(1, 0);
    // Each neighbour as a step in the cell index. The grid is read through locals, which the
    // compiler would otherwise load again after every call in the loop.
    const int width = grid.width;
    auto step = [width](const WalkPosition& delta) { return delta.y * width + delta.x; };
    const int steps[] = {step(kNeighbours4[0]), step(kNeighbours4[1]), step(kNeighbours4[2]), step(kNeighbours4[3])};
    areaId_t* const ids = grid.ids.data();
    const int* const order = grid.order.data();
    const size_t count = grid.order.size();
    ProvisionalArea* areaData = areas.data();
    auto grow = [&](int index) {
        areaId_t* const cell = ids + index;
        // Most cells lie inside one area: every neighbour that holds an area holds the same one,
        // which has not merged (a merged area is no longer valid). Told without branches: as
        // unsigned, one less than an id that holds no area (zero or below) ranks above every area,
        // so the lowest rank is the lowest area.
        const int up = cell[steps[0]], left = cell[steps[1]], right = cell[steps[2]], down = cell[steps[3]];
        const int highest = std::max(std::max(up, left), std::max(right, down));
        const unsigned lowestRank = std::min(std::min(static_cast<unsigned>(up - 1), static_cast<unsigned>(left - 1)),
                                             std::min(static_cast<unsigned>(right - 1), static_cast<unsigned>(down - 1)));
        if (highest > 0 && static_cast<int>(lowestRank + 1) == highest)
        {
            ProvisionalArea& area = areaData[highest];
            if (area.valid)
            {
                ++area.size;
                *cell = static_cast<areaId_t>(highest);
                return;
            }
        }
        GrowContestedCell(grid, index, areas, mergedInto);
        areaData = areas.data(); // a new area may have moved them
    };
    // Cells come by altitude, all over the map: their rows are fetched a few cells ahead. The last
    // few cells have none ahead and run in a loop of their own, so no cell tests for that.
    constexpr size_t kPrefetchAhead = 16;
    const size_t prefetchEnd = count > kPrefetchAhead ? count - kPrefetchAhead : 0;
    size_t i = 0;
    for (; i < prefetchEnd; ++i)
    {
        const areaId_t* ahead = ids + order[i + kPrefetchAhead];
        __builtin_prefetch(ahead, 1);
        __builtin_prefetch(ahead - width);
        __builtin_prefetch(ahead + width);
        grow(order[i]);
    }
    for (; i < count; ++i) grow(order[i]);

    for (FrontierEntry& entry : frontier_)
    {
        entry.first = CurrentArea(mergedInto, entry.first);
        entry.second = CurrentArea(mergedInto, entry.second);
    }
    for (size_t id = 1; id < mergedInto.size(); ++id) CurrentArea(mergedInto, static_cast<areaId_t>(id));
    return mergedInto;
}

// Out of line, so the loop over every cell keeps its values in registers.
[[gnu::noinline]] void MapImpl::GrowContestedCell(GrowthGrid& grid, int index, std::vector<ProvisionalArea>& areas,
                                                          std::vector<areaId_t>& mergedInto)
{
    areaId_t first = 0;
    areaId_t second = 0;
    for (const WalkPosition& delta : kNeighbours4)
    {
        const areaId_t stored = grid.ids[static_cast<size_t>(index + delta.y * grid.width + delta.x)];
        // first is already an area after merges: the same id needs no lookup.
        if (stored <= 0 || stored == first) continue;
        const areaId_t id = CurrentArea(mergedInto, stored);
        if (first == 0) first = id;
        else if (id != first && (second == 0 || id < second)) second = id;
    }

    areaId_t& cell = grid.ids[static_cast<size_t>(index)];
    if (first == 0)
    {
        ProvisionalArea area;
        area.id = static_cast<areaId_t>(areas.size());
        area.top = grid.Position(index);
        area.highestAltitude = GetMiniTile(area.top).altitude_;
        area.size = 1;
        areas.push_back(area);
        mergedInto.push_back(area.id);
        cell = area.id;
        return;
    }
    if (second == 0)
    {
        ++areas[first].size;
        cell = first;
        return;
    }

    const WalkPosition m = grid.Position(index);
    ProvisionalArea* smaller = &areas[first];
    ProvisionalArea* bigger = &areas[second];
    if (smaller->size > bigger->size) std::swap(smaller, bigger);
    if (MergeProvisionalAreas(m, *smaller, *bigger))
    {
        ++bigger->size;
        cell = bigger->id;
        mergedInto[smaller->id] = bigger->id;
        bigger->size += smaller->size;
        smaller->valid = false;
        return;
    }
    const areaId_t chosen = ChooseByTurn(first, second);
    ++areas[chosen].size;
    cell = chosen;
    frontier_.push_back({first, second, m});
}

// The walk cells of a row of tiles, by column and then by tile: the lowest and highest ranks of
// their area ids and their lowest altitude.
struct MapImpl::TileRowCells
{
    struct Summary
    {
        explicit Summary(int count) : lowRanks(count), highRanks(count), lowest(count) {}

        std::vector<IdRank> lowRanks;
        std::vector<IdRank> highRanks;
        std::vector<altitude_t> lowest;
    };

    explicit TileRowCells(int walkWidth) : columns(walkWidth), tiles(walkWidth / 4) {}

    Summary columns;
    Summary tiles;
};

void MapImpl::NumberAreas(std::vector<ProvisionalArea>& areas, const std::vector<areaId_t>& mergedInto,
                          const GrowthGrid& grid)
{
    // A cell's provisional id leads straight to its valid area, so one pass renumbers them all.
    std::vector<areaId_t> finalId(areas.size(), 0);
    areaId_t newId = 1;
    areaId_t tinyId = -2;
    std::vector<std::pair<WalkPosition, int>> topsAndSizes;
    for (const ProvisionalArea& area : areas)
    {
        if (!area.valid) continue;
        if (area.size >= kTinyRegionMaxMiniTiles)
        {
            finalId[area.id] = newId;
            topsAndSizes.emplace_back(area.top, area.size);
            ++newId;
        }
        else
        {
            finalId[area.id] = tinyId;
            --tinyId;
        }
    }
    for (size_t id = 1; id < finalId.size(); ++id) finalId[id] = finalId[mergedInto[id]];
    // Row of tiles by row of tiles, while their walk cells are at hand.
    TileRowCells rowCells(walkSize_.x);
    for (int y = 0; y < size_.y; ++y)
    {
        for (int walkY = 4 * y; walkY < 4 * y + 4; ++walkY)
        {
            const areaId_t* ids = &grid.ids[static_cast<size_t>(walkY + 1) * grid.width + 1];
            MiniTile* cells = &miniTiles_[static_cast<size_t>(walkY) * walkSize_.x];
            for (int x = 0; x < walkSize_.x; ++x)
                if (ids[x] > 0) cells[x].areaId_ = finalId[ids[x]];
        }
        DescribeTileRow(y, rowCells);
    }
    // A frontier entry follows its area to its new id; one naming a tiny region keeps the old id.
    for (FrontierEntry& entry : frontier_)
    {
        if (finalId[entry.first] > 0) entry.first = finalId[entry.first];
        if (finalId[entry.second] > 0) entry.second = finalId[entry.second];
    }
    graph_.CreateAreas(topsAndSizes);
}

namespace
{
struct Lowest
{
    template <class T>
    T operator()(T a, T b) const { return std::min(a, b); }
};
struct Highest
{
    template <class T>
    T operator()(T a, T b) const { return std::max(a, b); }
};

// out[x] = the pick of value(cell) over the four rows of column x, the first row at `top`. Plain
// loops over plain numbers, which the compiler runs a vector at a time.
template <class T, class Value, class Pick>
void FoldColumns(const MiniTile* top, int width, T* out, Value value, Pick pick)
{
    const MiniTile *const row0 = top, *const row1 = top + width, *const row2 = top + 2 * width, *const row3 = top + 3 * width;
    for (int x = 0; x < width; ++x)
        out[x] = pick(pick(value(row0[x]), value(row1[x])), pick(value(row2[x]), value(row3[x])));
}

// out[x] = the pick of the four columns of tile x.
template <class T, class Pick>
void FoldTiles(const T* columns, int tiles, T* out, Pick pick)
{
    for (int x = 0; x < tiles; ++x)
        out[x] = pick(pick(columns[4 * x], columns[4 * x + 1]), pick(columns[4 * x + 2], columns[4 * x + 3]));
}
}

void MapImpl::DescribeTileRow(int y, TileRowCells& cells)
{
    // Each column of four walk cells first, then each tile from its four columns.
    const int width = walkSize_.x, tileCount = size_.x;
    const MiniTile* const top = &miniTiles_[static_cast<size_t>(4 * y) * width];
    TileRowCells::Summary& columns = cells.columns;
    FoldColumns(top, width, columns.lowRanks.data(), [](const MiniTile& m) { return LowRank(m.areaId_); }, Lowest());
    FoldColumns(top, width, columns.highRanks.data(), [](const MiniTile& m) { return HighRank(m.areaId_); }, Highest());
    FoldColumns(top, width, columns.lowest.data(), [](const MiniTile& m) { return m.altitude_; }, Lowest());
    TileRowCells::Summary& byTile = cells.tiles;
    FoldTiles(columns.lowRanks.data(), tileCount, byTile.lowRanks.data(), Lowest());
    FoldTiles(columns.highRanks.data(), tileCount, byTile.highRanks.data(), Highest());
    FoldTiles(columns.lowest.data(), tileCount, byTile.lowest.data(), Lowest());
    Tile* const tiles = &tiles_[static_cast<size_t>(y) * tileCount];
    for (int x = 0; x < tileCount; ++x)
    {
        tiles[x].areaId_ = CommonAreaId(byTile.lowRanks[x], byTile.highRanks[x]);
        tiles[x].minAltitude_ = byTile.lowest[x];
    }
}

void MapImpl::RelabelMiniTiles(areaId_t newId, WalkPosition start)
{
    const areaId_t old = GetMiniTile(start).areaId_;
    if (old == newId) return;
    MiniTileRef(start).areaId_ = newId;
    std::vector<WalkPosition> stack{start};
    while (!stack.empty())
    {
        const WalkPosition current = stack.back();
        stack.pop_back();
        for (const WalkPosition& delta : kNeighbours4)
        {
            const WalkPosition next = current + delta;
            if (!Valid(next) || GetMiniTile(next).areaId_ != old) continue;
            MiniTileRef(next).areaId_ = newId;
            stack.push_back(next);
        }
    }
    if (newId > 0)
        for (FrontierEntry& entry : frontier_)
        {
            if (entry.first == old) entry.first = newId;
            if (entry.second == old) entry.second = newId;
        }
}

void MapImpl::DeriveTileAreaId(TilePosition t)
{
    TileRef(t).areaId_ = TileAreaId(&miniTiles_[static_cast<size_t>(4 * t.y) * walkSize_.x + 4 * t.x], walkSize_.x);
}

// ---- Neutrals ----------------------------------------------------------------------------------

void MapImpl::CreateNeutrals(BWAPI::Game& game)
{
    // Static units out of sight answer only their initial state, so everything here reads that.
    const BWAPI::Unitset& units = game.getStaticNeutralUnits();
    size_t counts[3] = {0, 0, 0};
    for (BWAPI::Unit unit : units)
    {
        const NeutralKind kind = kindOf(unit->getInitialType());
        if (kind != NeutralKind::None) ++counts[static_cast<int>(kind)];
    }
    minerals_.Reset(counts[0]);
    geysers_.Reset(counts[1]);
    staticBuildings_.Reset(counts[2]);

    for (BWAPI::Unit unit : units)
        switch (kindOf(unit->getInitialType()))
        {
        case NeutralKind::Mineral: minerals_.Create(unit, *this); break;
        case NeutralKind::Geyser: geysers_.Create(unit, *this); break;
        case NeutralKind::StaticBuilding: staticBuildings_.Create(unit, *this); break;
        case NeutralKind::None: break;
        }
}

bool MapImpl::HasNeutral(WalkPosition w) const
{
    // On the map, so the tile is the position shifted.
    return tiles_[static_cast<size_t>(w.y >> 2) * size_.x + (w.x >> 2)].GetNeutral() != nullptr;
}

bool MapImpl::TouchesObstacle(WalkPosition w) const
{
    return std::any_of(std::begin(kNeighbours8), std::end(kNeighbours8), [&](const WalkPosition& d) {
        const WalkPosition n = w + d;
        return Valid(n) && (HasNeutral(n) || CellOnMap(n).Lake());
    });
}

// A cell a door's group spreads over: free ground along a neutral or a lake.
bool MapImpl::AlongObstacle(WalkPosition w) const
{
    return Valid(w) && CellOnMap(w).Walkable() && !HasNeutral(w) && TouchesObstacle(w);
}

// The mark of the group of cells along obstacles joined to w, which must lie along one. Marks
// above firstGroupMark name groups; a group is marked the first time one of its cells is asked
// for, and stays marked for every later candidate, as no other search runs in between.
int MapImpl::DoorGroup(WalkPosition w, int firstGroupMark) const
{
    auto markOf = [&](WalkPosition p) -> int& { return miniTileSearchMarks_[static_cast<size_t>(p.y) * walkSize_.x + p.x]; };
    if (markOf(w) > firstGroupMark) return markOf(w);
    const int mark = ++searchMark_;
    std::vector<WalkPosition> toVisit{w};
    markOf(w) = mark;
    while (!toVisit.empty())
    {
        const WalkPosition current = toVisit.back();
        toVisit.pop_back();
        for (const WalkPosition& delta : kNeighbours4)
        {
            const WalkPosition next = current + delta;
            if (!Valid(next) || markOf(next) == mark || !AlongObstacle(next)) continue;
            toVisit.push_back(next);
            markOf(next) = mark;
        }
    }
    return mark;
}

std::vector<WalkPosition> MapImpl::FindDoors(const Neutral& candidate, int firstGroupMark) const
{
    const TilePosition topLeft = candidate.TopLeft();
    const TilePosition size = candidate.Size();
    std::vector<WalkPosition> border;
    for (int i = 0; i <= 4 * size.y + 1; ++i)
        for (int j = 0; j <= 4 * size.x + 1; ++j)
        {
            if (i != 0 && i != 4 * size.y + 1 && j != 0 && j != 4 * size.x + 1) continue;
            const WalkPosition w(4 * topLeft.x - 1 + j, 4 * topLeft.y - 1 + i);
            if (!Valid(w) || !CellOnMap(w).Walkable() || HasNeutral(w)) continue;
            border.push_back(w);
        }

    // Each group of border cells joined along the obstacle's edge is one door, the last border
    // cell of its group. A door opens onto its own group, or onto the groups of its neighbours
    // when it does not lie along an obstacle itself.
    std::vector<int> reached;
    auto isReached = [&](int group) { return std::find(reached.begin(), reached.end(), group) != reached.end(); };
    std::vector<WalkPosition> doors;
    for (auto cell = border.rbegin(); cell != border.rend(); ++cell)
    {
        const int group = AlongObstacle(*cell) ? DoorGroup(*cell, firstGroupMark) : 0;
        if (group != 0 && isReached(group)) continue;
        doors.push_back(*cell);
        if (group != 0) reached.push_back(group);
        else
            for (const WalkPosition& delta : kNeighbours4)
                if (AlongObstacle(*cell + delta)) reached.push_back(DoorGroup(*cell + delta, firstGroupMark));
    }
    return doors;
}

bool MapImpl::IsTrueDoor(WalkPosition door, int limit) const
{
    // Visits are marked with a fresh counter value, so no search clears the marks.
    miniTileSearchMarks_.Resize(miniTiles_.size());
    const int mark = ++searchMark_;
    auto visit = [&](WalkPosition w) {
        int& m = miniTileSearchMarks_[static_cast<size_t>(w.y) * walkSize_.x + w.x];
        if (m == mark) return false;
        m = mark;
        return true;
    };
    std::vector<WalkPosition> toVisit{door};
    visit(door);
    int visited = 1;
    while (!toVisit.empty() && visited < limit)
    {
        const WalkPosition current = toVisit.back();
        toVisit.pop_back();
        for (const WalkPosition& delta : kNeighbours4)
        {
            const WalkPosition next = current + delta;
            if (!Valid(next) || miniTileSearchMarks_[static_cast<size_t>(next.y) * walkSize_.x + next.x] == mark) continue;
            if (!CellOnMap(next).Walkable() || HasNeutral(next)) continue;
            toVisit.push_back(next);
            visit(next);
            ++visited;
        }
    }
    return visited >= limit;
}

void MapImpl::FindBlockingNeutrals()
{
    std::vector<Neutral*> candidates;
    for (StaticBuilding* building : staticBuildings_.List()) candidates.push_back(building);
    for (Mineral* mineral : minerals_.List()) candidates.push_back(mineral);

    // Every candidate's doors first: the groups they open onto are marked once for all, which
    // the door searches below would overwrite.
    miniTileSearchMarks_.Resize(miniTiles_.size());
    const int firstGroupMark = searchMark_;
    std::vector<std::vector<WalkPosition>> doorsOf(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i]->NextStacked()) doorsOf[i] = FindDoors(*candidates[i], firstGroupMark);

    for (size_t i = 0; i < candidates.size(); ++i)
    {
        Neutral* candidate = candidates[i];
        const std::vector<WalkPosition>& doors = doorsOf[i];
        if (candidate->NextStacked() || doors.size() < 2) continue;

        const int limit = candidate->AsStaticBuilding() ? kStaticBuildingDoorReach : kMineralDoorReach;
        std::vector<WalkPosition> trueDoors;
        for (const WalkPosition& door : doors)
            if (IsTrueDoor(door, limit)) trueDoors.push_back(door);
        if (trueDoors.size() < 2) continue;

        const TilePosition topLeft = candidate->TopLeft();
        if (!Valid(topLeft)) continue;
        for (Neutral* n = GetTile(topLeft).GetNeutral(); n; n = n->NextStacked()) n->SetDoors(trueDoors);
        for (int dy = 0; dy < 4 * candidate->Size().y; ++dy)
            for (int dx = 0; dx < 4 * candidate->Size().x; ++dx)
            {
                const WalkPosition w(4 * topLeft.x + dx, 4 * topLeft.y + dy);
                if (Valid(w) && GetMiniTile(w).areaId_ != 0) MiniTileRef(w).areaId_ = kBlockingCP;
            }
    }
}

Mineral* MapImpl::GetMineral(BWAPI::Unit unit) const
{
    for (Mineral* mineral : minerals_.List())
        if (mineral->Unit() == unit) return mineral;
    return nullptr;
}

Geyser* MapImpl::GetGeyser(BWAPI::Unit unit) const
{
    for (Geyser* geyser : geysers_.List())
        if (geyser->Unit() == unit) return geyser;
    return nullptr;
}

void MapImpl::OnMineralDestroyed(BWAPI::Unit unit)
{
    if (Mineral* mineral = GetMineral(unit)) DestroyMineral(mineral);
}

void MapImpl::DestroyMineral(Mineral* mineral)
{
    ++revision_;
    for (Area& area : graph_.Areas())
    {
        area.RemoveMineral(mineral);
        for (Base& base : area.Bases()) base.RemoveMineral(mineral);
    }
    // Destruction always completes: a fault while reopening a passage must not leave the record.
    try
    {
        mineral->TakeOffTiles();
        if (mineral->Blocking()) OnBlockingNeutralDestroyed(*mineral);
    }
    catch (const std::exception&)
    {
    }
    minerals_.Destroy(mineral);
}

void MapImpl::OnStaticBuildingDestroyed(BWAPI::Unit unit)
{
    for (StaticBuilding* building : staticBuildings_.List())
        if (building->Unit() == unit)
        {
            ++revision_;
            try
            {
                building->TakeOffTiles();
                if (building->Blocking()) OnBlockingNeutralDestroyed(*building);
            }
            catch (const std::exception&)
            {
            }
            staticBuildings_.Destroy(building);
            return;
        }
}

void MapImpl::OnBlockingNeutralDestroyed(Neutral& neutral)
{
    const TilePosition topLeft = neutral.TopLeft();
    Neutral* stillThere = Valid(topLeft) ? GetTile(topLeft).GetNeutral() : nullptr;
    const std::vector<const Area*> doorAreas = neutral.DoorAreas();

    for (const Area* area : doorAreas)
        for (const ChokePoint* cp : area->ChokePoints())
        {
            if (cp->BlockingNeutral() != &neutral) continue;
            ChokePoint& chokePoint = graph_.Writable(cp);
            chokePoint.blockingNeutral_ = stillThere;
            if (!stillThere && automaticPathUpdate_) chokePoint.blocked_ = false;
        }
    // Another field of the stack still closes the passage.
    if (stillThere) return;

    if (!doorAreas.empty())
    {
        const areaId_t newId = doorAreas.front()->Id();
        const TilePosition size = neutral.Size();
        for (int dy = 0; dy < 4 * size.y; ++dy)
            for (int dx = 0; dx < 4 * size.x; ++dx)
            {
                const WalkPosition w(4 * topLeft.x + dx, 4 * topLeft.y + dy);
                if (Valid(w) && GetMiniTile(w).areaId_ != 0) MiniTileRef(w).areaId_ = newId;
            }
        std::vector<TilePosition> footprint;
        for (int dy = 0; dy < size.y; ++dy)
            for (int dx = 0; dx < size.x; ++dx)
            {
                const TilePosition t = topLeft + TilePosition(dx, dy);
                if (!Valid(t)) continue;
                graph_.MarkAreaDistancesStale(GetTile(t).AreaId());
                TileRef(t).areaId_ = 0;
                DeriveTileAreaId(t);
                footprint.push_back(t);
            }
        MarkAreaDistancesStaleAround(footprint);
    }
    if (automaticPathUpdate_) graph_.ComputeChokePointDistances();
}

// An area's distance searches walk its own tiles and the tiles shared by several areas: every area
// that touches the changed tiles, or a run of shared tiles leading to them, searches again.
void MapImpl::MarkAreaDistancesStaleAround(const std::vector<TilePosition>& changed)
{
    const int mark = NextTileMark();
    for (const TilePosition& t : changed) TileRef(t).mark_ = mark;
    std::vector<TilePosition> stack = changed;
    while (!stack.empty())
    {
        const TilePosition current = stack.back();
        stack.pop_back();
        graph_.MarkAreaDistancesStale(GetTile(current).AreaId());
        for (const WalkPosition& delta : kNeighbours8)
        {
            const TilePosition next = current + TilePosition(delta.x, delta.y);
            if (!Valid(next) || GetTile(next).mark_ == mark) continue;
            TileRef(next).mark_ = mark;
            graph_.MarkAreaDistancesStale(GetTile(next).AreaId());
            if (GetTile(next).AreaId() == -1) stack.push_back(next);
        }
    }
}

void MapImpl::BlockChokePoints(const std::vector<const ChokePoint*>& chokePoints)
{
    if (!automaticPathUpdate_) return;
    ++revision_;
    for (const ChokePoint* cp : chokePoints) graph_.Writable(cp).blocked_ = true;
    graph_.ComputeChokePointDistances();
}

// ---- Bases and queries -------------------------------------------------------------------------

void MapImpl::CreateBases()
{
    // One base at most per candidate: room for all of them, so no base ever moves.
    baseStorage_.reserve(baseCandidates_.size());
    baseCount_ = 0;
    for (Area& area : graph_.Areas())
    {
        area.CreateBases(*this, baseStorage_);
        baseCount_ += static_cast<int>(area.Bases().size());
    }
}

bool MapImpl::SnapBasesToStartLocations()
{
    ++revision_;
    bool all = true;
    for (const TilePosition& start : startingLocations_)
    {
        Base* found = nullptr;
        for (Area& area : graph_.Areas())
        {
            for (Base& base : area.Bases())
                if (std::max(std::abs(base.Location().x - start.x), std::abs(base.Location().y - start.y)) <= 3)
                {
                    found = &base;
                    break;
                }
            if (found) break;
        }
        if (found) found->SnapTo(start);
        else all = false;
    }
    return all;
}

const Area* MapImpl::GetArea(TilePosition tile) const
{
    if (!Valid(tile)) return nullptr;
    const areaId_t id = GetTile(tile).AreaId();
    return id > 0 ? graph_.GetArea(id) : nullptr;
}

const Area* MapImpl::GetArea(WalkPosition walk) const
{
    if (!Valid(walk)) return nullptr;
    const areaId_t id = GetMiniTile(walk).AreaId();
    return id > 0 ? graph_.GetArea(id) : nullptr;
}

const Area* MapImpl::GetNearestArea(TilePosition tile) const
{
    if (!Valid(tile)) return nullptr;
    const TilePosition nearest = SearchNearest(
        tile, [&](TilePosition t) { return GetTile(t).AreaId() > 0; }, [](TilePosition) { return true; });
    return GetArea(nearest);
}

const ChokePointPath& MapImpl::GetPath(const BWAPI::Position& a, const BWAPI::Position& b, int* length) const
{
    return graph_.GetPath(a, b, length);
}
}
