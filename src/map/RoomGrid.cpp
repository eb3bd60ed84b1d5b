#include "map/RoomGrid.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "map/terrain/Map.h"

namespace
{
// The walk cells of the map read once: walkability and the altitude of each walkable cell.
struct WalkCells
{
    int width = 0;
    std::vector<char> walkable;
    std::vector<int> altitude;

    WalkCells(int w, int h) : width(w), walkable(static_cast<size_t>(w) * h), altitude(static_cast<size_t>(w) * h)
    {
        const Terrain::Map& map = Terrain::Map::Instance();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const size_t i = static_cast<size_t>(y) * w + x;
                walkable[i] = BWAPI::Broodwar->isWalkable(x, y);
                altitude[i] = walkable[i] ? map.GetMiniTile(BWAPI::WalkPosition(x, y)).Altitude() : 0;
            }
    }
};

// Splits a line of walk cells into stretches from one local minimum of altitude to the next and
// hands each stretch with twice its peak altitude, the width of the open space it crosses.
// `cell(i)` is the index in WalkCells of the line's i-th cell.
template <class Cell, class Write>
void scanLine(const WalkCells& cells, int length, Cell cell, Write write)
{
    auto walkable = [&](int i) { return cells.walkable[cell(i)] != 0; };
    auto heightAt = [&](int i) { return cells.altitude[cell(i)]; };
    int i = 0;
    while (i < length && !walkable(i))
        ++i;
    while (i < length)
    {
        const int start = i;
        int peak = heightAt(i);
        ++i;
        while (i < length && walkable(i) && heightAt(i) >= peak)
            peak = heightAt(i++);
        int low = i < length && walkable(i) ? heightAt(i) : 0;
        ++i;
        while (i < length && walkable(i) && heightAt(i) <= low)
            low = heightAt(i++);
        for (int j = start; j < std::min(i, length); ++j)
            write(j, 2 * peak);
    }
}
} // namespace

void RoomGrid::initialize()
{
    const int width = BWAPI::Broodwar->mapWidth() * 4, height = BWAPI::Broodwar->mapHeight() * 4;
    const WalkCells cells(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rooms.set(x, y, INT_MAX);
    for (int x = 0; x < width; ++x)
        scanLine(
            cells, height, [&](int i) { return static_cast<size_t>(i) * width + x; },
            [&](int i, int value) { rooms.set(x, i, value); });
    for (int y = 0; y < height; ++y)
        scanLine(
            cells, width, [&](int i) { return static_cast<size_t>(y) * width + i; },
            [&](int i, int value) { rooms.set(i, y, std::min(rooms.at(i, y), value)); });
}
