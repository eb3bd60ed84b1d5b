#include "map/RoomGrid.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <vector>

#include "map/terrain/LargePages.h"
#include "map/terrain/Map.h"

namespace
{
// A cell no unit walks on; no altitude takes this value.
constexpr int kRock = std::numeric_limits<Terrain::altitude_t>::min();

// Each walk cell's altitude, or kRock, row after row: read once from the game and the analysis so
// that every later pass walks memory in order.
struct WalkHeights
{
    int width = 0;
    int height = 0;
    Terrain::detail::LargeVector<Terrain::altitude_t> cells;

    WalkHeights(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w) * h)
    {
        // The analysis holds the game's walkability of this map, so the game is not asked again.
        const Terrain::Map& map = Terrain::Map::Instance();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const BWAPI::WalkPosition cell(x, y);
                cells[static_cast<size_t>(y) * w + x] = map.GameWalkable(cell)
                                                            ? map.GetMiniTile(cell).Altitude()
                                                            : static_cast<Terrain::altitude_t>(kRock);
            }
    }

    const Terrain::altitude_t* row(int y) const { return cells.data() + static_cast<size_t>(y) * width; }
};

bool walkable(int cell) { return cell != kRock; }
int heightOf(int cell) { return walkable(cell) ? cell : 0; }

// Splits a line of n walk cells, `stride` apart, into stretches from one local minimum of altitude
// to the next, and hands each stretch [start, end) to `take` with twice its peak altitude: the
// width of the open space it crosses. Cells before the line's first walkable one belong to none.
template <class Take>
void scanLine(const Terrain::altitude_t* line, std::ptrdiff_t stride, int n, Take take)
{
    auto at = [&](int i) { return static_cast<int>(line[i * stride]); };
    int i = 0;
    while (i < n && !walkable(at(i)))
        ++i;
    while (i < n)
    {
        const int start = i;
        int peak = heightOf(at(i++));
        while (i < n && walkable(at(i)) && heightOf(at(i)) >= peak)
            peak = heightOf(at(i++));
        // The first cell past the peak belongs to the stretch whatever it is.
        int low = i < n ? heightOf(at(i)) : 0;
        ++i;
        while (i < n && walkable(at(i)) && heightOf(at(i)) <= low)
            low = heightOf(at(i++));
        take(start, std::min(i, n), 2 * peak);
    }
}
} // namespace

void RoomGrid::initialize()
{
    const WalkHeights heights(BWAPI::Broodwar->mapWidth() * 4, BWAPI::Broodwar->mapHeight() * 4);
    rooms.fillArea(heights.width, heights.height, INT_MAX);
    // Column by column: neighbouring columns share their cache lines, so the strided walk stays cheap.
    for (int x = 0; x < heights.width; ++x)
        scanLine(heights.row(0) + x, heights.width, heights.height, [&](int first, int last, int value) {
            for (int y = first; y < last; ++y)
                rooms.set(x, y, value);
        });
    for (int y = 0; y < heights.height; ++y)
        scanLine(heights.row(y), 1, heights.width, [&](int first, int last, int value) {
            for (int x = first; x < last; ++x)
                rooms.set(x, y, std::min(rooms.at(x, y), value));
        });
}
