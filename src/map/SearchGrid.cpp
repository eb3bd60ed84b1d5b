/*
 * Divides the walkable ground into squares and answers which spot to look at next. Setup picks for
 * each square the walkable tile nearest its middle, then tiles of that same area nearest its
 * corners, so the terrain analysis must have its area ids ready first. The per-frame update stamps
 * the spots in sight and keeps the oldest stamp as the cell's own. Both queries filter cells by
 * that stamp, choose one by distance or score, and return the pixel centre of its stalest spot.
 */
#include "map/SearchGrid.h"

#include <algorithm>

#include "map/terrain/Area.h"
#include "map/terrain/Map.h"

namespace
{
struct Square
{
    int left, top, width, height;
};

// The walkable tile of the square nearest `target` (doubled tile coordinates, so a square's middle
// and its corners are whole numbers), of `area` when one is given; None when there is none.
BWAPI::TilePosition nearestTileOf(const Square& square, BWAPI::TilePosition target, const Terrain::Area* area,
                                  const Terrain::Area*& found)
{
    // Compared by id, so the area itself is looked up once, for the tile chosen.
    const auto& map = Terrain::Map::Instance();
    // Zero means any area, which works because only positive ids are accepted below.
    const Terrain::areaId_t wanted = area ? area->Id() : 0;
    BWAPI::TilePosition best = BWAPI::TilePositions::None;
    Terrain::areaId_t bestArea = 0;
    int bestDistance = INT_MAX;
    for (int y = square.top; y < square.top + square.height; ++y)
        for (int x = square.left; x < square.left + square.width; ++x)
        {
            const Terrain::areaId_t id = map.GetTile(BWAPI::TilePosition(x, y)).AreaId();
            // In doubled units tile x spans 2x to 2x + 2, so its middle is 2x + 1: tile 3 has its
            // middle at 7.
            const int dx = 2 * x + 1 - target.x, dy = 2 * y + 1 - target.y;
            const int distance = dx * dx + dy * dy;
            if (id > 0 && (wanted == 0 || id == wanted) && distance < bestDistance)
            {
                best = BWAPI::TilePosition(x, y);
                bestDistance = distance;
                bestArea = id;
            }
        }
    // Without a match `found` keeps the caller's value, so callers test the returned tile first.
    if (bestArea > 0)
        found = map.GetArea(bestArea);
    return best;
}

std::vector<SearchGrid::Spot> spotsOf(const Square& square, BWAPI::TilePosition middle, const Terrain::Area* area)
{
    // The middle goes first because targetOf takes the first of equally stale spots.
    std::vector<SearchGrid::Spot> spots{{middle}};
    const int right = square.left + square.width, bottom = square.top + square.height;
    // Rounded up so that the quarters cover an odd side: a width of 5 gives 3, and columns 0-2 and
    // 2-4 share column 2.
    const int halfWidth = (square.width + 1) / 2, halfHeight = (square.height + 1) / 2;
    for (const bool east : {false, true})
        for (const bool south : {false, true})
        {
            const Square quarter{east ? right - halfWidth : square.left, south ? bottom - halfHeight : square.top,
                                 halfWidth, halfHeight};
            const BWAPI::TilePosition corner(2 * (east ? right : square.left), 2 * (south ? bottom : square.top));
            const Terrain::Area* found = nullptr;
            const auto tile = nearestTileOf(quarter, corner, area, found);
            // Overlapping quarters can yield the same tile twice, and a quarter can yield the
            // middle again.
            if (tile != BWAPI::TilePositions::None &&
                std::none_of(spots.begin(), spots.end(), [&](const auto& spot) { return spot.tile == tile; }))
                spots.push_back({tile});
        }
    return spots;
}

BWAPI::Position middleOf(BWAPI::TilePosition tile)
{
    return BWAPI::Position(tile) + BWAPI::Position(16, 16);
}

// The spot seen least lately, the middle when none or when it ties.
BWAPI::Position targetOf(const SearchGrid::Cell& cell)
{
    const auto stalest = std::min_element(cell.spots.begin(), cell.spots.end(),
                                          [](const auto& a, const auto& b) { return a.lastSeen < b.lastSeen; });
    return middleOf(stalest == cell.spots.end() ? cell.tile : stalest->tile);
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
            const Square square{left, top, std::min(kCellTiles, width - left), std::min(kCellTiles, height - top)};
            // The centre of the tile just past the half: a full square at left 0 gives 2 * 4 + 1 =
            // 9, the middle of tile 4.
            const BWAPI::TilePosition middle(2 * (left + square.width / 2) + 1, 2 * (top + square.height / 2) + 1);
            const Terrain::Area* area = nullptr;
            const auto tile = nearestTileOf(square, middle, nullptr, area);
            if (tile != BWAPI::TilePositions::None)
                cells.push_back(Cell{tile, area->GroupId(), INT_MIN, area, spotsOf(square, tile, area)});
        }
}

void SearchGrid::update(int frame)
{
    // With a stride of 4, frame 10 handles cells 2, 6, 10 and so on; four consecutive frames cover
    // them all.
    for (std::size_t i = std::size_t(frame % kUpdateStride); i < cells.size(); i += kUpdateStride)
    {
        Cell& cell = cells[i];
        int oldest = INT_MAX;
        for (Spot& spot : cell.spots)
        {
            if (BWAPI::Broodwar->isVisible(spot.tile))
                spot.lastSeen = frame;
            oldest = std::min(oldest, spot.lastSeen);
        }
        // One spot never seen holds the whole cell at INT_MIN.
        cell.lastSeen = oldest;
    }
}

BWAPI::Position SearchGrid::stalest(int group, int now, BWAPI::Position reference) const
{
    const Cell* best = nullptr;
    int bestScore = INT_MAX;
    for (const Cell& cell : cells)
    {
        if (cell.group != group || cell.lastSeen > now - kSeenLately)
            continue;
        // Clamping INT_MIN to 0 also keeps the subtraction from overflowing.
        const int unseenFrames = now - std::max(0, cell.lastSeen);
        // The lowest score wins. At frame 5000, a cell 300 pixels away seen at 3000 scores -1700
        // and loses to a never seen one 3000 pixels away, at -2000.
        const int score = reference.getApproxDistance(BWAPI::Position(cell.tile)) - unseenFrames;
        if (score < bestScore)
        {
            best = &cell;
            bestScore = score;
        }
    }
    return best ? targetOf(*best) : BWAPI::Positions::Unknown;
}

BWAPI::Position SearchGrid::nearestUnseenSince(const Terrain::Area* area, int since, BWAPI::Position reference) const
{
    const Cell* best = nullptr;
    int bestDistance = INT_MAX;
    for (const Cell& cell : cells)
    {
        // A cell last seen exactly at `since` counts as seen.
        if (cell.area != area || cell.lastSeen >= since)
            continue;
        const int distance = reference.getApproxDistance(BWAPI::Position(cell.tile));
        if (distance < bestDistance)
        {
            best = &cell;
            bestDistance = distance;
        }
    }
    return best ? targetOf(*best) : BWAPI::Positions::Unknown;
}
