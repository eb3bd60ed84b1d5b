#include "map/SearchGrid.h"

#include <algorithm>

#include "map/terrain/Area.h"
#include "map/terrain/Map.h"

namespace
{
// The walkable tile of the square nearest its middle, or None.
BWAPI::TilePosition walkableTileOf(int left, int top, int width, int height, const Terrain::Area*& found)
{
    const auto& map = Terrain::Map::Instance();
    const BWAPI::TilePosition middle(left + width / 2, top + height / 2);
    BWAPI::TilePosition best = BWAPI::TilePositions::None;
    int bestDistance = INT_MAX;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
        {
            const BWAPI::TilePosition tile(x, y);
            const Terrain::Area* area = map.GetArea(tile);
            const int distance = (x - middle.x) * (x - middle.x) + (y - middle.y) * (y - middle.y);
            if (area && distance < bestDistance)
            {
                best = tile;
                bestDistance = distance;
                found = area;
            }
        }
    return best;
}

BWAPI::Position middleOf(const SearchGrid::Cell& cell)
{
    return BWAPI::Position(cell.tile) + BWAPI::Position(16, 16);
}
}

void SearchGrid::initialize()
{
    cells.clear();
    const int width = BWAPI::Broodwar->mapWidth();
    const int height = BWAPI::Broodwar->mapHeight();
    for (int top = 0; top < height; top += kCellTiles)
        for (int left = 0; left < width; left += kCellTiles)
        {
            const Terrain::Area* area = nullptr;
            const auto tile = walkableTileOf(left, top, std::min(kCellTiles, width - left),
                                             std::min(kCellTiles, height - top), area);
            if (tile != BWAPI::TilePositions::None)
                cells.push_back(Cell{tile, area->GroupId(), INT_MIN, area});
        }
}

void SearchGrid::update(int frame)
{
    for (Cell& cell : cells)
        if (BWAPI::Broodwar->isVisible(cell.tile))
            cell.lastSeen = frame;
}

BWAPI::Position SearchGrid::stalest(int group, int now, BWAPI::Position reference) const
{
    const Cell* best = nullptr;
    int bestScore = INT_MAX;
    for (const Cell& cell : cells)
    {
        if (cell.group != group || cell.lastSeen > now - kSeenLately)
            continue;
        const int unseenFrames = now - std::max(0, cell.lastSeen);
        const int score = reference.getApproxDistance(BWAPI::Position(cell.tile)) - unseenFrames;
        if (score < bestScore)
        {
            best = &cell;
            bestScore = score;
        }
    }
    return best ? middleOf(*best) : BWAPI::Positions::Unknown;
}

BWAPI::Position SearchGrid::nearestNeverSeen(const Terrain::Area* area, BWAPI::Position reference) const
{
    const Cell* best = nullptr;
    int bestDistance = INT_MAX;
    for (const Cell& cell : cells)
    {
        if (cell.area != area || cell.lastSeen != INT_MIN)
            continue;
        const int distance = reference.getApproxDistance(BWAPI::Position(cell.tile));
        if (distance < bestDistance)
        {
            best = &cell;
            bestDistance = distance;
        }
    }
    return best ? middleOf(*best) : BWAPI::Positions::Unknown;
}
