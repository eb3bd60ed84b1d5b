#pragma once

#include <BWAPI.h>

#include "core/util/Geometry.h"
#include "core/util/UnitBoxes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TileObstacles;
class WalkCellBlocks;

// Where a ground unit could stand, for the cell searches around one unit: the same answer as
// canStandAt (walkable box, free of other units), with the map's walk cells read once per frame for
// all searches and the boxes of the units in the way near the centre read once per search.
class StandingCells
{
public:
    // `unit` is never in its own way; `type` is the box tested (the unit's own, or a Scarab's).
    StandingCells(BWAPI::Unit unit, BWAPI::UnitType type, BWAPI::Position centre, int reach);

    bool canStandAt(BWAPI::Position position);

    // For searches over a square of cells `cellSize` apart from `corner`, `side` cells each way: marks
    // once which cells the units in the way block, so that canStandOnCell tests each with one lookup.
    // Only the cells within `reachCells` of the middle cell on both axes are marked; the others are
    // tested one by one.
    void markCells(BWAPI::Position corner, int cellSize, int side, int reachCells = INT_MAX);
    // The same answer as canStandAt at the cell's point; markCells first.
    bool canStandOnCell(int column, int row)
    {
        if (flying)
            return true;
        if (!isWalkableCell(column, row))
            return false;
        if (!cachedColumns[std::size_t(column)] || !cachedRows[std::size_t(row)])
            return isFreeOfUnitsUncached(column, row);
        return !blockedCells[std::size_t(row) * cellSide + column];
    }
    bool isInsideMap(BWAPI::Position position) const
    {
        return position.x >= 0 && position.y >= 0 && position.x < mapPixelWidth && position.y < mapPixelHeight;
    }

private:
    BWAPI::Unit unit;
    BWAPI::UnitType type;
    bool flying;  // stands anywhere
    int dimensionLeft;
    int dimensionUp;
    int dimensionRight;
    int dimensionDown;
    int mapPixelWidth;
    int mapPixelHeight;
    WalkCellBlocks& walkCells;
    TileObstacles& tileObstacles;
    int tileLeft;  // build tile of the obstacle cache's corner
    int tileTop;
    int tileSide;  // tiles per cache row
    struct Span
    {
        int first = -1;  // -1: the tile's units are not read yet
        int count = 0;
    };
    std::vector<Span> obstacleSpans;  // per tile, its boxes in `obstacles`
    std::vector<UnitBox> obstacles;   // boxes of the units in the way, tile by tile
    BWAPI::Position cellCorner;
    int cellSize = 0;
    int cellSide = 0;
    std::vector<std::uint8_t> blockedCells;  // a unit in the way overlaps the box at the cell
    // Whether a cell column or row keeps the box within the cached tiles (otherwise the cell is tested
    // directly).
    std::vector<std::uint8_t> cachedColumns;
    std::vector<std::uint8_t> cachedRows;
    // The walk cells the cells' boxes span, one bit each, row by row from the corner walk cell.
    BWAPI::WalkPosition walkCorner;
    int walkWords = 0;  // 64-bit words per row
    std::vector<std::uint64_t> walkBits;
    // The walk cell columns of a cell's box: `mask` at bit `shift` of word `word` of a row, running
    // into the next word when `spills`.
    struct WalkColumns
    {
        int word;
        int shift;
        std::uint64_t mask;
        bool spills;
        bool onMap;
        bool read;  // in the marked band: its walk cells are in walkBits
    };
    // The walk cell rows of a cell's box, counted from the corner walk cell.
    struct WalkRows
    {
        int first;
        int last;
        bool onMap;
        bool read;
    };
    std::vector<WalkColumns> walkColumns;
    std::vector<WalkRows> walkRows;

    void readWalkCells(int first, int last);
    bool isWalkableCell(int column, int row)
    {
        const WalkColumns& columns = walkColumns[std::size_t(column)];
        const WalkRows& rows = walkRows[std::size_t(row)];
        if (!columns.onMap || !rows.onMap)
            return false;
        if (!columns.read || !rows.read)
            return isWalkableAt(cellCorner + BWAPI::Position(column * cellSize, row * cellSize));
        for (int y = rows.first; y <= rows.last; ++y)
        {
            const std::uint64_t* words = &walkBits[std::size_t(y) * walkWords + columns.word];
            std::uint64_t bits = words[0] >> columns.shift;
            if (columns.spills)
                bits |= words[1] << (64 - columns.shift);
            if ((bits & columns.mask) != columns.mask)
                return false;
        }
        return true;
    }
    bool isFreeOfUnitsUncached(int column, int row) const;

    bool isFreeOfUnits(BWAPI::Position position);
    bool isWalkableAt(BWAPI::Position position);
    bool isInCache(int left, int top, int right, int bottom) const
    {
        return left >= tileLeft && top >= tileTop && right < tileLeft + tileSide && bottom < tileTop + tileSide;
    }
    const Span& obstaclesOnTile(int x, int y);
};

// Breadth-first from the centre over a square of cells, `HalfCells` each way, neighbours in the order
// left, right, up, down. A cell is entered when it lies in the map, within `reach` (approximate
// distance) of the centre and the unit can stand there. `visit(point, value)` sees each entered cell
// in turn, the centre first with value 1, each step adding the cell size; it returns true to stop.
template <int CellSize, int HalfCells, class Visit>
void searchStandingCells(StandingCells& cells, BWAPI::Position centre, int reach, Visit visit)
{
    static constexpr int side = 2 * HalfCells + 1;
    // Cells are numbered row by row from the corner of the square grown by a ring of cells that are
    // never entered, so that neighbours need no bounds test.
    static constexpr int stride = side + 2;
    constexpr int blocked = -1;
    // The approximate distance of each cell from the centre; the ring lies beyond every reach.
    static const std::vector<int> distances = [] {
        std::vector<int> table(std::size_t(stride) * stride, INT_MAX);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                table[std::size_t(y + 1) * stride + x + 1] =
                    BWAPI::Position::approxDistance((x - HalfCells) * CellSize, (y - HalfCells) * CellSize);
        return table;
    }();

    std::vector<int> values(std::size_t(stride) * stride, 0);
    // The columns and rows off the map are never entered.
    const int mapWidth = BWAPI::Broodwar->mapWidth() * 32;
    const int mapHeight = BWAPI::Broodwar->mapHeight() * 32;
    for (int i = 0; i < side; ++i)
    {
        const int offset = (i - HalfCells) * CellSize;
        const int x = centre.x + offset;
        if (x < 0 || x >= mapWidth)
            for (int y = 1; y <= side; ++y)
                values[std::size_t(y) * stride + i + 1] = blocked;
        const int y = centre.y + offset;
        if (y < 0 || y >= mapHeight)
            std::fill_n(values.begin() + std::ptrdiff_t(i + 1) * stride + 1, side, blocked);
    }
    // Each cell is queued at most once, with its column and row in the square.
    struct Queued
    {
        int cell;
        int x;
        int y;
    };
    const auto queue = std::make_unique_for_overwrite<Queued[]>(std::size_t(side) * side);
    std::size_t tail = 0;
    // No cell beyond the reach on either axis is entered (nor, past that, marked).
    cells.markCells(centre - BWAPI::Position(HalfCells * CellSize, HalfCells * CellSize), CellSize, side,
                    reach / CellSize + 1);
    const int start = (HalfCells + 1) * stride + HalfCells + 1;
    values[std::size_t(start)] = 1;
    queue[tail++] = {start, HalfCells, HalfCells};
    for (std::size_t head = 0; head < tail; ++head)
    {
        const auto [cell, x, y] = queue[head];
        const int value = values[std::size_t(cell)];
        if (visit(centre + BWAPI::Position((x - HalfCells) * CellSize, (y - HalfCells) * CellSize), value))
            return;
        const auto tryEnter = [&](int next, int nx, int ny) {
            int& nextValue = values[std::size_t(next)];
            if (nextValue != 0)
                return;
            if (distances[std::size_t(next)] <= reach && cells.canStandOnCell(nx, ny))
            {
                nextValue = value + CellSize;
                queue[tail++] = {next, nx, ny};
            }
            else
                nextValue = blocked;
        };
        // Left, right, up, down.
        tryEnter(cell - 1, x - 1, y);
        tryEnter(cell + 1, x + 1, y);
        tryEnter(cell - stride, x, y - 1);
        tryEnter(cell + stride, x, y + 1);
    }
}

// For the searches above: which items (numbered as added) lie within their own reach, on both axes,
// of each cell of the square, so that a visited cell tests only those, in the order they were added.
// An item's reach is a band of columns and a band of rows, kept as one bit per item in each column and
// each row: a cell lists the items set in both its column and its row.
template <int CellSize, int HalfCells>
class CellBuckets
{
public:
    explicit CellBuckets(BWAPI::Position centre) : centre(centre) {}

    void add(int item, BWAPI::Position position, int reach)
    {
        const int left = std::max(-HalfCells, ceilDivide(position.x - reach - centre.x, CellSize));
        const int right = std::min(HalfCells, floorDivide(position.x + reach - centre.x, CellSize));
        const int top = std::max(-HalfCells, ceilDivide(position.y - reach - centre.y, CellSize));
        const int bottom = std::min(HalfCells, floorDivide(position.y + reach - centre.y, CellSize));
        const std::size_t slot = items.size();
        items.push_back(item);
        if (slot % 64 == 0)
        {
            columns.emplace_back();
            rows.emplace_back();
            unsettled.push_back(0);
        }
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        unsettled.back() |= bit;
        for (int x = left; x <= right; ++x)
            columns.back()[std::size_t(x + HalfCells)] |= bit;
        for (int y = top; y <= bottom; ++y)
            rows.back()[std::size_t(y + HalfCells)] |= bit;
    }

    // Calls visit(item) for the items listed at the cell of the point. When visit returns true the
    // item is settled: no cell lists it again.
    template <class Visit>
    void forEachAt(BWAPI::Position point, Visit visit)
    {
        const std::size_t column = std::size_t((point.x - centre.x) / CellSize + HalfCells);
        const std::size_t row = std::size_t((point.y - centre.y) / CellSize + HalfCells);
        for (std::size_t word = 0; word < unsettled.size(); ++word)
        {
            for (std::uint64_t bits = columns[word][column] & rows[word][row] & unsettled[word]; bits != 0;
                 bits &= bits - 1)
            {
                const int slot = std::countr_zero(bits);
                if constexpr (std::is_same_v<decltype(visit(0)), bool>)
                {
                    if (visit(items[word * 64 + std::size_t(slot)]))
                        unsettled[word] &= ~(std::uint64_t{1} << slot);
                }
                else
                    visit(items[word * 64 + std::size_t(slot)]);
            }
        }
    }

private:
    static constexpr int side = 2 * HalfCells + 1;
    using Bits = std::array<std::uint64_t, side>;  // per column or row: bit `slot % 64` of word `slot / 64`
    BWAPI::Position centre;
    std::vector<int> items;  // by slot, in the order added
    std::vector<Bits> columns;
    std::vector<Bits> rows;
    std::vector<std::uint64_t> unsettled;
};
