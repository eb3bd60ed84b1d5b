#pragma once

namespace Terrain
{
class Area;
}

// A box of build tiles, corners inclusive; empty when x2 < x1 or y2 < y1.
struct TileBox
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    // The tiles an area owns outright.
    static TileBox ofArea(const Terrain::Area* area);

    bool empty() const { return x2 < x1 || y2 < y1; }
    TileBox grown(int dx, int dy) const { return {x1 - dx, y1 - dy, x2 + dx, y2 + dy}; }
    // The smallest box holding both.
    TileBox joined(const TileBox& other) const;
    TileBox clampedToMap() const;
};
