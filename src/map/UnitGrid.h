#pragma once

#include <vector>

#include <BWAPI.h>

#include "core/Singleton.h"
#include "map/Grid.h"

struct UnitInfo;

// Per build tile, the known ground units whose box overlaps it (in unit-id order) and the building
// standing on it, kept up to date every frame from the unit records (own, enemy and neutral).
class UnitGrid : public Singleton<UnitGrid>
{
    friend class Singleton<UnitGrid>;

public:
    std::vector<std::vector<UnitInfo*>> unitLists; // index y * 256 + x
    TileGrid<UnitInfo*> buildingOccupants;
    unsigned revision = 0;                         // another value after each update

    // A new game: every list emptied in place, keeping its room (65,536 lists are costly to
    // build again at a game start).
    void clear();
    void update();

    const std::vector<UnitInfo*>& unitsAt(int x, int y) const;
    UnitInfo* buildingAt(int x, int y) const;
    bool hasOwnBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile) const;

private:
    UnitGrid();

    // Tiles from (left, top) to (right, bottom), clamped into the map; empty when left > right.
    struct Tiles
    {
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
        bool operator==(const Tiles&) const = default;
    };
    // Where a record on the ground is listed: its box, and a building's footprint.
    struct Placement
    {
        UnitInfo* info;
        int id;
        Tiles box;
        Tiles footprint;
        bool operator==(const Placement&) const = default;
    };

    // Most units keep their tiles from one frame to the next: only those whose placement changed
    // are taken off their old tiles and put on their new ones.
    std::vector<Placement> placements;    // of the last update, in unit-id order
    std::vector<Placement> newPlacements; // of this update, in unit-id order
    std::vector<Placement> departures;    // placements to take off the grid
    std::vector<Placement> arrivals;      // placements to put on it
    std::vector<BWAPI::TilePosition> occupiedTiles; // tiles given an occupant, repeats included

    void placeRecords();
    void findChanges();
    void list(const Placement& placement);
    void unlist(const Placement& placement);
    void fillBuildingOccupants();
};
