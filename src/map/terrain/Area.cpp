#include "map/terrain/Area.h"

#include "map/terrain/LargePages.h"
#include "map/terrain/MapImpl.h"
#include "map/terrain/TileSteps.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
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

    TwoStepQueue() = default;
    TwoStepQueue(std::uint64_t* straight, std::uint64_t* diagonal)
        : straight_(straight), straightNext_(straight), straightEnd_(straight), diagonal_(diagonal),
          diagonalNext_(diagonal), diagonalEnd_(diagonal)
    {
        CloseLists();
    }

    void PushStraight(std::uint64_t entry) { *straightEnd_++ = entry; }
    void PushDiagonal(std::uint64_t entry) { *diagonalEnd_++ = entry; }
    // Marks the ends again after the pushes of a settled tile.
    void CloseLists() { *straightEnd_ = *diagonalEnd_ = kEnd; }
    // Takes the least entry off the queue; kEnd once it is empty.
    std::uint64_t PopLeast() { return *straightNext_ <= *diagonalNext_ ? *straightNext_++ : *diagonalNext_++; }
    bool Empty() const { return *straightNext_ == kEnd && *diagonalNext_ == kEnd; }
    // Puts back the entry popped last. No entry stands in both lists: a tile is queued again only
    // at a lower cost.
    void PutBack(std::uint64_t entry)
    {
        if (straightNext_ != straight_ && straightNext_[-1] == entry) --straightNext_;
        else --diagonalNext_;
    }

    // Calls f with each entry pushed.
    template <class F>
    void ForEachPushed(F f) const
    {
        for (const std::uint64_t* e = straight_; e != straightEnd_; ++e) f(*e);
        for (const std::uint64_t* e = diagonal_; e != diagonalEnd_; ++e) f(*e);
    }
    // Calls f with each entry popped whose cost is above the floor, the dearest first in each list.
    template <class F>
    void ForEachPoppedAbove(int floor, F f) const
    {
        const std::uint64_t above = static_cast<std::uint64_t>(floor) << 32 | 0xffffffffU;
        for (const std::uint64_t* e = straightNext_; e != straight_ && e[-1] > above; --e) f(e[-1]);
        for (const std::uint64_t* e = diagonalNext_; e != diagonal_ && e[-1] > above; --e) f(e[-1]);
    }

private:
    std::uint64_t *straight_ = nullptr, *straightNext_ = nullptr, *straightEnd_ = nullptr;
    std::uint64_t *diagonal_ = nullptr, *diagonalNext_ = nullptr, *diagonalEnd_ = nullptr;
};

// The tiles the distance searches of one area may cross, copied into one array with a blocked
// border: a search needs no edge tests, and sets back only the tiles the last one queued.
class AreaTileGrid
{
public:
    // The map's tiles in a frame of blocked ones: the area's tiles and the tiles shared between
    // areas are crossed where a search reaches them. A start outside those is crossed only by its
    // own search.
    AreaTileGrid(detail::MapImpl& map, areaId_t id)
    {
        const int width = map.Size().x, height = map.Size().y;
        origin_ = BWAPI::TilePosition(-1, -1);
        stride_ = width + 2;
        boxHeight_ = height + 2;
        // 0 reads as a cost already settled, so a blocked tile needs no test of its own.
        unreached_.assign(static_cast<std::size_t>(stride_) * boxHeight_, 0);
        std::size_t crossed = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const areaId_t tileArea = map.TileAt(y * width + x).AreaId();
                if (tileArea != id && tileArea != -1) continue;
                unreached_[Index(BWAPI::TilePosition(x, y))] = kUnreached;
                ++crossed;
            }
        cost_ = unreached_;
        targetAt_.assign(unreached_.size(), 0);
        // A sweep settles each tile once, the start too, and pushes at most four entries of each
        // kind for it.
        const std::size_t entryRoom = 4 * (crossed + 1) + 2;
        straightEntries_.resize(entryRoom);
        diagonalEntries_.resize(entryRoom);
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
        if (remaining > 0)
        {
            StartSweep(start);
            Settle<true>(INT_MAX, targets, distances, remaining);
        }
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

    // Starts a sweep from the start that settles the tiles up to the reach.
    void SweepWithin(BWAPI::TilePosition start, int reach)
    {
        StartSweep(start);
        SweepOn(reach);
    }

    // Carries the last sweep on to a greater reach.
    void SweepOn(int reach)
    {
        std::vector<int> noDistances;
        int noTargets = -1; // no tile is marked, so the count never runs out
        Settle<false>(reach, {}, noDistances, noTargets);
    }

    int LastReach() const { return reach_; }
    // Whether the last sweep has settled every tile it can reach.
    bool SweptAll() const { return queue_.Empty(); }

    Disc LastDisc(const std::vector<BWAPI::TilePosition>& starts) const
    {
        Disc disc{reach_, {}, {}};
        queue_.ForEachPoppedAbove(reach_ - kDiagonalStep, [&](std::uint64_t e) {
            const int index = static_cast<int>(e & 0xffffffffU);
            const int cost = static_cast<int>(e >> 32);
            // An entry whose tile was queued again at a lower cost settled nothing.
            if (cost_[index] == cost) disc.rim.emplace_back(index, cost);
        });
        for (const BWAPI::TilePosition& t : starts) disc.costToStarts.push_back(cost_[Index(t)]);
        return disc;
    }

    // The cost between the start of the last sweep, whose costs are still at hand, and an earlier
    // disc's start when the two settle it. The shortest way crosses the earlier disc's rim at a
    // tile the last sweep settled too once the way is at least a diagonal step shorter than the
    // reaches together, and the least sum over the rim, never below the shortest way, then finds it.
    std::optional<int> CostFromLast(const Disc& earlier, BWAPI::TilePosition earlierStart, std::size_t lastPlace) const
    {
        if (cost_[Index(earlierStart)] <= reach_) return cost_[Index(earlierStart)];
        if (earlier.costToStarts[lastPlace] <= earlier.reach) return earlier.costToStarts[lastPlace];
        const std::int64_t least = LeastOverRim(earlier);
        if (least > static_cast<std::int64_t>(reach_) + earlier.reach - detail::kDiagonalStep) return std::nullopt;
        return static_cast<int>(least);
    }

    // How far the last sweep goes on for CostFromLast to find its cost to an earlier disc's start,
    // given the least the cost can be. The least sum over the rim with the costs the sweep has
    // queued so far is the cost of a way, so the shortest is no dearer. Short of the rim, the
    // sweep goes on a few steps, or as far as a way of the least cost needs.
    int ReachToMeet(const Disc& earlier, int leastCost) const
    {
        const std::int64_t least = LeastOverRim(earlier);
        if (least < kUnreached) return static_cast<int>(least - earlier.reach + kDiagonalStep);
        return std::max(reach_ + 3 * kStraightStep, leastCost - earlier.reach + kDiagonalStep);
    }

    // Whether the sweeps cross the tile, as they do every tile of the area they reach.
    bool Crossed(BWAPI::TilePosition t) const { return Inside(t) && unreached_[Index(t)] == kUnreached; }

private:
    static constexpr int kUnreached = INT_MAX;

    static std::uint64_t Entry(int cost, int index)
    {
        return static_cast<std::uint64_t>(cost) << 32 | static_cast<std::uint32_t>(index);
    }

    std::int64_t LeastOverRim(const Disc& earlier) const
    {
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (const auto& [index, cost] : earlier.rim)
            least = std::min(least, static_cast<std::int64_t>(cost) + cost_[index]);
        return least;
    }

    void StartSweep(BWAPI::TilePosition start)
    {
        // Only the tiles the last sweep queued, and its start, hold costs of their own: they go
        // back to unreached, which costs less than copying the whole map.
        queue_.ForEachPushed([this](std::uint64_t e) { cost_[e & 0xffffffffU] = kUnreached; });
        if (lastStart_ >= 0) cost_[lastStart_] = unreached_[lastStart_];

        queue_ = TwoStepQueue(straightEntries_.data(), diagonalEntries_.data());
        lastStart_ = Index(start);
        cost_[lastStart_] = 0;
        queue_.PushStraight(Entry(0, lastStart_));
        queue_.CloseLists();
        reach_ = -1;
    }

    // Settles the tiles of the last sweep in order of cost until every marked target is found or
    // the costs pass the reach.
    template <bool kFindsTargets>
    void Settle(int reach, const std::vector<BWAPI::TilePosition>& targets, std::vector<int>& distances, int& remaining)
    {
        const int stride = stride_;
        int* const costs = cost_.data();
        // A copy the compiler may keep in registers.
        TwoStepQueue queue = queue_;

        // Lowest cost first, as one number: the cost above the tile's index, so that a neighbour's
        // entry is the tile's plus the step's cost above the step. Which of two equal costs comes
        // out first changes no distance found. A tile whose cost falls is queued again and its
        // older entry skipped.
        // The entries past the reach, the end of the lists among them, are left for a later call.
        const std::uint64_t last = Entry(reach, -1);
        for (;;)
        {
            const std::uint64_t top = queue.PopLeast();
            if (top > last)
            {
                queue.PutBack(top);
                break;
            }
            const int cost = static_cast<int>(top >> 32);
            const int index = static_cast<int>(top & 0xffffffffU);
            int* const here = costs + index;
            if (*here != cost) continue;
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
            const std::uint64_t straightEntry = top + Entry(kStraightStep, 0);
            auto stepStraight = [&](int* neighbour) {
                if (straightCost >= *neighbour) return;
                *neighbour = straightCost;
                queue.PushStraight(straightEntry + (neighbour - here));
            };
            stepStraight(above), stepStraight(here - 1), stepStraight(here + 1), stepStraight(below);
            const int diagonalCost = cost + kDiagonalStep;
            const std::uint64_t diagonalEntry = top + Entry(kDiagonalStep, 0);
            auto stepDiagonal = [&](int* neighbour) {
                if (diagonalCost >= *neighbour) return;
                *neighbour = diagonalCost;
                queue.PushDiagonal(diagonalEntry + (neighbour - here));
            };
            stepDiagonal(above - 1), stepDiagonal(above + 1), stepDiagonal(below - 1), stepDiagonal(below + 1);
            queue.CloseLists();
        }
        queue_ = queue;
        reach_ = reach;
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
    // Map-sized, so taken from the prefaulted pages.
    detail::LargeVector<int> unreached_, cost_;
    detail::LargeVector<std::uint8_t> targetAt_;
    // The entries of the last sweep, whose tiles the next one sets back to unreached.
    detail::UnsetLargeVector<std::uint64_t> straightEntries_, diagonalEntries_;
    TwoStepQueue queue_;
    // The last sweep's start and the cost up to which it settled every tile.
    int lastStart_ = -1, reach_ = -1;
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
    for (const BaseCandidate& candidate : map.BaseCandidates())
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
    AreaTileGrid grid(graph_->Impl(), id_);
    const bool allCrossed = std::all_of(tiles.begin(), tiles.end(), [&](BWAPI::TilePosition t) { return grid.Crossed(t); });
    if (!allCrossed)
    {
        for (std::size_t s = 1; s < tiles.size(); ++s)
            distances[s] = grid.Distances(tiles[s], std::vector<BWAPI::TilePosition>(tiles.begin(), tiles.begin() + s));
        return distances;
    }

    // A sweep to the farthest tile covers the whole area, a sweep half as far about a quarter of
    // it. The tiles sweep in the order of their farthest partner's distance, nearest first, each
    // two fifths of the way, then on until it meets the discs of the tiles swept before: a disc
    // that reaches further saves the later sweeps more than it costs.
    std::vector<int> farthest(tiles.size(), 0);
    for (std::size_t s = 0; s < tiles.size(); ++s)
        for (const BWAPI::TilePosition& t : tiles)
            farthest[s] = std::max(farthest[s], detail::OctileCost(t.x - tiles[s].x, t.y - tiles[s].y));
    std::vector<std::size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return farthest[a] < farthest[b]; });

    for (std::size_t s = 1; s < tiles.size(); ++s) distances[s].assign(s, 0);
    // The distance is the same both ways.
    auto setDistance = [&](std::size_t s, std::size_t t, int pixels) {
        distances[std::max(s, t)][std::min(s, t)] = pixels;
    };
    std::vector<AreaTileGrid::Disc> discs(tiles.size());
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        const std::size_t s = order[k];
        grid.SweepWithin(tiles[s], farthest[s] / 5 * 2);
        std::vector<std::size_t> open(order.begin(), order.begin() + k);
        while (true)
        {
            int reach = grid.LastReach();
            std::erase_if(open, [&](std::size_t t) {
                if (const std::optional<int> cost = grid.CostFromLast(discs[t], tiles[t], s))
                {
                    setDistance(s, t, detail::PixelsOfTileCost(*cost));
                    return true;
                }
                const int octile = detail::OctileCost(tiles[t].x - tiles[s].x, tiles[t].y - tiles[s].y);
                reach = std::max(reach, grid.ReachToMeet(discs[t], octile));
                return false;
            });
            if (open.empty() || grid.SweptAll()) break;
            grid.SweepOn(reach);
        }
        discs[s] = grid.LastDisc(tiles);

        // Pairs still open once the sweep has settled all it can reach take a sweep all the way,
        // which finds the distance, or none.
        if (open.empty()) continue;
        std::vector<BWAPI::TilePosition> openTiles;
        for (const std::size_t t : open) openTiles.push_back(tiles[t]);
        const std::vector<int> found = grid.Distances(tiles[s], openTiles);
        for (std::size_t i = 0; i < open.size(); ++i) setDistance(s, open[i], found[i]);
    }
    return distances;
}
}
