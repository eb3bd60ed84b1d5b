#pragma once

#include "map/terrain/Defs.h"

#include <array>
#include <deque>
#include <utility>

namespace Terrain
{
// Where two areas meet: a cluster of frontier cells, or the single cell of a neutral that blocks a
// passage (a pseudo chokepoint). Never copied or moved once created.
class ChokePoint : public utils::UserData<4>
{
public:
    enum node { end1, middle, end2, node_count };

    ChokePoint(Graph* graph, int index, const Area* area1, const Area* area2,
               const std::deque<BWAPI::WalkPosition>& geometry, Neutral* blockingNeutral = nullptr);

    bool IsPseudo() const { return pseudo_; }
    // Creation number: row and column of the distance matrix.
    int Index() const { return index_; }
    const std::pair<const Area*, const Area*>& GetAreas() const { return areas_; }
    BWAPI::WalkPosition Pos(node n) const { return nodes_.at(n); }
    BWAPI::WalkPosition Center() const { return Pos(middle); }
    // The walk cell nearest to node n inside the given area (one of the two).
    BWAPI::WalkPosition PosInArea(node n, const Area* area) const;
    // The frontier cells from end1 to end2.
    const std::deque<BWAPI::WalkPosition>& Geometry() const { return geometry_; }
    bool Blocked() const { return blocked_; }
    Neutral* BlockingNeutral() const { return blockingNeutral_; }
    const ChokePoint* PathPredecessor() const { return pathPredecessor_; }

    const Graph& GetGraph() const { return *graph_; }

private:
    friend class Graph;
    friend class detail::MapImpl;

    Graph* graph_;
    bool pseudo_;
    int index_;
    std::pair<const Area*, const Area*> areas_;
    std::array<BWAPI::WalkPosition, node_count> nodes_;
    std::array<std::pair<BWAPI::WalkPosition, BWAPI::WalkPosition>, node_count> nodesInArea_;
    std::deque<BWAPI::WalkPosition> geometry_;
    bool blocked_;
    Neutral* blockingNeutral_;
    const ChokePoint* pathPredecessor_ = nullptr;
};
}
