#pragma once

#include "economy/WorkerOrder.h"

#include <vector>

// Walks a worker to a build site and places the building there: clears Spider Mines off the
// site, waits a bounded time for blockers and money, and gives up when the site stays unusable.
class BuildWorkerOrder : public WorkerOrder
{
public:
    BuildWorkerOrder(WorkerRecord* owner, BWAPI::Unit worker, BWAPI::UnitType type, BWAPI::TilePosition tile)
        : WorkerOrder(owner, worker), type(type), tile(tile)
    {
    }

    BWAPI::UnitType type;
    BWAPI::TilePosition tile; // top-left of the footprint
    int blockedDeadline = -1;      // -1: not running
    int unaffordableDeadline = -1; // -1: not running
    int failedStarts = 0;
    bool started = false; // the worker has been seen constructing
    bool failed = false;
    bool blocked = false; // repeated failed starts
    bool turnPositive = true;
    BWAPI::Unit building = nullptr; // Terran only: the building under construction

    // What stands on the site, apart from the builder and the building itself.
    struct SiteUnits
    {
        std::vector<BWAPI::Unit> spiderMines;
        std::vector<BWAPI::Unit> attackable;
        std::vector<BWAPI::Unit> hidden; // cloaked or burrowed and not detected
        bool empty() const { return spiderMines.empty() && attackable.empty() && hidden.empty(); }
    };

    void apply() override;
    bool isDone() override;
    BWAPI::UnitType buildingType() override { return type; }
    BWAPI::TilePosition buildingTile() override { return tile; }
    BWAPI::Unit buildingUnit() override { return building; }
    bool isBlocked() override { return blocked; }
    std::pair<int, int> reservedCost() override;
    void draw() override;

    SiteUnits siteUnits() const;
    void sideStep();

private:
    BWAPI::Position centre() const;
    bool buildingStands() const;
    void approach(const SiteUnits& site);
    void checkFailedStart(const SiteUnits& site);
};

// A white outline around a footprint.
void drawFootprint(BWAPI::UnitType type, BWAPI::TilePosition tile);
