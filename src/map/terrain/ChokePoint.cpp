/*
 * Picks a chokepoint's three nodes from its frontier cells and stores, for each, a nearby cell in
 * either area, so later lookups search nothing. The geometry must not be empty, and the map's
 * altitudes, area ids and neutrals must be set beforehand.
 */
#include "map/terrain/ChokePoint.h"

#include "map/terrain/MapImpl.h"

namespace Terrain
{
namespace
{
// The frontier cell of highest altitude near the middle of the geometry.
BWAPI::WalkPosition middleNode(const std::deque<BWAPI::WalkPosition>& geometry, const Map& map)
{
    const int n = static_cast<int>(geometry.size());
    // Climbs to a local peak, left first: altitudes 5, 9, 4, 6, 8 start at index 2 and stop at
    // index 1.
    int i = n / 2;
    auto altitude = [&](int k) { return map.GetMiniTile(geometry[k]).Altitude(); };
    while (i > 0 && altitude(i - 1) > altitude(i)) --i;
    while (i < n - 1 && altitude(i + 1) > altitude(i)) ++i;
    return geometry[i];
}
}

ChokePoint::ChokePoint(Graph* graph, int index, const Area* area1, const Area* area2,
                       const std::deque<BWAPI::WalkPosition>& geometry, Neutral* blockingNeutral)
    : graph_(graph),
      pseudo_(blockingNeutral != nullptr),
      index_(index),
      areas_(area1, area2),
      geometry_(geometry),
      blocked_(blockingNeutral != nullptr),
      blockingNeutral_(nullptr)
{
    const detail::MapImpl& map = graph->Impl();
    // Chokepoints name the lowest neutral of the stack: the one standing on the tiles.
    if (blockingNeutral) blockingNeutral_ = map.GetTile(blockingNeutral->TopLeft()).GetNeutral();

    nodes_[end1] = geometry_.front();
    nodes_[end2] = geometry_.back();
    nodes_[middle] = middleNode(geometry_, map);

    for (int n = end1; n < node_count; ++n)
    {
        auto inArea = [&](const Area* area) {
            return map.SearchNearest(
                nodes_[n],
                [&](BWAPI::WalkPosition w) {
                    return map.GetMiniTile(w).AreaId() == area->Id() && !map.GetTile(BWAPI::TilePosition(w)).GetNeutral();
                },
                [&](BWAPI::WalkPosition w) {
                    // A blocked passage's node can lie under the neutral, so the search may also
                    // cross covered cells to reach free ground.
                    const areaId_t id = map.GetMiniTile(w).AreaId();
                    return id == area->Id() ||
                           (blocked_ && (id == kBlockingCP || map.GetTile(BWAPI::TilePosition(w)).GetNeutral()));
                });
        };
        nodesInArea_[n] = {inArea(areas_.first), inArea(areas_.second)};
    }
}

BWAPI::WalkPosition ChokePoint::PosInArea(node n, const Area* area) const
{
    // Any area but the second gets the first one's cell, even an area not joined here.
    const auto& positions = nodesInArea_.at(n);
    return area == areas_.second ? positions.second : positions.first;
}
}
