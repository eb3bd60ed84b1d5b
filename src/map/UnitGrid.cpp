#include "map/UnitGrid.h"

namespace
{
constexpr int kTilesPerRow = 256;
constexpr int kReservedUnitsPerTile = 4;
}

UnitGrid::UnitGrid() : unitLists(kTilesPerRow * kTilesPerRow)
{
    for (auto& list : unitLists)
        list.reserve(kReservedUnitsPerTile);
}

void UnitGrid::update() {}

const std::vector<UnitInfo*>& UnitGrid::unitsAt(int x, int y) const
{
    static const std::vector<UnitInfo*> none;
    if (!TileGrid<int>::contains(x, y))
        return none;
    return unitLists[y * kTilesPerRow + x];
}

UnitInfo* UnitGrid::buildingAt(int x, int y) const { return buildingOccupants.at(x, y); }

bool UnitGrid::hasOwnBuilding(BWAPI::UnitType, BWAPI::TilePosition) const { return false; }

void UnitGrid::clearLists() {}

void UnitGrid::addUnit(UnitInfo&) {}
