// The three defences that replace a greedy opening: against a one-base Protoss, proxy Barracks
// and a fast pool. Each takes back part of the opening once, then states a compact build.
#include "strategy/zerg/ZergStrategy.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/util/UnitBoxes.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/UnitGrid.h"
#include "map/terrain/Base.h"
#include "strategy/BuildSteps.h"
#include "strategy/zerg/ZergManagers.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"

#include <algorithm>

using namespace BWAPI;
using namespace UnitTypes;
using namespace steps;
using namespace zerg;

namespace
{
// A cannon this close (edge to edge) to a Hatchery at the natural would kill it as it builds.
constexpr int kCannonReach = 320;

// A cannon-rushing Protoss has a Photon Cannon within reach of the natural's Hatchery.
bool cannonNearNatural()
{
    const Terrain::Base* natural = baseState.naturalBase;
    if (OpponentModel::instance().enemyOpening != EnemyOpening::P_cannonrush || !natural)
        return false;
    for (const UnitInfo* record : InformationManager::instance().enemyUnits)
    {
        if (record->type == Protoss_Photon_Cannon &&
            edgeDistance(Protoss_Photon_Cannon, record->position, Zerg_Hatchery, natural->Center()) <= kCannonReach)
            return true;
    }
    return false;
}

// Sunken Colonies the army's deficit calls for: one per 8 half supply behind, at most 4.
int sunkensForDeficit()
{
    const int deficit = tactics.enemyArmySupply - tactics.ownArmyAndDefence;
    return deficit >= 32 ? 4 : deficit / 8;
}

// Hydralisk range or speed first, the other once the den has eight.
void hydraliskUpgrades(bool rangeFirst)
{
    const UpgradeType first = rangeFirst ? UpgradeTypes::Grooved_Spines : UpgradeTypes::Muscular_Augments;
    const UpgradeType second = rangeFirst ? UpgradeTypes::Muscular_Augments : UpgradeTypes::Grooved_Spines;
    if (finished(Zerg_Hydralisk) >= 2)
        upgrade(first);
    if (finished(Zerg_Hydralisk) >= 8)
        upgrade(second);
}

// Drones to the target, then Hydralisks once the den stands, else Zerglings. While the enemy at
// our bases outmatches what we have, Drones made would only feed him: the army comes first.
void droneHydraOrLing(int droneTarget)
{
    const bool hydralisks = done(Zerg_Hydralisk_Den) > 0 && Broodwar->self()->gas() >= 25;
    const bool zerglings = done(Zerg_Spawning_Pool) > 0;
    if (all(Zerg_Drone) < droneTarget && !(isOutmatched() && (hydralisks || zerglings)))
        train(Zerg_Drone);
    else if (hydralisks)
        train(Zerg_Hydralisk);
    else if (zerglings)
        train(Zerg_Zergling);
}

// The Hatchery building at the natural is ours, young enough that cancelling it costs little.
void cancelYoungNaturalHatchery()
{
    const Terrain::Base* natural = baseState.naturalBase;
    if (!natural)
        return;
    const TilePosition tile = natural->Location();
    const UnitInfo* building = UnitGrid::instance().buildingAt(tile.x, tile.y);
    if (!building || !building->unit || building->type != Zerg_Hatchery || building->player != Broodwar->self())
        return;
    const Unit hatchery = building->unit;
    if (!hatchery->isCompleted() && hatchery->getHitPoints() < 625)
        hatchery->cancelConstruction();
}
} // namespace

void ZergStrategy::defendOneBaseProtoss()
{
    if (!defendOneBaseProtossStarted)
    {
        buildings.cancelExcess(Zerg_Hatchery, 2, 2);
        buildings.cancelAll(Zerg_Lair);
        buildings.cancelAll(Zerg_Spire);
        attacking = false;
        defendOneBaseProtossStarted = true;
    }
    const bool cannonNear = cannonNearNatural();
    if (cannonNear)
    {
        buildings.cancelHatcheriesOnBaseLocations();
        minAttackSupply = 1;
    }
    clearLarvaMix();

    poolThenScout();
    if (supply() >= 11)
    {
        if (cannonNear)
        {
            // A Hatchery on the natural would fall to the cannons: one more anywhere else.
            if (made(Zerg_Zergling) >= 6)
                want(Zerg_Hatchery, 2);
        }
        else if (planned(Zerg_Hatchery) < 2)
        {
            if (baseState.nextExpansions.empty())
            {
                mode = MainHydraLurkerLing;
                return;
            }
            if (baseState.plannedBases.size() < 2)
                buildings.requestDepotAtBase(baseState.nextExpansions.front(), false);
        }
    }
    if (supply() >= 14 && existing(Zerg_Spawning_Pool) >= 1 && existing(Zerg_Hatchery) >= 2 &&
        made(Zerg_Zergling) >= 6)
        want(Zerg_Extractor, 1);
    if (supply() >= 16 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    if (supply() >= 17)
    {
        want(Zerg_Hydralisk_Den, 1);
        training.autoOverlords = true;
    }
    // Against cannons the Hydralisks need their range before their speed.
    hydraliskUpgrades(cannonNear);
    sunkensAtNatural(sunkensForDeficit());

    int drones = 10;
    if (existing(Zerg_Spawning_Pool) < 1)
        drones = 9;
    else if (existing(Zerg_Hatchery) < 2)
        drones = 11;
    else if (done(Zerg_Extractor) > 0 && made(Zerg_Zergling) >= 6)
        drones = 15;
    if (done(Zerg_Extractor) > 0 && finished(Zerg_Drone) >= 6 && Broodwar->self()->gas() < 200)
    {
        workers.gasFirst = true;
        workers.gasWorkerLimit = 2;
    }
    droneHydraOrLing(drones);

    updateAttack();
    defendAgainstAirUnits();
    if (all(Zerg_Hydralisk) >= 12)
        mode = MainHydraLurkerLing;
}

// One more Sunken Colony at a time at the natural, never more than the tiles granted there, with
// the minerals of those not yet paid held back.
void ZergStrategy::sunkensAtNatural(int sunkens)
{
    if (sunkens <= 0)
        return;
    requestNaturalCreepTiles(sunkens);
    const int target = std::min({planned(Zerg_Sunken_Colony) + 1, openingCreepTiles, sunkens});
    const int unpaid = planned(Zerg_Sunken_Colony) - (done(Zerg_Sunken_Colony) > 0 ? 1 : 0);
    if (unpaid > 0)
        SpendingManager::instance().reservedMinerals += unpaid * 50;
    wantFirst(Zerg_Sunken_Colony, target);
}

void ZergStrategy::defendProxyRax()
{
    if (!defendProxyRaxStarted)
    {
        buildings.cancelExcess(Zerg_Hatchery, 2, 1);
        cancelYoungNaturalHatchery();
        buildings.cancelAll(Zerg_Lair);
        buildings.cancelAll(Zerg_Spire);
        attacking = false;
        defendProxyRaxStarted = true;
    }
    clearLarvaMix();

    if (supply() >= 9 && all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (supply() >= 12)
        want(Zerg_Spawning_Pool, 1);
    if (supply() >= 11 && existing(Zerg_Spawning_Pool) >= 1)
        want(Zerg_Hatchery, 2);
    if (supply() >= 12 && existing(Zerg_Spawning_Pool) >= 1 && existing(Zerg_Hatchery) >= 2)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) > 0)
    {
        workers.gasFirst = true;
        workers.gasWorkerLimit = 2;
    }
    if (supply() >= 14)
        upgrade(UpgradeTypes::Metabolic_Boost);
    if (supply() >= 16 && all(Zerg_Overlord) < 3)
        train(Zerg_Overlord);
    if (supply() >= 17)
    {
        want(Zerg_Hydralisk_Den, 1);
        training.autoOverlords = true;
    }
    hydraliskUpgrades(false);
    if (tactics.enemyArmySupply > tactics.ownArmyAndDefence)
        requestSunkens(1);

    int drones = 10;
    if (existing(Zerg_Spawning_Pool) < 1)
        drones = existing(Zerg_Hatchery) < 2 ? 12 : 11;
    droneHydraOrLing(drones);

    updateAttack();
    if (all(Zerg_Hydralisk) >= 12)
        mode = MainHydraLurkerLing;
}

void ZergStrategy::defendFastPool()
{
    const int sunkens = sunkensAgainstFastPool;
    if (!defendFastPoolStarted)
    {
        // Keep the second Hatchery only when the Pool and the Sunkens are already on their way.
        if (planned(Zerg_Spawning_Pool) >= 1 && planned(Zerg_Sunken_Colony) >= sunkens)
            buildings.cancelExcess(Zerg_Hatchery, 2, 2);
        else
            buildings.cancelExcess(Zerg_Hatchery, 1, 1);
        buildings.cancelHatcheriesOnBaseLocations();
        buildings.cancelAll(Zerg_Extractor);
        buildings.cancelAll(Zerg_Lair);
        buildings.cancelAll(Zerg_Spire);
        attacking = false;
        defendFastPoolStarted = true;
    }
    clearLarvaMix();
    holdFastPool(sunkens);
    // Every mineral goes to Drones, Zerglings and Sunkens.
    training.autoOverlords = true;
    workers.gasWorkerLimit = 0;
}

// The fast-pool defence's build of one frame.
void ZergStrategy::holdFastPool(int sunkens)
{
    // Colonies that are or will become Sunken Colonies, each of which ate a Drone.
    const int colonies = planned(Zerg_Creep_Colony) - planned(Zerg_Spore_Colony);
    const int drones = 4 + (planned(Zerg_Spawning_Pool) < 1 ? 1 : 0) + sunkens - colonies;
    if (isOutmatched())
        wantFirst(Zerg_Sunken_Colony, std::min(colonies, sunkens));
    if (all(Zerg_Drone) < drones)
    {
        train(Zerg_Drone);
        return;
    }
    if (planned(Zerg_Spawning_Pool) == 0)
    {
        want(Zerg_Spawning_Pool, 1);
        return;
    }
    if (sunkens >= 1)
        buildings.requestSunkenAt(baseState.mainBase);
    wantFirst(Zerg_Sunken_Colony, sunkens);

    const int target = planned(Zerg_Hatchery) >= 2 ? 7 * done(Zerg_Hatchery) / 2 + 1 : drones;
    train(all(Zerg_Drone) < target ? Zerg_Drone : Zerg_Zergling);
    const int minerals = SpendingManager::instance().spendableMinerals;
    if (all(Zerg_Drone) >= target && planned(Zerg_Sunken_Colony) >= sunkens &&
        (minerals >= 450 || (minerals >= 300 && !tactics.isEnemyArmyAheadOfProduction())))
        want(Zerg_Hatchery, done(Zerg_Hatchery) + 1);
    if (planned(Zerg_Sunken_Colony) >= sunkens && finished(Zerg_Zergling) >= 6)
        attacking = true;
    if (!defendAgainstMutalisks())
        counterLiftedBuildings();
    if (baseState.plannedMineralsRemaining() < 1500)
        buildings.requestExpansion(false);
}
