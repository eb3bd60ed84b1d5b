#pragma once

#include "map/terrain/Area.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Defs.h"
#include "map/terrain/TileDistanceSearch.h"

namespace Terrain
{
// The areas, the chokepoints between them, and the ground distances and paths between every two
// chokepoints.
class Graph
{
public:
    explicit Graph(detail::MapImpl* map) : map_(map) {}
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    const Map& GetMap() const;
    detail::MapImpl& Impl() const { return *map_; }
    const std::vector<Area>& Areas() const { return areas_; }
    std::vector<Area>& Areas() { return areas_; }
    int AreaCount() const { return static_cast<int>(areas_.size()); }
    const Area* GetArea(areaId_t id) const;
    Area* GetArea(areaId_t id);
    // Every chokepoint: pairs of areas by (larger id, smaller id), frontier ones before pseudo ones.
    const std::vector<const ChokePoint*>& ChokePoints() const { return chokePoints_; }
    // The graph's own writable record of one of its chokepoints.
    ChokePoint& Writable(const ChokePoint* cp) { return chokePointStorage_.at(cp->Index()); }
    // Ground distance in pixels between two chokepoints; -1 when none is known.
    int Distance(const ChokePoint* a, const ChokePoint* b) const;
    // The chokepoints from a to b, both included.
    const ChokePointPath& Path(const ChokePoint* a, const ChokePoint* b) const;
    const ChokePointPath& EmptyPath() const { return emptyPath_; }

    // The chokepoints a ground unit crosses from a to b and, when asked, the ground length in
    // pixels: -1 when b cannot be reached from a.
    const ChokePointPath& GetPath(BWAPI::Position a, BWAPI::Position b, int* length = nullptr) const;
    const Area* GetNearestArea(BWAPI::WalkPosition w) const;

    // Steps of the map analysis, in the order they run.
    void CreateAreas(const std::vector<std::pair<BWAPI::WalkPosition, int>>& topsAndSizes);
    void CreateChokePoints();
    // Ground distances and paths between every two chokepoints. Only the areas marked stale since
    // the last call search their tiles again; the others give what they gave then.
    void ComputeChokePointDistances();
    // The area's tiles changed: its chokepoints' distances across it must be searched again.
    void MarkAreaDistancesStale(areaId_t id);
    void CollectAreaContents();
    void Clear();

    // Frontier cells of one pair of areas split into chokepoints: a cell joins the first cluster
    // whose nearer end is at most 17 walk cells away (Chebyshev), at the end it is nearer to.
    static std::vector<std::deque<BWAPI::WalkPosition>> ClusterFrontier(const std::vector<BWAPI::WalkPosition>& cells);

    // Distances over the chokepoint graph from start to each target; 0 for a target never reached.
    std::vector<int> ChokePointDistances(const ChokePoint* start, const std::vector<const ChokePoint*>& targets);

private:
    using ClusterList = std::vector<std::deque<BWAPI::WalkPosition>>;
    // Two chokepoints of one area and their distance across its tiles, by storage index.
    struct AreaPairDistance
    {
        int from;
        int to;
        int distance;
    };

    std::vector<const ChokePoint*>& PairList(areaId_t a, areaId_t b);
    std::vector<Neutral*> BlockingNeutralList() const;
    std::vector<AreaPairDistance> SearchAreaPairDistances(const Area& area);
    void ComputeGraphPairDistances();
    void StorePairDistance(const ChokePoint* s, const ChokePoint* t, int d, bool throughGraph);
    void ComputeAccessibleNeighbours();
    void ComputeGroupIds();
    int& DistanceAt(int a, int b) { return distanceMatrix_[static_cast<size_t>(a) * chokePointStorage_.size() + b]; }
    ChokePointPath& PathAt(int a, int b) { return paths_[static_cast<size_t>(a) * chokePointStorage_.size() + b]; }

    detail::MapImpl* map_;
    std::vector<Area> areas_;
    // Owning storage of every chokepoint, in creation order, reserved once so none ever moves.
    std::vector<ChokePoint> chokePointStorage_;
    // For a > b, the chokepoints between areas a and b.
    std::vector<std::vector<std::vector<const ChokePoint*>>> chokePointsMatrix_;
    std::vector<const ChokePoint*> chokePoints_;
    std::vector<int> distanceMatrix_;
    std::vector<ChokePointPath> paths_;
    // By area index: the pair distances its last search gave, and whether they must be searched again.
    std::vector<std::vector<AreaPairDistance>> areaPairDistances_;
    std::vector<bool> areaPairDistancesStale_;
    detail::TileDistanceSearch tileSearch_;
    ChokePointPath emptyPath_;
    int areaMark_ = 0;
};
}
