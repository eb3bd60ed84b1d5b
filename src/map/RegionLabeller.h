#pragma once

#include <algorithm>
#include <vector>

#include "map/Grid.h"

// Numbers the 4-connected regions of free tiles of a map in the row-major order of each region's
// first tile, from 1; other tiles of the map get 0. This is the numbering of breadth-first fills
// started from a row-by-row scan, found faster from the runs of free tiles of each row: runs that
// touch a run of the row above are joined through a union-find, then ids are handed out in scan
// order. Keeps its scratch between calls.
class RegionLabeller
{
public:
    // Writes every tile of the map; tiles off the map are left as they are.
    template <class IsFree>
    void label(TileGrid<int>& cells, int width, int height, IsFree isFree)
    {
        runs.clear();
        parents.clear();
        std::size_t previousRow = 0;
        for (int y = 0; y < height; ++y)
        {
            const std::size_t rowStart = runs.size();
            std::size_t above = previousRow; // first run of the row above that may still touch
            for (int x = 0; x < width; ++x)
            {
                if (!isFree(x, y))
                    continue;
                const int first = x;
                while (x + 1 < width && isFree(x + 1, y))
                    ++x;
                while (above < rowStart && runs[above].last < first)
                    ++above;
                addRun(y, first, x, above, rowStart);
            }
            previousRow = rowStart;
        }
        writeIds(cells, width, height);
    }

private:
    struct Run
    {
        int y;
        int first;
        int last;
        int label;
    };

    // Runs of the row above from `above` on are sorted and end at or after `first`: those that
    // start by `last` touch the new run.
    void addRun(int y, int first, int last, std::size_t above, std::size_t rowStart)
    {
        const int label = static_cast<int>(parents.size());
        parents.push_back(label);
        for (std::size_t i = above; i < rowStart && runs[i].first <= last; ++i)
            join(label, runs[i].label);
        runs.push_back({y, first, last, label});
    }

    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        parents[std::max(a, b)] = std::min(a, b);
    }

    int root(int label)
    {
        while (parents[label] != label)
            label = parents[label] = parents[parents[label]];
        return label;
    }

    void writeIds(TileGrid<int>& cells, int width, int height)
    {
        for (int y = 0; y < height; ++y)
            cells.fillRow(y, 0, width - 1, 0);
        ids.assign(parents.size(), 0);
        int next = 1;
        for (const Run& run : runs)
        {
            int& id = ids[root(run.label)];
            if (!id)
                id = next++;
            cells.fillRow(run.y, run.first, run.last, id);
        }
    }

    std::vector<Run> runs;
    std::vector<int> parents;
    std::vector<int> ids;
};
