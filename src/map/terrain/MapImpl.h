#pragma once

#include "map/BaseLocationFinder.h"
#include "map/terrain/Graph.h"
#include "map/terrain/LazyZeroArray.h"
#include "map/terrain/Map.h"
#include "map/terrain/RecordPool.h"

#include <deque>
#include <map>
#include <memory>
#include <type_traits>

namespace Terrain::detail
{
// The one implementation of the map analysis.
class MapImpl final : public Map
{
public:
    MapImpl();
    ~MapImpl() override;

    void Initialize(BWAPI::Game* game) override;
    bool PathUpdateEnabled() const override { return automaticPathUpdate_; }
    void EnablePathUpdate() override { automaticPathUpdate_ = true; }
    bool SnapBasesToStartLocations() override;

    altitude_t MaxAltitude() const override { return maxAltitude_; }
    int BaseCount() const override { return baseCount_; }
    int ChokePointCount() const override { return static_cast<int>(graph_.ChokePoints().size()); }
    const std::vector<BWAPI::TilePosition>& StartingLocations() const override { return startingLocations_; }
    const std::vector<Mineral*>& Minerals() const override { return minerals_.List(); }
    const std::vector<Geyser*>& Geysers() const override { return geysers_.List(); }
    const std::vector<StaticBuilding*>& StaticBuildings() const override { return staticBuildings_.List(); }
    Mineral* GetMineral(BWAPI::Unit unit) const override;
    Geyser* GetGeyser(BWAPI::Unit unit) const override;

    void OnMineralDestroyed(BWAPI::Unit unit) override;
    void OnStaticBuildingDestroyed(BWAPI::Unit unit) override;
    void BlockChokePoints(const std::vector<const ChokePoint*>& chokePoints) override;
    int Revision() const override { return revision_; }

    const std::vector<Area>& Areas() const override { return graph_.Areas(); }
    const Area* GetArea(BWAPI::TilePosition tile) const override;
    const Area* GetArea(BWAPI::WalkPosition walk) const override;
    const Area* GetArea(areaId_t id) const override { return graph_.GetArea(id); }
    const Area* GetNearestArea(BWAPI::TilePosition tile) const override;
    const Area* GetNearestArea(BWAPI::WalkPosition walk) const override { return graph_.GetNearestArea(walk); }
    const ChokePointPath& GetPath(const BWAPI::Position& a, const BWAPI::Position& b,
                                  int* length = nullptr) const override;
    const std::vector<FrontierEntry>& Frontier() const override { return frontier_; }

    // Writable records for the analysis steps and the records' own bookkeeping.
    Tile& TileRef(BWAPI::TilePosition p);
    MiniTile& MiniTileRef(BWAPI::WalkPosition p);
    // Unchecked, by row-major index: for the inner loops of the distance searches.
    Tile& TileAt(int index) { return tiles_[static_cast<std::size_t>(index)]; }
    Graph& GetGraph() { return graph_; }
    const Graph& GetGraph() const { return graph_; }
    const std::vector<BaseCandidate>& BaseCandidates() const { return baseCandidates_; }
    std::vector<Base>& BaseStorage() { return baseStorage_; }
    // Each distance search starts by taking a fresh tile mark.
    int NextTileMark() { return ++tileMark_; }

    // Breadth-first search over tiles or walk cells: the start if it meets the end condition,
    // else the first neighbour met that does; the start when none does.
    template <class Position, class EndCondition, class QueueCondition>
    Position SearchNearest(Position start, EndCondition end, QueueCondition queue) const;

    // Steps of Initialize, in the order they run.
    void ReadWalkability(BWAPI::Game& game);
    // Whether the game reports all 16 walk cells of each tile walkable, row by row: read once for
    // the base finder and the terrain.
    std::vector<char> WalkableTiles() const;
    void LoadTerrain(BWAPI::Game& game, const std::vector<char>& walkableTiles);
    void ClassifyUnwalkableRegions();
    void CreateNeutrals(BWAPI::Game& game);
    void ComputeAltitude();
    void FindBlockingNeutrals();
    void ComputeAreas();
    void CreateBases();

    void RelabelMiniTiles(areaId_t newId, BWAPI::WalkPosition start);
    void DeriveTileAreaId(BWAPI::TilePosition tile);
    void OnBlockingNeutralDestroyed(Neutral& neutral);

private:
    struct ProvisionalArea
    {
        bool valid = true;
        areaId_t id = 0;
        BWAPI::WalkPosition top;
        altitude_t highestAltitude = 0;
        int size = 0;
    };

    // The walk cells' area ids while the areas grow, in a grid of their own with a border of
    // unwalkable cells around the map: half the size of the walk cells, which the growth visits
    // all over the map, and no neighbour needs a bounds check.
    struct GrowthGrid
    {
        int width = 0; // cells per row, the border included
        UnsetLargeVector<areaId_t> ids;
        // Indices of the cells to grow into, by altitude, highest first.
        UnsetLargeVector<int> order;

        BWAPI::WalkPosition Position(int index) const { return {index % width - 1, index / width - 1}; }
    };

    void Clear();
    GrowthGrid MakeGrowthGrid() const;
    void MarkAreaDistancesStaleAround(const std::vector<BWAPI::TilePosition>& changed);
    // Returns, for each provisional id, the id of the area it ended in.
    std::vector<areaId_t> GrowProvisionalAreas(GrowthGrid& grid, std::vector<ProvisionalArea>& areas);
    // A cell whose neighbours do not all hold one unmerged area.
    void GrowContestedCell(GrowthGrid& grid, int index, std::vector<ProvisionalArea>& areas,
                           std::vector<areaId_t>& mergedInto);
    void NumberAreas(std::vector<ProvisionalArea>& areas, const std::vector<areaId_t>& mergedInto,
                     const GrowthGrid& grid);
    struct TileRowCells;
    // The area id and lowest altitude of a row of tiles, from their walk cells.
    void DescribeTileRow(int y, TileRowCells& cells);
    bool MergeProvisionalAreas(BWAPI::WalkPosition m, const ProvisionalArea& smaller, const ProvisionalArea& bigger) const;
    areaId_t ChooseByTurn(areaId_t first, areaId_t second);
    std::vector<BWAPI::WalkPosition> FindDoors(const Neutral& candidate, int firstGroupMark) const;
    bool AlongObstacle(BWAPI::WalkPosition w) const;
    int DoorGroup(BWAPI::WalkPosition w, int firstGroupMark) const;
    bool IsTrueDoor(BWAPI::WalkPosition door, int limit) const;
    void DestroyMineral(Mineral* mineral);
    bool TouchesObstacle(BWAPI::WalkPosition w) const;
    // Both for a walk cell known to lie on the map: no bounds check.
    bool HasNeutral(BWAPI::WalkPosition w) const;
    const MiniTile& CellOnMap(BWAPI::WalkPosition w) const
    {
        return miniTiles_[static_cast<size_t>(w.y) * walkSize_.x + w.x];
    }

    altitude_t maxAltitude_ = 0;
    bool automaticPathUpdate_ = false;
    Graph graph_;
    std::vector<Base> baseStorage_;
    int baseCount_ = 0;
    RecordPool<Mineral> minerals_;
    RecordPool<Geyser> geysers_;
    RecordPool<StaticBuilding> staticBuildings_;
    std::vector<BWAPI::TilePosition> startingLocations_;
    std::vector<FrontierEntry> frontier_;
    std::vector<BaseCandidate> baseCandidates_;
    // Which of two areas the next contested walk cell joins, alternating per pair of ids.
    std::map<std::pair<areaId_t, areaId_t>, int> areaPairTurns_;
    int tileMark_ = 0;
    int revision_ = 0;
    // Visit marks of the nearest-cell searches, compared with a counter so no search clears them.
    mutable LazyZeroArray<int> tileSearchMarks_;
    mutable LazyZeroArray<int> miniTileSearchMarks_;
    mutable int searchMark_ = 0;
};

template <class Position, class EndCondition, class QueueCondition>
Position MapImpl::SearchNearest(Position start, EndCondition end, QueueCondition queue) const
{
    if (end(start)) return start;
    static constexpr Position kNeighbours[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    constexpr bool overTiles = std::is_same_v<Position, BWAPI::TilePosition>;
    const int width = overTiles ? Size().x : WalkSize().x;
    LazyZeroArray<int>& marks = overTiles ? tileSearchMarks_ : miniTileSearchMarks_;
    marks.Resize(overTiles ? tiles_.size() : miniTiles_.size());
    const int mark = ++searchMark_;
    auto visit = [&](Position p) {
        int& m = marks[static_cast<size_t>(p.y) * width + p.x];
        if (m == mark) return false;
        m = mark;
        return true;
    };
    visit(start);
    std::deque<Position> toVisit{start};
    while (!toVisit.empty())
    {
        const Position current = toVisit.front();
        toVisit.pop_front();
        for (const Position& delta : kNeighbours)
        {
            const Position next = current + delta;
            if (!Valid(next)) continue;
            if (end(next)) return next;
            if (queue(next) && visit(next)) toVisit.push_back(next);
        }
    }
    return start;
}
}
