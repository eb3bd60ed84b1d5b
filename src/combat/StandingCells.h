#pragma once

#include <BWAPI.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <vector>

// Where a ground unit could stand, for the cell searches around one unit: the same answer as
// canStandAt (walkable box, free of other units), with the map's walk cells near the centre read
// once per search instead of once per box.
class StandingCells
{
public:
    // `unit` is never in its own way; `type` is the box tested (the unit's own, or a Scarab's).
    StandingCells(BWAPI::Unit unit, BWAPI::UnitType type, BWAPI::Position centre, int reach);

    bool canStandAt(BWAPI::Position position);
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
    int left;  // walk cell of the cache's corner
    int top;
    int side;  // walk cells per cache row
    int mapWalkWidth;
    int mapWalkHeight;
    std::vector<unsigned char> walkable;  // 0 unknown, 1 walkable, 2 not

    bool isWalkableCell(int x, int y);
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
    std::vector<int> values(side * side, 0);
    const auto valueAt = [&](BWAPI::Position point) -> int& {
        return values[((point.y - centre.y) / CellSize + HalfCells) * side + (point.x - centre.x) / CellSize + HalfCells];
    };
    const auto inSquare = [&](BWAPI::Position point) {
        return std::abs(point.x - centre.x) <= HalfCells * CellSize && std::abs(point.y - centre.y) <= HalfCells * CellSize;
    };
    static constexpr std::array<BWAPI::Position, 4> steps = {BWAPI::Position(-CellSize, 0), BWAPI::Position(CellSize, 0),
                                                              BWAPI::Position(0, -CellSize), BWAPI::Position(0, CellSize)};

    std::deque<BWAPI::Position> queue{centre};
    valueAt(centre) = 1;
    while (!queue.empty())
    {
        const BWAPI::Position point = queue.front();
        queue.pop_front();
        const int value = valueAt(point);
        if (visit(point, value))
            return;
        for (const BWAPI::Position step : steps)
        {
            const BWAPI::Position next = point + step;
            if (!cells.isInsideMap(next) || !inSquare(next) || valueAt(next) != 0)
                continue;
            if (next.getApproxDistance(centre) <= reach && cells.canStandAt(next))
            {
                valueAt(next) = value + CellSize;
                queue.push_back(next);
            }
            else
                valueAt(next) = blocked;
        }
    }
}
