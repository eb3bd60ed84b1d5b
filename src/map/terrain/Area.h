#pragma once

#include "map/terrain/Defs.h"

#include <climits>
#include <map>
#include <span>

namespace Terrain
{
// A connected walkable region grown from one altitude peak. Areas live in the graph's list by
// value (id i at position i - 1) and never move once created.
class Area : public utils::UserData<3>
{
public:
    Area(Graph* graph, areaId_t id, BWAPI::WalkPosition top, int miniTiles);

    areaId_t Id() const { return id_; }
    // Areas with one group id reach each other on the ground through unblocked chokepoints.
    areaId_t GroupId() const { return groupId_; }
    // The area's first and highest mini-tile.
    BWAPI::WalkPosition Top() const { return top_; }
    BWAPI::TilePosition TopLeft() const { return topLeft_; }
    BWAPI::TilePosition BottomRight() const { return bottomRight_; }
    altitude_t MaxAltitude() const { return maxAltitude_; }
    int MiniTiles() const { return miniTiles_; }
    int TileCount() const { return tileCount_; }
    int BuildableTileCount() const { return buildableTileCount_; }
    int HighGroundTileCount() const { return highGroundTileCount_; }
    int VeryHighGroundTileCount() const { return veryHighGroundTileCount_; }

    // For each neighbour (in id order) the chokepoints shared with it.
    const std::map<const Area*, std::vector<const ChokePoint*>>& ChokePointsByArea() const { return chokePointsByArea_; }
    // Neighbours joined by at least one unblocked chokepoint, in id order.
    const std::vector<const Area*>& AccessibleNeighbours() const { return accessibleNeighbours_; }
    // Every chokepoint of the area: by neighbour id, then in the graph's order for that pair.
    const std::vector<const ChokePoint*>& ChokePoints() const { return chokePoints_; }
    const std::vector<Mineral*>& Minerals() const { return minerals_; }
    const std::vector<Geyser*>& Geysers() const { return geysers_; }
    std::span<const Base> Bases() const { return bases_; }
    std::span<Base> Bases() { return bases_; }

    const Graph& GetGraph() const { return *graph_; }
    const Map& GetMap() const;

    // For each tile, the ground distances in pixels over this area's tiles from it to each tile before it
    // in the list; 0 for a tile never reached.
    std::vector<std::vector<int>> TileDistancesToEarlier(const std::vector<BWAPI::TilePosition>& tiles) const;

private:
    friend class Graph;
    friend class detail::MapImpl;

    void AddChokePoints(const Area* neighbour, const std::vector<const ChokePoint*>& chokePoints);
    void CreateBases(detail::MapImpl& map, std::vector<Base>& storage);
    void AddTile(BWAPI::TilePosition tile, bool buildable, int groundHeight);
    void RemoveMineral(const Mineral* mineral);

    int mark_ = 0;
    Graph* graph_;
    areaId_t id_;
    areaId_t groupId_ = 0;
    BWAPI::WalkPosition top_;
    BWAPI::TilePosition topLeft_{INT_MAX, INT_MAX};
    BWAPI::TilePosition bottomRight_{INT_MIN, INT_MIN};
    altitude_t maxAltitude_;
    int miniTiles_;
    int tileCount_ = 0;
    int buildableTileCount_ = 0;
    int highGroundTileCount_ = 0;
    int veryHighGroundTileCount_ = 0;
    std::map<const Area*, std::vector<const ChokePoint*>> chokePointsByArea_;
    std::vector<const Area*> accessibleNeighbours_;
    std::vector<const ChokePoint*> chokePoints_;
    std::vector<Mineral*> minerals_;
    std::vector<Geyser*> geysers_;
    std::span<Base> bases_;
};
}
