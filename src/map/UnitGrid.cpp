#include "map/UnitGrid.h"

#include <algorithm>

#include "core/InformationManager.h"

namespace
{
InformationManager& informationManager = InformationManager::instance();

constexpr int kTilesPerRow = 256;
constexpr int kReservedUnitsPerTile = 4;

// Units that do not stand on the ground: loaded, flying or lifted, burrowed, or with a forgotten position.
bool isOnGround(const UnitInfo& info)
{
    if (!info.position.isValid() || info.flying || info.burrowed)
        return false;
    return !info.unit->exists() || !info.unit->getTransport();
}
} // namespace

UnitGrid::UnitGrid() : unitLists(kTilesPerRow * kTilesPerRow)
{
    for (auto& list : unitLists)
        list.reserve(kReservedUnitsPerTile);
}

void UnitGrid::update()
{
    clearLists();
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (auto& [unit, info] : informationManager.allUnits)
        if (isOnGround(info))
            addUnit(info, width, height);
}

void UnitGrid::clearLists()
{
    // Only the lists and occupants filled last frame hold anything.
    for (const int index : filledLists)
        unitLists[index].clear();
    filledLists.clear();
    for (const BWAPI::TilePosition tile : occupiedTiles)
        buildingOccupants.set(tile.x, tile.y, nullptr);
    occupiedTiles.clear();
}

void UnitGrid::addUnit(UnitInfo& info, int width, int height)
{
    const BWAPI::UnitType type = info.type;
    const BWAPI::Position position = info.position;
    const int left = std::max((position.x - type.dimensionLeft()) / 32, 0);
    const int top = std::max((position.y - type.dimensionUp()) / 32, 0);
    const int right = std::min((position.x + type.dimensionRight()) / 32, width - 1);
    const int bottom = std::min((position.y + type.dimensionDown()) / 32, height - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            std::vector<UnitInfo*>& list = unitLists[y * kTilesPerRow + x];
            if (list.empty())
                filledLists.push_back(y * kTilesPerRow + x);
            list.push_back(&info);
        }
    if (!type.isBuilding())
        return;
    const int footprintLeft = (position.x - type.tileWidth() * 16) / 32;
    const int footprintTop = (position.y - type.tileHeight() * 16) / 32;
    for (int y = std::max(footprintTop, 0); y < std::min(footprintTop + type.tileHeight(), height); ++y)
        for (int x = std::max(footprintLeft, 0); x < std::min(footprintLeft + type.tileWidth(), width); ++x)
        {
            buildingOccupants.set(x, y, &info);
            occupiedTiles.emplace_back(x, y);
        }
}

const std::vector<UnitInfo*>& UnitGrid::unitsAt(int x, int y) const
{
    static const std::vector<UnitInfo*> none;
    if (!TileGrid<int>::contains(x, y))
        return none;
    return unitLists[y * kTilesPerRow + x];
}

UnitInfo* UnitGrid::buildingAt(int x, int y) const { return buildingOccupants.at(x, y); }

bool UnitGrid::hasOwnBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile) const
{
    const UnitInfo* occupant = buildingAt(tile.x, tile.y);
    return occupant && occupant->player == BWAPI::Broodwar->self() && occupant->type == type;
}
