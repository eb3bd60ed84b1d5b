#include "host/rules/GroundPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <queue>

namespace host {

namespace {

constexpr int kTilePixels = 32;
constexpr int kStraightCost = 10;
constexpr int kDiagonalCost = 14;
// Enough to hold every path a game asks for without growing without bound.
constexpr std::size_t kCacheLimit = 4096;

int octile(int dx, int dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    return kStraightCost * std::max(dx, dy) + (kDiagonalCost - kStraightCost) * std::min(dx, dy);
}

}

GroundPaths::GroundPaths(int tileWidth, int tileHeight, const std::function<bool(int, int)>& isWalkCellWalkable)
    : width_(std::max(tileWidth, 0)), height_(std::max(tileHeight, 0)),
      terrainOpen_(static_cast<std::size_t>(width_) * height_, 0),
      blockers_(static_cast<std::size_t>(width_) * height_, 0)
{
    // A tile is open when at least half its sixteen walk cells are: ramps and cliff edges cut
    // tiles in part, and such half tiles still carry units in the game.
    for (int ty = 0; ty < height_; ++ty)
        for (int tx = 0; tx < width_; ++tx) {
            int walkable = 0;
            for (int wy = 0; wy < 4; ++wy)
                for (int wx = 0; wx < 4; ++wx)
                    walkable += isWalkCellWalkable(tx * 4 + wx, ty * 4 + wy) ? 1 : 0;
            terrainOpen_[index(tx, ty)] = walkable >= 8 ? 1 : 0;
        }
}

void GroundPaths::block(int tileLeft, int tileTop, int tilesWide, int tilesHigh)
{
    changeBlock(tileLeft, tileTop, tilesWide, tilesHigh, 1);
}

void GroundPaths::unblock(int tileLeft, int tileTop, int tilesWide, int tilesHigh)
{
    changeBlock(tileLeft, tileTop, tilesWide, tilesHigh, -1);
}

void GroundPaths::changeBlock(int tileLeft, int tileTop, int tilesWide, int tilesHigh, int delta)
{
    for (int y = tileTop; y < tileTop + tilesHigh; ++y)
        for (int x = tileLeft; x < tileLeft + tilesWide; ++x) {
            if (!inside(x, y))
                continue;
            auto& count = blockers_[index(x, y)];
            if (delta < 0 && count == 0)
                continue;
            count = static_cast<std::uint16_t>(count + delta);
        }
    cache_.clear();
}

bool GroundPaths::isOpen(int tileX, int tileY) const
{
    return inside(tileX, tileY) && terrainOpen_[index(tileX, tileY)] != 0 && blockers_[index(tileX, tileY)] == 0;
}

bool GroundPaths::isTerrainOpen(int tileX, int tileY) const
{
    return inside(tileX, tileY) && terrainOpen_[index(tileX, tileY)] != 0;
}

int GroundPaths::nearestOpenTile(int tileX, int tileY, Point toward) const
{
    // A unit standing beside a building may have its centre on the building's edge tile, and a
    // unit heading for a building stops at the nearest open tile on its own side.
    for (int radius = 0; radius <= 3; ++radius) {
        int best = -1;
        long bestDistance = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius || !isOpen(tileX + dx, tileY + dy))
                    continue;
                const long ox = (tileX + dx) * kTilePixels + kTilePixels / 2 - toward.x;
                const long oy = (tileY + dy) * kTilePixels + kTilePixels / 2 - toward.y;
                if (best < 0 || ox * ox + oy * oy < bestDistance) {
                    best = index(tileX + dx, tileY + dy);
                    bestDistance = ox * ox + oy * oy;
                }
            }
        if (best >= 0)
            return best;
    }
    return -1;
}

GroundPaths::TilePath GroundPaths::search(int start, int goal) const
{
    const int count = width_ * height_;
    std::vector<int> cost(count, std::numeric_limits<int>::max());
    std::vector<int> parent(count, -1);
    using Entry = std::pair<int, int>; // estimated total, tile
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int goalX = goal % width_;
    const int goalY = goal / width_;
    auto estimate = [&](int tile) { return octile(tile % width_ - goalX, tile / width_ - goalY); };

    cost[start] = 0;
    open.push({estimate(start), start});
    int closest = start;
    while (!open.empty()) {
        auto [total, tile] = open.top();
        open.pop();
        if (total - estimate(tile) > cost[tile])
            continue;
        if (estimate(tile) < estimate(closest))
            closest = tile;
        if (tile == goal)
            break;
        const int x = tile % width_;
        const int y = tile / width_;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !isOpen(x + dx, y + dy))
                    continue;
                // No cutting corners: both tiles beside a diagonal step must be open.
                if (dx != 0 && dy != 0 && (!isOpen(x + dx, y) || !isOpen(x, y + dy)))
                    continue;
                const int next = index(x + dx, y + dy);
                const int nextCost = cost[tile] + (dx != 0 && dy != 0 ? kDiagonalCost : kStraightCost);
                if (nextCost >= cost[next])
                    continue;
                cost[next] = nextCost;
                parent[next] = tile;
                open.push({nextCost + estimate(next), next});
            }
    }

    TilePath tiles;
    for (int tile = closest; tile != -1; tile = parent[tile])
        tiles.push_back(tile);
    std::reverse(tiles.begin(), tiles.end());
    return tiles;
}

bool GroundPaths::clearLine(int fromTile, int toTile) const
{
    const double x0 = (fromTile % width_) + 0.5;
    const double y0 = (fromTile / width_) + 0.5;
    const double x1 = (toTile % width_) + 0.5;
    const double y1 = (toTile / width_) + 0.5;
    // Quarter-tile steps along the line, checking the tiles on both sides of a corner crossing.
    const int steps = static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 4)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = x0 + (x1 - x0) * t;
        const double y = y0 + (y1 - y0) * t;
        for (double ox : {-0.3, 0.3})
            for (double oy : {-0.3, 0.3})
                if (!isOpen(static_cast<int>(std::floor(x + ox)), static_cast<int>(std::floor(y + oy))))
                    return false;
    }
    return true;
}

std::vector<GroundPaths::Point> GroundPaths::straighten(Point to, const TilePath& tiles) const
{
    auto centre = [&](int tile) {
        return Point{(tile % width_) * kTilePixels + kTilePixels / 2, (tile / width_) * kTilePixels + kTilePixels / 2};
    };
    std::vector<Point> points;
    std::size_t current = 0;
    while (current + 1 < tiles.size()) {
        std::size_t next = current + 1;
        for (std::size_t ahead = tiles.size() - 1; ahead > current + 1; --ahead)
            if (clearLine(tiles[current], tiles[ahead])) {
                next = ahead;
                break;
            }
        points.push_back(centre(tiles[next]));
        current = next;
    }
    const int reached = tiles.back();
    const bool goalReached = reached == index(std::clamp(to.x / kTilePixels, 0, width_ - 1),
                                              std::clamp(to.y / kTilePixels, 0, height_ - 1));
    if (points.empty())
        points.push_back(goalReached ? to : centre(reached));
    else if (goalReached)
        points.back() = to;
    return points;
}

std::vector<GroundPaths::Point> GroundPaths::path(Point from, Point to)
{
    if (width_ == 0 || height_ == 0)
        return {};
    const int start = nearestOpenTile(from.x / kTilePixels, from.y / kTilePixels, from);
    if (start < 0)
        return {};
    const int goalX = std::clamp(to.x / kTilePixels, 0, width_ - 1);
    const int goalY = std::clamp(to.y / kTilePixels, 0, height_ - 1);
    const int goal = isOpen(goalX, goalY) ? index(goalX, goalY) : std::max(nearestOpenTile(goalX, goalY, from), 0);

    const auto key = std::make_pair(start, goal);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        if (cache_.size() >= kCacheLimit)
            cache_.clear();
        found = cache_.emplace(key, search(start, goal)).first;
    }
    return straighten(to, found->second);
}

}
