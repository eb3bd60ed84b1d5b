#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <BWAPI.h>

#include "economy/TileBox.h"
#include "economy/walls/WallGraph.h"
#include "map/terrain/LargePages.h"

namespace Terrain
{
class Area;
class Base;
class ChokePoint;
}
struct UnitInfo;

// The box spanning the build tiles of a chokepoint's two ends.
TileBox chokepointEndsBox(const Terrain::ChokePoint* chokepoint);

// Four tiles' bytes, in memory order, as one word.
constexpr std::uint32_t tileBytes(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{a, b, c, d});
}

// Which build tiles a wall building may cover: 1 yes, 0 no. Searches mark the buildings they try
// and unmark them again, so one grid serves a whole search.
class WallPlacementGrid
{
public:
    static constexpr int kSize = 256;

    // All zeros, over the current map.
    WallPlacementGrid();
    // The same, with buildable terrain read only within the box: a search that opens no tile
    // outside it never asks about the rest.
    explicit WallPlacementGrid(const TileBox& readBox);

    bool isOnMap(BWAPI::TilePosition tile) const
    {
        return tile.x >= 0 && tile.y >= 0 && tile.x < width && tile.y < height;
    }
    std::uint8_t at(BWAPI::TilePosition tile) const { return isOnMap(tile) ? cells[tile.y * kSize + tile.x] : 0; }
    void set(BWAPI::TilePosition tile, std::uint8_t value)
    {
        if (isOnMap(tile))
            cells[tile.y * kSize + tile.x] = value;
    }
    // Sets the footprint's tiles that lie on the map.
    void fill(BWAPI::TilePosition tile, int tileWidth, int tileHeight, std::uint8_t value)
    {
        const int x1 = std::max(tile.x, 0);
        const int count = std::min(tile.x + tileWidth, width) - x1;
        if (count <= 0)
            return;
        const int rowEnd = std::min(tile.y + tileHeight, height);
        if (count > kWordTiles)
        {
            for (int y = std::max(tile.y, 0); y < rowEnd; ++y)
                std::fill_n(cells.begin() + y * kSize + x1, count, value);
            return;
        }
        const std::uint32_t mask = kFirstTiles[count];
        const std::uint32_t pattern = kOnes * value & mask;
        for (int y = std::max(tile.y, 0); y < rowEnd; ++y)
        {
            const int i = y * kSize + x1;
            const std::uint32_t row = (wordAt(cells, i) & ~mask) | pattern;
            std::memcpy(cells.data() + i, &row, sizeof row);
        }
    }
    // Buildable terrain, read from the game once.
    bool isBuildable(BWAPI::TilePosition tile) const { return isOnMap(tile) && buildable[tile.y * kSize + tile.x]; }
    // Whether every tile of the footprint is buildable and marked 1. The searches ask this millions
    // of times: the bounds are checked once, for the footprint's corners, and each row of a
    // footprint is read as one word.
    bool isOpen(BWAPI::TilePosition tile, int tileWidth, int tileHeight) const
    {
        if (tileWidth <= 0 || tileHeight <= 0)
            return true;
        if (!isOnMap(tile) || !isOnMap(BWAPI::TilePosition(tile.x + tileWidth - 1, tile.y + tileHeight - 1)))
            return false;
        if (tileWidth > kWordTiles)
        {
            for (int y = tile.y; y < tile.y + tileHeight; ++y)
                for (int i = y * kSize + tile.x; i < y * kSize + tile.x + tileWidth; ++i)
                    if (!buildable[i] || cells[i] != 1)
                        return false;
            return true;
        }
        const std::uint32_t mask = kFirstTiles[tileWidth];
        const std::uint32_t open = kOnes & mask;
        for (int y = tile.y; y < tile.y + tileHeight; ++y)
        {
            const int i = y * kSize + tile.x;
            if ((wordAt(cells, i) & mask) != open || (wordAt(buildable, i) & mask) != open)
                return false;
        }
        return true;
    }

private:
    // A row's tiles are read and written four at a time, as one word; no building is wider. The
    // arrays run three bytes past the last tile, so that a word may start at any tile.
    static constexpr int kWordTiles = 4;
    using Tiles = std::array<std::uint8_t, kSize * kSize + kWordTiles - 1>;
    // The word's first n tiles, by n.
    static constexpr std::uint32_t kFirstTiles[kWordTiles + 1] = {
        tileBytes(0, 0, 0, 0), tileBytes(0xFF, 0, 0, 0), tileBytes(0xFF, 0xFF, 0, 0),
        tileBytes(0xFF, 0xFF, 0xFF, 0), tileBytes(0xFF, 0xFF, 0xFF, 0xFF)};
    static constexpr std::uint32_t kOnes = tileBytes(1, 1, 1, 1);
    static std::uint32_t wordAt(const Tiles& tiles, int i)
    {
        std::uint32_t word;
        std::memcpy(&word, tiles.data() + i, sizeof word);
        return word;
    }

    int width = 0;
    int height = 0;
    Tiles cells{};
    Tiles buildable{};
};

WallPlacementGrid buildChokepointGrid(const Terrain::ChokePoint* chokepoint, const Terrain::Base* base);
WallPlacementGrid buildAreaGrid(const Terrain::Base* base, const TileBox& box);

bool canPlaceInGrid(const WallPlacementGrid& grid, BWAPI::UnitType type, BWAPI::TilePosition tile);
void markInGrid(BWAPI::UnitType type, BWAPI::TilePosition tile, WallPlacementGrid& grid, std::uint8_t value);

// Marks a building for as long as the guard lives.
class GridMark
{
public:
    GridMark(WallPlacementGrid& grid, BWAPI::UnitType type, BWAPI::TilePosition tile);
    ~GridMark();
    GridMark(const GridMark&) = delete;
    GridMark& operator=(const GridMark&) = delete;

private:
    WallPlacementGrid& grid;
    BWAPI::UnitType type;
    BWAPI::TilePosition tile;
};

// Each tile of the box where the type fits, marked while `visit(tile)` runs.
template <class Visit>
void forEachPlacement(WallPlacementGrid& grid, const TileBox& box, BWAPI::UnitType type, Visit visit)
{
    for (int y = box.y1; y <= box.y2 - (type.tileHeight() - 1); ++y)
        for (int x = box.x1; x <= box.x2 - (type.tileWidth() - 1); ++x)
        {
            const BWAPI::TilePosition tile(x, y);
            if (!canPlaceInGrid(grid, type, tile))
                continue;
            GridMark mark(grid, type, tile);
            visit(tile);
        }
}

// Each tile of the box where the first type fits, marked, with each tile that `next(first)` offers
// beside it, marked too, while `visit(first, second)` runs.
template <class Next, class Visit>
void forEachBuildingPair(WallPlacementGrid& grid, const TileBox& box, BWAPI::UnitType firstType,
                         BWAPI::UnitType secondType, Next next, Visit visit)
{
    forEachPlacement(grid, box, firstType, [&](BWAPI::TilePosition first) {
        for (const BWAPI::TilePosition second : next(first))
        {
            GridMark secondMark(grid, secondType, second);
            visit(first, second);
        }
    });
}

bool tileInAreas(const Terrain::Area* first, const Terrain::Area* second, BWAPI::TilePosition tile);
// Of these walk cells, in their order, the area's border cells. Testing a cell is the costly part:
// callers pass only the unwalkable cells they want.
std::vector<BWAPI::WalkPosition> borderWalkCells(const Terrain::Area* area,
                                                 const std::vector<BWAPI::WalkPosition>& cells);

// The border cells on either side of a chokepoint's opening, within the box.
std::pair<WallSide, WallSide> chokepointSides(const Terrain::ChokePoint* chokepoint, const TileBox& box);

std::vector<const UnitInfo*> neutralsNearBox(const TileBox& box);

// Whether a unit of the type can walk from the start to within a few pixels of the goal box
// without touching the obstacles or leaving the box, in steps of a few pixels.
bool isGroundPathOpen(BWAPI::UnitType unit, BWAPI::Position start, const UnitBox& goal,
                      const std::vector<UnitBox>& obstacles, const TileBox& box);

// The same ground path check asked again and again within one box, each time with other
// obstacles: whether the terrain and the obstacles standing in every check (`standing`) leave
// the unit room at a step is read once and kept.
class GroundPaths
{
public:
    GroundPaths(BWAPI::UnitType unit, const TileBox& box, const std::vector<UnitBox>& standing = {});

    // With the standing obstacles and these.
    bool isOpen(BWAPI::Position start, const UnitBox& goal, const std::vector<UnitBox>& obstacles);

private:
    UnitBox bodyAt(int column, int row) const;
    // The steps where the body meets a box: a block of columns by a block of rows, since the body's
    // pixels on one axis depend on its column or its row alone. Empty when first > last.
    struct StepBlock
    {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    StepBlock stepsMeeting(const UnitBox& box) const;
    // Sets each step of a per-step list where the body meets one of the boxes to the mark.
    template <class Steps>
    void markStepsMeeting(Steps& steps, const std::vector<UnitBox>& boxes, typename Steps::value_type mark) const;
    void readBodySpans();
    void readGoalGaps(const UnitBox& goal);
    void readClosedCells();
    bool isTerrainFree(int column, int row);
    std::uint8_t readTerrain(int column, int row);
    bool isFree(int column, int row, const std::vector<UnitBox>& obstacles, const UnitBox& around);

    UnitBox extent; // the unit's body around its position, read from its type once
    bool empty;
    int left, top, right, bottom;
    int columns, rows;
    std::vector<std::uint8_t> terrain; // per step, terrain and standing obstacles: 0 not read yet, 1 free, 2 closed
    // How many walk cells of the box off the map or not walkable lie above and left of each walk
    // cell corner, read from the game once: a body's cells are then counted in four reads.
    Terrain::detail::UnsetLargeVector<int> closedBefore;
    // Where a body lies on one axis, by column or by row: within the box, and its walk cells.
    struct BodySpan
    {
        bool inBox;
        int first, last;
    };
    std::vector<BodySpan> columnSpans, rowSpans;
    // The body's gap to the goal on one axis, by column or by row, and the goal they are for.
    std::vector<int> columnGaps, rowGaps;
    std::optional<UnitBox> gapsGoal;
    // Per step, during one check: 1 tried and closed, 2 reached, 3 not tried yet but met by an obstacle.
    std::vector<char> seen;
    // The steps to try, by their gap to the goal: buckets instead of a heap, since a closed way
    // tries every step it can reach and a heap's ordering then costs more than the steps. Each
    // bucket is a stack linked through the steps (-1 ends it), so pushing allocates nothing.
    std::vector<int> pendingTop;  // per bucket, its last step pushed
    // Per step, the step pushed before it into its bucket: written when the step is pushed, so
    // left unset until then.
    Terrain::detail::UnsetLargeVector<int> pendingNext;
    size_t nearestPending = 0;    // no bucket below it holds a step

    // The steps the last closed check reached from its start (`seen` of that check) and, of the
    // steps beside them, those that only its obstacles closed: a later check from a start among
    // them, with the same goal, whose obstacles close those steps too, can reach no other step.
    struct ClosedRegion
    {
        BWAPI::Position start;
        UnitBox goal{};
        std::vector<char> steps;
        std::vector<int> closedByObstacles;
    };
    std::optional<ClosedRegion> lastClosed;

    void pushStep(int column, int row);
    bool popStep(int& column, int& row);
    // The first free step around the start, -1 for none.
    int startStep(BWAPI::Position start, const std::vector<UnitBox>& obstacles, const UnitBox& around);
    bool staysInLastClosed(BWAPI::Position start, const UnitBox& goal, int step, const std::vector<UnitBox>& obstacles,
                           const UnitBox& around);
    // From the steps pushed, with the check's obstacles marked on `seen`.
    bool flood(std::vector<int>& closedByObstacles);
};

// Each tile where a building may stand beside one of the placed type, in search order.
template <class Visit>
void forEachAdjacentTile(BWAPI::UnitType placedType, BWAPI::TilePosition placedTile, Visit visit)
{
    const int x = placedTile.x, y = placedTile.y;
    const int w = placedType.tileWidth(), h = placedType.tileHeight();
    for (int c = x - 2; c <= x + w - 1; ++c)
    {
        visit(BWAPI::TilePosition(c, y - 2));
        visit(BWAPI::TilePosition(c, y + h));
    }
    for (int r = y - 2; r <= y + h; ++r)
    {
        visit(BWAPI::TilePosition(x - 3, r));
        visit(BWAPI::TilePosition(x + w, r));
    }
}

// Tiles where a building of the next type fits beside one of the placed type, in search order.
std::vector<BWAPI::TilePosition> adjacentPlacements(const WallPlacementGrid& grid, BWAPI::UnitType placedType,
                                                    BWAPI::UnitType nextType, BWAPI::TilePosition placedTile);

// The same, only the tiles `keep(tile)` accepts: asked before the grid, it spares the footprint
// tests of tiles a search would turn down anyway.
template <class Keep>
std::vector<BWAPI::TilePosition> adjacentPlacements(const WallPlacementGrid& grid, BWAPI::UnitType placedType,
                                                    BWAPI::UnitType nextType, BWAPI::TilePosition placedTile, Keep keep)
{
    const int nextWidth = nextType.tileWidth(), nextHeight = nextType.tileHeight();
    std::vector<BWAPI::TilePosition> candidates;
    forEachAdjacentTile(placedType, placedTile, [&](BWAPI::TilePosition tile) {
        if (!keep(tile) || !grid.isOpen(tile, nextWidth, nextHeight))
            return;
        // Searches ask this thousands of times: one allocation at most, none when nothing fits.
        if (candidates.empty())
            candidates.reserve(2 * (placedType.tileWidth() + 2) + 2 * (placedType.tileHeight() + 3));
        candidates.push_back(tile);
    });
    return candidates;
}

struct FacingChokepoints
{
    std::vector<const Terrain::ChokePoint*> enemyFacing;
    std::vector<const Terrain::ChokePoint*> ownFacing;
};

// Splits the open chokepoints of a wall area by whether the neighbour behind them leads to an
// enemy start base without crossing the avoided areas or our own.
FacingChokepoints enemyFacingChokepoints(const Terrain::Area* wallArea, const std::set<const Terrain::Area*>& avoided);
