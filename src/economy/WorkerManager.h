#pragma once

#include "core/Singleton.h"
#include "core/UnitInfo.h"
#include "core/util/UnitBoxes.h"
#include "economy/OptimalMining.h"
#include "economy/WorkerOrder.h"

#include <BWAPI.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace Terrain
{
class Base;
}
class ClusterAnswers;

// Every own worker with its job: gathering, building, repairing, scouting and defending.
class WorkerManager : public Singleton<WorkerManager>
{
    friend class Singleton<WorkerManager>;

public:
    using BaseFrames = std::map<const Terrain::Base*, int>; // base -> frame its entry ends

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
    BaseFrames threatenedBases;
    BaseFrames hurtBases;     // own units were hurt there
    BaseFrames answeredBases; // the attackers are dealt with
    int gasWorkerLimit = -1; // -1: no limit; reset every frame
    bool gasFirst = false;   // reset every frame
    int lostWorkers = 0;
    OptimalMiningTable optimalMiningPoints;
    // A mining file existed but could not be read: it is not overwritten with this game's points only.
    bool miningFileUnreadable = false;

    // Game start and end: the learnt mining points of this map.
    void readOptimalMining();
    void writeOptimalMining();

    // Update stage: a new worker starts idle.
    void addWorker(BWAPI::Unit worker);
    // Act stage, in frame order.
    void updateThreatenedBases();
    void defendBases();
    void defendCannonRush();
    void updateResourceAssignments();
    void assignIdleWorkers();

    // Construction: the nearest available worker gets a build order; false when there is none.
    bool build(BWAPI::UnitType type, int tileX, int tileY);
    // Frames the nearest available worker needs to walk to the site; -1 when none can.
    int framesToReachSite(BWAPI::UnitType type, int tileX, int tileY);
    WorkerRecord* chooseWorkerNear(int x, int y);
    // An available worker that can reach the building to repair or finish it; null when none.
    WorkerRecord* chooseRepairWorker(BWAPI::UnitType type, int tileX, int tileY);
    // Every worker about to build at the tile goes idle.
    void cancelBuildAt(int tileX, int tileY);
    // Keeps the nearest `count` builders of the type whose building has not started.
    void limitBuildOrders(BWAPI::UnitType type, int count);
    // Drops Hatchery build orders on base locations whose building has not started.
    void cancelHatcheryBuildOrders();

    // Scouting, waiting at proxy sites, defence and combat, for the strategies.
    bool scout();
    void stopScouting();
    bool isScouting() const;
    void scoutForProxies();
    void waitAtProxyLocation(int frame, int x, int y);
    void defendBuilding(BWAPI::Unit building, int count);
    void setCombatWorkers(int count);
    void setCombatWorkersNear(int count, BWAPI::Position position);
    void releaseCombatWorkers();
    double averageWorkersPerPatch() const;

    // Unit events: a worker destroyed or taken over; false when it had no record.
    bool onWorkerLost(BWAPI::Unit unit);

    static void eraseExpired(BaseFrames& bases);

    // The own and enemy units within the radius of the point, found once per frame for every
    // worker step that asks about the same place.
    const BWAPI::Unitset& unitsNear(BWAPI::Position centre, int radius);

    // What every defender of one base fights and shelters by in a frame, found once for all of them.
    struct BaseFight
    {
        struct Target
        {
            BWAPI::Unit unit;
            UnitBox box;
        };
        std::vector<Target> targets;       // ground enemies near the base, in unit-set order
        std::vector<BWAPI::Unit> defences; // own armed static defence by the centre; none once outranged
    };
    const BaseFight& baseFight(const Terrain::Base* base);

private:
    WorkerManager() = default;

    int nearUnitsFrame = -1;
    std::map<std::tuple<int, int, int>, BWAPI::Unitset> nearUnits; // (x, y, radius) -> units
    std::map<const Terrain::Base*, BaseFight> baseFights;          // this frame's, by base
    void forgetOldNearUnits();

    BWAPI::Unit chooseMineral(BWAPI::Unit worker);
    BWAPI::Unit chooseRefinery(BWAPI::Unit worker);
    bool isBaseUsableBy(const Terrain::Base* base, BWAPI::Unit worker) const;
    void defendBase(const Terrain::Base* base, const Terrain::Base* primaryBase, ClusterAnswers& answers);
};

// The centre of the own race's resource depot standing on the base's depot tile.
BWAPI::Position depotCenter(const Terrain::Base* base);
// The centre of the own race's resource depot at our start location.
BWAPI::Position homeDepotCenter();
