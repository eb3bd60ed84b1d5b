#pragma once

#include "map/terrain/Defs.h"
#include "map/terrain/LazyZeroArray.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Terrain::detail
{
// Ground distances between tiles of one area, over the area's own tiles and the tiles shared
// between areas. A search from one start heads for one target at a time (A* under the octile
// distance, which never overestimates), so it crosses the tiles near the shortest paths rather than
// the whole area, and the tiles it settled for one target stay settled for the next. Its arrays
// live as long as the map and serve every search: a search only stamps the cells it touches, and
// no page is written before a search reaches it.
class TileDistanceSearch
{
public:
    // The tiles' area ids changed: they are read again before the next search.
    void Load(const MapImpl& map);
    // Ground distances in pixels from start to each target; 0 for a target that cannot be reached
    // or is the start. The start need not be crossable itself; a target must be. None once the
    // search has settled more cells than the budget, which each settled cell lowers by one.
    std::optional<std::vector<int>> Distances(areaId_t area, BWAPI::TilePosition start,
                                              const std::vector<BWAPI::TilePosition>& targets, int& settleBudget);

private:
    // The tile's area id sits with the search's marks, so a step reads one cell; the ids take no
    // heap pages of their own.
    struct Cell
    {
        std::uint32_t stamp; // the search that last reached the cell
        int cost;            // below zero once settled: -1 - the cost
        areaId_t areaId;     // 0 on the border around the map
    };
    // Lowest estimate first and, among equal ones, the cell nearest the target: the estimate above
    // the distance still to go.
    struct Entry
    {
        std::uint64_t key;
        int index;
        std::int16_t x, y;
        bool operator>(const Entry& o) const { return key > o.key; }
    };

    bool OnMap(BWAPI::TilePosition t) const { return t.x >= 0 && t.x < width_ && t.y >= 0 && t.y < height_; }
    bool Crossable(int index, areaId_t area) const { return cells_[index].areaId == area || cells_[index].areaId == -1; }
    int Index(int x, int y) const { return (y + 1) * stride_ + x + 1; }
    void ReadAreaIds();
    // Whether every cell on the straight line from start to target, the start aside, is crossable.
    bool StraightWayOpen(areaId_t area, BWAPI::TilePosition start, BWAPI::TilePosition target) const;
    std::uint32_t NextStamp();
    void Reach(int index, int x, int y, int cost, BWAPI::TilePosition target);
    void HeadFor(BWAPI::TilePosition target);
    // The least cost from the search's start to the target; -1 when it cannot be reached, -2 when
    // the budget runs out first.
    int CostTo(areaId_t area, BWAPI::TilePosition target, int& settleBudget);

    const MapImpl* map_ = nullptr;
    bool idsRead_ = false;
    int width_ = 0, height_ = 0, stride_ = 0;
    LazyZeroArray<Cell> cells_;
    std::size_t cellCount_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<Entry> heap_;
};
}
