#include "map/RoomGrid.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <limits>
#include <vector>

#include "map/terrain/LargePages.h"
#include "map/terrain/Map.h"

namespace
{
// A cell no unit walks on; no altitude takes this value, and it is below every altitude.
constexpr int kRock = std::numeric_limits<Terrain::altitude_t>::min();
// The estimate of a cell no stretch of its line covers: before the line's first walkable cell.
constexpr int kNoEstimate = INT_MAX;
// Rows of the map-sized arrays are padded by a cache line, so that the cells of one column do not
// all fall in the same few cache sets while the column pass walks down them. In the heights the
// padding and the spare row below end every row and column with rock.
constexpr int kPadBytes = 64;

bool walkable(int cell) { return cell != kRock; }
int heightOf(int cell) { return walkable(cell) ? cell : 0; }

// A map-sized array of walk cells, row after row, with padded rows and a spare row below.
template <class T>
struct WalkArray
{
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    Terrain::detail::UnsetLargeVector<T> cells;

    WalkArray(int w, int h)
        : width(w), height(h), stride(w + kPadBytes / static_cast<int>(sizeof(T))),
          cells(static_cast<std::size_t>(stride) * (h + 1))
    {
    }

    T* row(int y) { return cells.data() + y * stride; }
    const T* row(int y) const { return cells.data() + y * stride; }
};

// Each walk cell's altitude, or kRock, read once from the game and the analysis so that both passes
// read one array.
WalkArray<Terrain::altitude_t> walkHeights(int width, int height)
{
    WalkArray<Terrain::altitude_t> heights(width, height);
    // The analysis holds the game's walkability of this map, so the game is not asked again.
    // It keeps a row's walk cells side by side, so each row is looked up once.
    const Terrain::Map& map = Terrain::Map::Instance();
    for (int y = 0; y < height; ++y)
    {
        const Terrain::MiniTile* tiles = &map.GetMiniTile(BWAPI::WalkPosition(0, y));
        Terrain::altitude_t* out = heights.row(y);
        for (int x = 0; x < width; ++x)
        {
            // Read either way, so that the choice takes no branch.
            const Terrain::altitude_t altitude = tiles[x].Altitude();
            out[x] = map.GameWalkable(BWAPI::WalkPosition(x, y)) ? altitude : static_cast<Terrain::altitude_t>(kRock);
        }
        out[width] = kRock;
    }
    std::fill_n(heights.row(height), width, static_cast<Terrain::altitude_t>(kRock));
    return heights;
}

// Splits a line of `count` walk cells, `step` apart, into stretches from one local minimum of
// altitude to the next: a stretch climbs while the cells stay walkable and no lower, takes the
// first cell past its peak whatever it is, then falls while the cells stay walkable and no higher.
// Each stretch is handed to `take(first, end, value)` with twice its peak altitude, the width of
// the open space it crosses; the cells before the line's first walkable one get kNoEstimate. The
// cell past the line's end must be rock: it ends the climb and the fall there.
template <class Take>
void splitLine(const Terrain::altitude_t* line, std::ptrdiff_t step, int count, Take take)
{
    int i = 0;
    while (i < count && !walkable(line[i * step]))
        ++i;
    if (i > 0)
        take(0, i, kNoEstimate);
    while (i < count)
    {
        const int first = i;
        int peak = heightOf(line[i++ * step]);
        // Rock is below every peak, so the climb stops on it.
        for (; line[i * step] >= peak; ++i)
            peak = line[i * step];
        if (i < count)
        {
            int low = heightOf(line[i++ * step]);
            for (; walkable(line[i * step]) && line[i * step] <= low; ++i)
                low = line[i * step];
        }
        take(first, i, 2 * peak);
    }
}

// Every cell's estimate across the rows: the value of its column's stretch. One column at a time,
// so that a column's cells stay in the cache lines the columns beside it read next.
WalkArray<int> columnEstimates(const WalkArray<Terrain::altitude_t>& heights)
{
    WalkArray<int> estimates(heights.width, heights.height);
    for (int x = 0; x < heights.width; ++x)
    {
        int* column = estimates.cells.data() + x;
        splitLine(heights.cells.data() + x, heights.stride, heights.height, [&](int first, int end, int value) {
            for (int y = first; y < end; ++y)
                column[y * estimates.stride] = value;
        });
    }
    return estimates;
}
} // namespace

void RoomGrid::initialize()
{
    const auto heights = walkHeights(BWAPI::Broodwar->mapWidth() * 4, BWAPI::Broodwar->mapHeight() * 4);
    const WalkArray<int> columns = columnEstimates(heights);
    // Each cell takes the smaller of its column's estimate and its row's.
    std::vector<int> estimates(heights.width);
    for (int y = 0; y < heights.height; ++y)
    {
        const int* column = columns.row(y);
        splitLine(heights.row(y), 1, heights.width, [&](int first, int end, int value) {
            for (int x = first; x < end; ++x)
                estimates[x] = std::min(column[x], value);
        });
        rooms.setRow(y, estimates);
    }
}
