// Build orders of several matchups, and those against an unknown race.
#include "strategy/zerg/ZergStrategy.h"

#include "combat/TacticsManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::UpgradeTypes;
using namespace steps;

// Zerglings at once; a few more Drones meanwhile on maps where the enemy takes long to find.
void ZergStrategy::opening4Pool()
{
    autoOverlords();
    want(Zerg_Spawning_Pool, 1);
    if (existing(Zerg_Spawning_Pool) >= 1 && Broodwar->getStartLocations().size() >= 3)
    {
        if (WorkerManager::instance().lostWorkers == 0 && all(Zerg_Drone) < 4)
            train(Zerg_Drone);
        if (finished(Zerg_Drone) >= 4)
            scoutWhenLingsArrive();
    }
    if (mixEmpty(Zerg_Larva))
        train(Zerg_Zergling);
    if (finished(Zerg_Zergling) >= 6)
        attacking = true;
    counterLiftedBuildings();
}

// Five Drones until the Pool, one more while the Extractor trick waits, then as many as the
// Hatcheries feed.
int ZergStrategy::fivePoolDrones()
{
    if (planned(Zerg_Spawning_Pool) == 0)
        return 5;
    if (planned(Zerg_Hatchery) <= 1)
        return existing(Zerg_Extractor) < 1 ? 6 : 5;
    return 7 * done(Zerg_Hatchery) / 2 + 1;
}

void ZergStrategy::opening5Pool()
{
    if (all(Zerg_Drone) >= 5)
        want(Zerg_Spawning_Pool, 1);
    const int race = OpponentModel::instance().initialEnemyRace;
    if (race == EnemyRace::Terran || race == EnemyRace::Protoss)
        scoutWhenLingsArrive();
    dronesThenZerglings(fivePoolDrones());
    // From 8.5 supply in use: the trick's Zergling pair goes beyond the cap.
    if (Broodwar->self()->supplyUsed(Races::None) + 1 >= 18)
        extractorTrick(all(Zerg_Larva) >= 1, all(Zerg_Zergling) >= 8);
    // Overlords only after the trick, which needs the supply cap.
    if (extractorTrickDone)
        autoOverlords();
    const int minerals = SpendingManager::instance().spendableMinerals;
    if (minerals >= 450 || (minerals >= 300 && !TacticsManager::instance().isEnemyArmyAheadOfProduction()))
        want(Zerg_Hatchery, done(Zerg_Hatchery) + 1);
    zerglingTail(6, 1500);
}

// An Extractor takes its Drone off the supply count and cancelling it gives the Drone back, so a
// unit more is made at the supply cap. Played once. With no geyser free there is no trick to play:
// it counts as done, or the 5-pool would wait at the cap for its Overlords all game.
void ZergStrategy::extractorTrick(bool build, bool cancel)
{
    if (extractorTrickDone)
        return;
    if (noGasAvailable())
    {
        extractorTrickDone = true;
        return;
    }
    if (build)
        want(Zerg_Extractor, 1);
    if (existing(Zerg_Extractor) >= 1 && cancel)
    {
        BuildingManager::instance().cancelAll(Zerg_Extractor);
        extractorTrickDone = true;
    }
}

void ZergStrategy::dronesThenZerglings(int drones)
{
    if (all(Zerg_Drone) < drones)
        train(Zerg_Drone);
    else if (done(Zerg_Spawning_Pool) >= 1)
        train(Zerg_Zergling);
}

// The hatchling builds keep a Drone fewer once their gas is planned or gathered.
int ZergStrategy::hatchlingDrones(int drones)
{
    const bool gas = planned(Zerg_Extractor) >= 1 || gatheredGas() >= 100;
    return gas ? drones - 1 : drones;
}

int ZergStrategy::gatheredGas()
{
    return Broodwar->self()->gatheredGas();
}

// Only Zergling speed needs gas: the gas workers thin out as the first 100 come in, down to none.
// The limit never goes negative, which would lift it.
void ZergStrategy::gasTrickle()
{
    const int gas = gatheredGas();
    if (gas >= 84)
        WorkerManager::instance().gasWorkerLimit = std::max(0, (100 - gas) / 8);
}

// The Extractor while gas is short, then Metabolic Boost and Overlords by themselves.
void ZergStrategy::speedFromFirstGas(bool ready)
{
    const bool gasShort = gatheredGas() < 100;
    if (ready && gasShort)
        want(Zerg_Extractor, 1);
    gasTrickle();
    if (ready && !gasShort)
    {
        upgrade(Metabolic_Boost);
        autoOverlords();
    }
    if (done(Zerg_Extractor) >= 1 && gasShort)
        gasFirst();
}

// The Zerglings attack for good; a lost Pool is rebuilt; air and lifted buildings are answered;
// a new base comes as the minerals run low.
void ZergStrategy::zerglingTail(int zerglings, int minerals)
{
    if (finished(Zerg_Zergling) >= zerglings)
        attacking = true;
    if (attacking && done(Zerg_Spawning_Pool) == 0)
        want(Zerg_Spawning_Pool, 1);
    answerAirAndLiftedBuildings();
    expandWhenMineralsLow(minerals);
}

// Only Mutalisks reach lifted buildings, unless the Spire is busy against air.
void ZergStrategy::answerAirAndLiftedBuildings()
{
    const bool air = defendAgainstAirUnits();
    const bool mutalisks = defendAgainstMutalisks();
    if (!air && !mutalisks)
        counterLiftedBuildings();
}

void ZergStrategy::expandWhenMineralsLow(int minerals)
{
    if (BaseState::instance().plannedMineralsRemaining() < minerals)
        BuildingManager::instance().requestExpansion(false);
}

void ZergStrategy::opening2HatchLing()
{
    if (leftForFastPool(0))
        return;

    if (supply() >= 9)
    {
        want(Zerg_Spawning_Pool, 1);
        if (planned(Zerg_Spawning_Pool) >= 1 && all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
        if (all(Zerg_Overlord) >= 2 && all(Zerg_Zergling) >= 6 && planned(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Hatchery, 2);
    }
    speedFromFirstGas(done(Zerg_Spawning_Pool) >= 1 && planned(Zerg_Hatchery) >= 2);
    scoutWhenLingsArrive();
    dronesThenZerglings(hatchlingDrones(planned(Zerg_Hatchery) < 2 ? 9 : 8));
    zerglingTail(2, 1000);
}

void ZergStrategy::opening3HatchLing()
{
    if (leftForFastPool(1))
        return;

    if (supply() >= 8 && all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (supply() >= 12)
        want(Zerg_Hatchery, 2);
    const bool secondHatchery = planned(Zerg_Hatchery) >= 2;
    const bool thirdHatchery = planned(Zerg_Hatchery) >= 3;
    if (supply() >= 11 && secondHatchery)
        want(Zerg_Spawning_Pool, 1);
    if (supply() >= 13 && secondHatchery)
        want(Zerg_Hatchery, 3);
    const bool gasShort = gatheredGas() < 100;
    if (supply() >= 12 && thirdHatchery && gasShort)
        want(Zerg_Extractor, 1);
    if (thirdHatchery && !gasShort && all(Zerg_Zergling) >= 12)
    {
        upgrade(Metabolic_Boost);
        autoOverlords();
    }
    if (done(Zerg_Extractor) >= 1 && gasShort)
        gasFirst();
    gasTrickle();
    dronesThenZerglings(hatchlingDrones(threeHatchDrones()));
    zerglingTail(6, 1500);
}

// Twelve Drones once the second Overlord counts; each Hatchery and the Pool planned take their
// Drone, and three come back once both the natural and the Pool are planned.
int ZergStrategy::threeHatchDrones()
{
    const bool secondHatchery = planned(Zerg_Hatchery) >= 2;
    const bool pool = planned(Zerg_Spawning_Pool) >= 1;
    int drones = all(Zerg_Overlord) >= 2 ? 12 : 8;
    drones -= (secondHatchery ? 1 : 0) + (pool ? 1 : 0) + (planned(Zerg_Hatchery) >= 3 ? 1 : 0);
    return secondHatchery && pool ? drones + 3 : drones;
}

void ZergStrategy::opening9HatchLing()
{
    if (leftForFastPool(0))
        return;

    if (supply() >= 9)
    {
        want(Zerg_Spawning_Pool, 1);
        if (planned(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Hatchery, 2);
        if (all(Zerg_Zergling) >= 4 && all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
    }
    speedFromFirstGas(done(Zerg_Spawning_Pool) >= 1 && planned(Zerg_Hatchery) >= 2);
    dronesThenZerglings(hatchlingDrones(planned(Zerg_Hatchery) < 2 ? 9 : 8));
    zerglingTail(2, 1000);
}

void ZergStrategy::opening10HatchLing()
{
    if (leftForFastPool(1))
        return;

    if (supply() >= 9 && planned(Zerg_Hatchery) <= 1)
        extractorTrick(true, all(Zerg_Drone) >= 9);
    if (supply() >= 10)
        want(Zerg_Hatchery, 2);
    if (supply() >= 9 && planned(Zerg_Hatchery) >= 2)
    {
        want(Zerg_Spawning_Pool, 1);
        if (planned(Zerg_Spawning_Pool) >= 1 && all(Zerg_Overlord) < 2)
            train(Zerg_Overlord);
    }
    if (planned(Zerg_Spawning_Pool) >= 1 && all(Zerg_Drone) >= 9 && all(Zerg_Overlord) >= 2)
        train(Zerg_Zergling);
    const bool gasShort = gatheredGas() < 100;
    if (all(Zerg_Overlord) >= 2 && all(Zerg_Zergling) >= 6 && gasShort)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1 && gasShort)
        gasFirst();
    gasTrickle();
    if (done(Zerg_Spawning_Pool) >= 1 && !gasShort)
        upgrade(Metabolic_Boost);
    if (supply() >= 18)
        overlordsUpTo(3);
    if (all(Zerg_Overlord) >= 3 && hasUpgrade(Metabolic_Boost, 1) &&
        SpendingManager::instance().spendableMinerals >= 300)
        want(Zerg_Hatchery, 3);
    fillWithDrones();
    // No Pool rebuild here: the build keeps its Zerglings coming from what stands.
    if (finished(Zerg_Zergling) >= 2)
        attacking = true;
    answerAirAndLiftedBuildings();
    expandWhenMineralsLow(1100);
}

void ZergStrategy::opening9PoolSpeed()
{
    if (leftForFastPool(0))
        return;

    if (finished(Zerg_Drone) >= 8)
        scoutOnce();
    if (supply() >= 9)
    {
        want(Zerg_Spawning_Pool, 1);
        if (existing(Zerg_Spawning_Pool) >= 1)
            want(Zerg_Extractor, 1);
    }
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (supply() >= 8 && existing(Zerg_Spawning_Pool) >= 1 && existing(Zerg_Extractor) >= 1 &&
        all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (supply() >= 9 && done(Zerg_Spawning_Pool) >= 1)
    {
        if (all(Zerg_Zergling) < 6)
            train(Zerg_Zergling);
        else
            upgrade(Metabolic_Boost);
    }
    if (finished(Zerg_Zergling) >= 2)
        attacking = true;
    if (all(Zerg_Zergling) >= 6 && hasUpgrade(Metabolic_Boost, 1))
        return leaveForMainPlan();
    fillWithDrones();
}

void ZergStrategy::opening11Pool()
{
    if (leftForFastPool(0))
        return;

    if (finished(Zerg_Drone) >= 8)
        scoutOnce();
    if (supply() >= 9 && all(Zerg_Overlord) < 2)
        train(Zerg_Overlord);
    if (supply() >= 11)
        want(Zerg_Spawning_Pool, 1);
    if (supply() >= 12)
        want(Zerg_Extractor, 1);
    if (done(Zerg_Extractor) >= 1)
        gasFirst();
    if (supply() >= 11 && existing(Zerg_Extractor) >= 1 && leftWithoutNextExpansion(mainPlanByRace()))
        return;
    if (supply() >= 10 && existing(Zerg_Spawning_Pool) >= 1 && planned(Zerg_Hatchery) >= 2 &&
        all(Zerg_Zergling) < 6)
        train(Zerg_Zergling);
    if (finished(Zerg_Zergling) >= 2)
        attacking = true;
    if (all(Zerg_Zergling) >= 6 && attacking)
        return leaveForMainPlan();
    fillWithDrones();
}

// The mirror's own main plan against Zerg, the Hydralisk plan against anyone else.
int ZergStrategy::mainPlanByRace()
{
    return enemyRace() == EnemyRace::Zerg ? MainZvZ : MainHydraLurkerLing;
}

// Against Zerg the scout comes home as the opening ends: the mirror's main plan needs no more of it.
void ZergStrategy::leaveForMainPlan()
{
    if (enemyRace() == EnemyRace::Zerg)
        WorkerManager::instance().stopScouting();
    leaveOpening(mainPlanByRace());
}
