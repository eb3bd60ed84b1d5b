#include "map/terrain/Area.h"

#include "map/terrain/MapImpl.h"
#include "map/terrain/TileSteps.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

namespace Terrain
{
namespace
{
using detail::kDiagonalStep;
using detail::kStraightStep;

// The queue of a shortest-path search whose steps cost one of two amounts. Entries pushed after
// a step of one kind come in order of cost, since the costs popped only grow; so a first-in
// first-out list per kind stays sorted, and the lower of the two fronts is always the least.
// The lists are given room for every entry the search can push, and each ends in an entry
// above all others: a push or a pop needs no test of room or of an empty list.
class TwoStepQueue
{
public:
    static constexpr std::uint64_t kEnd = std::numeric_limits<std::uint64_t>::max();

    TwoStepQueue(std::uint64_t* straight, std::uint64_t* diagonal)
        : straightNext_(straight), straightEnd_(straight), diagonalNext_(diagonal), diagonalEnd_(diagonal)
    {
        CloseLists();
    }

    void PushStraight(std::uint64_t entry) { *straightEnd_++ = entry; }
    void PushDiagonal(std::uint64_t entry) { *diagonalEnd_++ = entry; }
    // Marks the ends again after the pushes of a settled tile.
    void CloseLists() { *straightEnd_ = *diagonalEnd_ = kEnd; }
    // Takes the least entry off the queue; kEnd once it is empty.
    std::uint64_t PopLeast() { return *straightNext_ <= *diagonalNext_ ? *straightNext_++ : *diagonalNext_++; }
    const std::uint64_t* StraightEnd() const { return straightEnd_; }
    const std::uint64_t* DiagonalEnd() const { return diagonalEnd_; }

private:
    std::uint64_t *straightNext_, *straightEnd_, *diagonalNext_, *diagonalEnd_;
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
        // The map's tiles, crossable or not, in a frame of blocked ones, so that the fill needs no
        // edge tests; a tile is marked once seen.
        constexpr std::uint8_t kCrossable = 1, kSeen = 2;
        const int frameStride = width + 2;
        std::vector<std::uint8_t> state(static_cast<std::size_t>(frameStride) * (height + 2), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const areaId_t tileArea = map.TileAt(y * width + x).AreaId();
                if (tileArea == id || tileArea == -1) state[(y + 1) * frameStride + x + 1] = kCrossable;
            }
        const int neighbours[] = {-frameStride - 1, -frameStride, -frameStride + 1, -1, 1, frameStride - 1, frameStride, frameStride + 1};
        std::vector<int> stack;
        std::vector<BWAPI::TilePosition> crossed;
        for (const BWAPI::TilePosition& t : starts)
        {
            if (t.x < 0 || t.x >= width || t.y < 0 || t.y >= height) continue;
            std::uint8_t& start = state[(t.y + 1) * frameStride + t.x + 1];
            if (start & kSeen) continue;
            start |= kSeen;
            stack.push_back((t.y + 1) * frameStride + t.x + 1);
        }
        int left = width, top = height, right = -1, bottom = -1;
        while (!stack.empty())
        {
            const int i = stack.back();
            stack.pop_back();
            const BWAPI::TilePosition t(i % frameStride - 1, i / frameStride - 1);
            left = std::min(left, t.x), right = std::max(right, t.x);
            top = std::min(top, t.y), bottom = std::max(bottom, t.y);
            if (state[i] & kCrossable) crossed.push_back(t);
            for (const int step : neighbours)
                if (state[i + step] == kCrossable)
                {
                    state[i + step] |= kSeen;
                    stack.push_back(i + step);
                }
        }
        if (right < 0) return;
        origin_ = BWAPI::TilePosition(left - 1, top - 1);
        stride_ = right - left + 3;
        boxHeight_ = bottom - top + 3;
        // 0 reads as a cost already settled, so a blocked tile needs no test of its own.
        unreached_.assign(static_cast<std::size_t>(stride_) * boxHeight_, 0);
        for (const BWAPI::TilePosition& t : crossed) unreached_[Index(t)] = kUnreached;
        cost_ = unreached_;
        targetAt_.assign(unreached_.size(), 0);
        // A sweep settles each tile once, the start too, and pushes at most four entries of each
        // kind for it.
        const std::size_t entryRoom = 4 * (crossed.size() + 1) + 2;
        straightEntries_ = std::make_unique_for_overwrite<std::uint64_t[]>(entryRoom);
        diagonalEntries_ = std::make_unique_for_overwrite<std::uint64_t[]>(entryRoom);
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
        if (remaining > 0) Sweep<true>(start, targets, distances, remaining, INT_MAX, nullptr);
        // Targets never reached leave no mark for the next search.
        for (const BWAPI::TilePosition& t : targets)
            if (Inside(t)) targetAt_[Index(t)] = 0;
        return distances;
    }

    // What later sweeps need of a sweep from one start that settled the tiles up to a reach: its
    // costs to the starts and its rim, the tiles it settled less than a diagonal step within the
    // reach, with their costs. A way from the start to a tile beyond leaves through the rim.
    struct Disc
    {
        int reach;
        std::vector<int> costToStarts;
        std::vector<std::pair<int, int>> rim;
    };

    Disc SweepWithin(BWAPI::TilePosition start, int reach, const std::vector<BWAPI::TilePosition>& starts)
    {
        Disc disc{reach, {}, {}};
        std::vector<int> noDistances;
        int noTargets = -1; // no tile is marked, so the count never runs out
        Sweep<false>(start, {}, noDistances, noTargets, reach, &disc.rim);
        for (const BWAPI::TilePosition& t : starts) disc.costToStarts.push_back(cost_[Index(t)]);
        return disc;
    }

    // The cost between the start of the last sweep, whose costs are still at hand, and an earlier
    // disc's start when the two settle it. The shortest way crosses the earlier disc's rim at a
    // tile the last sweep settled too once the way is at least a diagonal step shorter than the
    // reaches together, and the least sum over the rim, never below the shortest way, then finds it.
    std::optional<int> CostFromLast(const Disc& last, const Disc& earlier, BWAPI::TilePosition earlierStart,
                                    std::size_t lastPlace) const
    {
        if (cost_[Index(earlierStart)] <= last.reach) return cost_[Index(earlierStart)];
        if (earlier.costToStarts[lastPlace] <= earlier.reach) return earlier.costToStarts[lastPlace];
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (const auto& [index, cost] : earlier.rim)
            least = std::min(least, static_cast<std::int64_t>(cost) + cost_[index]);
        if (least > static_cast<std::int64_t>(last.reach) + earlier.reach - detail::kDiagonalStep) return std::nullopt;
        return static_cast<int>(least);
    }

    // Whether the sweeps cross the tile, as they do every tile of the area they reach.
    bool Crossed(BWAPI::TilePosition t) const { return Inside(t) && unreached_[Index(t)] == kUnreached; }

private:
    static constexpr int kUnreached = INT_MAX;

    // Settles the tiles in order of cost from the start until every marked target is found or
    // the costs pass the reach; the rim, when asked for, takes the tiles settled within a diagonal
    // step of the reach.
    template <bool kFindsTargets>
    void Sweep(BWAPI::TilePosition start, const std::vector<BWAPI::TilePosition>& targets, std::vector<int>& distances,
               int& remaining, int reach, std::vector<std::pair<int, int>>* rim)
    {
        ForgetLastSweep();
        const int stride = stride_;
        const int rimFrom = rim ? reach - kDiagonalStep : INT_MAX;
        int* const costs = cost_.data();
        TwoStepQueue queue(straightEntries_.get(), diagonalEntries_.get());

        // Lowest cost first, as one number: the cost above the tile's index, so that a neighbour's
        // entry is the step's entry plus the step. Which of two equal costs comes out first
        // changes no distance found. A tile whose cost falls is queued again and its older entry
        // skipped.
        auto entry = [](int cost, int index) {
            return static_cast<std::uint64_t>(cost) << 32 | static_cast<std::uint32_t>(index);
        };
        const int startIndex = Index(start);
        lastStart_ = startIndex;
        costs[startIndex] = 0;
        queue.PushStraight(entry(0, startIndex));
        queue.CloseLists();
        for (;;)
        {
            const std::uint64_t top = queue.PopLeast();
            if (top == TwoStepQueue::kEnd) break;
            const int cost = static_cast<int>(top >> 32);
            const int index = static_cast<int>(top & 0xffffffffU);
            int* const here = costs + index;
            if (*here != cost) continue;
            if (cost > rimFrom)
            {
                if (cost > reach) break;
                rim->emplace_back(index, cost);
            }
            if constexpr (kFindsTargets)
                if (targetAt_[index])
                {
                    targetAt_[index] = 0;
                    const BWAPI::TilePosition tile = TileOf(index);
                    const int distance = detail::PixelsOfTileCost(cost);
                    for (std::size_t i = 0; i < targets.size(); ++i)
                        if (targets[i] == tile) distances[i] = distance;
                    if (--remaining == 0) break;
                }
            int* const above = here - stride;
            int* const below = here + stride;
            const int straightCost = cost + kStraightStep;
            const std::uint64_t straightEntry = entry(straightCost, index);
            auto stepStraight = [&](int* neighbour) {
                if (straightCost >= *neighbour) return;
                *neighbour = straightCost;
                queue.PushStraight(straightEntry + (neighbour - here));
            };
            stepStraight(above), stepStraight(here - 1), stepStraight(here + 1), stepStraight(below);
            const int diagonalCost = cost + kDiagonalStep;
            const std::uint64_t diagonalEntry = entry(diagonalCost, index);
            auto stepDiagonal = [&](int* neighbour) {
                if (diagonalCost >= *neighbour) return;
                *neighbour = diagonalCost;
                queue.PushDiagonal(diagonalEntry + (neighbour - here));
            };
            stepDiagonal(above - 1), stepDiagonal(above + 1), stepDiagonal(below - 1), stepDiagonal(below + 1);
            queue.CloseLists();
        }
        straightPushed_ = static_cast<std::size_t>(queue.StraightEnd() - straightEntries_.get());
        diagonalPushed_ = static_cast<std::size_t>(queue.DiagonalEnd() - diagonalEntries_.get());
    }

    // Only the tiles the last sweep queued, and its start, hold costs of their own: they go back
    // to unreached, which costs less than copying the whole box.
    void ForgetLastSweep()
    {
        for (std::size_t i = 0; i < straightPushed_; ++i) cost_[straightEntries_[i] & 0xffffffffU] = kUnreached;
        for (std::size_t i = 0; i < diagonalPushed_; ++i) cost_[diagonalEntries_[i] & 0xffffffffU] = kUnreached;
        if (lastStart_ >= 0) cost_[lastStart_] = unreached_[lastStart_];
    }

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
    // The entries of the last sweep, whose tiles the next one sets back to unreached.
    std::unique_ptr<std::uint64_t[]> straightEntries_, diagonalEntries_;
    std::size_t straightPushed_ = 0, diagonalPushed_ = 0;
    int lastStart_ = -1;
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
    const bool allCrossed = std::all_of(tiles.begin(), tiles.end(), [&](BWAPI::TilePosition t) { return grid.Crossed(t); });
    if (!allCrossed)
    {
        for (std::size_t s = 1; s < tiles.size(); ++s)
            distances[s] = grid.Distances(tiles[s], std::vector<BWAPI::TilePosition>(tiles.begin(), tiles.begin() + s));
        return distances;
    }

    // A sweep to the farthest tile covers the whole area, a sweep half as far about a quarter of
    // it: each tile sweeps a little past half way to its farthest partner, and two discs settle
    // their tiles' distance wherever the way winds up to 4% longer than the octile distance.
    std::vector<AreaTileGrid::Disc> discs;
    for (std::size_t s = 0; s < tiles.size(); ++s)
    {
        int farthest = 0;
        for (const BWAPI::TilePosition& t : tiles)
            farthest = std::max(farthest, detail::OctileCost(t.x - tiles[s].x, t.y - tiles[s].y));
        discs.push_back(grid.SweepWithin(tiles[s], farthest / 25 * 13 + detail::kDiagonalStep, tiles));
        distances[s].assign(s, 0);
        // The pairs the discs leave open take a sweep all the way.
        std::vector<std::size_t> open;
        std::vector<BWAPI::TilePosition> openTiles;
        for (std::size_t t = 0; t < s; ++t)
        {
            if (const std::optional<int> cost = grid.CostFromLast(discs[s], discs[t], tiles[t], s))
                distances[s][t] = detail::PixelsOfTileCost(*cost);
            else
            {
                open.push_back(t);
                openTiles.push_back(tiles[t]);
            }
        }
        if (open.empty()) continue;
        const std::vector<int> swept = grid.Distances(tiles[s], openTiles);
        for (std::size_t k = 0; k < open.size(); ++k) distances[s][open[k]] = swept[k];
    }
    return distances;
}
}
