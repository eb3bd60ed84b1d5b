/*
 * Keeps a per-tile index of ground units and buildings in step with the unit records by applying
 * differences instead of rebuilding it. Each update turns the records into placements, compares
 * them with those of the previous update, takes changed ones off their old tiles and puts them on
 * their new ones. The stored placements must therefore mirror the tile lists exactly, as removal
 * relies on finding each entry where its placement says. Building occupants are refilled as a
 * whole, and only when a building's placement changed.
 */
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
    // The transport is asked for only while the unit exists; otherwise the recorded position alone
    // decides, so a unit out of sight stays listed.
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

void UnitGrid::clear()
{
    ++revision;
    // Lists and placements must be emptied together: a leftover placement would make unlist erase
    // an entry that is no longer there.
    for (auto& list : unitLists)
        list.clear();
    buildingOccupants.fill(nullptr);
    placements.clear();
    newPlacements.clear();
    departures.clear();
    arrivals.clear();
    occupiedTiles.clear();
}

void UnitGrid::update()
{
    ++revision;
    placeRecords();
    findChanges();
    // Every departure first: a record freed this frame may share its address with a new one.
    for (const Placement& placement : departures)
        unlist(placement);
    for (const Placement& placement : arrivals)
        list(placement);
    // The swap comes before the refill, which reads placements; the old buffer is reused next
    // update.
    std::swap(placements, newPlacements);
    auto isBuilding = [](const Placement& placement) { return placement.footprint.left <= placement.footprint.right; };
    if (std::any_of(departures.begin(), departures.end(), isBuilding) ||
        std::any_of(arrivals.begin(), arrivals.end(), isBuilding))
        fillBuildingOccupants();
}

void UnitGrid::placeRecords()
{
    newPlacements.clear();
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (auto& [unit, info] : informationManager.allUnits)
    {
        if (!isOnGround(info))
            continue;
        const BWAPI::UnitType type = info.type;
        const BWAPI::Position position = info.position;
        Placement& placement = newPlacements.emplace_back(Placement{&info, unit->getID(), {}, {}});
        // With x = 100 and 8 pixels to each side, 92 / 32 = 2 and 108 / 32 = 3, so columns 2 and 3
        // are listed.
        placement.box = {std::max((position.x - type.dimensionLeft()) / 32, 0),
                         std::max((position.y - type.dimensionUp()) / 32, 0),
                         std::min((position.x + type.dimensionRight()) / 32, width - 1),
                         std::min((position.y + type.dimensionDown()) / 32, height - 1)};
        // Other units keep the default footprint, whose right of -1 marks it empty.
        if (!type.isBuilding())
            continue;
        // The position is the centre: a building 4 tiles wide at x = 320 starts at (320 - 64) / 32
        // = 8 and ends at column 11.
        const int left = (position.x - type.tileWidth() * 16) / 32;
        const int top = (position.y - type.tileHeight() * 16) / 32;
        placement.footprint = {std::max(left, 0), std::max(top, 0), std::min(left + type.tileWidth(), width) - 1,
                               std::min(top + type.tileHeight(), height) - 1};
    }
}

// Both placement lists are in unit-id order, so one walk pairs each unit's old and new placement.
void UnitGrid::findChanges()
{
    // Old ids 3, 5, 8 against new 3, 6, 8, with 8 moved, give departures 5, 8 and arrivals 6, 8.
    departures.clear();
    arrivals.clear();
    auto before = placements.cbegin();
    auto now = newPlacements.cbegin();
    while (before != placements.cend() || now != newPlacements.cend())
    {
        if (now == newPlacements.cend() || (before != placements.cend() && before->id < now->id))
            departures.push_back(*before++);
        else if (before == placements.cend() || now->id < before->id)
            arrivals.push_back(*now++);
        else
        {
            // The record's address is compared too, so a unit whose record moved is relisted under
            // the new pointer.
            if (!(*before == *now))
            {
                departures.push_back(*before);
                arrivals.push_back(*now);
            }
            ++before;
            ++now;
        }
    }
}

void UnitGrid::list(const Placement& placement)
{
    const Tiles& box = placement.box;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
        {
            std::vector<UnitInfo*>& list = unitLists[y * kTilesPerRow + x];
            // This reads the records already listed, so entries of freed records must be gone by
            // now.
            const auto after = std::find_if(list.begin(), list.end(), [&](const UnitInfo* other) {
                return other->unit->getID() > placement.id;
            });
            list.insert(after, placement.info);
        }
}

void UnitGrid::unlist(const Placement& placement)
{
    const Tiles& box = placement.box;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
        {
            std::vector<UnitInfo*>& list = unitLists[y * kTilesPerRow + x];
            // Only addresses are compared, so the record itself may already be freed.
            list.erase(std::find(list.begin(), list.end(), placement.info));
        }
}

// Footprints are filled in unit-id order, so where two overlap the later unit stands.
void UnitGrid::fillBuildingOccupants()
{
    // Resetting everything and refilling lets a building reappear when one overlapping it leaves.
    for (const BWAPI::TilePosition tile : occupiedTiles)
        buildingOccupants.set(tile.x, tile.y, nullptr);
    occupiedTiles.clear();
    for (const Placement& placement : placements)
    {
        const Tiles& footprint = placement.footprint;
        for (int y = footprint.top; y <= footprint.bottom; ++y)
            for (int x = footprint.left; x <= footprint.right; ++x)
            {
                buildingOccupants.set(x, y, placement.info);
                occupiedTiles.emplace_back(x, y);
            }
    }
}

const std::vector<UnitInfo*>& UnitGrid::unitsAt(int x, int y) const
{
    static const std::vector<UnitInfo*> none;
    // Without this check, x = 256 would read the first tile of the next row.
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
