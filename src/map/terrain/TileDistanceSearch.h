#pragma once

#include "map/terrain/Defs.h"
#include "map/terrain/LazyZeroArray.h"

#include <cstdint>
#include <vector>

namespace Terrain::detail
{
// Ground distances between two tiles of one area, over the area's own tiles and the tiles shared
// between areas. Each search heads for its one target (A* under the octile distance, which never
// overestimates), so it crosses the tiles near the shortest path rather than the whole area. Its
// arrays live as long as the map and serve every search: a search only stamps the cells it
// touches, and no page is written before a search reaches it.
class TileDistanceSearch
{
public:
    // Reads the tiles' area ids; again whenever they change.
    void Load(const MapImpl& map);
    // Ground distance in pixels from start to target; 0 when the target cannot be reached. The
    // start need not be crossable itself; the target must be, or be the start.
    int Distance(areaId_t area, BWAPI::TilePosition start, BWAPI::TilePosition target);

private:
    struct Cell
    {
        std::uint32_t stamp; // the search that last reached the cell
        int cost;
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

    bool Crossable(int index, areaId_t area) const { return ids_[index] == area || ids_[index] == -1; }
    int Index(int x, int y) const { return (y + 1) * stride_ + x + 1; }
    std::uint32_t NextStamp();

    int width_ = 0, height_ = 0, stride_ = 0;
    // The tiles' area ids, with a border of unwalkable ones around the map.
    std::vector<areaId_t> ids_;
    LazyZeroArray<Cell> cells_;
    std::size_t cellCount_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<Entry> heap_;
};
}
