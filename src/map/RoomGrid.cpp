#include "map/RoomGrid.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "map/terrain/LargePages.h"
#include "map/terrain/Map.h"

namespace
{
// The walk cells of the map: walkability read once from the game (in memory already touched, so
// the game start pays no fresh pages), the altitude read from the analysis where it is needed.
struct WalkCells
{
    int width = 0;
    const Terrain::Map& map = Terrain::Map::Instance();
    Terrain::detail::LargeVector<char> walkable;

    WalkCells(int w, int h) : width(w), walkable(static_cast<size_t>(w) * h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                walkable[static_cast<size_t>(y) * w + x] = BWAPI::Broodwar->isWalkable(x, y);
    }

    int altitude(int x, int y) const
    {
        return walkable[static_cast<size_t>(y) * width + x] ? map.GetMiniTile(BWAPI::WalkPosition(x, y)).Altitude() : 0;
    }
};

// Splits a line of walk cells into stretches from one local minimum of altitude to the next and
// hands each stretch with twice its peak altitude, the width of the open space it crosses.
// `walkable(i)` and `heightAt(i)` read the line's i-th cell.
template <class Walkable, class Height, class Write>
void scanLine(int length, Walkable walkable, Height heightAt, Write write)
{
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

// A few neighbouring columns copied out column by column: walking a column of the row-major
// grids directly touches a new page at every step.
struct ColumnBlock
{
    static constexpr int kColumns = 16;
    int height;
    std::vector<char> walkable;
    std::vector<int> altitude;
    std::vector<int> rooms;

    explicit ColumnBlock(int height)
        : height(height), walkable(kColumns * static_cast<size_t>(height)),
          altitude(kColumns * static_cast<size_t>(height)), rooms(kColumns * static_cast<size_t>(height))
    {
    }

    size_t index(int column, int y) const { return static_cast<size_t>(column) * height + y; }
};
} // namespace

void RoomGrid::initialize()
{
    const int width = BWAPI::Broodwar->mapWidth() * 4, height = BWAPI::Broodwar->mapHeight() * 4;
    const WalkCells cells(width, height);
    for (int y = 0; y < height; ++y)
        rooms.fillRow(y, 0, width - 1, INT_MAX);
    ColumnBlock block(height);
    for (int first = 0; first < width; first += ColumnBlock::kColumns)
    {
        const int columns = std::min(ColumnBlock::kColumns, width - first);
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < columns; ++c)
            {
                block.walkable[block.index(c, y)] = cells.walkable[static_cast<size_t>(y) * width + first + c];
                block.altitude[block.index(c, y)] = cells.altitude(first + c, y);
            }
        std::fill(block.rooms.begin(), block.rooms.end(), INT_MAX);
        for (int c = 0; c < columns; ++c)
            scanLine(
                height, [&](int i) { return block.walkable[block.index(c, i)] != 0; },
                [&](int i) { return block.altitude[block.index(c, i)]; },
                [&](int i, int value) { block.rooms[block.index(c, i)] = value; });
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < columns; ++c)
                rooms.set(first + c, y, block.rooms[block.index(c, y)]);
    }
    for (int y = 0; y < height; ++y)
    {
        const size_t row = static_cast<size_t>(y) * width;
        scanLine(
            width, [&](int i) { return cells.walkable[row + i] != 0; }, [&](int i) { return cells.altitude(i, y); },
            [&](int i, int value) { rooms.set(i, y, std::min(rooms.at(i, y), value)); });
    }
}
