#include "map/terrain/TileDistanceSearch.h"

#include "map/terrain/MapImpl.h"
#include "map/terrain/TileSteps.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace Terrain::detail
{
namespace
{
constexpr int kOverBudget = -2;

int costOf(std::uint64_t key)
{
    return static_cast<int>(key >> 32) - static_cast<int>(key & 0xffffffffU);
}
}

void TileDistanceSearch::Load(const MapImpl& map)
{
    map_ = &map;
    idsRead_ = false;
    // Another shape of map, even of as many cells, puts its border where area ids stand.
    const bool sameShape = map.Size().x == width_ && map.Size().y == height_;
    width_ = map.Size().x;
    height_ = map.Size().y;
    stride_ = width_ + 2;
    if (!sameShape)
    {
        cellCount_ = static_cast<std::size_t>(stride_) * (height_ + 2);
        cells_.Clear();
        cells_.Resize(cellCount_);
        stamp_ = 0;
    }
}

void TileDistanceSearch::ReadAreaIds()
{
    // Only once a search needs them: a recomputation may search no tile at all.
    // The border keeps the zero it was allocated with.
    idsRead_ = true;
    for (int y = 0; y < height_; ++y)
    {
        const Tile* row = &map_->GetTile(BWAPI::TilePosition(0, y));
        Cell* cells = &cells_[Index(0, y)];
        for (int x = 0; x < width_; ++x) cells[x].areaId = row[x].AreaId();
    }
}

std::uint32_t TileDistanceSearch::NextStamp()
{
    // After a wrap, older stamps could pass for the new one.
    if (++stamp_ == 0)
    {
        cells_.Clear();
        cells_.Resize(cellCount_);
        stamp_ = 1;
        // The ids went with the marks.
        if (idsRead_) ReadAreaIds();
    }
    return stamp_;
}

void TileDistanceSearch::Reach(int index, int x, int y, int cost, BWAPI::TilePosition target)
{
    cells_[index].stamp = stamp_;
    cells_[index].cost = cost;
    const std::uint64_t rest = static_cast<std::uint64_t>(OctileCost(target.x - x, target.y - y));
    heap_.push_back({(cost + rest) << 32 | rest, index, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

void TileDistanceSearch::HeadFor(BWAPI::TilePosition target)
{
    // The cells settled so far hold their least costs whatever the estimate, so only the open ones
    // take the new target's estimate; entries left behind by a fallen cost go.
    std::size_t kept = 0;
    for (const Entry& entry : heap_)
    {
        const int cost = costOf(entry.key);
        if (cells_[entry.index].cost != cost) continue;
        const std::uint64_t rest = static_cast<std::uint64_t>(OctileCost(target.x - entry.x, target.y - entry.y));
        heap_[kept++] = {(cost + rest) << 32 | rest, entry.index, entry.x, entry.y};
    }
    heap_.resize(kept);
    std::make_heap(heap_.begin(), heap_.end(), std::greater<>());
}

int TileDistanceSearch::CostTo(areaId_t area, BWAPI::TilePosition target, int& settleBudget)
{
    struct Step
    {
        int dx, dy, cost;
    };
    constexpr Step kSteps[] = {{0, -1, kStraightStep}, {-1, 0, kStraightStep}, {1, 0, kStraightStep},
                               {0, 1, kStraightStep},  {-1, -1, kDiagonalStep}, {1, -1, kDiagonalStep},
                               {-1, 1, kDiagonalStep}, {1, 1, kDiagonalStep}};

    const int targetIndex = Index(target.x, target.y);
    if (cells_[targetIndex].stamp == stamp_ && cells_[targetIndex].cost < 0) return -1 - cells_[targetIndex].cost;
    HeadFor(target);
    while (!heap_.empty())
    {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const Entry top = heap_.back();
        heap_.pop_back();
        const int cost = costOf(top.key);
        // A cell whose cost fell since is queued again; its older entry is skipped.
        if (cells_[top.index].cost != cost) continue;
        if (--settleBudget < 0) return kOverBudget;
        cells_[top.index].cost = -1 - cost;
        // A settled cell's cost is never above any way still open, so no step is cheaper into it.
        for (const Step& step : kSteps)
        {
            const int next = top.index + step.dy * stride_ + step.dx;
            if (!Crossable(next, area)) continue;
            const int nextCost = cost + step.cost;
            const Cell& cell = cells_[next];
            if (cell.stamp == stamp_ && cell.cost <= nextCost) continue;
            Reach(next, top.x + step.dx, top.y + step.dy, nextCost, target);
        }
        // The estimate never exceeds the real rest of the way, so the target's first cost is its least.
        if (top.index == targetIndex) return cost;
    }
    return -1;
}

bool TileDistanceSearch::StraightWayOpen(areaId_t area, BWAPI::TilePosition start, BWAPI::TilePosition target) const
{
    const int dx = std::abs(target.x - start.x), dy = std::abs(target.y - start.y);
    const int major = std::max(dx, dy), minor = std::min(dx, dy);
    const int stepX = target.x < start.x ? -1 : 1, stepY = target.y < start.y ? -stride_ : stride_;
    const int majorStep = dx >= dy ? stepX : stepY, minorStep = dx >= dy ? stepY : stepX;
    // The line's cells: one step along the longer side each time, and a diagonal one exactly
    // minor times out of major.
    int index = Index(start.x, start.y);
    int error = major / 2;
    for (int i = 0; i < major; ++i)
    {
        index += majorStep;
        error += minor;
        if (error >= major)
        {
            error -= major;
            index += minorStep;
        }
        if (!Crossable(index, area)) return false;
    }
    return true;
}

std::optional<std::vector<int>> TileDistanceSearch::Distances(areaId_t area, BWAPI::TilePosition start,
                                                              const std::vector<BWAPI::TilePosition>& targets, int& settleBudget)
{
    std::vector<int> distances(targets.size(), 0);
    if (!OnMap(start)) return distances;
    if (!idsRead_) ReadAreaIds();

    // A way along the straight line is as long as the octile distance, which no way undercuts: only
    // the targets behind something need a search, nearest first, as the cells settled on the way to
    // one often hold the next.
    std::vector<std::size_t> searched;
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        const BWAPI::TilePosition target = targets[i];
        if (!OnMap(target) || target == start || !Crossable(Index(target.x, target.y), area)) continue;
        if (StraightWayOpen(area, start, target))
            distances[i] = PixelsOfTileCost(OctileCost(target.x - start.x, target.y - start.y));
        else
            searched.push_back(i);
    }
    if (searched.empty()) return distances;
    auto estimate = [&](std::size_t i) { return OctileCost(targets[i].x - start.x, targets[i].y - start.y); };
    std::stable_sort(searched.begin(), searched.end(), [&](std::size_t a, std::size_t b) { return estimate(a) < estimate(b); });

    NextStamp();
    heap_.clear();
    Reach(Index(start.x, start.y), start.x, start.y, 0, start);
    for (const std::size_t i : searched)
    {
        const int cost = CostTo(area, targets[i], settleBudget);
        if (cost == kOverBudget) return std::nullopt;
        if (cost > 0) distances[i] = PixelsOfTileCost(cost);
    }
    return distances;
}
}
