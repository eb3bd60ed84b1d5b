#pragma once

#include <vector>

#include <BWAPI.h>

#include "core/Singleton.h"
#include "map/Grid.h"

struct UnitInfo;

// Per build tile, the known ground units whose box overlaps it and the building standing on it,
// rebuilt every frame from the unit records (own, enemy and neutral).
class UnitGrid : public Singleton<UnitGrid>
{
    friend class Singleton<UnitGrid>;

public:
    std::vector<std::vector<UnitInfo*>> unitLists; // index y * 256 + x
    TileGrid<UnitInfo*> buildingOccupants;

    void update();

    const std::vector<UnitInfo*>& unitsAt(int x, int y) const;
    UnitInfo* buildingAt(int x, int y) const;
    bool hasOwnBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile) const;

private:
    UnitGrid();

    std::vector<int> filledLists; // tiles whose list is not empty
    std::vector<BWAPI::TilePosition> occupiedTiles; // tiles given an occupant, repeats included

    void clearLists();
    void addUnit(UnitInfo& info, int width, int height); // the map's size in tiles
};
