/*
 * Plays Terran build orders against Terran, with a proxy Barracks opening and the 14 Command
 * Center steps that the Protoss opening uses too. As a rule the exits are tested first, then
 * supply and building counts decide what to request, and leaveOpening hands over to a main plan. A
 * proxy Barracks of the enemy ends the openings that test for it, some of them cancelling planned
 * buildings first, because such requests would otherwise outlive the opening. The steps are tested
 * again on each call, so they must bear repeating.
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

namespace
{
bool enemyProxyRax()
{
    return enemyOpeningIs({EnemyOpening::T_proxyrax});
}

bool enemyFastExpands()
{
    return enemyOpeningIs({EnemyOpening::T_fastexpand});
}
} // namespace

// Three Factories of Vultures with speed and mines.
void TerranStrategy::opening3FactVults()
{
    if (inTrouble())
        return leaveOpening(MainMech);
    if (enemyProxyRax())
    {
        BuildingManager::instance().cancelAll(MachineShop);
        return leaveOpening(MainMech);
    }
    if (noGasAvailable())
        return leaveOpening(MainMech);

    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 10)
        barracksGasThenScout();
    if (s > 14)
        want(Depot, 2);
    // Marines rise with the buildings: one from supply 16, a second from 18 once a Factory is
    // planned, a third from 20 once two are. A Factory that cannot be planned therefore holds the
    // next Marine back.
    if (s > 15 && all(Marine) < 1)
        train(Marine);
    if (s > 17)
    {
        want(Factory, 1);
        if (planned(Factory) >= 1 && all(Marine) < 2)
            train(Marine);
    }
    if (s > 19)
    {
        want(Factory, 2);
        if (planned(Factory) >= 2 && all(Marine) < 3)
            train(Marine);
    }
    if (done(Factory))
        firstUnitThen(Vulture, MachineShop, 1);
    if (s > 21)
        want(Depot, 3);
    if (s > 24)
    {
        train(Vulture);
        // Speed waits for two Vultures, so the upgrade does not take the minerals and gas ahead of
        // them.
        if (all(Vulture) >= 2)
            upgrade(UpgradeTypes::Ion_Thrusters);
    }
    if (s > 26)
        want(MachineShop, 2);
    if (s > 29)
        want(Depot, 4);
    if (s < 32)
        return;
    // The mines and the exit lie behind the third Factory, so the opening cannot end on two
    // Factories even with speed done.
    want(Factory, 3);
    if (planned(Factory) < 3)
        return;
    research(TechTypes::Spider_Mines);
    if (upgradeDone(UpgradeTypes::Ion_Thrusters) && techDone(TechTypes::Spider_Mines))
        leaveOpening(MainMech);
}

// One Factory, then a Command Center at the natural.
void TerranStrategy::opening1FactFe(bool bioMech)
{
    const int exitMode = bioMech ? MainBioMech : MainMech;
    if (inTrouble())
        return leaveOpening(exitMode);
    if (enemyProxyRax())
    {
        auto& buildings = BuildingManager::instance();
        // The expansion and the Machine Shop are called off before leaving, as the early attack
        // has to be met with units.
        buildings.cancelExcess(CommandCenter, 1, 1);
        buildings.cancelAll(MachineShop);
        return leaveOpening(exitMode);
    }
    if (noGasAvailable())
        return leaveOpening(exitMode);

    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 11)
        barracksThenGas();
    if (done(Barracks) && all(Marine) < 2)
        train(Marine);
    if (s > 12)
        scoutOnce();
    if (s > 15)
    {
        want(Depot, 2);
        if (planned(Depot) >= 2)
            want(Factory, 1);
    }
    gasRamp();
    if (s > 19)
    {
        // Asked before the Vulture is trained, so the expansion has the first claim on the
        // minerals. If none can be had, the opening ends here.
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(exitMode);
        if (all(Vulture) < 1)
            train(Vulture);
    }
    if (s > 22)
        want(Depot, 3);
    if (s > 23)
        want(MachineShop, 1);
    if (s > 25)
        want(Factory, 2);
    if (planned(Factory) >= 2)
        leaveOpening(exitMode);
}

// One Barracks, a Command Center at the natural and a Bunker; against another expansion, an early push.
void TerranStrategy::openingT1RaxFe()
{
    if (inTrouble())
        return leaveOpening(MainMech, kClearTiles);
    if (enemyProxyRax())
    {
        BuildingManager::instance().cancelExcess(CommandCenter, 1, 1);
        return leaveOpening(MainMech, kClearTiles);
    }

    oneBarracksSteps();
    const int s = supply();
    if (s > 13)
    {
        // Workers pause from supply 14 until the second Depot is planned, which the code below
        // allows only from supply 16. This saves minerals for the Command Center.
        setWorkerTraining(false);
        if (all(Marine) < 1)
            train(Marine);
    }
    if (s > 14)
    {
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(MainMech, kClearTiles);
        // The second Command Center, not the main one, lets the gas come.
        if (planned(CommandCenter) >= 2)
            want(Refinery, 1);
        if (planned(Refinery) >= 1 && all(Marine) < 2)
            train(Marine);
    }
    if (s > 15)
    {
        want(Depot, 2);
        if (planned(Depot) >= 2)
            setWorkerTraining(true);
    }
    if (s < 21)
        return;
    want(Factory, 1);
    if (planned(Factory) < 1)
        return;
    if (enemyFastExpands())
    {
        // An earlier call may have requested a Bunker before the enemy expansion was seen, so it
        // is cancelled here. The return at the end of the block keeps it from being requested
        // again.
        BuildingManager::instance().cancelAll(Bunker);
        // Sets up the push once; later calls leave the worker count alone and just wait for the
        // Factory.
        if (!attacking)
        {
            attacking = true;
            WorkerManager::instance().setCombatWorkers(1);
            pushAfterOpening = true;
        }
        if (done(Factory) >= 1)
            leaveOpening(MainMech, kClearTiles);
        return;
    }
    chooseBunkerTile(false);
    want(Bunker, 1);
    if (done(Factory) >= 1 && planned(Bunker) >= 1)
        leaveOpening(MainMech, kClearTiles);
}

// A Command Center at 14 behind a wall at the natural.
void TerranStrategy::openingT14CC()
{
    if (inTrouble(true))
        return leaveOpening(MainMech, kClearTiles);
    if (enemyProxyRax())
    {
        auto& buildings = BuildingManager::instance();
        buildings.cancelExcess(CommandCenter, 1, 1);
        buildings.cancelAll(Barracks);
        return leaveOpening(MainMech, kClearTiles);
    }
    searchWallOnce(true, UnitTypes::Terran_Marine, true);
    fourteenCommandCenterSteps(enemyFastExpands());
}

// The 14 Command Center openings against Terran and Protoss; `enemyExpands` skips the Marines and the Bunker.
void TerranStrategy::fourteenCommandCenterSteps(bool enemyExpands)
{
    const int s = supply();
    if (s > 8)
        depotThenScout();
    // False ends the call, so Refinery, Factory and Bunker wait until the expansion step lets the
    // build go on. The plan passed in is the one to leave for.
    if (s > 13 && !expandThenBarracks(MainMech))
        return;
    if (s > 15)
    {
        want(Refinery, 1);
        if (planned(Refinery) >= 1)
            want(Depot, 2);
    }
    if (done(Barracks) && !enemyExpands)
        train(Marine);
    if (s > 20)
        want(Factory, 1);
    if (s > 22 && !enemyExpands)
    {
        // A tile is chosen here only where no wall was found.
        if (!wallFound)
            chooseBunkerTile(false);
        want(Bunker, 1);
    }
    // With enemyExpands no Bunker is requested, so the planned Factory takes its place as the end
    // mark. A Bunker planned before the expansion was seen still ends the opening.
    if (planned(Bunker) >= 1 || (enemyExpands && planned(Factory) >= 1))
        leaveOpening(MainMech, kClearTiles);
}

// One Starport of Wraiths.
void TerranStrategy::opening1PortWraith()
{
    if (inTrouble() || enemyProxyRax() || noGasAvailable())
        return leaveOpening(MainMech);

    const int s = supply();
    if (s > 8)
        want(Depot, 1);
    if (s > 11)
        barracksGasThenScout();
    if (done(Barracks) && all(Marine) < 1)
        train(Marine);
    if (s > 15)
    {
        want(Factory, 1);
        if (done(Factory))
            firstUnitThen(Vulture, MachineShop, 1);
    }
    if (s > 16)
        want(Depot, 2);
    if (s > 23)
    {
        want(Starport, 1);
        if (planned(Starport) >= 1)
            want(Depot, 3);
    }
    if (done(Starport))
        train(Wraith);
    if (s < 28)
        return;
    want(Depot, 4);
    if (all(Wraith) >= 1)
    {
        // Set before leaving, so that the main plan finds the flag already in place.
        wraithPlan = true;
        leaveOpening(MainMech);
    }
}

// Five Barracks near the enemy; the opening never ends.
void TerranStrategy::openingProxy5Rax()
{
    WorkerManager::instance().keepScouting = false;
    chooseProxyTile(0);
    // Relies on chooseProxyTile having run just before, since proxyTiles[0] is read here. The
    // waiting ends as soon as a Barracks is planned.
    if (planned(Barracks) < 1)
        waitAtProxy(proxyTiles[0], 0);
    const int s = supply();
    // A Barracks needs no Depot in Brood War, so it can come first, at supply 5.
    if (s > 4)
        want(Barracks, 1);
    if (s > 6)
        want(Depot, 1);
    if (planned(Depot) >= 1)
        setAutoSupply();
    if (done(Barracks))
    {
        scoutOnce();
        train(Marine);
        terran::addBarracks();
    }
    if (enemyBaseKnown())
        WorkerManager::instance().stopScouting();
    // attackLaunched makes this a single event: the first finished Marine starts the attack, and
    // the stored tiles are dropped in that same call, not on later ones.
    if (!attackLaunched && finished(Marine) >= 1)
    {
        launchAttack();
        BuildingPlacementManager::instance().storedTiles.clear();
    }
    // Since the opening has no exit, it must see to its own income: an expansion is requested when
    // the planned bases hold under 1000 minerals.
    if (BaseState::instance().plannedMineralsRemaining() < 1000)
        BuildingManager::instance().requestExpansion(false);
}
