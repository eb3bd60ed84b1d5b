#include "economy/BuildingPlacementManager.h"

using namespace BWAPI;

void BuildingPlacementManager::onStart()
{
}

void BuildingPlacementManager::draw() const
{
}

TilePosition BuildingPlacementManager::getBuildingLocation(UnitType)
{
    return TilePositions::None;
}

TilePosition BuildingPlacementManager::getCannonPylonLocation(const Terrain::Base*)
{
    return TilePositions::None;
}

TilePosition BuildingPlacementManager::getCannonLocation(const Terrain::Base*)
{
    return TilePositions::None;
}

TilePosition BuildingPlacementManager::getTurretLocation(const Terrain::Base*)
{
    return TilePositions::None;
}

TilePosition BuildingPlacementManager::getCreepColonyLocation(const Terrain::Base*)
{
    return TilePositions::None;
}

bool BuildingPlacementManager::isTerranWallComplete(bool) const
{
    return false;
}

bool BuildingPlacementManager::isPoweredBy(UnitType type, TilePosition pylonTile, TilePosition buildingTile) const
{
    if (!type.requiresPsi())
        return true;
    const TilePosition offset = buildingTile - pylonTile;
    if (type.tileWidth() == 2 && type.tileHeight() == 2)
        return powerOffsets2x2.contains(offset);
    if (type.tileWidth() == 3 && type.tileHeight() == 2)
        return powerOffsets3x2.contains(offset);
    if (type.tileWidth() == 4 && type.tileHeight() == 3)
        return powerOffsets4x3.contains(offset);
    return false;
}
