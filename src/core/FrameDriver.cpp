/*
 * Runs one game frame in stages as free functions that drive the shared manager singletons.
 * updateManagers refreshes the picture of the game, resetFrameFlags restores the flags,
 * executeManagers spends and gives orders, and checkSurrender decides whether to go on. The stages
 * pass no arguments: results travel through public fields of the managers, such as larvaMix,
 * buildingRequests and the worker records, so a step moved before the one that writes its input
 * works on last frame's values.
 */
#include "core/Singletons.h"

#include "core/FrameDriver.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "economy/orders/IdleWorkerOrder.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"

#include <cmath>
#include <vector>

using namespace BWAPI;

namespace
{
auto& configuration = Configuration::instance();
auto& baseState = BaseState::instance();
auto& pathFinder = PathFinder::instance();
auto& walkabilityGrid = WalkabilityGrid::instance();
auto& connectivityGrid = ConnectivityGrid::instance();
auto& threatGrid = ThreatGrid::instance();
auto& unitGrid = UnitGrid::instance();
auto& microManager = MicroManager::instance();
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();
auto& opponentModel = OpponentModel::instance();
auto& workerManager = WorkerManager::instance();
auto& buildingManager = BuildingManager::instance();
auto& spendingManager = SpendingManager::instance();
auto& trainingManager = TrainingManager::instance();

// Looks up with find so that asking for a type without an entry gives a default count and adds
// nothing to the map.
UnitCount countOf(UnitType type)
{
    const auto found = trainingManager.unitCounts.find(type);
    return found == trainingManager.unitCounts.end() ? UnitCount{} : found->second;
}

// The first enemy resource depot seen on a starting base marks the enemy main for good.
void findEnemyMainBase()
{
    if (tacticsManager.enemyMainBase)
        return;
    // The loop runs on after a match, so of several such depots in one frame the last one listed
    // is kept.
    const Terrain::Base* found = nullptr;
    for (const auto unit : Broodwar->enemies().getUnits())
    {
        if (!unit->getType().isResourceDepot())
            continue;
        const auto base = baseState.baseAt(unit->getTilePosition());
        if (base && base->Starting())
            found = base;
    }
    if (!found)
        return;
    // The frame and the natural are stored together with the main, because the early return above
    // keeps this code from running again once the main is set.
    tacticsManager.enemyMainBase = found;
    tacticsManager.enemyMainFrame = Broodwar->getFrameCount();
    tacticsManager.enemyNaturalBase = baseState.naturalOf(found);
}

void addNewWorkers()
{
    // The own units and the worker records are both in id order: one walk over both finds the new
    // workers. A record added lies before `known`, so the walk goes on from where it was.
    const auto& records = workerManager.workers;
    auto known = records.begin();
    for (const auto unit : Broodwar->self()->getUnits())
    {
        // A worker still in production is passed over and gets its record in the first frame it is
        // complete.
        if (!unit->getType().isWorker() || !unit->isCompleted())
            continue;
        const int id = unit->getID();
        // With records 3 and 9 and own workers 3, 5 and 9, the walk stops at record 9 when it
        // looks for 5. The ids differ, so 5 is added, and 9 then matches its record.
        while (known != records.end() && known->first->getID() < id)
            ++known;
        if (known == records.end() || known->first->getID() != id)
            workerManager.addWorker(unit);
    }
}

// Runs after addNewWorkers and before the act stage, so a finished order is already an idle one
// when executeManagers assigns idle workers and applies orders.
void replaceFinishedOrders()
{
    for (auto& [worker, record] : workerManager.workers)
    {
        if (record.order->isDone())
            record.order = std::make_unique<IdleWorkerOrder>(&record, record.worker);
    }
}

// Called twice a frame, first for priority wishes and then for the rest. Within a pass, buildings
// get the first claim on resources, then upgrades, then research.
void buildingPass(bool priority)
{
    buildingManager.buildPlannedBuildings(priority);
    buildingManager.startUpgrades(priority);
    buildingManager.startResearch(priority);
}

void applyWorkerOrders()
{
    // An order may replace or end its own record, so walk a copy of the worker list.
    std::vector<Unit> workers;
    workers.reserve(workerManager.workers.size());
    for (const auto& [worker, record] : workerManager.workers)
        workers.push_back(worker);
    for (const auto worker : workers)
    {
        // Looks the worker up again, since an order applied earlier in this loop may have removed
        // its record. Records added during the loop are not in the copy and wait for the next
        // frame.
        const auto found = workerManager.workers.find(worker);
        if (found != workerManager.workers.end())
            found->second.order->apply();
    }
}

// An unfinished building that will die within a second is worth more as a refund.
void cancelDoomedBuildings()
{
    for (const auto unit : Broodwar->self()->getUnits())
    {
        // The cheap tests come first, so the time to death is worked out only for own unfinished
        // buildings under attack.
        if (unit->getType().isBuilding() && !unit->isCompleted() && unit->isUnderAttack() &&
            framesToDeath(unit) < 24.0)
            unit->cancelConstruction();
    }
}

bool canStillPlay(Unit unit)
{
    const auto self = Broodwar->self();
    const auto type = unit->getType();
    const auto worker = self->getRace().getWorker();
    // A depot counts only while a worker can be paid for. A Drone costs 50 minerals and no gas, so
    // with 49 minerals a Hatchery does not pass this test.
    if (type.isResourceDepot() && self->minerals() >= worker.mineralPrice() &&
        (worker.gasPrice() <= 0 || self->gas() >= worker.gasPrice()))
        return true;
    if (type.isBuilding() && !unit->getTrainingQueue().empty())
        return true;
    // Workers have a weapon too, so a single one left is enough to play on.
    if (type.groundWeapon() != WeaponTypes::None || type.airWeapon() != WeaponTypes::None)
        return true;
    // Carriers and Reavers fight through Interceptors and Scarabs and have no weapon of their own
    // type. Eggs and Cocoons still turn into a unit.
    return type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver || type == UnitTypes::Zerg_Egg ||
           type == UnitTypes::Zerg_Lurker_Egg || type == UnitTypes::Zerg_Cocoon;
}

// An enemy that can only shoot at air does not count, since it cannot finish off ground buildings.
bool canHurtGround(Unit unit)
{
    const auto type = unit->getType();
    return type.groundWeapon() != WeaponTypes::None || type == UnitTypes::Protoss_Carrier ||
           type == UnitTypes::Protoss_Reaver;
}
// The supply the larvae are projected to use counts only the larvae that use supply: an Overlord
// wished for in the mix would otherwise shrink the projection by its share, and the supply it was
// meant to cover would run out while the cheaper units take every larva.
double projectedLarvaSupplyPerMinute()
{
    const UnitMix& mix = trainingManager.larvaMix;
    const double total = mix.positiveWeightSum();
    // A negative Overlord weight is not part of the positive sum, so it is raised to 0 before it
    // is subtracted.
    const double supplyUsers = total - std::max(0.0, mix.getWeight(UnitTypes::Zerg_Overlord));
    // An empty mix, or one of Overlords alone, ends here and so never divides by zero.
    if (supplyUsers <= 0.0)
        return 0.0;
    // With an Overlord weight of 1 in a total of 4, a projected supply of 30 becomes 30 * 4 / 3 =
    // 40.
    return spendingManager.projectedArmySpending(Races::Zerg).supply * total / supplyUsers;
}
} // namespace

void updateManagers()
{
    informationManager.update();
    walkabilityGrid.update();
    connectivityGrid.update();
    baseState.update();
    pathFinder.closeNarrowChokepoints();
    unitGrid.update();
    trainingManager.countUnits();
    buildingManager.countBuildings();
    buildingManager.countDefences();
    // Upgrade and research requests last one frame: a wish that still stands must be entered again
    // after this point.
    buildingManager.upgradeRequests.clear();
    buildingManager.researchRequests.clear();
    buildingManager.planSupplyProviders();
    // Counts the enemy list that informationManager.update() rebuilt above, so it must stay below
    // that call.
    informationManager.recountEnemies();
    informationManager.updateUpgradeLevels();
    // Must come before the bunker samples and the range detection, which both read the age of a
    // bullet from the frames noted here.
    informationManager.updateBullets();
    informationManager.updateBunkerSamples();
    informationManager.detectMarineRangeUpgrade();
    findEnemyMainBase();
    tacticsManager.updateOwnSupply();
    tacticsManager.updateEnemySupply();
    tacticsManager.updateLastBuildingKnown();
    tacticsManager.updateActiveDefences();
    tacticsManager.updateClusters();
    opponentModel.update();
    threatGrid.update();
    microManager.collectUnits();
    addNewWorkers();
    replaceFinishedOrders();
}

// Overwrites what was set earlier in the frame, so a strategy choice must be made after this call
// and repeated in the next frame.
void resetFrameFlags()
{
    baseState.gasExpansionsOnly = false;
    workerManager.gasWorkerLimit = -1;
    workerManager.gasFirst = false;
    buildingManager.autoSupply = true;
    trainingManager.workersLate = false;
    trainingManager.autoOverlords = true;
    trainingManager.workerTraining = true;
    microManager.highTemplarsToKeep = 0;
    microManager.mergeAllHighTemplars = false;
}

// Overlords come before army when the supply the larvae will use in the next 600 frames is not covered.
void planOverlords()
{
    const auto self = Broodwar->self();
    // Supply is counted in half units, so 400 is the cap of 200 and more Overlords would add
    // nothing.
    if (!trainingManager.autoOverlords || self->supplyTotal(Races::Zerg) >= 400)
        return;
    // The factor is 600 / 1440, the share of a minute of 24 * 60 frames: 48 half units a minute
    // become 20.
    double need = projectedLarvaSupplyPerMinute() * 0.4166666666666667;
    if (trainingManager.wantedLurkers != 0)
    {
        // Each Hydralisk about to become a Lurker needs 4 more half units.
        int morphs = countOf(UnitTypes::Zerg_Hydralisk).completed;
        // A negative wantedLurkers sets no limit and counts all completed Hydralisks. With 6
        // wanted, 2 present and 10 Hydralisks, 4 morphs remain and add 16 half units.
        if (trainingManager.wantedLurkers > 0)
            morphs = std::max(0, std::min(morphs, trainingManager.wantedLurkers - countOf(UnitTypes::Zerg_Lurker).all));
        need += 4 * morphs;
    }
    need += self->supplyUsed(Races::Zerg);
    need -= self->supplyTotal(Races::Zerg);
    const auto overlords = countOf(UnitTypes::Zerg_Overlord);
    // An Overlord gives 16 half units, hence the factor 1 / 16. A shortfall of 20 gives 1.25,
    // rounded up to 2, so one Overlord in production is not enough.
    if (overlords.all - overlords.completed < std::ceil(need * 0.0625))
    {
        // The whole mix is replaced, so army types no longer compete for larvae. The projection
        // above has to read the mix before this.
        trainingManager.larvaMix.weights.clear();
        trainingManager.larvaMix.setWeight(UnitTypes::Zerg_Overlord, 1.0);
    }
}

// Sunken and Spore Colonies grow from Creep Colonies, so every wanted one needs a Creep Colony first.
void requestCreepColonies()
{
    auto& requests = buildingManager.buildingRequests;
    auto& sunken = requests[UnitTypes::Zerg_Sunken_Colony];
    auto& spore = requests[UnitTypes::Zerg_Spore_Colony];
    auto& creep = requests[UnitTypes::Zerg_Creep_Colony];
    const int existing = sunken.completed + sunken.pending + spore.completed + spore.pending;
    const int creepExisting = creep.completed + creep.pending;
    const int wanted = std::max(0, existing + sunken.wanted + spore.wanted - creepExisting);
    // Takes the larger value, so a request for Creep Colonies made elsewhere is never lowered.
    creep.wanted = std::max(creep.wanted, wanted);
    const int wantedPriority = std::max(0, existing + sunken.wantedPriority + spore.wantedPriority - creepExisting);
    // The priority need also raises the plain count, which therefore covers at least the number
    // worked out for the priority pass.
    creep.wanted = std::max(creep.wanted, wantedPriority);
    creep.wantedPriority = std::max(creep.wantedPriority, wantedPriority);
}

void executeManagers()
{
    spendingManager.update();
    workerManager.updateThreatenedBases();
    workerManager.defendBases();
    workerManager.defendCannonRush();
    workerManager.updateResourceAssignments();
    // Needs the projection from spendingManager, so it follows that update, and it must come
    // before trainArmy to change what the larvae become.
    planOverlords();
    // workersLate chooses between this slot and the one after the army. The two conditions exclude
    // each other, so workers are trained at most once a frame.
    if (trainingManager.workerTraining && !trainingManager.workersLate)
        trainingManager.trainWorkers();
    requestCreepColonies();
    buildingPass(true);
    // The army is trained once a frame: between the two building passes with armyFirst, otherwise
    // after both.
    if (trainingManager.armyFirst)
        trainingManager.trainArmy();
    buildingPass(false);
    if (!trainingManager.armyFirst)
        trainingManager.trainArmy();
    if (trainingManager.workerTraining && trainingManager.workersLate)
        trainingManager.trainWorkers();
    buildingManager.repairBuildings();
    buildingManager.continueUnfinishedBuildings();
    // Assignment comes before the orders are applied, so a worker given a task here can start on
    // it in the same frame.
    workerManager.assignIdleWorkers();
    applyWorkerOrders();
    microManager.update();
    cancelDoomedBuildings();
}

void checkSurrender()
{
    // Every 2 seconds is soon enough to notice a lost game.
    if (Broodwar->getFrameCount() % 48 != 0)
        return;
    // One own unit that can still play ends the check, whatever the enemy has.
    for (const auto unit : Broodwar->self()->getUnits())
    {
        if (canStillPlay(unit))
            return;
    }
    // Goes through the enemy units the game shows now. With no armed one among them the bot stays,
    // since nothing in sight can end the game.
    for (const auto unit : Broodwar->enemies().getUnits())
    {
        if (!canHurtGround(unit))
            continue;
        if (configuration.schnail)
            Broodwar->sendText("gg");
        Broodwar->leaveGame();
        return;
    }
}
