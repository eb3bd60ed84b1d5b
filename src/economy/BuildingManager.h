#pragma once

#include "core/Singleton.h"

#include <BWAPI.h>

#include <map>

namespace Terrain
{
class Base;
}

// Counts and wishes for one building type.
struct BuildingRequest
{
    int completed = 0;
    int pending = 0;    // under construction or ordered
    int incomplete = 0; // under construction
    int wanted = 0;     // more to start now
    int wantedPriority = 0; // of the wanted ones, those started in the priority pass
};

// Static defence of one base.
struct DefenceRequest
{
    bool pylonExists = false;
    bool pylonPlanned = false;
    bool pylonWanted = false;
    int cannonsExisting = 0;
    int cannonsPlanned = 0;
    int cannonsWanted = 0;
    int turretsExisting = 0;
    int turretsPlanned = 0;
    int turretsWanted = 0;
    bool creepExists = false;
    bool creepPlanned = false;
    bool creepWanted = false;
    bool sunkenExists = false;
    bool sunkenPlanned = false;
    bool sunkenWanted = false;
    bool sporeExists = false;
    bool sporePlanned = false;
    bool sporeWanted = false;
};

struct DepotRequest
{
    BWAPI::UnitType type;
    bool priority = false;
};

struct LocationCacheEntry
{
    int validUntil = 0;
    int travelFrames = -1; // -1: no site or no worker
};

// Takes the building, upgrade and research requests and starts them within the frame's budget.
class BuildingManager : public Singleton<BuildingManager>
{
    friend class Singleton<BuildingManager>;

public:
    std::map<BWAPI::UnitType, BuildingRequest> buildingRequests;
    std::map<const Terrain::Base*, DefenceRequest> defenceRequests;
    std::map<BWAPI::UpgradeType, bool> upgradeRequests; // the bool is the priority flag
    std::map<BWAPI::TechType, bool> researchRequests;
    std::map<const Terrain::Base*, DepotRequest> depotRequests;
    bool autoSupply = false; // set every frame; strategies clear it
    int pylonRetryFrame = 0;
    int placementRetryFrame = 0;
    std::map<const Terrain::Base*, int> defenceRetryFrames;
    std::map<BWAPI::UnitType, LocationCacheEntry> locationCache;
    int buildingsLost = 0;

    // Update stage.
    void countBuildings();
    void countDefences();
    void planSupplyProviders();
    // Act stage.
    void buildPlannedBuildings(bool priority);
    void startUpgrades(bool priority);
    void startResearch(bool priority);
    void repairBuildings();
    void continueUnfinishedBuildings();

private:
    BuildingManager() = default;
};
