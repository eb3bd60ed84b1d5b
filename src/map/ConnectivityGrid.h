#pragma once

#include <set>

#include <BWAPI.h>

#include "core/Singleton.h"
#include "map/Grid.h"
#include "map/RegionLabeller.h"

// Ground components of the tiles walkable this frame: two tiles share an id when a ground unit
// can walk between them. Recomputed only after a building appeared or disappeared.
class ConnectivityGrid : public Singleton<ConnectivityGrid>
{
    friend class Singleton<ConnectivityGrid>;

public:
    struct ComponentAt
    {
        int id;
        BWAPI::TilePosition tile;
    };

    bool upToDate = false;
    TileGrid<int> components; // 0 = not walkable this frame or off the map, else the component id

    void update();
    void invalidate();

    int componentAtTile(int x, int y) const;
    ComponentAt componentAt(BWAPI::Position position) const;
    bool isReachable(BWAPI::Unit unit, BWAPI::Unit target) const;
    bool touchesComponent(int id, BWAPI::Unit target) const;
    bool isWithinRangeOfComponent(int id, int range, BWAPI::Unit target) const;
    bool ringTouchesComponent(BWAPI::UnitType type, int id, BWAPI::TilePosition tile) const;
    void componentsAroundFootprint(std::set<int>& out, BWAPI::UnitType type, BWAPI::TilePosition tile) const;
    bool bordersTwoComponents(BWAPI::Unit building) const;
    int ringCount(BWAPI::Unit building, int id) const;

private:
    ConnectivityGrid() = default;

    RegionLabeller labeller;
    // The walkable layer and map size the ids were last found for: the same layer gives the same ids.
    int labelledRevision = -1;
    int labelledWidth = -1;
    int labelledHeight = -1;
};
