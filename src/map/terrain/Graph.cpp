#include "map/terrain/Graph.h"

#include "map/terrain/MapImpl.h"
#include "map/terrain/PathLengths.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <queue>

namespace Terrain
{
namespace
{
// Frontier cells farther apart than this (in walk cells) make separate chokepoints.
constexpr int kClusterDistance = 17;
// About as many tiles swept by one search per chokepoint cost as much as one cell settled by a
// search heading for a chokepoint.
constexpr int kSweptTilesPerSettledCell = 6;
// The pairs a headed search takes grow with the square of the chokepoints, the sweeps only with
// their number: past this many, the sweeps cost less whatever the shape of the area.
constexpr size_t kHeadedSearchMaxChokePoints = 16;

int chebyshev(BWAPI::WalkPosition a, BWAPI::WalkPosition b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

BWAPI::Position pixelOf(BWAPI::WalkPosition w)
{
    return BWAPI::Position(w.x * 8, w.y * 8);
}

BWAPI::Position pixelCentreOf(BWAPI::WalkPosition w)
{
    return BWAPI::Position(w.x * 8 + 4, w.y * 8 + 4);
}
}

std::vector<std::deque<BWAPI::WalkPosition>> Graph::ClusterFrontier(const std::vector<BWAPI::WalkPosition>& cells)
{
    std::vector<std::deque<BWAPI::WalkPosition>> clusters;
    for (const BWAPI::WalkPosition& w : cells)
    {
        bool taken = false;
        for (auto& cluster : clusters)
        {
            const int toFirst = chebyshev(cluster.front(), w);
            const int toLast = chebyshev(cluster.back(), w);
            if (std::min(toFirst, toLast) > kClusterDistance) continue;
            if (toFirst < toLast) cluster.push_front(w);
            else cluster.push_back(w);
            taken = true;
            break;
        }
        if (!taken) clusters.push_back({w});
    }
    return clusters;
}

namespace
{
// Do the segments a-b and c-d cross (touching ends included)?
bool segmentsCross(BWAPI::Position a, BWAPI::Position b, BWAPI::Position c, BWAPI::Position d)
{
    const double rx = b.x - a.x, ry = b.y - a.y;
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0) return false;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    return 0 <= t && t <= 1 && 0 <= u && u <= 1;
}
}

const Map& Graph::GetMap() const
{
    return *map_;
}

const Area* Graph::GetArea(areaId_t id) const
{
    if (id < 1 || id > AreaCount()) return nullptr;
    return &areas_[id - 1];
}

Area* Graph::GetArea(areaId_t id)
{
    if (id < 1 || id > AreaCount()) return nullptr;
    return &areas_[id - 1];
}

int Graph::Distance(const ChokePoint* a, const ChokePoint* b) const
{
    return distanceMatrix_.at(static_cast<size_t>(a->Index()) * chokePointStorage_.size() + b->Index());
}

const ChokePointPath& Graph::Path(const ChokePoint* a, const ChokePoint* b) const
{
    return paths_.at(static_cast<size_t>(a->Index()) * chokePointStorage_.size() + b->Index());
}

void Graph::Clear()
{
    chokePoints_.clear();
    chokePointsMatrix_.clear();
    distanceMatrix_.clear();
    paths_.clear();
    areaPairDistances_.clear();
    areaPairDistancesStale_.clear();
    chokePointStorage_.clear();
    areas_.clear();
    areaMark_ = 0;
}

void Graph::CreateAreas(const std::vector<std::pair<BWAPI::WalkPosition, int>>& topsAndSizes)
{
    // Room for every area first: areas are pointed at and must never move.
    areas_.reserve(topsAndSizes.size());
    for (const auto& [top, size] : topsAndSizes)
        areas_.emplace_back(this, static_cast<areaId_t>(areas_.size() + 1), top, size);
}

std::vector<Neutral*> Graph::BlockingNeutralList() const
{
    std::vector<Neutral*> blocking;
    for (StaticBuilding* building : map_->StaticBuildings())
        if (building->Blocking()) blocking.push_back(building);
    for (Mineral* mineral : map_->Minerals())
        if (mineral->Blocking()) blocking.push_back(mineral);
    return blocking;
}

std::vector<const ChokePoint*>& Graph::PairList(areaId_t a, areaId_t b)
{
    return chokePointsMatrix_.at(std::max(a, b)).at(std::min(a, b));
}

void Graph::CreateChokePoints()
{
    const std::vector<Neutral*> blockingNeutrals = BlockingNeutralList();

    chokePointsMatrix_.assign(areas_.size() + 1, {});
    for (size_t a = 0; a < chokePointsMatrix_.size(); ++a) chokePointsMatrix_[a].resize(a);

    std::map<std::pair<areaId_t, areaId_t>, std::vector<BWAPI::WalkPosition>> frontierByPair;
    for (const FrontierEntry& entry : map_->Frontier())
        frontierByPair[{std::min(entry.first, entry.second), std::max(entry.first, entry.second)}].push_back(entry.position);

    struct Pending
    {
        areaId_t first, second;
        std::deque<BWAPI::WalkPosition> geometry;
        Neutral* neutral;
    };
    std::vector<Pending> pending;
    for (const auto& [pair, cells] : frontierByPair)
        for (auto& cluster : ClusterFrontier(cells)) pending.push_back({pair.first, pair.second, std::move(cluster), nullptr});

    for (Neutral* neutral : blockingNeutrals)
    {
        if (neutral->NextStacked()) continue;
        const std::vector<const Area*> doorAreas = neutral->DoorAreas();
        const BWAPI::WalkPosition start(neutral->Pos());
        const BWAPI::WalkPosition centre = map_->SearchNearest(
            start, [&](BWAPI::WalkPosition w) { return map_->GetMiniTile(w).AreaId() != 0; },
            [](BWAPI::WalkPosition) { return true; });
        for (size_t i = 0; i < doorAreas.size(); ++i)
            for (size_t j = 0; doorAreas[j] != doorAreas[i]; ++j)
                pending.push_back({doorAreas[i]->Id(), doorAreas[j]->Id(), {centre}, neutral});
    }

    // Every chokepoint is created in place once; none moves afterwards.
    chokePointStorage_.reserve(pending.size());
    for (Pending& p : pending)
    {
        const int index = static_cast<int>(chokePointStorage_.size());
        chokePointStorage_.emplace_back(this, index, GetArea(p.first), GetArea(p.second), p.geometry, p.neutral);
        PairList(p.first, p.second).push_back(&chokePointStorage_.back());
    }

    for (areaId_t a = 1; a <= AreaCount(); ++a)
        for (areaId_t b = 1; b < a; ++b)
        {
            const std::vector<const ChokePoint*>& list = PairList(a, b);
            if (list.empty()) continue;
            GetArea(a)->AddChokePoints(GetArea(b), list);
            GetArea(b)->AddChokePoints(GetArea(a), list);
            chokePoints_.insert(chokePoints_.end(), list.begin(), list.end());
        }
}

std::vector<int> Graph::ChokePointDistances(const ChokePoint* start, const std::vector<const ChokePoint*>& targets)
{
    const size_t n = chokePointStorage_.size();
    std::vector<int> distances(targets.size(), 0);
    // By chokepoint, its first place among the targets; by place, the next place of the same one.
    std::vector<int> firstPlace(n, -1), nextPlace(targets.size(), -1);
    for (size_t i = targets.size(); i-- > 0;)
    {
        nextPlace[i] = firstPlace[targets[i]->Index()];
        firstPlace[targets[i]->Index()] = static_cast<int>(i);
    }
    size_t remaining = targets.size();
    // Visit state is kept per chokepoint: two chokepoints may share a middle tile.
    std::vector<char> visited(n, 0);
    std::vector<int> queuedCost(n, -1);

    struct Entry
    {
        int cost;
        long long order;
        const ChokePoint* cp;
        bool operator>(const Entry& o) const { return cost != o.cost ? cost > o.cost : order > o.order; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    long long order = 0;
    queue.push({0, order++, start});
    queuedCost[start->Index()] = 0;

    while (!queue.empty() && remaining > 0)
    {
        const Entry current = queue.top();
        queue.pop();
        const int ci = current.cp->Index();
        if (visited[ci] || queuedCost[ci] != current.cost) continue;
        visited[ci] = 1;
        queuedCost[ci] = -1;

        // A chokepoint is settled once, so each of its places is found here and only here.
        for (int i = firstPlace[ci]; i >= 0; i = nextPlace[i])
        {
            distances[i] = current.cost;
            --remaining;
        }
        if (remaining == 0) break;
        if (current.cp->Blocked() && current.cp != start) continue;

        for (const Area* area : {current.cp->GetAreas().first, current.cp->GetAreas().second})
            for (const ChokePoint* next : area->ChokePoints())
            {
                if (next == current.cp || visited[next->Index()]) continue;
                const int step = DistanceAt(ci, next->Index());
                // -1 means no known distance: no edge, never a negative cost.
                if (step < 0) continue;
                const int cost = current.cost + step;
                int& queued = queuedCost[next->Index()];
                if (queued >= 0 && cost >= queued) continue;
                queued = cost;
                chokePointStorage_[next->Index()].pathPredecessor_ = current.cp;
                queue.push({cost, order++, next});
            }
    }
    return distances;
}

void Graph::StorePairDistance(const ChokePoint* s, const ChokePoint* t, int d, bool throughGraph)
{
    int& stored = DistanceAt(s->Index(), t->Index());
    if (d == 0 || (stored != -1 && d >= stored)) return;
    stored = d;
    DistanceAt(t->Index(), s->Index()) = d;

    // The predecessors lead from t back to s: the way from t, then its reverse.
    ChokePointPath& fromT = PathAt(t->Index(), s->Index());
    fromT.assign(1, t);
    if (throughGraph)
        for (const ChokePoint* p = t->PathPredecessor(); p && p != s; p = p->PathPredecessor()) fromT.push_back(p);
    fromT.push_back(s);
    PathAt(s->Index(), t->Index()).assign(fromT.rbegin(), fromT.rend());
}

std::vector<Graph::AreaPairDistance> Graph::SearchAreaPairDistances(const Area& area)
{
    const std::vector<const ChokePoint*>& list = area.ChokePoints();
    auto startTile = [&](const ChokePoint* cp) {
        const BWAPI::TilePosition from(cp->PosInArea(ChokePoint::middle, &area));
        return map_->SearchNearest(
            from, [&](BWAPI::TilePosition t) { return map_->GetTile(t).AreaId() == area.Id(); },
            [](BWAPI::TilePosition) { return true; });
    };
    std::vector<BWAPI::TilePosition> tiles;
    for (const ChokePoint* cp : list) tiles.push_back(startTile(cp));

    // A search heading for one chokepoint at a time crosses a small part of the area where the ways
    // between them run nearly straight; where they wind round much, sweeping the whole area once per
    // chokepoint costs less, and a swept tile costs a fraction of a headed search's.
    std::vector<std::vector<int>> earlier(list.size());
    int settleBudget = list.size() <= kHeadedSearchMaxChokePoints
                           ? static_cast<int>(list.size()) * area.MiniTiles() / 16 / kSweptTilesPerSettledCell
                           : -1;
    for (size_t s = 1; s < list.size(); ++s)
    {
        const std::vector<BWAPI::TilePosition> targets(tiles.begin(), tiles.begin() + s);
        std::optional<std::vector<int>> distances = tileSearch_.Distances(area.Id(), tiles[s], targets, settleBudget);
        if (!distances)
        {
            earlier = area.TileDistancesToEarlier(tiles);
            break;
        }
        earlier[s] = std::move(*distances);
    }

    std::vector<AreaPairDistance> pairs;
    for (size_t s = 1; s < list.size(); ++s)
    {
        const std::vector<int>& distances = earlier[s];
        for (size_t t = 0; t < s; ++t)
        {
            int d = distances[t];
            // Two chokepoints whose searches start on one tile are as far apart as their centres.
            if (tiles[t] == tiles[s])
                d = std::max(1, pixelCentreOf(list[s]->Center()).getApproxDistance(pixelCentreOf(list[t]->Center())));
            pairs.push_back({list[s]->Index(), list[t]->Index(), d});
        }
    }
    return pairs;
}

void Graph::ComputeGraphPairDistances()
{
    for (size_t s = 1; s < chokePoints_.size(); ++s)
    {
        const std::vector<const ChokePoint*> targets(chokePoints_.begin(), chokePoints_.begin() + s);
        const std::vector<int> distances = ChokePointDistances(chokePoints_[s], targets);
        for (size_t t = 0; t < s; ++t) StorePairDistance(chokePoints_[s], targets[t], distances[t], true);
    }
}

void Graph::ComputeAccessibleNeighbours()
{
    for (Area& area : areas_)
    {
        area.accessibleNeighbours_.clear();
        for (const auto& [neighbour, list] : area.ChokePointsByArea())
            if (std::any_of(list.begin(), list.end(), [](const ChokePoint* cp) { return !cp->Blocked(); }))
                area.accessibleNeighbours_.push_back(neighbour);
    }
}

void Graph::ComputeGroupIds()
{
    ++areaMark_;
    areaId_t nextGroup = 1;
    for (Area& area : areas_)
    {
        if (area.mark_ == areaMark_) continue;
        std::vector<Area*> stack{&area};
        while (!stack.empty())
        {
            Area* current = stack.back();
            stack.pop_back();
            current->groupId_ = nextGroup;
            for (const Area* neighbour : current->AccessibleNeighbours())
            {
                Area* n = GetArea(neighbour->Id());
                if (n->mark_ == areaMark_) continue;
                n->mark_ = areaMark_;
                stack.push_back(n);
            }
        }
        ++nextGroup;
    }
}

void Graph::ComputeChokePointDistances()
{
    const size_t n = chokePointStorage_.size();
    distanceMatrix_.assign(n * n, -1);
    paths_.assign(n * n, {});

    if (areaPairDistances_.size() != areas_.size())
    {
        areaPairDistances_.assign(areas_.size(), {});
        areaPairDistancesStale_.assign(areas_.size(), true);
    }
    if (std::find(areaPairDistancesStale_.begin(), areaPairDistancesStale_.end(), true) != areaPairDistancesStale_.end())
        tileSearch_.Load(*map_);
    for (size_t i = 0; i < areas_.size(); ++i)
    {
        if (areaPairDistancesStale_[i]) areaPairDistances_[i] = SearchAreaPairDistances(areas_[i]);
        areaPairDistancesStale_[i] = false;
        for (const AreaPairDistance& pair : areaPairDistances_[i])
            StorePairDistance(&chokePointStorage_[pair.from], &chokePointStorage_[pair.to], pair.distance, false);
    }
    ComputeGraphPairDistances();

    for (const ChokePoint* cp : chokePoints_)
    {
        DistanceAt(cp->Index(), cp->Index()) = 0;
        PathAt(cp->Index(), cp->Index()) = {cp};
    }
    ComputeAccessibleNeighbours();
    ComputeGroupIds();
}

void Graph::MarkAreaDistancesStale(areaId_t id)
{
    if (id >= 1 && id <= static_cast<int>(areaPairDistancesStale_.size())) areaPairDistancesStale_[id - 1] = true;
}

void Graph::CollectAreaContents()
{
    // The area holding most tiles of a footprint; the higher id on equal counts. A footprint has a
    // few tiles, so each is counted against the others in place.
    auto footprintArea = [&](BWAPI::TilePosition topLeft, BWAPI::TilePosition size) -> Area* {
        std::vector<areaId_t> ids;
        for (int dy = 0; dy < size.y; ++dy)
            for (int dx = 0; dx < size.x; ++dx)
            {
                const BWAPI::TilePosition t = topLeft + BWAPI::TilePosition(dx, dy);
                if (!map_->Valid(t)) continue;
                const areaId_t id = map_->GetTile(t).AreaId();
                if (id > 0) ids.push_back(id);
            }
        areaId_t best = 0;
        int bestCount = 0;
        for (const areaId_t id : ids)
        {
            const int count = static_cast<int>(std::count(ids.begin(), ids.end(), id));
            if (count > bestCount || (count == bestCount && id > best))
            {
                best = id;
                bestCount = count;
            }
        }
        return best > 0 ? GetArea(best) : nullptr;
    };

    for (Mineral* mineral : map_->Minerals())
        if (Area* area = footprintArea(mineral->TopLeft(), mineral->Size())) area->minerals_.push_back(mineral);
    for (Geyser* geyser : map_->Geysers())
        if (Area* area = footprintArea(geyser->TopLeft(), geyser->Size())) area->geysers_.push_back(geyser);

    for (int y = 0; y < map_->Size().y; ++y)
        for (int x = 0; x < map_->Size().x; ++x)
        {
            const Tile& tile = map_->GetTile(BWAPI::TilePosition(x, y));
            if (tile.AreaId() > 0) GetArea(tile.AreaId())->AddTile({x, y}, tile.Buildable(), tile.GroundHeight());
        }
}

const Area* Graph::GetNearestArea(BWAPI::WalkPosition w) const
{
    if (!map_->Valid(w)) return nullptr;
    if (const Area* area = map_->GetArea(w)) return area;
    const BWAPI::WalkPosition nearest = map_->SearchNearest(
        w, [&](BWAPI::WalkPosition p) { return map_->GetMiniTile(p).AreaId() > 0; },
        [](BWAPI::WalkPosition) { return true; });
    return map_->GetArea(nearest);
}

namespace
{
// Marks a length the two areas alone do not settle: it runs through the chokepoint graph.
constexpr int kThroughChokePoints = -2;

// The length from a to b when their areas settle it: none found or apart, -1; the same area, the
// straight approximate distance.
int lengthWithinArea(const Area* areaA, const Area* areaB, BWAPI::Position a, BWAPI::Position b)
{
    if (!areaA || !areaB) return -1;
    if (areaA == areaB) return a.getApproxDistance(b);
    if (areaA->GroupId() != areaB->GroupId()) return -1;
    return kThroughChokePoints;
}

// No approximate distance between the points, nor any sum of them by a third point, is shorter:
// an approximate distance is never below 59/64 of its larger offset.
int straightOffset(BWAPI::Position a, BWAPI::Position b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

int straightFloor(BWAPI::Position a, BWAPI::Position b)
{
    return 59 * straightOffset(a, b) / 64;
}

// The length of a path that crosses the one chokepoint q: the straight line when that crosses q,
// else the shortest of the way by q's centre and the ways round either end.
int lengthThroughOne(const ChokePoint* q, BWAPI::Position a, BWAPI::Position b, int viaCenter)
{
    const BWAPI::Position e1 = pixelCentreOf(q->Pos(ChokePoint::end1));
    const BWAPI::Position e2 = pixelCentreOf(q->Pos(ChokePoint::end2));
    if (segmentsCross(a, b, e1, e2)) return a.getApproxDistance(b);
    int length = viaCenter;
    for (const BWAPI::Position& e : {e1, e2})
        length = std::min(length, a.getApproxDistance(e) + b.getApproxDistance(e));
    return length;
}
}

const ChokePointPath& Graph::GetPath(BWAPI::Position a, BWAPI::Position b, int* length) const
{
    auto report = [&](int value) -> const ChokePointPath& {
        if (length) *length = value;
        return emptyPath_;
    };
    const Area* areaA = GetNearestArea(BWAPI::WalkPosition(a.x / 8, a.y / 8));
    const Area* areaB = GetNearestArea(BWAPI::WalkPosition(b.x / 8, b.y / 8));
    if (const int within = lengthWithinArea(areaA, areaB, a, b); within != kThroughChokePoints) return report(within);

    const ChokePoint* bestA = nullptr;
    const ChokePoint* bestB = nullptr;
    int best = 0;
    for (const ChokePoint* ca : areaA->ChokePoints())
    {
        if (ca->Blocked()) continue;
        const int fromA = a.getApproxDistance(pixelOf(ca->Center()));
        for (const ChokePoint* cb : areaB->ChokePoints())
        {
            if (cb->Blocked()) continue;
            const int between = Distance(ca, cb);
            if (between < 0) continue;
            const int total = b.getApproxDistance(pixelOf(cb->Center())) + between + fromA;
            if (!bestA || total < best)
            {
                bestA = ca;
                bestB = cb;
                best = total;
            }
        }
    }
    if (!bestA) return report(-1);

    const ChokePointPath& path = Path(bestA, bestB);
    if (length) *length = path.size() == 1 ? lengthThroughOne(path.front(), a, b, best) : best;
    return path;
}

PathLengths::PathLengths(const Map& map, BWAPI::Position target)
    : map_(&map), target_(target), targetArea_(map.GetNearestArea(BWAPI::WalkPosition(target.x / 8, target.y / 8)))
{
    if (!targetArea_ || targetArea_->ChokePoints().empty()) return;
    const Graph& graph = targetArea_->ChokePoints().front()->GetGraph();
    // GetPath's pairs in its order: for each chokepoint the first of the target area's that gives
    // the shortest sum, so that equal sums pick the same pair.
    struct Onward
    {
        int length = -1;
        const ChokePoint* onlyCrossing = nullptr;
    };
    std::vector<Onward> onward(graph.ChokePoints().size());
    for (const ChokePoint* cb : targetArea_->ChokePoints())
    {
        if (cb->Blocked()) continue;
        const int toTarget = target.getApproxDistance(pixelOf(cb->Center()));
        for (const ChokePoint* ca : graph.ChokePoints())
        {
            const int between = graph.Distance(ca, cb);
            if (between < 0) continue;
            Onward& best = onward[ca->Index()];
            const int length = toTarget + between;
            if (best.length < 0 || length < best.length)
            {
                const ChokePointPath& path = graph.Path(ca, cb);
                best = {length, path.size() == 1 ? path.front() : nullptr};
            }
        }
    }
    for (const Area& area : graph.Areas())
    {
        std::vector<Exit>& exits = exits_.emplace_back();
        for (const ChokePoint* ca : area.ChokePoints())
        {
            const Onward& way = onward[ca->Index()];
            if (!ca->Blocked() && way.length >= 0)
                exits.push_back({pixelOf(ca->Center()), way.length, way.onlyCrossing, static_cast<int>(exits.size())});
        }
        std::ranges::stable_sort(exits, {}, &Exit::onward);
        // A way on that is shorter than the straight floor from its exit lowers every floor.
        for (const Exit& exit : exits)
            floorSlack_ = std::max(floorSlack_, (59 * straightOffset(exit.center, target) - 64 * exit.onward + 63) / 64);
    }
}

int PathLengths::Floor(BWAPI::Position position) const
{
    return straightFloor(position, target_) - floorSlack_;
}

bool PathLengths::Reaches(const Area* area) const
{
    if (const int within = lengthWithinArea(area, targetArea_, BWAPI::Positions::Origin, BWAPI::Positions::Origin);
        within != kThroughChokePoints)
        return within >= 0;
    return !exits_.empty() && !exits_[area->Id() - 1].empty();
}

int PathLengths::From(BWAPI::Position position) const
{
    return From(position, map_->GetNearestArea(BWAPI::WalkPosition(position.x / 8, position.y / 8)));
}

int PathLengths::From(BWAPI::Position position, const Area* area, int enough) const
{
    if (const int within = lengthWithinArea(area, targetArea_, position, target_); within != kThroughChokePoints)
        return within;
    if (exits_.empty()) return -1; // the target's area has no chokepoint
    const std::vector<Exit>& exits = exits_[area->Id() - 1];
    if (exits.empty()) return -1;

    // Every length found here, the ways round a single crossing included, is at least the straight
    // approximate distance's floor; from that far off nothing shorter than `enough` can come.
    const bool farOff = straightFloor(position, target_) >= enough;
    if (farOff && exits.front().onward >= enough) return enough;

    const Exit* best = nullptr;
    int bestLength = 0;
    for (const Exit& exit : exits)
    {
        // The onward ways only grow from here; an equal length may still come from an earlier exit.
        if (best && exit.onward > bestLength) break;
        const int length = exit.onward + position.getApproxDistance(exit.center);
        if (!best || length < bestLength || (length == bestLength && exit.rank < best->rank))
        {
            best = &exit;
            bestLength = length;
        }
    }
    if (!best->onlyCrossing || (farOff && bestLength >= enough)) return bestLength;
    return lengthThroughOne(best->onlyCrossing, position, target_, bestLength);
}
}
