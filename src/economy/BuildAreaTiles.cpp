#include "economy/BuildAreaTiles.h"

#include "map/terrain/Area.h"
#include "map/terrain/Map.h"

#include <BWAPI.h>

namespace
{
// The area shared by every walk cell of the tile that has one; 0 when they differ or none has one.
Terrain::areaId_t splitTileOwner(const Terrain::Map& map, int x, int y)
{
    Terrain::areaId_t owner = 0;
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            const Terrain::Area* area = map.GetArea(BWAPI::WalkPosition(4 * x + i, 4 * y + j));
            if (!area)
                continue;
            if (owner != 0 && owner != area->Id())
                return 0;
            owner = area->Id();
        }
    }
    return owner;
}
} // namespace

BuildAreaTiles::BuildAreaTiles()
{
    const auto& map = Terrain::Map::Instance();
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (!BWAPI::Broodwar->isBuildable(x, y, false))
                continue;
            const Terrain::Area* area = map.GetArea(BWAPI::TilePosition(x, y));
            owners.set(x, y, area ? area->Id() : splitTileOwner(map, x, y));
        }
    }
}

void BuildAreaTiles::markOutside(PlacementGrid& grid, const Terrain::Area* area) const
{
    const TileBox box = areasBox({area});
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (int y = 0; y < height; ++y)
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
