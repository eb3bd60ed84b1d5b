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
        // It keeps a row's walk cells side by side, so each row is looked up once.
        const Terrain::Map& map = Terrain::Map::Instance();
        for (int y = 0; y < h; ++y)
        {
            const Terrain::MiniTile* tiles = &map.GetMiniTile(BWAPI::WalkPosition(0, y));
            Terrain::altitude_t* out = cells.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x)
            {
                // Read either way, so that the choice takes no branch.
                const Terrain::altitude_t altitude = tiles[x].Altitude();
                out[x] = map.GameWalkable(BWAPI::WalkPosition(x, y)) ? altitude
                                                                      : static_cast<Terrain::altitude_t>(kRock);
            }
        }
    }

    const Terrain::altitude_t* row(int y) const { return cells.data() + static_cast<size_t>(y) * width; }
};

bool walkable(int cell) { return cell != kRock; }
int heightOf(int cell) { return walkable(cell) ? cell : 0; }

// Splits a line of walk cells into stretches from one local minimum of altitude to the next; each
// cell of a stretch gets twice the stretch's peak altitude, the width of the open space it crosses.
// Cells before the line's first walkable one belong to no stretch. The line is fed a cell at a
// time, so that all the map's columns can be split in one pass down its rows.
class StretchSplitter
{
public:
    enum class Step { NoStretch, SameStretch, NewStretch };

    // On `NewStretch` the stretch before, if any, ended at the cell before, worth `endedValue()`.
    Step feed(int cell)
    {
        switch (phase)
        {
        case Phase::BeforeFirstWalkable:
            if (!walkable(cell))
                return Step::NoStretch;
            open(cell);
            return Step::NewStretch;
        case Phase::Rising:
            if (walkable(cell) && heightOf(cell) >= peak)
                peak = heightOf(cell);
            else
            {
                // The first cell past the peak belongs to the stretch whatever it is.
                low = heightOf(cell);
                phase = Phase::Falling;
            }
            return Step::SameStretch;
        case Phase::Falling:
            if (walkable(cell) && heightOf(cell) <= low)
            {
                low = heightOf(cell);
                return Step::SameStretch;
            }
            endedPeak = peak;
            open(cell);
            return Step::NewStretch;
        }
        return Step::NoStretch;
    }

    bool started() const { return phase != Phase::BeforeFirstWalkable; }
    int value() const { return 2 * peak; }
    int endedValue() const { return 2 * endedPeak; }

private:
    enum class Phase { BeforeFirstWalkable, Rising, Falling };
    Phase phase = Phase::BeforeFirstWalkable;
    int peak = 0;
    int low = 0;
    int endedPeak = 0;

    void open(int cell)
    {
        peak = heightOf(cell);
        phase = Phase::Rising;
    }
};

constexpr int kNoStretch = -1;

// Where a column's stretch starts; stretches are recorded in the order the rows reach them.
struct StretchStart
{
    int x;
    int y;
};

// Splits every column, walking the rows in order. Returns the stretches' values by number, and in
// `starts` where each begins: as numbered in row order, so the row pass meets them in that order.
std::vector<int> splitColumns(const WalkHeights& heights, std::vector<StretchStart>& starts)
{
    std::vector<StretchSplitter> columns(heights.width);
    std::vector<int> stretchOf(heights.width, kNoStretch);
    std::vector<int> values;
    for (int y = 0; y < heights.height; ++y)
    {
        const Terrain::altitude_t* row = heights.row(y);
        for (int x = 0; x < heights.width; ++x)
            if (columns[x].feed(row[x]) == StretchSplitter::Step::NewStretch)
            {
                if (stretchOf[x] != kNoStretch)
                    values[stretchOf[x]] = columns[x].endedValue();
                stretchOf[x] = static_cast<int>(values.size());
                values.push_back(0);
                starts.push_back({x, y});
            }
    }
    for (int x = 0; x < heights.width; ++x)
        if (columns[x].started())
            values[stretchOf[x]] = columns[x].value();
    return values;
}

// Splits one row and lowers each cell of `estimates`, its column estimate, to the row's when smaller.
void splitRow(const Terrain::altitude_t* row, std::vector<int>& estimates)
{
    const int width = static_cast<int>(estimates.size());
    auto lower = [&](int first, int last, int value) {
        for (int x = first; x < last; ++x)
            estimates[x] = std::min(estimates[x], value);
    };
    StretchSplitter splitter;
    int start = kNoStretch;
    for (int x = 0; x < width; ++x)
        if (splitter.feed(row[x]) == StretchSplitter::Step::NewStretch)
        {
            if (start != kNoStretch)
                lower(start, x, splitter.endedValue());
            start = x;
        }
    if (start != kNoStretch)
        lower(start, width, splitter.value());
}
} // namespace

void RoomGrid::initialize()
{
    const WalkHeights heights(BWAPI::Broodwar->mapWidth() * 4, BWAPI::Broodwar->mapHeight() * 4);
    std::vector<StretchStart> starts;
    const std::vector<int> values = splitColumns(heights, starts);
    // Each column's current stretch value as the rows go down, written with the row's own estimate
    // in one pass; a column holds no estimate above its first walkable cell.
    std::vector<int> columnValue(heights.width, INT_MAX);
    std::vector<int> estimates(heights.width);
    size_t next = 0;
    for (int y = 0; y < heights.height; ++y)
    {
        for (; next < starts.size() && starts[next].y == y; ++next)
            columnValue[starts[next].x] = values[next];
        estimates = columnValue;
        splitRow(heights.row(y), estimates);
        rooms.setRow(y, estimates);
    }
}
