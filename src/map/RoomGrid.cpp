#include "map/RoomGrid.h"

#include <algorithm>
#include <climits>

#include "map/terrain/Map.h"

namespace
{
// Altitude of a walk cell for the scan: 0 where a ground unit cannot stand.
int altitude(int x, int y)
{
    if (!BWAPI::Broodwar->isWalkable(x, y))
        return 0;
    return Terrain::Map::Instance().GetMiniTile(BWAPI::WalkPosition(x, y)).Altitude();
}

// Splits a line of walk cells into stretches from one local minimum of altitude to the next and
// hands each stretch with twice its peak altitude, the width of the open space it crosses.
template <class Cell, class Write>
void scanLine(int length, Cell cell, Write write)
{
    auto walkable = [&](int i) { return BWAPI::Broodwar->isWalkable(cell(i).x, cell(i).y); };
    auto heightAt = [&](int i) { return altitude(cell(i).x, cell(i).y); };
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
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rooms.set(x, y, INT_MAX);
    for (int x = 0; x < width; ++x)
        scanLine(
            height, [x](int i) { return BWAPI::WalkPosition(x, i); }, [&](int i, int value) { rooms.set(x, i, value); });
    for (int y = 0; y < height; ++y)
        scanLine(
            width, [y](int i) { return BWAPI::WalkPosition(i, y); },
            [&](int i, int value) { rooms.set(i, y, std::min(rooms.at(i, y), value)); });
}
