#include "map/terrain/Area.h"

#include "map/terrain/MapImpl.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Terrain
{
namespace
{
constexpr int kStraightStep = 10000;
constexpr int kDiagonalStep = 14142;

// The queue of a shortest-path search whose steps cost one of two amounts. Entries pushed after
// a step of one kind come in order of cost, since the costs popped only grow; so a first-in
// first-out list per kind stays sorted, and the lower of the two fronts is always the least.
class TwoStepQueue
{
public:
    void Push(std::uint64_t entry, bool diagonal) { (diagonal ? diagonal_ : straight_).push_back(entry); }
    bool Empty() const { return straightNext_ == straight_.size() && diagonalNext_ == diagonal_.size(); }
    std::uint64_t Top() const { return TakesStraight() ? straight_[straightNext_] : diagonal_[diagonalNext_]; }
    void Pop() { ++(TakesStraight() ? straightNext_ : diagonalNext_); }

private:
    bool TakesStraight() const
    {
        if (straightNext_ == straight_.size()) return false;
        return diagonalNext_ == diagonal_.size() || straight_[straightNext_] <= diagonal_[diagonalNext_];
    }

    std::vector<std::uint64_t> straight_, diagonal_;
    std::size_t straightNext_ = 0, diagonalNext_ = 0;
};

// The target tiles a distance search has still to reach, by tile index: a settled tile is
// compared with the target list only when a bit says a target stands on it.
class TargetTiles
{
public:
    TargetTiles(const std::vector<BWAPI::TilePosition>& targets, int width, int height)
        : targets_(targets), width_(width), bits_((static_cast<std::size_t>(width) * height + 63) / 64, 0)
    {
        for (const BWAPI::TilePosition& t : targets)
        {
            if (t.x < 0 || t.x >= width || t.y < 0 || t.y >= height || Holds(t.y * width + t.x)) continue;
            bits_[Word(t.y * width + t.x)] |= Bit(t.y * width + t.x);
            ++remaining_;
        }
    }

    std::size_t Remaining() const { return remaining_; }
    bool Holds(int index) const { return (bits_[Word(index)] & Bit(index)) != 0; }

    // Every target on the tile gets the distance; the tile is then done.
    void Reach(int index, int distance, std::vector<int>& distances)
    {
        const BWAPI::TilePosition tile(index % width_, index / width_);
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (targets_[i] == tile) distances[i] = distance;
        bits_[Word(index)] &= ~Bit(index);
        --remaining_;
    }

private:
    static std::size_t Word(int index) { return static_cast<std::size_t>(index) / 64; }
    static std::uint64_t Bit(int index) { return std::uint64_t{1} << (index % 64); }

    const std::vector<BWAPI::TilePosition>& targets_;
    int width_;
    std::vector<std::uint64_t> bits_;
    std::size_t remaining_ = 0;
};

// Search order of the eight neighbours of a tile.
constexpr BWAPI::TilePosition kNeighbours8[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr bool kDiagonalNeighbour[] = {true, false, true, false, false, true, false, true};

// Static resources out of sight answer only their initial state.
bool sameTiles(const Mineral* mineral, const std::vector<BWAPI::Unit>& units)
{
    return std::any_of(units.begin(), units.end(),
                       [&](BWAPI::Unit u) { return u->getInitialTilePosition() == mineral->TopLeft(); });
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
        for (Mineral* mineral : map.Minerals())
            if (mineral->InitialAmount() > 40 && sameTiles(mineral, candidate.minerals)) assigned.push_back(mineral);
        for (Geyser* geyser : map.Geysers())
            if (std::any_of(candidate.geysers.begin(), candidate.geysers.end(),
                            [&](BWAPI::Unit u) { return u->getInitialTilePosition() == geyser->TopLeft(); }))
                assigned.push_back(geyser);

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

std::vector<int> Area::TileDistances(BWAPI::TilePosition start, const std::vector<BWAPI::TilePosition>& targets) const
{
    detail::MapImpl& map = graph_->Impl();
    const int width = map.Size().x;
    const int height = map.Size().y;
    std::vector<int> distances(targets.size(), 0);
    TargetTiles pending(targets, width, height);
    const int mark = map.NextTileMark();

    // Lowest cost first, as one number: the cost above the tile's index. Which of two equal costs
    // comes out first changes no distance found. A tile whose cost falls is inserted again and
    // its older entry skipped.
    auto entry = [](std::uint64_t cost, int index) { return cost << 32 | static_cast<std::uint32_t>(index); };
    const int startIndex = start.y * width + start.x;
    // Each neighbour as a step in the tile index; only tiles on the map's edge check the steps.
    int steps[std::size(kNeighbours8)];
    for (size_t k = 0; k < std::size(kNeighbours8); ++k) steps[k] = kNeighbours8[k].y * width + kNeighbours8[k].x;
    TwoStepQueue queue;
    queue.Push(entry(0, startIndex), false);

    while (!queue.Empty() && pending.Remaining() > 0)
    {
        const int cost = static_cast<int>(queue.Top() >> 32);
        const int index = static_cast<int>(queue.Top() & 0xffffffffU);
        queue.Pop();
        Tile& tile = map.TileAt(index);
        if (tile.mark_ == mark || (index != startIndex && tile.scratch_ != cost)) continue;
        tile.mark_ = mark;
        tile.scratch_ = 0;

        if (pending.Holds(index))
        {
            pending.Reach(index, static_cast<int>(cost * 32.0 / 10000.0 + 0.5), distances);
            if (pending.Remaining() == 0) break;
        }

        const int x = index % width;
        const int y = index / width;
        const bool inside = x > 0 && y > 0 && x + 1 < width && y + 1 < height;
        for (size_t k = 0; k < std::size(kNeighbours8); ++k)
        {
            const BWAPI::TilePosition& delta = kNeighbours8[k];
            if (!inside && (x + delta.x < 0 || x + delta.x >= width || y + delta.y < 0 || y + delta.y >= height)) continue;
            const int next = index + steps[k];
            Tile& nextTile = map.TileAt(next);
            if (nextTile.mark_ == mark) continue;
            const bool diagonal = kDiagonalNeighbour[k];
            const int nextCost = cost + (diagonal ? kDiagonalStep : kStraightStep);
            if (nextTile.scratch_ != 0)
            {
                if (nextCost < nextTile.scratch_)
                {
                    nextTile.scratch_ = nextCost;
                    queue.Push(entry(nextCost, next), diagonal);
                }
            }
            else if (nextTile.AreaId() == id_ || nextTile.AreaId() == -1)
            {
                nextTile.scratch_ = nextCost;
                queue.Push(entry(nextCost, next), diagonal);
            }
        }
    }

    // Leave no tile marked as queued for the next search.
    for (; !queue.Empty(); queue.Pop())
    {
        Tile& tile = map.TileAt(static_cast<int>(queue.Top() & 0xffffffffU));
        if (tile.mark_ != mark) tile.scratch_ = 0;
    }
    return distances;
}
}
