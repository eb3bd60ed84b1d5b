#include "economy/BuildAreaTiles.h"

#include "map/terrain/Area.h"
#include "map/terrain/Map.h"

#include <BWAPI.h>

#include <algorithm>

namespace
{
// The id of the area holding the cell, 0 where it has none: an id outside 1..count names no area.
Terrain::areaId_t areaIdOf(Terrain::areaId_t id, int areaCount)
{
    return id > 0 && id <= areaCount ? id : 0;
}

// The area shared by every walk cell of the tile that has one; 0 when they differ or none has one.
Terrain::areaId_t splitTileOwner(const Terrain::Map& map, int areaCount, int x, int y)
{
    Terrain::areaId_t owner = 0;
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            const Terrain::areaId_t id =
                areaIdOf(map.GetMiniTile(BWAPI::WalkPosition(4 * x + i, 4 * y + j)).AreaId(), areaCount);
            if (id == 0)
                continue;
            if (owner != 0 && owner != id)
                return 0;
            owner = id;
        }
    }
    return owner;
}
} // namespace

BuildAreaTiles::BuildAreaTiles()
{
    // The analysis holds the game's buildability and the area of every tile and walk cell, so the
    // table reads them straight from its records.
    const auto& map = Terrain::Map::Instance();
    const int areaCount = static_cast<int>(map.Areas().size());
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Terrain::Tile& tile = map.GetTile(BWAPI::TilePosition(x, y));
            if (!tile.Buildable())
                continue;
            const Terrain::areaId_t id = areaIdOf(tile.AreaId(), areaCount);
            owners.set(x, y, id != 0 ? id : splitTileOwner(map, areaCount, x, y));
        }
    }
}

void BuildAreaTiles::markOutside(PlacementGrid& grid, const Terrain::Area* area, int firstRow, int lastRow) const
{
    const TileBox box = areasBox({area});
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (int y = std::max(firstRow, 0); y <= std::min(lastRow, height - 1); ++y)
    {
        if (box.empty() || y < box.y1 || y > box.y2)
        {
            grid.fillRow(y, 0, width - 1, 1);
            continue;
        }
        grid.fillRow(y, 0, box.x1 - 1, 1);
        grid.fillRow(y, box.x2 + 1, width - 1, 1);
        for (int x = box.x1; x <= box.x2; ++x)
        {
            if (owners.at(x, y) != area->Id())
                grid.set(x, y, 1);
        }
    }
}
