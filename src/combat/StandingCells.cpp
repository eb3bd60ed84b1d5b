#include "combat/StandingCells.h"

#include "core/UnitInfo.h"
#include "core/util/PagedGrid.h"
#include "map/UnitGrid.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

using namespace BWAPI;

namespace
{
constexpr int kBoxMargin = 64;  // beyond the reach, for the boxes of the outermost cells
constexpr int kBlockSide = 8;   // walk cells per block side: a block is one 64-bit word
}

// The map's walk cells as 8 x 8 blocks of bits (bit 8 * row + column set when walkable), each block
// read from the game when a search first touches it: walk cells never change in a game, so the
// searches of every unit in every frame share the reads, and a box test is a mask per block instead
// of a read per cell.
class WalkCellBlocks
{
public:
    // The blocks of the game being played, forgotten when the game or the map changes.
    static WalkCellBlocks& current()
    {
        static WalkCellBlocks blocks;
        blocks.refresh();
        return blocks;
    }

    // The walk cells of a block, row by row (bit 8 * row + column).
    std::uint64_t blockBits(int blockX, int blockY) { return block(blockX, blockY); }

    // Every walk cell of the rectangle (bounds included) lies on the map and is walkable.
    bool isWalkable(int left, int top, int right, int bottom)
    {
        if (left < 0 || top < 0 || right >= width || bottom >= height)
            return false;
        for (int blockY = top / kBlockSide; blockY <= bottom / kBlockSide; ++blockY)
            for (int blockX = left / kBlockSide; blockX <= right / kBlockSide; ++blockX)
            {
                const int originX = blockX * kBlockSide;
                const int originY = blockY * kBlockSide;
                const int firstColumn = std::max(left, originX) - originX;
                const int lastColumn = std::min(right, originX + kBlockSide - 1) - originX;
                const int firstRow = std::max(top, originY) - originY;
                const int lastRow = std::min(bottom, originY + kBlockSide - 1) - originY;
                const std::uint64_t rowMask = ((std::uint64_t{2} << (lastColumn - firstColumn)) - 1) << firstColumn;
                const std::uint64_t rows = (kEveryRow >> (8 * (kBlockSide - 1 - (lastRow - firstRow)))) << (8 * firstRow);
                const std::uint64_t mask = rowMask * rows;
                if ((block(blockX, blockY) & mask) != mask)
                    return false;
            }
        return true;
    }

private:
    static constexpr std::uint64_t kEveryRow = 0x0101010101010101;

    struct Block
    {
        std::uint64_t bits = 0;
        unsigned stamp = 0;  // the generation the block was read in
    };

    const Game* game = nullptr;
    std::string mapHash;
    int width = 0;  // walk cells
    int height = 0;
    unsigned generation = 0;
    PagedGrid<Block> blocks;

    void refresh()
    {
        const int widthNow = Broodwar->mapWidth() * 4;
        const int heightNow = Broodwar->mapHeight() * 4;
        std::string hashNow = Broodwar->mapHash();
        if (game == Broodwar && width == widthNow && height == heightNow && mapHash == hashNow)
            return;
        game = Broodwar;
        mapHash = std::move(hashNow);
        width = widthNow;
        height = heightNow;
        blocks.resize((width + kBlockSide - 1) / kBlockSide, (height + kBlockSide - 1) / kBlockSide);
        ++generation;
    }

    std::uint64_t block(int blockX, int blockY)
    {
        Block& entry = blocks.at(blockX, blockY);
        if (entry.stamp != generation)
        {
            std::uint64_t read = 0;
            for (int row = 0; row < kBlockSide; ++row)
                for (int column = 0; column < kBlockSide; ++column)
                {
                    const int x = blockX * kBlockSide + column;
                    const int y = blockY * kBlockSide + row;
                    if (x < width && y < height && Broodwar->isWalkable(x, y))
                        read |= std::uint64_t{1} << (kBlockSide * row + column);
                }
            entry.bits = read;
            entry.stamp = generation;
        }
        return entry.bits;
    }
};

// The boxes of the units on each map tile that stand in the way of others (all but our gatherers,
// which step aside), read from UnitGrid when a search first touches the tile: the searches of a frame
// share the reads, each leaving out its own unit. Forgotten when the frame, the game or the grid
// changes.
class TileObstacles
{
public:
    struct Obstacle
    {
        Unit unit;
        UnitBox box;
    };

    static TileObstacles& current()
    {
        static TileObstacles tiles;
        tiles.refresh();
        return tiles;
    }

    // The obstacles of a tile on the map.
    std::pair<const Obstacle*, const Obstacle*> at(int x, int y)
    {
        Span& span = spans.at(x, y);
        if (span.stamp != generation)
        {
            span.stamp = generation;
            span.first = int(obstacles.size());
            for (const UnitInfo* record : UnitGrid::instance().unitsAt(x, y))
            {
                // In the way of every unit but its own, as isInTheWayOf tells.
                if (!record->unit || isInTheWayOf(nullptr, *record))
                    obstacles.push_back({record->unit, unitBox(record->type, record->position)});
            }
            span.count = int(obstacles.size()) - span.first;
        }
        const Obstacle* first = obstacles.data() + span.first;
        return {first, first + span.count};
    }

private:
    struct Span
    {
        int first = 0;
        int count = 0;
        unsigned stamp = 0;  // the generation the tile was read in
    };

    const Game* game = nullptr;
    int frame = -1;
    unsigned gridRevision = 0;
    int tilesWide = 0;
    int tilesHigh = 0;
    unsigned generation = 0;
    PagedGrid<Span> spans;
    std::vector<Obstacle> obstacles;

    void refresh()
    {
        const int frameNow = Broodwar->getFrameCount();
        const unsigned revisionNow = UnitGrid::instance().revision;
        const int wideNow = Broodwar->mapWidth();
        const int highNow = Broodwar->mapHeight();
        if (game == Broodwar && frame == frameNow && gridRevision == revisionNow && tilesWide == wideNow &&
            tilesHigh == highNow)
            return;
        game = Broodwar;
        frame = frameNow;
        gridRevision = revisionNow;
        tilesWide = wideNow;
        tilesHigh = highNow;
        spans.resize(tilesWide, tilesHigh);
        obstacles.clear();
        // Zero marks no tile as read: the generation starts at one.
        if (++generation == 0)
        {
            spans.reset();
            generation = 1;
        }
    }
};

StandingCells::StandingCells(Unit unit, UnitType type, Position centre, int reach)
    : unit(unit), type(type), flying(type.isFlyer() || (type == unit->getType() && unit->isLifted())),
      dimensionLeft(type.dimensionLeft()), dimensionUp(type.dimensionUp()),
      dimensionRight(type.dimensionRight()), dimensionDown(type.dimensionDown()),
      mapPixelWidth(Broodwar->mapWidth() * 32), mapPixelHeight(Broodwar->mapHeight() * 32),
      walkCells(WalkCellBlocks::current()), tileObstacles(TileObstacles::current()), tileLeft(std::max(0, (centre.x - reach - kBoxMargin) / 32)), tileTop(std::max(0, (centre.y - reach - kBoxMargin) / 32)),
      tileSide(2 * (reach + kBoxMargin) / 32 + 2), obstacleSpans(std::size_t(tileSide) * tileSide)
{
}

bool StandingCells::canStandAt(Position position)
{
    if (flying)
        return true;
    return isWalkableAt(position) && isFreeOfUnits(position);
}

bool StandingCells::isWalkableAt(Position position)
{
    return walkCells.isWalkable((position.x - dimensionLeft) / 8, (position.y - dimensionUp) / 8,
                                (position.x + dimensionRight) / 8, (position.y + dimensionDown) / 8);
}

void StandingCells::markCells(Position corner, int size, int side, int reachCells)
{
    cellCorner = corner;
    cellSize = size;
    cellSide = side;
    if (flying)
        return;
    // The marked band of columns and rows around the middle one.
    const int band = std::min(reachCells, side);
    const int first = std::max(0, (side - 1) / 2 - band);
    const int last = std::min(side - 1, side / 2 + band);
    // A column keeps the box within the cache when the tiles its box spans (clipped to the map, as
    // isFreeOfUnits reads them) are all cached.
    cachedColumns.assign(std::size_t(side), 0);
    cachedRows.assign(std::size_t(side), 0);
    for (int i = first; i <= last; ++i)
    {
        const int x = corner.x + i * size;
        const int y = corner.y + i * size;
        cachedColumns[std::size_t(i)] = std::max(0, (x - dimensionLeft) / 32) >= tileLeft &&
                                        std::min(mapPixelWidth / 32 - 1, (x + dimensionRight) / 32) < tileLeft + tileSide;
        cachedRows[std::size_t(i)] = std::max(0, (y - dimensionUp) / 32) >= tileTop &&
                                     std::min(mapPixelHeight / 32 - 1, (y + dimensionDown) / 32) < tileTop + tileSide;
    }
    readWalkCells(first, last);
    // The box at a point overlaps another box exactly when the point lies in the other box grown by
    // the box's own extents; every box on a cached tile the cells' boxes reach marks the cells in its
    // grown box (a box overlapping the box at a cell shares one of those tiles with it).
    blockedCells.assign(std::size_t(side) * side, 0);
    // Pixels to whole cells, rounded down; a shift for the usual power-of-two cell size.
    const int sizeShift = std::has_single_bit(unsigned(size)) ? std::countr_zero(unsigned(size)) : -1;
    const auto cellsDown = [size, sizeShift](int pixels) {
        return sizeShift >= 0 ? pixels >> sizeShift : floorDivide(pixels, size);
    };
    const int near = first * size;
    const int far = last * size;
    const int firstTileX = std::max({tileLeft, 0, floorDivide(corner.x + near - dimensionLeft, 32)});
    const int firstTileY = std::max({tileTop, 0, floorDivide(corner.y + near - dimensionUp, 32)});
    const int lastTileX = std::min({tileLeft + tileSide, mapPixelWidth / 32, (corner.x + far + dimensionRight) / 32 + 1}) - 1;
    const int lastTileY = std::min({tileTop + tileSide, mapPixelHeight / 32, (corner.y + far + dimensionDown) / 32 + 1}) - 1;
    for (int tileY = firstTileY; tileY <= lastTileY; ++tileY)
        for (int tileX = firstTileX; tileX <= lastTileX; ++tileX)
        {
            // Each tile is read once here: the frame's shared list serves, less the unit itself.
            const auto [firstObstacle, lastObstacle] = tileObstacles.at(tileX, tileY);
            for (auto obstacle = firstObstacle; obstacle != lastObstacle; ++obstacle)
            {
                const UnitBox& other = obstacle->box;
                // A box is listed on every tile it overlaps: it marks its cells from the first of
                // them read here.
                if (obstacle->unit == unit || tileX != std::max(firstTileX, other.left / 32) ||
                    tileY != std::max(firstTileY, other.top / 32))
                    continue;
                const int left = std::max(first, -cellsDown(corner.x - (other.left - dimensionRight)));
                const int right = std::min(last, cellsDown(other.right + dimensionLeft - corner.x));
                const int top = std::max(first, -cellsDown(corner.y - (other.top - dimensionDown)));
                const int bottom = std::min(last, cellsDown(other.bottom + dimensionUp - corner.y));
                for (int row = top; row <= bottom; ++row)
                    for (int column = left; column <= right; ++column)
                        blockedCells[std::size_t(row) * side + column] = 1;
            }
        }
}

// Only the band the search enters is read: the cells beyond it are tested one by one.
void StandingCells::readWalkCells(int first, int last)
{
    // The same walk cells, clipped the same way, as isWalkableAt reads for each cell's box.
    const int walkWidth = mapPixelWidth / 8;
    const int walkHeight = mapPixelHeight / 8;
    const auto columnsAt = [&](int i) {
        const int x = cellCorner.x + i * cellSize;
        return std::pair((x - dimensionLeft) / 8, (x + dimensionRight) / 8);
    };
    const auto rowsAt = [&](int i) {
        const int y = cellCorner.y + i * cellSize;
        return std::pair((y - dimensionUp) / 8, (y + dimensionDown) / 8);
    };
    const int left = std::max(0, columnsAt(first).first);
    const int top = std::max(0, rowsAt(first).first);
    const int right = std::min(walkWidth - 1, columnsAt(last).second);
    const int bottom = std::min(walkHeight - 1, rowsAt(last).second);
    walkCorner = WalkPosition(left, top);
    walkColumns.resize(std::size_t(cellSide));
    walkRows.resize(std::size_t(cellSide));
    for (int i = 0; i < cellSide; ++i)
    {
        const bool read = first <= i && i <= last;
        const auto [firstColumn, lastColumn] = columnsAt(i);
        const int offset = firstColumn - left;
        const int shift = ((offset % 64) + 64) % 64;
        walkColumns[std::size_t(i)] = {floorDivide(offset, 64), shift, (std::uint64_t{2} << (lastColumn - firstColumn)) - 1,
                                       shift + (lastColumn - firstColumn) >= 64, firstColumn >= 0 && lastColumn < walkWidth,
                                       read};
        const auto [firstRow, lastRow] = rowsAt(i);
        walkRows[std::size_t(i)] = {firstRow - top, lastRow - top, firstRow >= 0 && lastRow < walkHeight, read};
    }
    walkWords = right >= left ? (right - left) / 64 + 1 : 0;
    walkBits.assign(std::size_t(std::max(0, bottom - top + 1)) * walkWords, 0);
    if (bottom < top || right < left)
        return;
    // Block by block, each block read once for its rows.
    for (int blockY = top / kBlockSide; blockY <= bottom / kBlockSide; ++blockY)
    {
        const int firstRow = std::max(top, blockY * kBlockSide);
        const int lastRow = std::min(bottom, blockY * kBlockSide + kBlockSide - 1);
        for (int blockX = left / kBlockSide; blockX <= right / kBlockSide; ++blockX)
        {
            const std::uint64_t bits = walkCells.blockBits(blockX, blockY);
            int offset = blockX * kBlockSide - left;
            const int dropped = offset < 0 ? -offset : 0;
            offset = std::max(offset, 0);
            const int word = offset / 64;
            const int shift = offset % 64;
            const bool spills = shift > 64 - kBlockSide && word + 1 < walkWords;
            for (int y = firstRow; y <= lastRow; ++y)
            {
                const std::uint64_t row = std::uint64_t(std::uint8_t(bits >> (8 * (y % kBlockSide)))) >> dropped;
                std::uint64_t* words = &walkBits[std::size_t(y - top) * walkWords];
                words[word] |= row << shift;
                if (spills)
                    words[word + 1] |= row >> (64 - shift);
            }
        }
    }
}

bool StandingCells::isFreeOfUnitsUncached(int column, int row) const
{
    return ::isFreeOfUnits(unit, 0, type, cellCorner + Position(column * cellSize, row * cellSize));
}

// The same test as the free function over the same tiles of UnitGrid, with each tile's boxes kept.
bool StandingCells::isFreeOfUnits(Position position)
{
    const UnitBox box{position.x - dimensionLeft, position.y - dimensionUp, position.x + dimensionRight,
                      position.y + dimensionDown};
    const int left = std::max(0, box.left / 32);
    const int top = std::max(0, box.top / 32);
    const int right = std::min(mapPixelWidth / 32 - 1, box.right / 32);
    const int bottom = std::min(mapPixelHeight / 32 - 1, box.bottom / 32);
    if (!isInCache(left, top, right, bottom))
        return ::isFreeOfUnits(unit, 0, type, position);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const Span& span = obstaclesOnTile(x, y);
            for (int i = span.first; i < span.first + span.count; ++i)
            {
                if (overlaps(box, obstacles[std::size_t(i)]))
                    return false;
            }
        }
    return true;
}

const StandingCells::Span& StandingCells::obstaclesOnTile(int x, int y)
{
    Span& span = obstacleSpans[std::size_t(y - tileTop) * tileSide + (x - tileLeft)];
    if (span.first >= 0)
        return span;
    span.first = int(obstacles.size());
    const auto [first, last] = tileObstacles.at(x, y);
    for (auto other = first; other != last; ++other)
    {
        if (other->unit != unit)
            obstacles.push_back(other->box);
    }
    span.count = int(obstacles.size()) - span.first;
    return span;
}
