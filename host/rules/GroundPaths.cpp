/*
 * Finds ground paths for box-shaped walkers over 8-pixel walk cells and rectangular obstacles.
 * path picks a start and a goal cell where the body can stand, searches from cell to cell, caches
 * the cells found, and straightens them into corner points for the exact ends asked for. Where a
 * body can stand in a cell is worked out on demand and remembered per body. Obstacle changes go
 * through changeObstacle, which forgets the stand points nearby and the cached paths. Searches
 * share their working arrays, so two must not run at once on the same object.
 */
#include "host/rules/GroundPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <queue>

namespace host {

namespace {

constexpr int kTilePixels = 32;
constexpr int kCellPixels = 8;
constexpr int kCellsPerTile = kTilePixels / kCellPixels;
// 14 to 10 approximates the square root of two in whole numbers.
constexpr int kStraightCost = 10;
constexpr int kDiagonalCost = 14;
// Enough to hold every path a game asks for without growing without bound.
constexpr std::size_t kCacheLimit = 4096;
// Straight legs are checked at this spacing: finer than any box or walk cell.
constexpr double kSampleSpacing = 4.0;
// How far a walker standing where it does not fit looks for ground to start from.
constexpr int kStartSearchCells = 8;
// No walker reaches further from its centre than this (an Ultralisk's box is the widest).
constexpr int kLargestReach = 40;
// A goal where the walker cannot stand (inside a building, on a cliff) moves to the nearest cell
// within this many where it can: enough to step out of the largest building.
constexpr int kGoalSearchCells = 16;
// A search gives up after expanding as many cells as the map has (1 / share of them), and leads to
// the nearest point it found.
constexpr int kSearchShare = 1;
// Weight of the estimate in the search. At 1 a completed search would give the cheapest way over
// the cells; at 2 the way may cost up to twice that.
constexpr int kGreed = 2;

// Cost over open ground with straight and diagonal steps. For 5 across and 2 down: 10 * 5 + 4 * 2
// = 58, the same as three straight steps and two diagonal ones.
int octile(int dx, int dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    return kStraightCost * std::max(dx, dy) + (kDiagonalCost - kStraightCost) * std::min(dx, dy);
}

// The 64 pixels of a walk cell, nearest its middle first: a walker stands as central as it can.
const std::array<std::int8_t, 64>& offsetsFromMiddle()
{
    static const auto offsets = [] {
        std::array<std::int8_t, 64> result{};
        for (int i = 0; i < 64; ++i)
            result[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i);
        auto distance = [](int offset) {
            // Doubled coordinates keep the middle, which lies between pixels 3 and 4, a whole
            // number. Offsets 27, 28, 35 and 36 tie as nearest, and the stable sort puts 27
            // (column 3, row 3) first.
            const int dx = 2 * (offset % kCellPixels) - (kCellPixels - 1);
            const int dy = 2 * (offset / kCellPixels) - (kCellPixels - 1);
            return dx * dx + dy * dy;
        };
        std::stable_sort(result.begin(), result.end(), [&](int a, int b) { return distance(a) < distance(b); });
        return result;
    }();
    return offsets;
}

// Edges are inclusive, so rectangles that share a single row or column of pixels overlap.
bool overlaps(const GroundPaths::Rect& a, const GroundPaths::Rect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}

// Terrain is asked for once per walk cell and kept. Negative sizes count as 0, and a map without
// cells gets empty paths.
GroundPaths::GroundPaths(int tileWidth, int tileHeight, const std::function<bool(int, int)>& isWalkCellWalkable)
    : width_(std::max(tileWidth, 0)), height_(std::max(tileHeight, 0)), cellsWide_(width_ * kCellsPerTile),
      cellsHigh_(height_ * kCellsPerTile), walkable_(static_cast<std::size_t>(cellsWide_) * cellsHigh_, 0),
      byTile_(static_cast<std::size_t>(width_) * height_)
{
    for (int y = 0; y < cellsHigh_; ++y)
        for (int x = 0; x < cellsWide_; ++x)
            walkable_[static_cast<std::size_t>(cellIndex(x, y))] = isWalkCellWalkable(x, y) ? 1 : 0;
}

void GroundPaths::addObstacle(const Rect& rect)
{
    changeObstacle(rect, true);
}

void GroundPaths::removeObstacle(const Rect& rect)
{
    changeObstacle(rect, false);
}

void GroundPaths::block(int tileLeft, int tileTop, int tilesWide, int tilesHigh)
{
    // The right and bottom edges are the last pixels covered: 4 tiles from tile 2 span pixels 64
    // to 191.
    addObstacle({tileLeft * kTilePixels, tileTop * kTilePixels, (tileLeft + tilesWide) * kTilePixels - 1,
                 (tileTop + tilesHigh) * kTilePixels - 1});
}

void GroundPaths::unblock(int tileLeft, int tileTop, int tilesWide, int tilesHigh)
{
    // This must work out exactly the rectangle that block added, because removal looks for an
    // equal one.
    removeObstacle({tileLeft * kTilePixels, tileTop * kTilePixels, (tileLeft + tilesWide) * kTilePixels - 1,
                    (tileTop + tilesHigh) * kTilePixels - 1});
}

void GroundPaths::changeObstacle(const Rect& rect, bool add)
{
    const int left = std::max(0, rect.left / kTilePixels);
    const int top = std::max(0, rect.top / kTilePixels);
    const int right = std::min(width_ - 1, rect.right / kTilePixels);
    const int bottom = std::min(height_ - 1, rect.bottom / kTilePixels);
    if (add) {
        // Adding the same rectangle twice takes two slots, so the ground stays blocked until it
        // has been removed twice.
        obstacles_.push_back(rect);
        const int index = static_cast<int>(obstacles_.size()) - 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                byTile_[static_cast<std::size_t>(y * width_ + x)].push_back(index);
    } else {
        // An obstacle is listed under each map tile it touches, so its index can be found there
        // without scanning all the obstacles.
        int index = -1;
        for (int y = top; y <= bottom && index < 0; ++y)
            for (int x = left; x <= right && index < 0; ++x)
                for (int candidate : byTile_[static_cast<std::size_t>(y * width_ + x)])
                    if (obstacles_[static_cast<std::size_t>(candidate)] == rect) {
                        index = candidate;
                        break;
                    }
        // Nothing equal was registered, so the remembered stand points and paths still hold.
        if (index < 0)
            return;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                auto& list = byTile_[static_cast<std::size_t>(y * width_ + x)];
                list.erase(std::remove(list.begin(), list.end(), index), list.end());
            }
        // The slot stays, emptied, so other obstacles keep their indices.
        obstacles_[static_cast<std::size_t>(index)] = Rect{-1, -1, -2, -2};
    }
    // Stand points near the box change; further away they stay.
    const int cellLeft = std::max(0, (rect.left - kLargestReach) / kCellPixels - 1);
    const int cellTop = std::max(0, (rect.top - kLargestReach) / kCellPixels - 1);
    const int cellRight = std::min(cellsWide_ - 1, (rect.right + kLargestReach) / kCellPixels + 1);
    const int cellBottom = std::min(cellsHigh_ - 1, (rect.bottom + kLargestReach) / kCellPixels + 1);
    // Both kinds of change matter: a new obstacle can spoil a remembered pixel, and a removed one
    // can free a cell marked kNowhere or a pixel nearer the middle. The margin covers bodies that
    // reach into the rectangle from cells outside it.
    for (auto& clearance : clearances_)
        for (int y = cellTop; y <= cellBottom; ++y)
            for (int x = cellLeft; x <= cellRight; ++x)
                clearance.fit[static_cast<std::size_t>(cellIndex(x, y))] = kUnknown;
    // A changed obstacle can open or close a way between distant cells, so no cached path is kept.
    cache_.clear();
}

bool GroundPaths::isOpen(int tileX, int tileY) const
{
    if (tileX < 0 || tileY < 0 || tileX >= width_ || tileY >= height_)
        return false;
    // Ramps and cliff edges cut tiles in part, and such half tiles still carry units.
    int walkable = 0;
    for (int y = 0; y < kCellsPerTile; ++y)
        for (int x = 0; x < kCellsPerTile; ++x)
            walkable += walkable_[static_cast<std::size_t>(
                cellIndex(tileX * kCellsPerTile + x, tileY * kCellsPerTile + y))];
    // Terrain alone counts here, not obstacles: 8 walkable cells of the 16 make a tile open.
    return walkable * 2 >= kCellsPerTile * kCellsPerTile;
}

bool GroundPaths::fits(Point at, const Body& body) const
{
    const Rect box{at.x - body.left, at.y - body.up, at.x + body.right, at.y + body.down};
    // The bounds are tested first because the lookups below index the cells and tiles directly.
    if (box.left < 0 || box.top < 0 || box.right >= cellsWide_ * kCellPixels || box.bottom >= cellsHigh_ * kCellPixels)
        return false;
    for (int y = box.top / kCellPixels; y <= box.bottom / kCellPixels; ++y)
        for (int x = box.left / kCellPixels; x <= box.right / kCellPixels; ++x)
            if (walkable_[static_cast<std::size_t>(cellIndex(x, y))] == 0)
                return false;
    // Obstacles are tested by their exact pixels; the tile lists only narrow down which ones to
    // compare.
    for (int y = box.top / kTilePixels; y <= box.bottom / kTilePixels; ++y)
        for (int x = box.left / kTilePixels; x <= box.right / kTilePixels; ++x)
            for (int index : byTile_[static_cast<std::size_t>(y * width_ + x)])
                if (overlaps(box, obstacles_[static_cast<std::size_t>(index)]))
                    return false;
    return true;
}

bool GroundPaths::fitsAlong(Point from, Point to, const Body& body) const
{
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // A leg of 10 pixels gets 3 steps and so 4 samples, both ends included. At least one step
    // keeps a leg of length 0 from dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleSpacing)));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const Point at{static_cast<int>(std::lround(from.x + (to.x - from.x) * t)),
                       static_cast<int>(std::lround(from.y + (to.y - from.y) * t))};
        if (!fits(at, body))
            return false;
    }
    return true;
}

std::optional<GroundPaths::Point> GroundPaths::nearestFit(Point at, const Body& body, int radius) const
{
    if (fits(at, body))
        return at;
    // Rings outwards, a pixel apart; the first ring with a fit gives the nearest point on it.
    for (int r = 1; r <= radius; ++r) {
        std::optional<Point> best;
        long bestDistance = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Only the rim of the square is new; the inside was tried with smaller r.
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                const Point candidate{at.x + dx, at.y + dy};
                const long distance = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
                // The cheap distance comparison goes first and spares the fit test for points that
                // could not win.
                if ((!best || distance < bestDistance) && fits(candidate, body)) {
                    best = candidate;
                    bestDistance = distance;
                }
            }
        if (best)
            return best;
    }
    return std::nullopt;
}

// Finds or creates the record of one body. Entries are only appended, so their indices stay fixed,
// but the reference returned may dangle once another new body is added.
GroundPaths::Clearance& GroundPaths::clearanceFor(const Body& body)
{
    for (auto& clearance : clearances_)
        if (clearance.body == body)
            return clearance;
    clearances_.push_back({body, std::vector<std::int8_t>(walkable_.size(), kUnknown)});
    return clearances_.back();
}

// Answers the pixel of the cell nearest its middle where the body fits, or nothing. The first call
// for a cell tries up to 64 pixels and stores the offset or kNowhere; later calls read it back
// until changeObstacle resets it. The cell must be a valid index.
std::optional<GroundPaths::Point> GroundPaths::standPoint(Clearance& clearance, int cell) const
{
    auto& fit = clearance.fit[static_cast<std::size_t>(cell)];
    const Point corner{(cell % cellsWide_) * kCellPixels, (cell / cellsWide_) * kCellPixels};
    if (fit == kUnknown) {
        fit = kNowhere;
        for (const auto offset : offsetsFromMiddle())
            if (fits({corner.x + offset % kCellPixels, corner.y + offset / kCellPixels}, clearance.body)) {
                fit = offset;
                break;
            }
    }
    if (fit == kNowhere)
        return std::nullopt;
    return Point{corner.x + fit % kCellPixels, corner.y + fit / kCellPixels};
}

int GroundPaths::nearestStandCell(Clearance& clearance, Point at, int reach) const
{
    // A point off the map starts from the nearest border cell.
    const int cellX = std::clamp(at.x / kCellPixels, 0, cellsWide_ - 1);
    const int cellY = std::clamp(at.y / kCellPixels, 0, cellsHigh_ - 1);
    for (int radius = 0; radius <= reach; ++radius) {
        int best = -1;
        long bestDistance = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // The bounds check also guards standPoint, which indexes by cell without checking.
                if (std::max(std::abs(dx), std::abs(dy)) != radius || !insideCells(cellX + dx, cellY + dy))
                    continue;
                const int cell = cellIndex(cellX + dx, cellY + dy);
                const auto point = standPoint(clearance, cell);
                if (!point)
                    continue;
                // Cells of a ring are compared by their actual stand points, not their corners,
                // since a body may fit only at one side of a cell.
                const long ox = point->x - at.x;
                const long oy = point->y - at.y;
                if (best < 0 || ox * ox + oy * oy < bestDistance) {
                    best = cell;
                    bestDistance = ox * ox + oy * oy;
                }
            }
        if (best >= 0)
            return best;
    }
    // No cell within reach can hold the body; the callers test for a negative index.
    return -1;
}

// A* over the walk cells with a weighted estimate. Answers the cells from start to goal or, if the
// goal is not reached, to the visited cell closest to the point asked for. The result holds at
// least the start, which straighten relies on when it reads the last cell.
GroundPaths::CellPath GroundPaths::search(Clearance& clearance, int start, int goal, Point to)
{
    if (stamp_.size() != walkable_.size()) {
        stamp_.assign(walkable_.size(), 0);
        cost_.assign(walkable_.size(), 0);
        parent_.assign(walkable_.size(), -1);
    }
    // A cost counts only if its cell bears the current stamp, so a new search need not clear the
    // arrays. When the counter wraps to 0, the stamps are wiped, or old ones could pass as
    // current.
    if (++searchStamp_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        searchStamp_ = 1;
    }
    auto costOf = [&](int cell) {
        return stamp_[static_cast<std::size_t>(cell)] == searchStamp_ ? cost_[static_cast<std::size_t>(cell)]
                                                                      : std::numeric_limits<int>::max();
    };
    const int goalX = goal % cellsWide_;
    const int goalY = goal / cellsWide_;
    // Weighted towards the goal: far fewer cells looked at on long ways round cliffs, for ways a
    // little longer than the shortest (straightening takes out most of the difference).
    auto estimate = [&](int cell) { return kGreed * octile(cell % cellsWide_ - goalX, cell / cellsWide_ - goalY); };
    // The cell closest to the goal point itself, for the walker that cannot get there.
    auto closeness = [&](int cell) {
        const long dx = (cell % cellsWide_) * kCellPixels + kCellPixels / 2 - to.x;
        const long dy = (cell / cellsWide_) * kCellPixels + kCellPixels / 2 - to.y;
        return dx * dx + dy * dy;
    };
    auto standable = [&](int x, int y) { return insideCells(x, y) && standPoint(clearance, cellIndex(x, y)); };

    using Entry = std::pair<int, int>; // estimated total, cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    stamp_[static_cast<std::size_t>(start)] = searchStamp_;
    cost_[static_cast<std::size_t>(start)] = 0;
    parent_[static_cast<std::size_t>(start)] = -1;
    open.push({estimate(start), start});
    int closest = start;
    long closestDistance = closeness(start);
    // Each entry taken from the queue uses up budget, outdated ones included.
    int budget = static_cast<int>(walkable_.size()) / kSearchShare;
    while (!open.empty() && --budget > 0) {
        auto [total, cell] = open.top();
        open.pop();
        // The queue cannot lower an entry in place, so a cheaper way to a cell is pushed as a
        // second entry. Total minus estimate gives back the cost at the time of pushing; if that
        // is above the present cost, the entry is outdated.
        if (total - estimate(cell) > costOf(cell))
            continue;
        if (const long distance = closeness(cell); distance < closestDistance) {
            closest = cell;
            closestDistance = distance;
        }
        // The goal wins even if another visited cell lies closer to the point, as can happen when
        // the goal was moved to where the body fits.
        if (cell == goal) {
            closest = goal;
            break;
        }
        const int x = cell % cellsWide_;
        const int y = cell / cellsWide_;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !standable(x + dx, y + dy))
                    continue;
                // No cutting corners: both cells beside a diagonal step must carry the walker.
                if (dx != 0 && dy != 0 && (!standable(x + dx, y) || !standable(x, y + dy)))
                    continue;
                const int next = cellIndex(x + dx, y + dy);
                const int nextCost = costOf(cell) + (dx != 0 && dy != 0 ? kDiagonalCost : kStraightCost);
                // An expanded cell may still get a lower cost and be queued again, because with
                // the weighted estimate the first visit need not be the cheapest. Equal costs are
                // skipped.
                if (nextCost >= costOf(next))
                    continue;
                stamp_[static_cast<std::size_t>(next)] = searchStamp_;
                cost_[static_cast<std::size_t>(next)] = nextCost;
                parent_[static_cast<std::size_t>(next)] = cell;
                open.push({nextCost + estimate(next), next});
            }
    }

    CellPath cells;
    // The chain of parents ends at the start, whose parent is -1, and so comes out backwards.
    for (int cell = closest; cell != -1; cell = parent_[static_cast<std::size_t>(cell)])
        cells.push_back(cell);
    std::reverse(cells.begin(), cells.end());
    return cells;
}

std::vector<GroundPaths::Point> GroundPaths::straighten(Clearance& clearance, Point from, Point to,
                                                        const CellPath& cells) const
{
    std::vector<Point> stands;
    stands.reserve(cells.size() + 1);
    // The dereference needs each cell to have a stand point. The search admits only such cells,
    // and the cache is cleared whenever obstacles change.
    for (int cell : cells)
        stands.push_back(*standPoint(clearance, cell));
    // The walker ends on the exact point only if it fits there and the path really ends in that
    // cell; otherwise it ends at the last stand point.
    if (fits(to, clearance.body) && cells.back() == cellIndex(std::clamp(to.x / kCellPixels, 0, cellsWide_ - 1),
                                                              std::clamp(to.y / kCellPixels, 0, cellsHigh_ - 1)))
        stands.back() = to;

    // From each corner, the furthest point still in straight reach: probe ahead in doubling strides,
    // then narrow down between the last clear and the first blocked stride.
    std::vector<Point> points;
    Point current = from;
    // -1 stands for the walker's own position, ahead of the first stand point.
    int reached = -1;
    const int last = static_cast<int>(stands.size()) - 1;
    while (reached < last) {
        int clear = reached;
        int blocked = last + 1;
        // From -1 the strides probe stands 0, 1, 3 and 7. If 7 is blocked, the halving below looks
        // between 3 and 7, starting with 5.
        for (int stride = 1; reached + stride <= last; stride *= 2) {
            if (!fitsAlong(current, stands[static_cast<std::size_t>(reached + stride)], clearance.body)) {
                blocked = reached + stride;
                break;
            }
            clear = reached + stride;
        }
        // Doubling can step over the end: with last at 9, the stride after 7 would be 15. The
        // final stand is then tried directly.
        if (blocked == last + 1 && clear < last && fitsAlong(current, stands.back(), clearance.body))
            clear = last;
        // clear only takes on stands whose leg was tested, so the corner chosen is reachable,
        // though a blocked stretch may hide a further one.
        while (blocked - clear > 1 && clear < last) {
            const int middle = (clear + blocked) / 2;
            if (fitsAlong(current, stands[static_cast<std::size_t>(middle)], clearance.body))
                clear = middle;
            else
                blocked = middle;
        }
        // If not even the next stand is in straight reach, for instance because the walker starts
        // where it does not fit, it is taken anyway, so the loop always moves on.
        const int next = std::max(clear, reached + 1);
        current = stands[static_cast<std::size_t>(next)];
        points.push_back(current);
        reached = next;
    }
    return points;
}

std::vector<GroundPaths::Point> GroundPaths::path(Point from, Point to, const Body& body)
{
    if (cellsWide_ == 0 || cellsHigh_ == 0)
        return {};
    auto& clearance = clearanceFor(body);
    // The position in the list identifies the body in the cache key.
    const int bodyIndex = static_cast<int>(&clearance - clearances_.data());
    // The walker may stand where its box does not fit; with no stand point within 8 cells there is
    // no path.
    const int start = nearestStandCell(clearance, from, kStartSearchCells);
    if (start < 0)
        return {};
    const int goalX = std::clamp(to.x / kCellPixels, 0, cellsWide_ - 1);
    const int goalY = std::clamp(to.y / kCellPixels, 0, cellsHigh_ - 1);
    const int nearGoal = nearestStandCell(clearance, to, kGoalSearchCells);
    // Without a stand point near the goal, its own cell serves as target. The search cannot enter
    // it and leads to the closest cell it visited.
    const int goal = nearGoal >= 0 ? nearGoal : cellIndex(goalX, goalY);

    // The key holds cells, not pixels, so walkers of one body starting in the same cell share a
    // search.
    const auto key = std::make_tuple(bodyIndex, start, goal);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        // A full cache is emptied whole, which costs repeated searches but needs no record of use.
        if (cache_.size() >= kCacheLimit)
            cache_.clear();
        found = cache_.emplace(key, search(clearance, start, goal, to)).first;
    }
    // Straightening runs on each call, cached or not, because it depends on the exact end points.
    return straighten(clearance, from, to, found->second);
}

std::vector<GroundPaths::Point> GroundPaths::path(Point from, Point to)
{
    return path(from, to, Body{});
}

}
