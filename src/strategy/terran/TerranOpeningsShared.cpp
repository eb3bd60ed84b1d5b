/*
 * Plays out the early build orders as steps keyed to supply and building counts, repeated from the
 * top on each run. Steps whose supply has been reached stay requested, and a build order ends
 * through leaveOpening, which names the mode to follow. Exit checks stand ahead of the build steps
 * where an early threat can end the opening, so nothing more is ordered for a plan being dropped.
 * Flags such as wraithPlan and attacking carry the opening's intent over into the main plan.
 */
#include "strategy/terran/TerranStrategy.h"

#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/terran/TerranMixes.h"
#include "strategy/terran/TerranTypes.h"

using namespace BWAPI;
using namespace steps;
using namespace TerranTypes;

// Two Starports of Wraiths; the main plan keeps making them.
void TerranStrategy::opening2PortWraith()
{
    // Tested before the general trouble check, so that a fast pool leads to its own defence and
    // not straight to the main plan. A standing wall lets the opening go on.
    if (fastPool() && !wallStands())
        return leaveOpening(DefendFastPool, kClearTiles);
    if (inTrouble(true) || noGasAvailable())
        return leaveOpening(MainMech, kClearTiles);
    if (enemyRace() == EnemyRace::Zerg)
        searchWallOnce(false, UnitTypes::Zerg_Zergling, false);

    oneFactorySteps();
    twoStarportWraiths();
    // With the flag set, mechMix goes on asking for up to 12 Wraiths until mainEconomy withdraws
    // it.
    if (supply() > 21 && planned(Starport) >= 2)
        wraithPlan = true;
}

// A Barracks at 8 near the enemy, Marines at once, then Vultures at home.
void TerranStrategy::opening8RaxMech()
{
    WorkerManager::instance().keepScouting = false;
    chooseProxyTile(0);
    // The worker is held at the proxy tile until the Barracks is planned.
    if (planned(Barracks) < 1)
        waitAtProxy(proxyTiles[0], 900);

    const int s = supply();
    if (s > 7)
        want(Barracks, 1);
    if (s > 8)
    {
        // Worker production pauses until the Supply Depot is planned, so that SCVs do not use up
        // its minerals.
        setWorkerTraining(false);
        want(Depot, 1);
        if (planned(Depot) >= 1)
            setWorkerTraining(true);
    }
    if (done(Barracks))
    {
        scoutOnce();
        train(Marine);
    }
    if (s > 14)
    {
        want(Refinery, 1);
        setAutoSupply();
    }
    gasLimit(2);
    if (done(Refinery))
        want(Factory, 1);
    // A single Vulture is asked for; once it is made, the Machine Shop takes over, and planning
    // that hands over to the main plan.
    if (done(Factory) && made(Vulture) < 1)
        train(Vulture);
    if (made(Vulture) >= 1)
    {
        want(MachineShop, 1);
        if (planned(MachineShop) >= 1)
            return leaveOpening(MainMech, kClearTiles);
    }
    if (all(Marine) >= 2)
        launchAttack();
    // Has to follow launchAttack, so that an attack launched in this run is judged at once.
    decideAttackOnceLaunched();
}

// Two Factories of Vultures with speed and mines.
void TerranStrategy::opening2FactVults()
{
    if (inTrouble())
        return leaveOpening(MainMech);
    if (enemyOpeningIs({EnemyOpening::T_proxyrax}))
    {
        // Against a proxy rush Vultures are needed sooner than add-ons; addFactories likewise
        // holds the Machine Shops back until two Vultures are made.
        BuildingManager::instance().cancelAll(MachineShop);
        return leaveOpening(MainMech);
    }
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(MainMech);

    const int s = supply();
    if (s > 8)
        depotThenScout();
    if (s > 10)
    {
        want(Barracks, 1);
        // The Refinery waits until the Barracks is planned, so it cannot take its minerals.
        if (planned(Barracks) >= 1)
            want(Refinery, 1);
    }
    if (done(Barracks) && all(Marine) < 1)
        train(Marine);
    if (s > 15)
    {
        want(Factory, 1);
        if (planned(Factory) >= 1)
            want(Depot, 2);
    }
    if (s > 17)
        want(Factory, 2);
    if (done(Factory))
    {
        want(MachineShop, done(Factory));
        // Vultures wait until each finished Factory has its Machine Shop planned. When the second
        // Factory finishes with one shop planned, 1 >= 2 fails and the new shop comes first.
        if (planned(MachineShop) >= done(Factory))
            train(Vulture);
    }
    if (done(MachineShop))
        upgradeUnlessDone(UpgradeTypes::Ion_Thrusters);
    // One Machine Shop handles one project at a time, so the mines wait for a second shop while
    // the first works on speed.
    if (done(MachineShop) >= 2)
        researchUnlessDone(TechTypes::Spider_Mines);
    if (s > 22)
        want(Depot, 3);
    if (s > 27)
        want(Depot, 4);
    if (done(Factory) >= 2 && finished(Vulture) >= 6)
    {
        // Set before the handover so that the main plan starts with the six Vultures already
        // attacking.
        attacking = true;
        leaveOpening(MainMech);
    }
}

// The steps of the two-Barracks rushes; the proxy form builds both Barracks at the proxy tiles.
void TerranStrategy::barracksRush(bool proxy)
{
    WorkerManager::instance().keepScouting = false;
    if (proxy)
    {
        // A worker lost before both Barracks stand: the enemy holds the way out, and every
        // worker sent after it to the proxy would die the same way.
        if (WorkerManager::instance().lostWorkers > 0 && planned(Barracks) < 2 && proxyTiles[0] != TilePositions::None)
            abandonProxy();
        chooseProxyTile(0);
        chooseProxyTile(1);
        // Both workers wait at their tiles until the two Barracks are planned; an invalid first
        // tile skips the wait.
        if (proxyTiles[0].isValid() && planned(Barracks) < 2)
        {
            waitAtProxy(proxyTiles[0], 1500);
            waitAtProxy(proxyTiles[1], 1500);
        }
    }
    const int s = supply();
    if (s > 7)
    {
        // Two Barracks cost 150 minerals each, so they are ordered together once 300 are banked,
        // and SCV production stops until both are planned.
        if (Broodwar->self()->minerals() >= 300)
            want(Barracks, 2);
        if (planned(Barracks) < 2)
            setWorkerTraining(false);
    }
    if (s > 8)
        want(Depot, 1);
    if (s > 13)
        want(Depot, 2);
    if (planned(Depot) >= 2)
        setAutoSupply();
    // From the eleventh SCV on, minerals go to Marines and Barracks.
    if (all(SCV) > 10)
        setWorkerTraining(false);
    if (done(Barracks))
    {
        train(Marine);
        terran::addBarracks();
    }
    if (done(Barracks) >= 2)
    {
        scoutOnce();
        if (Broodwar->getStartLocations().size() > 3)
            secondScoutOnce();
    }
    if (enemyBaseKnown())
        WorkerManager::instance().stopScouting();
    // The attack starts with two finished Marines, and attackLaunched keeps it from being launched
    // again.
    if (!attackLaunched && finished(Marine) >= 2)
    {
        launchAttack();
        if (proxy)
            BuildingPlacementManager::instance().storedTiles.clear();
    }
    // With under 1000 minerals left to mine, the rush has to look for a new base.
    if (BaseState::instance().plannedMineralsRemaining() < 1000)
        BuildingManager::instance().requestExpansion(false);
}

// Two Barracks at home before the first Supply Depot; Marines attack from the second one on.
void TerranStrategy::openingBbs()
{
    barracksRush(false);
}

void TerranStrategy::openingProxyBbs()
{
    barracksRush(true);
}
