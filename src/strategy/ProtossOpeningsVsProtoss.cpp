/*
 * Plays the openings against Protoss as functions meant to be called again and again, each call
 * taking the game as it stands. An opening first tests its exits, which hand over to another plan
 * such as Main or DefendProxyGate, and returns if one applies. It then walks through supply
 * thresholds that state building and unit targets; earlier thresholds still hold later on, so the
 * same targets are stated repeatedly and act as totals. Progress lives in the counts and in
 * members such as attackLaunched and zealotsReady, not in a step counter. The order of exits
 * decides which plan wins when several apply.
 */
#include "strategy/ProtossStrategy.h"

#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildOrderHelpers.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"
#include "strategy/ProtossTypes.h"

using namespace BWAPI;
using namespace ProtossTypes;

namespace
{
BuildingManager& buildings()
{
    return BuildingManager::instance();
}

// Only ever sets the flag; nothing here clears it, so callers repeat the call for as long as they
// want it.
void trainWorkersLate()
{
    TrainingManager::instance().workersLate = true;
}
} // namespace

// Shared exit test of the four Core openings; true tells the caller that the opening is over and
// it must return at once. The first matching test picks the next plan, so lost workers lead to
// Main even when a proxy Gateway has been recognised too.
bool ProtossStrategy::leftCoreOpening(bool withArmyTest)
{
    // openingPvPNzCore passes false, so being outmatched does not end that opening. The other
    // three Core openings pass true.
    if (withArmyTest && isOutmatched())
        return endedOpeningClearingTiles(Main);
    if (workersLostBeyondScout() || placementDelayed())
        return endedOpeningClearingTiles(Main);
    if (enemyProtossExpands())
        return endedOpeningClearingTiles(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return endedOpeningClearingTiles(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return endedOpeningClearingTiles(DefendCannonRush);
    if (noGasAvailable())
        return endedOpeningClearingTiles(Main);
    // The flag limits the tile search to one run. It sits after the exits, so an opening that ends
    // on its first call never starts the search.
    if (!mainGatewayTilesFound)
    {
        BuildingPlacementManager::instance().findMainGatewayTiles();
        mainGatewayTilesFound = true;
    }
    return false;
}

// Counterpart of leftCoreOpening for the openings that leave without clearing tiles. It tests
// neither army strength nor worker losses, so callers check those separately.
bool ProtossStrategy::leftForProtossThreat(bool onAnyFastExpand)
{
    // With false, only a recognised P_ffe counts as a fast expansion; with true, whatever
    // enemyProtossExpands reports does. Both callers in these openings pass false.
    const bool fastExpand = onAnyFastExpand ? enemyProtossExpands() : enemyOpeningIs({EnemyOpening::P_ffe});
    if (fastExpand)
        return endedOpening(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return endedOpening(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return endedOpening(DefendCannonRush);
    if (noGasAvailable())
        return endedOpening(Main);
    return false;
}

// Asks for cannons in general when the natural is enclosed, otherwise at the natural itself. In
// the second case nothing is requested until a Pylon stands there, as cannons need its power; the
// caller has to request that Pylon and call again.
void ProtossStrategy::cannonsAtNaturalOrMain(int n)
{
    const auto& bases = BaseState::instance();
    if (bases.naturalEnclosed)
        wantBuildings(Cannon, n);
    else if (buildings().hasPylonAt(bases.naturalBase))
        buildings().requestCannonsAt(bases.naturalBase, n);
}

// A Dragoon from one Gateway before any Zealot.
void ProtossStrategy::openingPvPNzCore()
{
    if (leftCoreOpening(false))
        return;
    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    // The Gateway must be finished, not just planned, because the Core requires it. At supply 13
    // with the Gateway still going up, this step is skipped and tried again on the next call.
    if (supply >= 13 && buildingsDone(Gateway) >= 1)
        wantBuildings(Core, 1);
    if (supply >= 15)
        wantBuildings(Pylon, 2);
    if (supply >= 17 && buildingsDone(Core) >= 1)
        trainFirst(Dragoon, 1);
    // No supply test here: the first Dragoon in the unitsAll count ends the opening, whatever the
    // supply.
    if (unitsAll(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// One Zealot, then the Core and a Dragoon.
void ProtossStrategy::openingPvPZCore()
{
    if (leftCoreOpening(true))
        return;
    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    if (supply >= 13 && buildingsDone(Gateway) >= 1)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (supply >= 17)
        wantBuildings(Core, 1);
    // The Dragoon has no supply threshold and waits only for both buildings, so a late Core delays
    // it without blocking the steps above.
    if (buildingsDone(Gateway) >= 1 && buildingsDone(Core) >= 1)
        trainFirst(Dragoon, 1);
    // One finished Zealot is enough to attack. The opening goes on meanwhile, since the Dragoon is
    // what ends it.
    if (unitsDone(Zealot) >= 1)
        launchAttack();
    if (unitsAll(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// Two Zealots before the Core.
void ProtossStrategy::openingPvPZzCore()
{
    if (leftCoreOpening(true))
        return;
    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Pylon, 2);
    if (supply >= 13 && buildingsDone(Gateway) >= 1)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Assimilator, 1);
    if (supply >= 17)
        trainFirst(Zealot, 2);
    if (supply >= 20)
        wantBuildings(Core, 1);
    // Worker training stops at 23 whether or not the Core is finished, while the Dragoon waits for
    // both buildings. Nothing in this method switches worker training on again.
    if (supply >= 23)
    {
        setWorkerTraining(false);
        if (buildingsDone(Gateway) >= 1 && buildingsDone(Core) >= 1)
            trainFirst(Dragoon, 1);
    }
    if (unitsDone(Zealot) >= 1)
        launchAttack();
    if (unitsAll(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// A Zealot, the Core, a second Zealot.
void ProtossStrategy::openingPvPZCoreZ()
{
    if (leftCoreOpening(true))
        return;
    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    if (supply >= 13 && buildingsDone(Gateway) >= 1)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (supply >= 17)
        wantBuildings(Core, 1);
    // The second Zealot follows the Core request by one supply, whereas openingPvPZzCore asks for
    // it three supply before its Core.
    if (supply >= 18)
        trainFirst(Zealot, 2);
    if (buildingsDone(Gateway) >= 1 && buildingsDone(Core) >= 1)
        trainFirst(Dragoon, 1);
    if (unitsDone(Zealot) >= 1)
        launchAttack();
    if (unitsAll(Dragoon) >= 1)
        leaveOpeningClearingTiles(Main);
}

// Two Gateways of Zealots, then Dark Templar.
void ProtossStrategy::openingPvP10_12GateDt()
{
    WorkerManager::instance().keepScouting = false;
    if (placementDelayed())
        return leaveOpeningClearingTiles(Main);
    // Worker losses end the opening only before the second Gateway is finished; from then on it
    // plays through them.
    if (workersLostBeyondScout() && buildingsDone(Gateway) < 2)
        return leaveOpeningClearingTiles(Main);
    // Citadel and Archives are cancelled before leaving, so the move to Main does not carry on
    // with the Dark Templar tech. The other exits leave those orders alone.
    if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
    {
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        return leaveOpeningClearingTiles(Main);
    }
    if (enemyOpeningIs({EnemyOpening::P_ffe}))
        return leaveOpeningClearingTiles(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpeningClearingTiles(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpeningClearingTiles(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Gateway, 2);
    // When outmatched, two finished Gateways decide between fighting on and giving up the opening.
    // Fighting on returns before the tech chain, so no Assimilator, Core, Citadel or Archives is
    // requested in such a call.
    if (isOutmatched())
    {
        if (buildingsDone(Gateway) < 2)
            return leaveOpeningClearingTiles(Main);
        fightOnWithGateways();
        // Needed here because the return below skips the updateAttack at the end of the method.
        if (attackLaunched)
            updateAttack();
        return;
    }
    // Zealots pay the way to the tech: two allow the Assimilator, four the Core. Citadel and
    // Archives then each wait only until the building before them is planned, not finished.
    if (buildingsPlanned(Gateway) >= 2)
    {
        if (unitsAll(Zealot) >= 2)
            wantBuildings(Assimilator, 1);
        if (unitsAll(Zealot) >= 4)
            wantBuildings(Core, 1);
        if (buildingsPlanned(Core) >= 1)
            wantBuildings(Citadel, 1);
        if (buildingsPlanned(Citadel) >= 1)
            wantBuildings(Archives, 1);
        setAutoSupply();
        // Gateways turn to Dark Templar only while fewer than two are counted. With two, or before
        // the Archives are done, they fall back to the usual mix.
        if (buildingsDone(Archives) >= 1 && unitsAll(DarkTemplar) < 2)
            produceAtGateway(DarkTemplar);
        else
            chooseGatewayMix();
        if (unitsDone(Zealot) >= 2)
            launchAttack();
        if (unitsDone(DarkTemplar) >= 2)
        {
            attackWithDarkTemplar();
            return leaveOpeningClearingTiles(Main);
        }
    }
    if (attackLaunched)
        updateAttack();
}

// Dark Templar from two Gateways, then the natural under cannons.
void ProtossStrategy::openingPvP2GateDtExpo()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (leftForProtossThreat(false))
        return;

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (supply >= 18)
        wantBuildings(Core, 1);
    if (supply >= 19)
        trainFirst(Zealot, 2);
    if (supply >= 22)
        wantBuildings(Pylon, 3);
    if (supply >= 23)
        trainFirst(Dragoon, 1);
    // The position matters: the steps above still run when outmatched, while the Citadel and all
    // that follows are held back.
    if (fightOnIfOutmatched(Core))
        return;

    // A Probe in our base may be placing a proxy: the Citadel waits then.
    if ((supply >= 26 && !enemyWorkerInTerritory()) || supply >= 32)
        wantBuildings(Citadel, 1);
    // The second Dragoon waits for a planned Citadel. With an enemy worker in our territory from
    // supply 26 on, that request comes only at 32, so 27 alone is not enough.
    if (supply >= 27 && buildingsPlanned(Citadel) >= 1)
    {
        trainFirst(Dragoon, 2);
        if (currentWorkerCount() > 20)
            setWorkerTraining(false);
    }
    if (supply >= 29)
    {
        wantBuildings(Gateway, 2);
        if (buildingsPlanned(Gateway) >= 2)
            wantBuildings(Pylon, 4);
        if (buildingsPlanned(Pylon) >= 4)
            wantBuildings(Archives, 1);
        // Reverses the stop on worker training set above, which applies again on each call from
        // supply 27 with more than 20 workers. As the later write, this one wins once the second
        // Gateway is finished.
        if (buildingsDone(Gateway) >= 2)
        {
            trainFirst(Zealot, 4);
            setWorkerTraining(true);
            if (unitsAll(Zealot) >= 4)
                wantBuildings(Pylon, 5);
        }
        if (buildingsDone(Archives) >= 1)
            trainFirst(DarkTemplar, 2);
        if (unitsAll(DarkTemplar) >= 2)
            wantBuildings(Forge, 1);
        if (buildingsPlanned(Forge) >= 1)
        {
            const auto& bases = BaseState::instance();
            // The Pylon request below and the cannons need a natural, so without one the opening
            // ends here.
            if (!bases.naturalBase)
                return leaveOpening(Main);
            buildings().requestPylonAt(bases.naturalBase);
            // Both branches aim at two cannons and a second Nexus, and only the order differs.
            // Here the Nexus is first tried once two cannons exist, because the && skips
            // expandIfFewerBases before that; in the other branch cannons wait for a planned
            // Nexus. A failed expansion ends the opening in either case.
            if (cloakedUnitsSeen() || isDarkTemplarThreat())
            {
                // Their Dark Templar come first: cannons before the Nexus.
                if (buildingsExisting(Cannon) == 0)
                    buildings().cancelExcess(Nexus, 1, 1);
                cannonsAtNaturalOrMain(2);
                if (buildingsExisting(Cannon) >= 2 && !buildings().expandIfFewerBases(2))
                    return leaveOpening(Main);
            }
            else
            {
                if (!buildings().expandIfFewerBases(2))
                    return leaveOpening(Main);
                if (buildingsPlanned(Nexus) >= 2)
                    cannonsAtNaturalOrMain(2);
            }
        }
    }
    // attackLaunched stays set, so if the Dark Templar die later the exit below is still tested.
    // Before the first attack the method returns here, even if cannons and Nexus are ready.
    if (unitsDone(DarkTemplar) >= 2)
    {
        attackLaunched = true;
        attackWithDarkTemplar();
    }
    else if (!attackLaunched)
        return;
    if (buildingsExisting(Cannon) >= 2 && buildingsPlanned(Nexus) >= 2)
        leaveOpening(Main);
}

// Dragoons from two Gateways, Reavers and Shuttles, then the natural.
void ProtossStrategy::openingPvP2GateReaver()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (leftForProtossThreat(false))
        return;

    // Starts as false on each call and decides at the end whether Gateways add Dragoons beyond the
    // fixed targets. It turns true once the Robo is planned, from supply 25, and false again while
    // the first Reaver is missing from 41 on.
    bool robo = false;
    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 11)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
        wantBuildings(Core, 1);
    if (supply >= 14)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (buildingsExisting(Pylon) >= 2 && buildingsDone(Core) >= 1)
        trainFirst(Dragoon, 1);
    if (fightOnIfOutmatched(Core))
        return;

    if (supply >= 21)
        requestUpgrade(Range);
    if (supply >= 22)
        trainFirst(Dragoon, 2);
    if (supply >= 24)
        wantBuildings(Pylon, 3);
    if (supply >= 25)
    {
        wantBuildings(Robo, 1);
        robo = buildingsPlanned(Robo) >= 1;
    }
    if (supply >= 29)
        wantBuildings(Gateway, 2);
    if (supply >= 33)
    {
        wantBuildings(Pylon, 4);
        if (buildingsPlanned(Pylon) >= 4 && buildingsDone(Robo) >= 1)
        {
            wantBuildings(Observatory, 1);
            if (buildingsDone(Observatory) >= 1 && unitsAll(Observer) < 1)
                produceAtRobotics(Observer);
        }
    }
    // The Bay waits for an Observer, so a delayed Observatory pushes back the Reavers as well,
    // whatever the supply.
    if (supply >= 40 && unitsAll(Observer) >= 1)
    {
        wantBuildings(Bay, 1);
        if (buildingsPlanned(Bay) >= 1)
            wantBuildings(Pylon, 5);
    }
    // The first Reaver takes all the gas.
    if (supply >= 41 && unitsAll(Reaver) < 1)
    {
        if (currentWorkerCount() > 25)
            setWorkerTraining(false);
        produceAtRobotics(Reaver);
        robo = false;
    }
    if (supply >= 49)
    {
        wantBuildings(Pylon, 6);
        if (unitsAll(Reaver) < 2)
            produceAtRobotics(Reaver);
    }
    // Shuttles wait until both Reavers are counted, so the two do not compete for the Robo.
    if (supply >= 56)
    {
        wantBuildings(Pylon, 7);
        if (unitsAll(Reaver) >= 2 && unitsAll(Shuttle) < 2)
            produceAtRobotics(Shuttle);
    }
    // Pylons follow the fixed list up to the seventh; from then on supply is handled
    // automatically.
    if (buildingsPlanned(Pylon) >= 7)
        setAutoSupply();
    if (supply >= 65 && !buildings().expandIfFewerBases(2))
        return leaveOpening(Main);
    if (unitsDone(Dragoon) >= 12 && unitsDone(Reaver) >= 2 && unitsDone(Shuttle) >= 2)
        launchAttack();
    // Launching the attack is not enough to leave: the second Nexus must exist too. Until then the
    // method keeps restating its targets.
    if (attackLaunched && buildingsExisting(Nexus) >= 2)
        return leaveOpening(Main);
    if (robo)
        produceAtGateway(Dragoon);
}

// Three Gateways of Dragoons and a Robotics Facility for Observers.
void ProtossStrategy::openingPvP3GateRobo()
{
    if (endedByLossesOrPlacement(Core))
        return;
    // A proxy Gateway is tested before an expansion, the reverse of leftForProtossThreat. If both
    // are seen, DefendProxyGate wins here. The expansion test is also the wider one, not limited
    // to P_ffe.
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate);
    if (enemyProtossExpands())
        return leaveOpening(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    if (supply >= 14)
    {
        wantBuildings(Core, 1);
        trainFirst(Zealot, 1);
    }
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (supply >= 18)
        trainFirst(Dragoon, 1);
    if (fightOnIfOutmatched(Core))
        return;

    if (supply >= 20)
        requestUpgrade(Range);
    // From here each step waits for the one before: Range, third Pylon, second Dragoon, Robo, then
    // Gateways two and three together. High supply alone skips none of them.
    if (supply >= 21 && hasUpgrade(Range, 1))
        wantBuildings(Pylon, 3);
    if (supply >= 22 && buildingsPlanned(Pylon) >= 3)
        trainFirst(Dragoon, 2);
    if (supply >= 26 && unitsAll(Dragoon) >= 2)
        wantBuildings(Robo, 1);
    if (supply >= 29 && buildingsPlanned(Robo) >= 1)
    {
        wantBuildings(Gateway, 3);
        if (buildingsPlanned(Gateway) >= 3)
        {
            trainFirst(Dragoon, 3);
            wantBuildings(Pylon, 4);
        }
    }
    if (buildingsPlanned(Pylon) >= 4)
        setAutoSupply();
    if (supply >= 33 && unitsAll(Dragoon) >= 3 && buildingsPlanned(Pylon) >= 4)
    {
        wantBuildings(Observatory, 1);
        if (buildingsExisting(Observatory) >= 1)
            chooseGatewayMix();
        // Must follow chooseGatewayMix: clearing the weights afterwards leaves the Gateways
        // without a mix for this call, so the first Observer comes ahead of more Gateway units.
        // Once one is counted, the mix stays.
        if (buildingsDone(Observatory) >= 1 && unitsAll(Observer) == 0)
        {
            TrainingManager::instance().gatewayMix.weights.clear();
            produceAtRobotics(Observer);
        }
    }
    if (unitsDone(Observer) >= 1)
    {
        attacking = true;
        leaveOpening(Main);
    }
}

// Three Gateways of Zealots with their speed.
void ProtossStrategy::openingPvP3GateSpeedZeal()
{
    WorkerManager::instance().keepScouting = false;
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpeningClearingTiles(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Gateway, 2);
    if (supply >= 13)
        trainFirst(Zealot, 1);
    if (supply >= 15)
        wantBuildings(Pylon, 2);
    if (supply >= 17)
        trainFirst(Zealot, 3);
    if (supply >= 21)
        wantBuildings(Pylon, 3);
    if (supply >= 23)
        trainFirst(Zealot, 5);
    // Gas and Core come only after the target of five Zealots. A planned Core then switches
    // Gateways to steady Zealots and supply to automatic.
    if (supply >= 27)
    {
        wantBuildings(Assimilator, 1);
        wantBuildings(Core, 1);
        if (buildingsPlanned(Core) >= 1)
        {
            trainWorkersLate();
            produceAtGateway(Zealot);
            setAutoSupply();
        }
    }
    // Above 17 workers training stops, on each call. After the attack starts, the
    // setWorkerTraining(true) further down overrides this within the same call, so that order must
    // be kept.
    if (buildingsDone(Core) >= 1)
    {
        wantBuildings(Citadel, 1);
        if (buildingsPlanned(Citadel) >= 1 && currentWorkerCount() > 17)
            setWorkerTraining(false);
    }
    if (buildingsPlanned(Citadel) >= 1)
        wantBuildings(Gateway, 3);
    if (buildingsPlanned(Gateway) >= 3)
        requestUpgrade(Legs);
    limitGasForLegs();

    // Runs on every call, also after the attack has begun, and returns at once when there is no
    // sign of Dark Templar.
    answerDarkTemplarForZealots();

    if (!attackLaunched && unitsDone(Zealot) >= 14)
        launchAttack();
    if (!attackLaunched)
        return;
    produceAtGateway(Zealot);
    setWorkerTraining(true);
    trainWorkersLate();
    setAutoSupply();
    addGatewaysByBudget();
    // Counts Zealots ever completed rather than those in unitsDone, so losses in the attack do not
    // postpone the end of the opening.
    if (unitsEverCompleted(Zealot) >= 25)
        leaveOpeningClearingTiles(Main);
}

// Only the gas for Zealot speed: fewer gas workers as it comes in, none needed from 250.
void ProtossStrategy::limitGasForLegs()
{
    // gatheredGas is a running total that spending does not lower, so the limit never loosens
    // again. Up to 233 it is left untouched.
    const int gathered = Broodwar->self()->gatheredGas();
    if (gathered <= 233)
        return;
    // Integer division rounds toward zero: 234 gathered gives 16 / 8 = 2, 235 to 242 give 1, and
    // 243 to 257 give 0. From 258 the result is negative and is held at -1, so 300, which yields
    // -6, also stores -1.
    const int limit = (250 - gathered) / 8;
    WorkerManager::instance().gasWorkerLimit = limit < 0 ? -1 : limit;
}

// Answers in two stages: Forge and cannons first if the danger is close, then Observers. A threat
// without a finished Archives or cloaked units seen skips the first stage.
void ProtossStrategy::answerDarkTemplarForZealots()
{
    const bool threat = isDarkTemplarThreat();
    const bool archivesDone =
        threat && InformationManager::instance().enemyCompletedExists(UnitTypes::Protoss_Templar_Archives);
    if (!cloakedUnitsSeen() && !threat)
        return;
    // Until detection can stand, cannons hold the base.
    if ((cloakedUnitsSeen() || archivesDone) && !darkTemplarDefenceStarted && unitsAll(Observer) == 0 &&
        buildingsPlanned(Robo) == 0)
    {
        wantBuildingsFirst(Forge, 1);
        forgeReserve();
        if (buildingsDone(Forge) >= 1)
            wantBuildings(Cannon, 2);
        // Holds back the Observer tech until two cannons exist. Each call comes back to this point
        // until they do.
        if (buildingsExisting(Cannon) < 2)
            return;
    }
    // Latches the second stage: cannons lost later do not bring the first stage back.
    darkTemplarDefenceStarted = true;
    if (!observerTechReady())
        return requestObserverTech(true);
    // With an Observer counted, Forge and cannons are still requested, which covers the case where
    // the first stage was skipped. Without one, the Robo and army production come first.
    if (unitsAll(Observer) > 0)
    {
        wantBuildingsFirst(Forge, 1);
        forgeReserve();
        if (buildingsDone(Forge) >= 1)
            wantBuildings(Cannon, 2);
    }
    else
    {
        produceAtRobotics(Observer);
        TrainingManager::instance().armyFirst = true;
        trainWorkersLate();
    }
}

// The natural at 12, Zealots, and cannons there.
void ProtossStrategy::openingPvP12Nexus()
{
    if (endedByLossesOrPlacement(Gateway))
        return;
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(Main);

    const auto& bases = BaseState::instance();
    const int supply = currentSupply();
    firstPylonThenScout(supply);
    // Checked at 10, ahead of the Nexus at 12, so a map with no expansion left ends the opening
    // before it commits.
    if (supply >= 10 && bases.nextExpansions.empty())
        return leaveOpening(Main);
    if (supply >= 12)
    {
        if (!buildings().expandIfFewerBases(2))
            return leaveOpening(Main);
        if (buildingsPlanned(Nexus) >= 2)
            wantBuildings(Gateway, 1);
    }
    // Without a finished Gateway there is nothing to fight with, so the opening ends. Otherwise
    // attackLaunched is set with attacking off, which keeps the early Zealot attack below from
    // starting later.
    if (isOutmatched())
    {
        if (buildingsDone(Gateway) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
        attackLaunched = true;
        attacking = false;
        return;
    }
    if (supply >= 14 && buildingsPlanned(Gateway) >= 1)
        wantBuildings(Gateway, 2);
    if (supply < 15 || buildingsPlanned(Gateway) < 2)
        return;
    if (!bases.naturalBase)
        return leaveOpening(Main);
    buildings().requestPylonAt(bases.naturalBase);
    if (buildingsPlanned(Pylon) >= 2)
    {
        trainFirst(Zealot, 5);
        setAutoSupply();
    }
    // A latch: once five Zealots are counted, later losses do not undo it.
    if (unitsAll(Zealot) >= 5)
        zealotsReady = true;
    if (zealotsReady)
    {
        // Only a one-Gateway opponent is worth the early Zealot attack.
        const bool oneGateCore = enemyOpeningIs({EnemyOpening::P_1gatecore});
        if (!attackLaunched && oneGateCore)
        {
            attackLaunched = true;
            attacking = true;
        }
        // The opponent may be recognised as something else after the attack began. Then
        // updateAttack runs one last time and attacking is cleared, so later calls skip this
        // block. Against P_cannonturtle the hold is raised to at least frame 10000 before that
        // update; a later frame already set is kept.
        if (attackLaunched && attacking)
        {
            if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
                holdUntilFrame = std::max(holdUntilFrame, 10000);
            updateAttack();
            if (!oneGateCore)
                attacking = false;
        }
    }
    // Army comes first until the five Zealots are reached, then the flag drops and the tech chain
    // below gets its turn.
    TrainingManager::instance().armyFirst = !zealotsReady;
    wantBuildings(Assimilator, 1);
    if (buildingsPlanned(Assimilator) >= 1)
        wantBuildings(Core, 1);
    if (buildingsPlanned(Core) >= 1)
        wantBuildings(Forge, 1);
    // An enclosed natural moves the cannons to the main; otherwise they go to the natural, where a
    // Pylon was requested above.
    if (buildingsPlanned(Forge) >= 1)
        buildings().requestCannonsAt(bases.naturalEnclosed ? bases.mainBase : bases.naturalBase, 2);
    // Both conditions are needed, so cannons alone do not end the opening. minAttackSupply is set
    // just before leaving, for the plan that takes over.
    if (buildingsExisting(Cannon) >= 2 && zealotsReady)
    {
        minAttackSupply = 40;
        leaveOpening(Main);
    }
}
