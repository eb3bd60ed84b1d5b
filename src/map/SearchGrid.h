#pragma once

#include <climits>
#include <vector>

#include <BWAPI.h>

namespace Terrain
{
class Area;
}

// The walkable ground in squares of a few tiles, each with the frame it was last seen. A base
// centre in sight does not show a building tucked into a corner of its area or out in the field:
// searching square by square does.
class SearchGrid
{
public:
    static constexpr int kCellTiles = 8;

    // A tile whose sight counts towards its square's.
    struct Spot
    {
        BWAPI::TilePosition tile;
        int lastSeen = INT_MIN;
    };

    struct Cell
    {
        BWAPI::TilePosition tile; // the walkable tile nearest the square's middle
        int group = 0;            // ground group of that tile
        int lastSeen = INT_MIN;   // the oldest sight of its spots
        const Terrain::Area* area = nullptr; // area of that tile
        // The middle, then the tiles of its area nearest the square's corners: a middle seen from
        // afar leaves a Pylon in the corner unseen, so the square counts as seen once all are.
        std::vector<Spot> spots;
    };

    // Lays the squares over the map; a square without walkable ground has no cell.
    void initialize();
    void clear() { cells.clear(); }
    // Marks the spots in sight this frame, a share of the cells each frame.
    void update(int frame);
    // Where to search next in the ground group, or Positions::Unknown when every cell was seen in the
    // last kSeenLately frames. A cell's claim grows with the frames since it was seen (since the game
    // start when never) and shrinks with its distance in pixels from `reference`: near cells are
    // searched again soon, far ones in turn. Within the cell, its least lately seen spot.
    BWAPI::Position stalest(int group, int now, BWAPI::Position reference) const;
    // The least lately seen spot of the area's cell nearest `reference` among those not seen since
    // the frame `since`, or Positions::Unknown.
    BWAPI::Position nearestUnseenSince(const Terrain::Area* area, int since, BWAPI::Position reference) const;

    static constexpr int kSeenLately = 1500;
    // Sight lasts while a unit walks by, so each cell is looked at every few frames only.
    static constexpr int kUpdateStride = 4;
    std::vector<Cell> cells;
};
