#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace host {

// Ground path finding and clearance for the host's walking units. A walker is its dimension box:
// it stands where the box covers only walkable walk cells (8 pixels) and overlaps no obstacle box
// (buildings block by their dimension box, so the gaps between buildings exist). Paths are searched
// over walk cells, each cell standing for the point in it where the walker's box fits, so a unit
// passes a gap exactly when its box fits through in pixels; then they are straightened so units
// walk direct lines between turns.
class GroundPaths
{
public:
    struct Point
    {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    // A walker's reach from its centre in pixels, as the unit type's dimensions give it.
    struct Body
    {
        int left = 0;
        int up = 0;
        int right = 0;
        int down = 0;
        bool operator==(const Body&) const = default;
    };

    // Pixels, edges inclusive.
    struct Rect
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Rect&) const = default;
    };

    // isWalkCellWalkable answers for walk cells (8 pixels) of a map tileWidth x tileHeight tiles.
    GroundPaths(int tileWidth, int tileHeight, const std::function<bool(int, int)>& isWalkCellWalkable);

    int tileWidth() const { return width_; }
    int tileHeight() const { return height_; }

    // Obstacles nest: two equal boxes need two removals.
    void addObstacle(const Rect& rect);
    void removeObstacle(const Rect& rect);
    // The same for whole tiles.
    void block(int tileLeft, int tileTop, int tilesWide, int tilesHigh);
    void unblock(int tileLeft, int tileTop, int tilesWide, int tilesHigh);

    // Walkable ground: at least half the tile's walk cells are walkable.
    bool isOpen(int tileX, int tileY) const;
    // The walker's box at `at` lies on walkable walk cells, inside the map, clear of every obstacle.
    bool fits(Point at, const Body& body) const;
    // The box's whole straight way from `from` to `to` fits, sampled every few pixels.
    bool fitsAlong(Point from, Point to, const Body& body) const;
    // The point nearest `at`, within `radius` pixels, where the box fits.
    std::optional<Point> nearestFit(Point at, const Body& body, int radius) const;

    // Waypoints in pixels from `from` to `to`, `to` last. When `to` cannot be reached the path ends
    // at the reachable point closest to it; when `from` stands nowhere the walker fits, the path is
    // empty.
    std::vector<Point> path(Point from, Point to, const Body& body);
    // The same for a walker one pixel wide.
    std::vector<Point> path(Point from, Point to);

private:
    using CellPath = std::vector<int>; // walk cell indices

    // Where a walker of one body size stands in each walk cell: unknown, nowhere, or an offset.
    struct Clearance
    {
        Body body;
        std::vector<std::int8_t> fit;
    };
    static constexpr std::int8_t kUnknown = -2;
    static constexpr std::int8_t kNowhere = -1;

    int cellIndex(int cellX, int cellY) const { return cellY * cellsWide_ + cellX; }
    bool insideCells(int cellX, int cellY) const
    {
        return cellX >= 0 && cellY >= 0 && cellX < cellsWide_ && cellY < cellsHigh_;
    }
    void changeObstacle(const Rect& rect, bool add);
    Clearance& clearanceFor(const Body& body);
    // The point in the cell where the walker stands, computed once per cell and body.
    std::optional<Point> standPoint(Clearance& clearance, int cell) const;
    int nearestStandCell(Clearance& clearance, Point at, int reach) const;
    CellPath search(Clearance& clearance, int start, int goal, Point to);
    std::vector<Point> straighten(Clearance& clearance, Point from, Point to, const CellPath& cells) const;

    int width_ = 0;
    int height_ = 0;
    int cellsWide_ = 0;
    int cellsHigh_ = 0;
    std::vector<std::uint8_t> walkable_;      // per walk cell
    std::vector<Rect> obstacles_;
    std::vector<std::vector<int>> byTile_;    // obstacle indices overlapping each tile
    std::vector<Clearance> clearances_;
    // Search scratch, reused: a cell's entries count only when its stamp is the current search's.
    std::vector<int> cost_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t searchStamp_ = 0;
    // Cell paths by (body, start, goal); dropped whenever an obstacle rises or falls.
    std::map<std::tuple<int, int, int>, CellPath> cache_;
};

}
