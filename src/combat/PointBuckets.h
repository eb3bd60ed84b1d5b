#pragma once

#include "core/util/Geometry.h"

#include <BWAPI.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Items numbered as added, bucketed by the map cell their point lies in, so that a search of a
// square visits only the cells it covers instead of every item. Points off the map fall into the
// nearest edge cell, and a search is clamped the same way, so none is ever missed.
class PointBuckets
{
public:
    // A grid of cells of the size over the pixel extent given (the map's).
    PointBuckets(int width, int height, int cellSize)
        : cellSize(cellSize), columns(std::max(1, ceilDivide(width, cellSize))),
          rows(std::max(1, ceilDivide(height, cellSize))), starts(std::size_t(columns * rows) + 1, 0)
    {
    }

    void add(BWAPI::Position point)
    {
        cellOfItem.push_back(cellOf(point));
        points.push_back(point);
    }

    // The items whose point lies within the half-side of the centre on both axes, in the order they
    // were added. The list is kept for the next search.
    const std::vector<int>& within(BWAPI::Position centre, int halfSide)
    {
        sortIfNeeded();
        found.clear();
        const int left = column(centre.x - halfSide);
        const int right = column(centre.x + halfSide);
        const int top = row(centre.y - halfSide);
        const int bottom = row(centre.y + halfSide);
        for (int y = top; y <= bottom; ++y)
        {
            const int first = starts[std::size_t(y * columns + left)];
            const int last = starts[std::size_t(y * columns + right + 1)];
            for (int k = first; k < last; ++k)
            {
                const int item = sorted[std::size_t(k)];
                const BWAPI::Position point = points[std::size_t(item)];
                if (std::abs(point.x - centre.x) <= halfSide && std::abs(point.y - centre.y) <= halfSide)
                    found.push_back(item);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    int cellSize;
    int columns;
    int rows;
    std::vector<int> cellOfItem;
    std::vector<BWAPI::Position> points;
    // The items cell by cell, row-major, each cell's in the order they were added; cell c holds
    // sorted[starts[c]] to sorted[starts[c + 1] - 1].
    std::vector<int> starts;
    std::vector<int> sorted;
    std::vector<int> found;

    int column(int x) const { return std::clamp(floorDivide(x, cellSize), 0, columns - 1); }
    int row(int y) const { return std::clamp(floorDivide(y, cellSize), 0, rows - 1); }
    int cellOf(BWAPI::Position point) const { return row(point.y) * columns + column(point.x); }

    void sortIfNeeded()
    {
        if (sorted.size() == cellOfItem.size())
            return;
        std::fill(starts.begin(), starts.end(), 0);
        for (const int cell : cellOfItem)
            ++starts[std::size_t(cell) + 1];
        for (std::size_t c = 1; c < starts.size(); ++c)
            starts[c] += starts[c - 1];
        sorted.assign(cellOfItem.size(), 0);
        std::vector<int> next(starts.begin(), starts.end() - 1);
        for (std::size_t item = 0; item < cellOfItem.size(); ++item)
            sorted[std::size_t(next[std::size_t(cellOfItem[item])]++)] = int(item);
    }
};
