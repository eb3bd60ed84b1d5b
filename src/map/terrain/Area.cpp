#include "map/terrain/Area.h"

#include "map/terrain/MapImpl.h"
#include "map/terrain/TileSteps.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Terrain
{
namespace
{
using detail::kDiagonalStep;
using detail::kStraightStep;

// The queue of a shortest-path search whose steps cost one of two amounts. Entries pushed after
// a step of one kind come in order of cost, since the costs popped only grow; so a first-in
// first-out list per kind stays sorted, and the lower of the two fronts is always the least.
class TwoStepQueue
{
public:
    void Push(std::uint64_t entry, bool diagonal) { (diagonal ? diagonal_ : straight_).push_back(entry); }
    bool Empty() const { return straightNext_ == straight_.size() && diagonalNext_ == diagonal_.size(); }
    // Takes the least entry off the queue.
    std::uint64_t PopLeast() { return TakesStraight() ? straight_[straightNext_++] : diagonal_[diagonalNext_++]; }
    void Clear()
    {
        straight_.clear();
        diagonal_.clear();
        straightNext_ = diagonalNext_ = 0;
    }

private:
    bool TakesStraight() const
    {
        if (straightNext_ == straight_.size()) return false;
        return diagonalNext_ == diagonal_.size() || straight_[straightNext_] <= diagonal_[diagonalNext_];
    }

    std::vector<std::uint64_t> straight_, diagonal_;
    std::size_t straightNext_ = 0, diagonalNext_ = 0;
};

// The tiles the distance searches of one area may cross, copied into a box around them with a
// blocked border: a search reads one small array, needs no edge tests, and starts from a copy of
// the box rather than clearing what the last one left.
class AreaTileGrid
{
public:
    // Every tile reachable from one of the starts over the area's tiles and the tiles shared
    // between areas. A start outside those is crossed only by its own search.
    AreaTileGrid(detail::MapImpl& map, areaId_t id, const std::vector<BWAPI::TilePosition>& starts)
    {
        const int width = map.Size().x, height = map.Size().y;
        auto crossable = [&](int x, int y) {
            const areaId_t tileArea = map.TileAt(y * width + x).AreaId();
            return tileArea == id || tileArea == -1;
        };
        std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * height, 0);
        std::vector<BWAPI::TilePosition> stack, crossed;
        for (const BWAPI::TilePosition& t : starts)
            if (t.x >= 0 && t.x < width && t.y >= 0 && t.y < height && !seen[t.y * width + t.x])
            {
                seen[t.y * width + t.x] = 1;
                stack.push_back(t);
            }
        int left = width, top = height, right = -1, bottom = -1;
        while (!stack.empty())
        {
            const BWAPI::TilePosition t = stack.back();
            stack.pop_back();
            left = std::min(left, t.x), right = std::max(right, t.x);
            top = std::min(top, t.y), bottom = std::max(bottom, t.y);
            if (crossable(t.x, t.y)) crossed.push_back(t);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int x = t.x + dx, y = t.y + dy;
                    if (x < 0 || x >= width || y < 0 || y >= height || seen[y * width + x] || !crossable(x, y)) continue;
                    seen[y * width + x] = 1;
                    stack.push_back({x, y});
                }
        }
        if (right < 0) return;
        origin_ = BWAPI::TilePosition(left - 1, top - 1);
        stride_ = right - left + 3;
        boxHeight_ = bottom - top + 3;
        // 0 reads as a cost already settled, so a blocked tile needs no test of its own.
        unreached_.assign(static_cast<std::size_t>(stride_) * boxHeight_, 0);
        for (const BWAPI::TilePosition& t : crossed) unreached_[Index(t)] = kUnreached;
        targetAt_.assign(unreached_.size(), 0);
    }

    // Ground distances in pixels from the start to each target; 0 for a target never reached.
    std::vector<int> Distances(BWAPI::TilePosition start, const std::vector<BWAPI::TilePosition>& targets)
    {
        std::vector<int> distances(targets.size(), 0);
        if (!Inside(start)) return distances;
        int remaining = 0;
        for (const BWAPI::TilePosition& t : targets)
            if (Inside(t) && !targetAt_[Index(t)])
            {
                targetAt_[Index(t)] = 1;
                ++remaining;
            }
        cost_ = unreached_;
        const int stride = stride_;
        const int straightSteps[] = {-stride, -1, 1, stride};
        const int diagonalSteps[] = {-stride - 1, -stride + 1, stride - 1, stride + 1};

        // Lowest cost first, as one number: the cost above the tile's index. Which of two equal
        // costs comes out first changes no distance found. A tile whose cost falls is queued again
        // and its older entry skipped.
        auto entry = [](std::uint64_t cost, int index) { return cost << 32 | static_cast<std::uint32_t>(index); };
        queue_.Clear();
        const int startIndex = Index(start);
        cost_[startIndex] = 0;
        queue_.Push(entry(0, startIndex), false);
        while (remaining > 0 && !queue_.Empty())
        {
            const std::uint64_t top = queue_.PopLeast();
            const int cost = static_cast<int>(top >> 32);
            const int index = static_cast<int>(top & 0xffffffffU);
            if (cost_[index] != cost) continue;

            if (targetAt_[index])
            {
                targetAt_[index] = 0;
                const BWAPI::TilePosition tile = TileOf(index);
                const int distance = detail::PixelsOfTileCost(cost);
                for (std::size_t i = 0; i < targets.size(); ++i)
                    if (targets[i] == tile) distances[i] = distance;
                if (--remaining == 0) break;
            }
            for (const int step : straightSteps)
                if (cost + kStraightStep < cost_[index + step])
                {
                    cost_[index + step] = cost + kStraightStep;
                    queue_.Push(entry(cost + kStraightStep, index + step), false);
                }
            for (const int step : diagonalSteps)
                if (cost + kDiagonalStep < cost_[index + step])
                {
                    cost_[index + step] = cost + kDiagonalStep;
                    queue_.Push(entry(cost + kDiagonalStep, index + step), true);
                }
        }
        // Targets never reached leave no mark for the next search.
        for (const BWAPI::TilePosition& t : targets)
            if (Inside(t)) targetAt_[Index(t)] = 0;
        return distances;
    }

private:
    static constexpr int kUnreached = INT_MAX;

    bool Inside(BWAPI::TilePosition t) const
    {
        return t.x > origin_.x && t.x < origin_.x + stride_ - 1 && t.y > origin_.y && t.y < origin_.y + boxHeight_ - 1;
    }
    int Index(BWAPI::TilePosition t) const { return (t.y - origin_.y) * stride_ + (t.x - origin_.x); }
    BWAPI::TilePosition TileOf(int index) const
    {
        return BWAPI::TilePosition(origin_.x + index % stride_, origin_.y + index / stride_);
    }

    BWAPI::TilePosition origin_{0, 0};
    int stride_ = 0, boxHeight_ = 0;
    std::vector<int> unreached_, cost_;
    std::vector<std::uint8_t> targetAt_;
    TwoStepQueue queue_;
};

// Static resources out of sight answer only their initial state. Read once per base: every
// resource of the map is matched against them.
std::vector<BWAPI::TilePosition> initialTiles(const std::vector<BWAPI::Unit>& units)
{
    std::vector<BWAPI::TilePosition> tiles;
    tiles.reserve(units.size());
    for (BWAPI::Unit unit : units) tiles.push_back(unit->getInitialTilePosition());
    return tiles;
}

bool isAmong(BWAPI::TilePosition tile, const std::vector<BWAPI::TilePosition>& tiles)
{
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}
}

Area::Area(Graph* graph, areaId_t id, BWAPI::WalkPosition top, int miniTiles)
    : graph_(graph), id_(id), top_(top), maxAltitude_(graph->GetMap().GetMiniTile(top).Altitude()), miniTiles_(miniTiles)
{
}

const Map& Area::GetMap() const
{
    return graph_->GetMap();
}

void Area::AddChokePoints(const Area* neighbour, const std::vector<const ChokePoint*>& chokePoints)
{
    chokePointsByArea_[neighbour] = chokePoints;
    chokePoints_.insert(chokePoints_.end(), chokePoints.begin(), chokePoints.end());
}

void Area::AddTile(BWAPI::TilePosition tile, bool buildable, int groundHeight)
{
    ++tileCount_;
    if (buildable) ++buildableTileCount_;
    if (groundHeight == 1) ++highGroundTileCount_;
    if (groundHeight == 2) ++veryHighGroundTileCount_;
    topLeft_ = BWAPI::TilePosition(std::min(topLeft_.x, tile.x), std::min(topLeft_.y, tile.y));
    bottomRight_ = BWAPI::TilePosition(std::max(bottomRight_.x, tile.x), std::max(bottomRight_.y, tile.y));
}

void Area::RemoveMineral(const Mineral* mineral)
{
    auto it = std::find(minerals_.begin(), minerals_.end(), mineral);
    if (it != minerals_.end()) minerals_.erase(it);
}

void Area::CreateBases(detail::MapImpl& map, std::vector<Base>& storage)
{
    const std::size_t first = storage.size();
    for (const BaseCandidate& candidate : map.GetBaseLocationFinder().baseCandidates())
    {
        const BWAPI::TilePosition centreTile(candidate.center);
        if (!map.Valid(centreTile) || map.GetArea(centreTile) != this) continue;

        std::vector<Ressource*> assigned;
        const std::vector<BWAPI::TilePosition> mineralTiles = initialTiles(candidate.minerals);
        for (Mineral* mineral : map.Minerals())
            if (mineral->InitialAmount() > 40 && isAmong(mineral->TopLeft(), mineralTiles)) assigned.push_back(mineral);
        const std::vector<BWAPI::TilePosition> geyserTiles = initialTiles(candidate.geysers);
        for (Geyser* geyser : map.Geysers())
            if (isAmong(geyser->TopLeft(), geyserTiles)) assigned.push_back(geyser);

        // Nearly empty fields in the depot's 10 x 9 box up to the first real resource.
        std::vector<Mineral*> blocking;
        const BWAPI::TilePosition location = candidate.location;
        bool done = false;
        for (int y = location.y - 1; y <= location.y + 7 && !done; ++y)
            for (int x = location.x; x <= location.x + 9 && !done; ++x)
            {
                const BWAPI::TilePosition t(x, y);
                if (!map.Valid(t)) continue;
                Neutral* neutral = map.GetTile(t).GetNeutral();
                if (!neutral) continue;
                if (neutral->AsGeyser()) done = true;
                else if (Mineral* mineral = neutral->AsMineral())
                {
                    if (mineral->InitialAmount() > 8) done = true;
                    else blocking.push_back(mineral);
                }
            }

        if (storage.size() == storage.capacity()) throw std::length_error("base storage full");
        storage.emplace_back(this, location, assigned, blocking);
    }
    bases_ = std::span<Base>(storage.data() + first, storage.size() - first);
}

std::vector<std::vector<int>> Area::TileDistancesToEarlier(const std::vector<BWAPI::TilePosition>& tiles) const
{
    std::vector<std::vector<int>> distances(tiles.size());
    if (tiles.size() < 2) return distances;
    AreaTileGrid grid(graph_->Impl(), id_, tiles);
    for (std::size_t s = 1; s < tiles.size(); ++s)
        distances[s] = grid.Distances(tiles[s], std::vector<BWAPI::TilePosition>(tiles.begin(), tiles.begin() + s));
    return distances;
}
}
