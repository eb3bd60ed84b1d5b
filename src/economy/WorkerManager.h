#pragma once

#include "core/Singleton.h"
#include "core/UnitInfo.h"
#include "economy/WorkerOrder.h"

#include <BWAPI.h>

#include <map>
#include <memory>

namespace Terrain
{
class Base;
}

// One own worker and its current job.
struct WorkerRecord
{
    BWAPI::Unit worker = nullptr;
    std::unique_ptr<WorkerOrder> order; // never null while the record exists
};

// Every own worker with its job: gathering, building, repairing, scouting and defending.
class WorkerManager : public Singleton<WorkerManager>
{
    friend class Singleton<WorkerManager>;

public:
    std::map<BWAPI::Unit, WorkerRecord, UnitIdLess> workers;
    std::map<BWAPI::Unit, int, UnitIdLess> mineralWorkers;  // workers per usable patch
    std::map<BWAPI::Unit, int, UnitIdLess> refineryWorkers; // workers per own refinery
    std::map<BWAPI::Unit, const Terrain::Base*, UnitIdLess> resourceBases;
    bool scoutSent = false;
    bool secondScoutSent = false;
    bool keepScouting = true;
    bool scoutMapCentreFirst = false;
    bool proxyScoutSent = false;
    BWAPI::Position lastScoutDeathPosition = BWAPI::Positions::None;
    std::map<const Terrain::Base*, int> threatenedBases; // base -> frame the threat ends
    std::map<const Terrain::Base*, int> hurtBases;
    std::map<const Terrain::Base*, int> answeredBases;
    int gasWorkerLimit = -1; // -1: no limit; reset every frame
    bool gasFirst = false;   // reset every frame
    int lostWorkers = 0;

    // Game start and end: the learnt mining points of this map.
    void readOptimalMining();
    void writeOptimalMining();

    // Update stage: a new worker starts idle.
    void addWorker(BWAPI::Unit worker);
    // Act stage.
    void updateThreatenedBases();
    void defendBases();
    void defendCannonRush();
    void updateResourceAssignments();
    void assignIdleWorkers();

    // Construction: the nearest available worker gets a build order; false when there is none.
    bool build(BWAPI::UnitType type, int tileX, int tileY);
    // Frames the nearest available worker needs to walk to the site; -1 when none can.
    int framesToReachSite(BWAPI::UnitType type, int tileX, int tileY);
    // An available worker that can reach the building to repair or finish it; null when none.
    WorkerRecord* chooseRepairWorker(BWAPI::UnitType type, int tileX, int tileY);
    // Every worker about to build at the tile goes idle.
    void cancelBuildAt(int tileX, int tileY);
    // Keeps the nearest `count` builders of the type whose building has not started.
    void limitBuildOrders(BWAPI::UnitType type, int count);
    // Drops Hatchery build orders on base locations whose building has not started.
    void cancelHatcheryBuildOrders();

    // Unit events: a worker destroyed or taken over.
    void onWorkerLost(BWAPI::Unit unit);

private:
    WorkerManager() = default;
};
