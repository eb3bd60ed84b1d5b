#pragma once

#include <BWAPI.h>

#include "core/util/Geometry.h"
#include "core/util/UnitBoxes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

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
    void markCells(BWAPI::Position corner, int cellSize, int side);
    // The same answer as canStandAt at the cell's point; markCells first.
    bool canStandOnCell(int column, int row);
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
    std::vector<bool> blockedCells;  // a unit in the way overlaps the box at the cell
    // Whether a cell column or row keeps the box within the cached tiles (otherwise the cell is tested
    // directly).
    std::vector<bool> cachedColumns;
    std::vector<bool> cachedRows;
    // The walk cells the cells' boxes span, one bit each, row by row from the corner walk cell; the
    // walk cell columns and rows of each cell's box, and whether they all lie on the map.
    BWAPI::WalkPosition walkCorner;
    int walkWords = 0;  // 64-bit words per row
    std::vector<std::uint64_t> walkBits;
    struct WalkSpan
    {
        int first;
        int last;
        bool onMap;
    };
    std::vector<WalkSpan> walkColumns;
    std::vector<WalkSpan> walkRows;

    void readWalkCells();
    bool isWalkableCell(int column, int row) const;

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
    constexpr int side = 2 * HalfCells + 1;
    constexpr int blocked = -1;
    // Cells are numbered row by row from the square's corner; the columns and rows off the map are never entered.
    const auto firstInside = [](int centreCoordinate) {
        int index = 0;
        while (index < side && centreCoordinate + (index - HalfCells) * CellSize < 0)
            ++index;
        return index;
    };
    const auto lastInside = [](int centreCoordinate, int extent) {
        int index = side - 1;
        while (index >= 0 && centreCoordinate + (index - HalfCells) * CellSize >= extent)
            --index;
        return index;
    };
    const BWAPI::Position farCorner(BWAPI::Broodwar->mapWidth() * 32, BWAPI::Broodwar->mapHeight() * 32);
    const int minX = firstInside(centre.x);
    const int maxX = lastInside(centre.x, farCorner.x);
    const int minY = firstInside(centre.y);
    const int maxY = lastInside(centre.y, farCorner.y);

    std::vector<int> values(side * side, 0);
    std::vector<int> queue;
    queue.reserve(side * side);
    cells.markCells(centre - BWAPI::Position(HalfCells * CellSize, HalfCells * CellSize), CellSize, side);
    const int start = HalfCells * side + HalfCells;
    values[start] = 1;
    queue.push_back(start);
    for (std::size_t head = 0; head < queue.size(); ++head)
    {
        const int cell = queue[head];
        const int x = cell % side;
        const int y = cell / side;
        const int value = values[cell];
        if (visit(centre + BWAPI::Position((x - HalfCells) * CellSize, (y - HalfCells) * CellSize), value))
            return;
        // Left, right, up, down.
        const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : neighbours)
        {
            if (nx < minX || nx > maxX || ny < minY || ny > maxY)
                continue;
            const int next = ny * side + nx;
            if (values[next] != 0)
                continue;
            const BWAPI::Position offset((nx - HalfCells) * CellSize, (ny - HalfCells) * CellSize);
            if (BWAPI::Position::approxDistance(offset.x, offset.y) <= reach && cells.canStandOnCell(nx, ny))
            {
                values[next] = value + CellSize;
                queue.push_back(next);
            }
            else
                values[next] = blocked;
        }
    }
}

// For the searches above: which items (numbered as added) lie within their own reach, on both axes,
// of each cell of the square, so that a visited cell tests only those, in the order they were added.
template <int CellSize, int HalfCells>
class CellBuckets
{
public:
    explicit CellBuckets(BWAPI::Position centre) : centre(centre), heads(side * side, -1), tails(side * side, -1) {}

    void add(int item, BWAPI::Position position, int reach)
    {
        const int left = std::max(-HalfCells, ceilDivide(position.x - reach - centre.x, CellSize));
        const int right = std::min(HalfCells, floorDivide(position.x + reach - centre.x, CellSize));
        const int top = std::max(-HalfCells, ceilDivide(position.y - reach - centre.y, CellSize));
        const int bottom = std::min(HalfCells, floorDivide(position.y + reach - centre.y, CellSize));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
            {
                const int cell = (y + HalfCells) * side + x + HalfCells;
                const int entry = int(entries.size());
                entries.push_back({item, -1});
                if (tails[cell] < 0)
                    heads[cell] = entry;
                else
                    entries[std::size_t(tails[cell])].next = entry;
                tails[cell] = entry;
            }
    }

    // Calls visit(item) for the items listed at the cell of the point.
    template <class Visit>
    void forEachAt(BWAPI::Position point, Visit visit) const
    {
        const int cell = ((point.y - centre.y) / CellSize + HalfCells) * side + (point.x - centre.x) / CellSize + HalfCells;
        for (int entry = heads[cell]; entry >= 0; entry = entries[std::size_t(entry)].next)
            visit(entries[std::size_t(entry)].item);
    }

private:
    static constexpr int side = 2 * HalfCells + 1;
    struct Entry
    {
        int item;
        int next;
    };
    BWAPI::Position centre;
    std::vector<int> heads;
    std::vector<int> tails;
    std::vector<Entry> entries;
};
