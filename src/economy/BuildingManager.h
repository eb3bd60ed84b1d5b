#pragma once

#include "core/Singleton.h"
#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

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

    bool operator==(const DefenceRequest&) const = default;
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
    BWAPI::TilePosition site = BWAPI::TilePositions::None;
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
    // The same for the defence spots of each base.
    std::map<std::pair<BWAPI::UnitType, const Terrain::Base*>, LocationCacheEntry> defenceLocationCache;
    int buildingsLost = 0;

    // Counts: both insert a zero record for a type not yet present.
    int countWithPlanned(BWAPI::UnitType type); // completed, under construction and ordered
    int countExisting(BWAPI::UnitType type);    // completed and under construction
    bool hasPylonAt(const Terrain::Base* base);
    // A recent general placement found no site.
    bool isPlacementDelayed() const;

    // Requests, renewed by the strategies every frame.
    void requestDepotAtBase(const Terrain::Base* base, bool priority);
    bool requestExpansion(bool priority);
    bool expandIfFewerBases(int bases);
    void requestPylonAt(const Terrain::Base* base);
    void requestCannonsAt(const Terrain::Base* base, int total);
    void requestTurretsAt(const Terrain::Base* base, int total);
    void requestSunkenAt(const Terrain::Base* base);
    void requestUpgrade(BWAPI::UpgradeType upgrade, bool priority);
    void requestResearch(BWAPI::TechType tech, bool priority);

    // Taking buildings back.
    void cancelAll(BWAPI::UnitType type);
    void cancelExcess(BWAPI::UnitType type, int maxBuilt, int maxTotal);
    void cancelHatcheriesOnBaseLocations();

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

    // Travel frames to the next site of the type, recomputed every 120 frames.
    LocationCacheEntry& cachedBuildingLocation(BWAPI::UnitType type);
    // Geysers free for a refinery at the controlled bases, nearest to the main first.
    std::vector<BWAPI::TilePosition> freeGeysers();

private:
    BuildingManager() = default;

    enum class StartResult
    {
        Started,
        Unaffordable,
        NoSite,
        NoWorker,
    };

    bool areRequirementsMet(BWAPI::UnitType type);
    // The building an upgrade or research needs besides its maker stands completed, or none is
    // needed; a Hive counts as a Lair, as the counts carry morphed buildings.
    bool hasCompletedRequirement(BWAPI::UnitType required) const;
    void buildDefences(BWAPI::UnitType type, int& count, bool& failed);
    void morphColonies(BWAPI::UnitType type, int& count);
    void buildDepots(BWAPI::UnitType type, BuildingRequest& request, int& count, bool priorityPass);
    // Add-ons and Zerg morphs start from a completed building of the type that makes them.
    void startFromBuildings(BWAPI::UnitType type, int& count, const std::function<void(BWAPI::Unit)>& start);
    void buildRefineries(BWAPI::UnitType type, BuildingRequest& request, int count, bool& failed);
    void placeBuildings(BWAPI::UnitType type, BuildingRequest& request, int count, bool& failed);

    StartResult startAt(BWAPI::UnitType type, BWAPI::TilePosition site, bool& failed);
    // `siteIsCurrent`: the entry's site was looked up just before, so it is not looked up again.
    StartResult startAtQueriedSite(BWAPI::UnitType type, LocationCacheEntry& entry, bool siteIsCurrent,
                                   const std::function<BWAPI::TilePosition()>& query, bool& failed);
    StartResult startDefence(BWAPI::UnitType type, const Terrain::Base* base, bool& failed);
    bool isDefenceWaiting(const Terrain::Base* base, bool failed);
    // Looks the site up again once the entry has expired; true when it did.
    bool refreshLocation(LocationCacheEntry& entry, BWAPI::UnitType type,
                         const std::function<BWAPI::TilePosition()>& query);
    static BWAPI::TilePosition defenceLocation(BWAPI::UnitType type, const Terrain::Base* base);

    // Repair: the SCVs a damaged building needs now.
    int wantedRepairers(const UnitInfo& building, bool wall) const;
    void sendRepairers(BWAPI::Unit building, int wanted);
    bool isWallBuilding(const UnitInfo& building) const;
};
