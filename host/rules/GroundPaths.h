#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace host {

// Ground path finding for the host's walking units. Paths are planned over build tiles (a tile is
// open when most of its walk cells are walkable and no building stands on it), then straightened
// so units walk direct lines between turns. Pixel-exact collision is not the host's business:
// units overlap freely and only terrain and buildings block.
class GroundPaths
{
public:
    struct Point
    {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    // isWalkCellWalkable answers for walk cells (8 pixels) of a map tileWidth x tileHeight tiles.
    GroundPaths(int tileWidth, int tileHeight, const std::function<bool(int, int)>& isWalkCellWalkable);

    int tileWidth() const { return width_; }
    int tileHeight() const { return height_; }

    // Buildings occupy whole tiles; blocks nest, so two buildings may share a tile while one lifts.
    void block(int tileLeft, int tileTop, int tilesWide, int tilesHigh);
    void unblock(int tileLeft, int tileTop, int tilesWide, int tilesHigh);

    bool isOpen(int tileX, int tileY) const;
    // Walkable ground, whether or not a building stands on it.
    bool isTerrainOpen(int tileX, int tileY) const;

    // Waypoints in pixels from `from` to `to`, `to` last. When `to` cannot be reached the path ends
    // at the reachable tile closest to it; when `from` stands nowhere open, the path is empty.
    std::vector<Point> path(Point from, Point to);

private:
    using TilePath = std::vector<int>; // tile indices

    int index(int tileX, int tileY) const { return tileY * width_ + tileX; }
    bool inside(int tileX, int tileY) const { return tileX >= 0 && tileY >= 0 && tileX < width_ && tileY < height_; }
    void changeBlock(int tileLeft, int tileTop, int tilesWide, int tilesHigh, int delta);
    // The open tile nearest (tileX, tileY), ties going to the one nearest `toward`.
    int nearestOpenTile(int tileX, int tileY, Point toward) const;
    TilePath search(int start, int goal) const;
    bool clearLine(int fromTile, int toTile) const;
    std::vector<Point> straighten(Point to, const TilePath& tiles) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> terrainOpen_; // per tile
    std::vector<std::uint16_t> blockers_;   // buildings standing on each tile
    // Tile paths by (start, goal); dropped whenever a building rises or falls.
    std::map<std::pair<int, int>, TilePath> cache_;
};

}
