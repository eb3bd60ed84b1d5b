#include "map/terrain/TileDistanceSearch.h"

#include "map/terrain/MapImpl.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace Terrain::detail
{
namespace
{
constexpr int kStraightStep = 10000;
constexpr int kDiagonalStep = 14142;

// The cost of the shortest way between two cells with nothing in between.
int octile(int dx, int dy)
{
    dx = std::abs(dx), dy = std::abs(dy);
    return kStraightStep * std::max(dx, dy) + (kDiagonalStep - kStraightStep) * std::min(dx, dy);
}

int pixels(int cost)
{
    return static_cast<int>(cost * 32.0 / 10000.0 + 0.5);
}
}

void TileDistanceSearch::Load(const MapImpl& map)
{
    width_ = map.Size().x;
    height_ = map.Size().y;
    stride_ = width_ + 2;
    ids_.assign(static_cast<std::size_t>(stride_) * (height_ + 2), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) ids_[Index(x, y)] = map.GetTile(BWAPI::TilePosition(x, y)).AreaId();
    if (ids_.size() != cellCount_)
    {
        cellCount_ = ids_.size();
        cells_.Resize(cellCount_);
        stamp_ = 0;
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
    }
    return stamp_;
}

int TileDistanceSearch::Distance(areaId_t area, BWAPI::TilePosition start, BWAPI::TilePosition target)
{
    auto onMap = [&](BWAPI::TilePosition t) { return t.x >= 0 && t.x < width_ && t.y >= 0 && t.y < height_; };
    if (!onMap(start) || !onMap(target) || start == target) return 0;
    const int targetIndex = Index(target.x, target.y);
    if (!Crossable(targetIndex, area)) return 0;

    const std::uint32_t stamp = NextStamp();
    auto reach = [&](int index, int x, int y, int cost) {
        cells_[index] = {stamp, cost};
        const std::uint64_t rest = static_cast<std::uint64_t>(octile(target.x - x, target.y - y));
        heap_.push_back({(cost + rest) << 32 | rest, index, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    };
    struct Step
    {
        int dx, dy, cost;
    };
    constexpr Step kSteps[] = {{0, -1, kStraightStep}, {-1, 0, kStraightStep}, {1, 0, kStraightStep},
                               {0, 1, kStraightStep},  {-1, -1, kDiagonalStep}, {1, -1, kDiagonalStep},
                               {-1, 1, kDiagonalStep}, {1, 1, kDiagonalStep}};

    heap_.clear();
    reach(Index(start.x, start.y), start.x, start.y, 0);
    while (!heap_.empty())
    {
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
        const Entry top = heap_.back();
        heap_.pop_back();
        const int rest = static_cast<int>(top.key & 0xffffffffU);
        const int cost = static_cast<int>(top.key >> 32) - rest;
        // A cell whose cost fell since is queued again; its older entry is skipped.
        if (cells_[top.index].cost != cost) continue;
        // The estimate never exceeds the real rest of the way, so the target's first cost is its least.
        if (top.index == targetIndex) return pixels(cost);
        for (const Step& step : kSteps)
        {
            const int next = top.index + step.dy * stride_ + step.dx;
            if (!Crossable(next, area)) continue;
            const int nextCost = cost + step.cost;
            const Cell& cell = cells_[next];
            if (cell.stamp == stamp && cell.cost <= nextCost) continue;
            reach(next, top.x + step.dx, top.y + step.dy, nextCost);
        }
    }
    return 0;
}
}
