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

    struct Cell
    {
        BWAPI::TilePosition tile; // the walkable tile nearest the square's middle
        int group = 0;            // ground group of that tile
        int lastSeen = INT_MIN;
        const Terrain::Area* area = nullptr; // area of that tile
    };

    // Lays the squares over the map; a square without walkable ground has no cell.
    void initialize();
    void clear() { cells.clear(); }
    // Marks the cells whose tile is in sight this frame.
    void update(int frame);
    // The middle of the cell of the ground group to search next, or Positions::Unknown when every
    // cell was seen in the last kSeenLately frames. A cell's claim grows with the frames since it
    // was seen (since the game start when never) and shrinks with its distance in pixels from
    // `reference`: near cells are searched again soon, far ones in turn.
    BWAPI::Position stalest(int group, int now, BWAPI::Position reference) const;
    // The middle of the never-seen cell of the area nearest `reference`, or Positions::Unknown.
    BWAPI::Position nearestNeverSeen(const Terrain::Area* area, BWAPI::Position reference) const;

    static constexpr int kSeenLately = 1500;
    std::vector<Cell> cells;
};
