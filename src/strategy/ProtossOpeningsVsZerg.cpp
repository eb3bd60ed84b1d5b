/*
 * Steers the Protoss openings against Zerg, with methods that are run repeatedly and restate their
 * goals on each pass. Two of them start from a Gateway on one base and follow supply; the others
 * first go through a shared Forge expansion and stop there until it is done. After that, progress
 * is read mostly from buildings, units and upgrades, so each tech step unlocks the next. Flags
 * such as attackLaunched and openingTechReady carry what has to last beyond a pass. Zealots are
 * usually the fallback, requested at the end when nothing else has filled the Gateway mix.
 */
#include "strategy/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "economy/BuildingManager.h"
#include "core/util/Commands.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildOrderHelpers.h"
#include "strategy/OpponentModel.h"
#include "strategy/ProtossTypes.h"

using namespace BWAPI;
using namespace ProtossTypes;

// Corsairs against the Overlords, then Dark Templar.
void ProtossStrategy::openingPvZSairDt()
{
    // Tested ahead of all other exits because it leads to a different strategy. If the general
    // exits came first, a fast pool that also leaves us outmatched would end in Main and miss the
    // special defence.
    if (enemyFastPool())
        return leaveOpening(DefendFastPool);
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
    {
        // Frees the minerals of a Core not yet needed, so they can go into units after the
        // hand-over.
        BuildingManager::instance().cancelAll(Core);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
    {
        wantBuildings(Gateway, 1);
        // Asks for Zealots with no fixed number, so the Gateway stays busy while gas and Core are
        // prepared.
        produceAtGateway(Zealot);
    }
    if (supply >= 12)
    {
        wantBuildings(Assimilator, 1);
        // The Core waits for a Zealot, finished or not, so that the base is not without defence
        // while teching.
        if (unitsAll(Zealot) >= 1)
            wantBuildings(Core, 1);
    }
    // An existing Core ends the opening at once; later choices are made after the hand-over to
    // Main.
    if (buildingsExisting(Core) >= 1)
        leaveOpening(Main);
}

// One base of Zealots with their speed, out at eight.
void ProtossStrategy::openingPvZ1BaseSpeedZeal()
{
    WorkerManager::instance().keepScouting = false;
    if (enemyFastPool())
        return leaveOpening(DefendFastPool);
    // This build needs its Zealots alive for one attack at eight, so three lost units are enough
    // to give it up.
    if (isOutmatched() || TrainingManager::instance().unitsLost >= 3 || workersLostBeyondScout() ||
        placementDelayed() || noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    // The Zealot goals are totals that rise with supply: 1, 2, 3, 4, 6 and at last 8. At 31 supply
    // with five Zealots the goal of 6 asks for one more, and the lower goals are already met.
    if (supply >= 13)
        trainFirst(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (supply >= 17)
        trainFirst(Zealot, 2);
    if (supply >= 20)
        wantBuildings(Core, 1);
    if (supply >= 21)
        trainFirst(Zealot, 3);
    if (supply >= 23)
        wantBuildings(Pylon, 3);
    if (supply >= 25)
        trainFirst(Dragoon, 1);
    if (supply >= 27)
        wantBuildings(Citadel, 1);
    if (supply >= 29)
    {
        wantBuildings(Gateway, 2);
        trainFirst(Zealot, 4);
    }
    if (supply >= 31)
    {
        wantBuildings(Pylon, 4);
        // The speed upgrade needs the Citadel wanted at 27 supply, so the request stands several
        // steps later.
        requestUpgrade(Legs);
        trainFirst(Zealot, 6);
    }
    if (supply >= 37)
    {
        wantBuildings(Pylon, 5);
        wantBuildings(Archives, 1);
        trainFirst(Zealot, 8);
    }
    // Independent of supply, so eight Zealots attack as soon as they are finished. If no Archives
    // exist yet, the opening carries on during the attack and keeps replacing losses through the
    // goals above.
    if (unitsDone(Zealot) >= 8)
    {
        attacking = true;
        if (buildingsExisting(Archives) >= 1)
            leaveOpening(Main);
    }
}

// Runs the Forge expansion and tells the caller whether to go on. False has two meanings, that the
// expansion is still under way or that the opening has just been left, and callers must return at
// once in both. Going on in the second case would add requests after the hand-over.
bool ProtossStrategy::readyAfterForgeExpansion()
{
    forgeFastExpand();
    if (!fastExpandDone)
        return false;
    // Losses and blocked placement are judged here only after the expansion is done.
    if (workersLostBeyondScout() || placementDelayed())
    {
        leaveOpening(Main);
        return false;
    }
    return true;
}

// The common start after the expansion, with no supply conditions. The Core is requested only when
// gas is planned, as it would bring little without it. Repeated calls just restate the same
// totals. A caller passes false when its plan uses no ground weapons from the Forge.
void ProtossStrategy::gatewayForgeGasAndCore(bool withForge)
{
    wantBuildings(Gateway, 1);
    if (withForge)
        wantBuildings(Forge, 1);
    wantBuildings(Assimilator, 1);
    if (buildingsPlanned(Assimilator) >= 1)
        wantBuildings(Core, 1);
}

// Fast Zealot speed and weapons on two bases, then Storm and a third base.
void ProtossStrategy::openingPvZ2BaseSpeedZeal()
{
    if (!readyAfterForgeExpansion())
        return;

    gatewayForgeGasAndCore(true);
    if (!hasUpgrade(Ground, 1))
        requestUpgrade(Ground);
    const int supply = currentSupply();
    if (supply >= 24)
    {
        wantBuildings(Pylon, 3);
        setAutoSupply();
    }
    if (supply >= 27)
    {
        wantBuildings(Citadel, 1);
        // Three finished Pylons are required here, not just planned ones, because the added
        // Gateways need power and their Zealots need supply.
        if (buildingsPlanned(Citadel) >= 1 && buildingsDone(Pylon) >= 3)
            wantBuildings(Gateway, 3);
        if (buildingsPlanned(Gateway) >= 3)
        {
            requestUpgrade(Legs);
            wantBuildings(Assimilator, 2);
        }
    }
    // Waits for upgradeLevel, while the request above is guarded by hasUpgrade, so asking for the
    // upgrade and having it count for the attack are two separate tests. The flag makes this run
    // once; otherwise attacking would be forced back to true on later passes.
    if (upgradeLevel(Ground) >= 1 && upgradeLevel(Legs) >= 1 && unitsDone(Zealot) >= 8 && !attackLaunched)
    {
        attackLaunched = true;
        attacking = true;
    }
    if (attackLaunched)
    {
        wantBuildings(Archives, 1);
        // One Dark Templar and two High Templar are asked for independently. Storm follows only
        // when both High Templar are finished, and the Dragoons come after that.
        if (buildingsDone(Archives) >= 1)
        {
            if (unitsAll(DarkTemplar) < 1)
                produceAtGateway(DarkTemplar);
            if (unitsAll(HighTemplar) < 2)
                produceAtGateway(HighTemplar);
        }
        if (unitsDone(HighTemplar) >= 2)
        {
            requestResearch(Storm);
            trainFirst(Dragoon, 5);
        }
        if (unitsAll(Dragoon) >= 5 && hasTech(Storm))
        {
            // Observers are hurried for Lurkers or cloaked units, but only while none is counted.
            const bool needObservers = (enemyHasLurkerTech() || cloakedUnitsSeen()) && unitsAll(Observer) < 1;
            // Without such a threat the economy comes first. Two planned bases and eight Gateways
            // lead to the third base; with three bases and eight Gateways the plan turns to
            // Observer tech.
            const bool largeEnough = buildingsPlanned(Nexus) >= 3 && buildingsPlanned(Gateway) >= 8;
            if (needObservers || largeEnough)
            {
                requestObserverTech(false);
                if (observerTechReady())
                    produceAtRobotics(Observer);
            }
            else if (!BuildingManager::instance().expandIfFewerBases(3))
                return leaveOpening(Main);
        }
    }
    if (buildingsExisting(Nexus) >= 3 && unitsAll(Observer) >= 1)
        return leaveOpening(Main);
    if (enemyHasAir())
        return leaveOpening(Main);
    // Has to follow the requests above: tested earlier, the mix could look empty and Zealots would
    // compete with the Templar.
    if (gatewayMixEmpty())
        produceAtGateway(Zealot);
    if (attackLaunched)
    {
        addGatewaysByBudget();
        updateAttack();
    }
}

// Corsairs, then Dark Templar and four Gateways.
void ProtossStrategy::openingPvZTarni()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(false);
    // Gas for the Stargate is put off until 31 supply. The Stargate then waits for the second
    // Assimilator to be planned.
    if (currentSupply() >= 31)
    {
        wantBuildings(Assimilator, 2);
        if (buildingsPlanned(Assimilator) >= 2)
            wantBuildings(Stargate, 1);
    }
    // The Citadel is requested together with the Corsairs, so the way to Dark Templar starts while
    // the first Corsairs are being built.
    if (buildingsPlanned(Stargate) >= 1)
    {
        produceAtStargate(Corsair);
        wantBuildings(Citadel, 1);
    }
    if (unitsAll(Corsair) >= 2)
        wantBuildings(Gateway, 2);
    if (buildingsDone(Citadel) >= 1)
        wantBuildings(Archives, 1);
    if (buildingsDone(Archives) >= 1)
        trainFirst(DarkTemplar, 2);
    // The Gateway goal jumps from 2 to 4 only after both Dark Templar are finished, which keeps
    // the minerals for them until then. Four existing Gateways end the opening.
    if (unitsDone(DarkTemplar) >= 2)
        wantBuildings(Gateway, 4);
    if (buildingsExisting(Gateway) >= 4)
        return leaveOpening(Main);
    if (gatewayMixEmpty())
        produceAtGateway(Zealot);
}

// Corsairs with air and ground weapons, Zealot speed, then Storm, Dragoons and Observers on three bases.
void ProtossStrategy::openingPvZNeoTarni()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (buildingsPlanned(Core) >= 1)
        wantBuildings(Assimilator, 2);
    if (buildingsDone(Core) >= 1 && buildingsPlanned(Assimilator) >= 2)
        wantBuildings(Stargate, 1);
    if (buildingsPlanned(Stargate) >= 1)
    {
        if (!hasUpgrade(Ground, 1))
            requestUpgrade(Ground);
        // The weapons are taken in turn: Air is not requested until the Ground test has passed, so
        // the two do not compete for the same gas.
        if (hasUpgrade(Ground, 1) && !hasUpgrade(Air, 1))
            requestUpgrade(Air);
    }
    // Corsairs wait for the Air upgrade and stop at six. Because the total is compared, a lost
    // Corsair is replaced as long as this opening lasts.
    if (hasUpgrade(Air, 1) && buildingsDone(Stargate) >= 1 && unitsAll(Corsair) < 6)
        produceAtStargate(Corsair);
    if (unitsAll(Corsair) >= 1)
    {
        wantBuildings(Citadel, 1);
        wantBuildings(Gateway, 2);
    }
    if (buildingsDone(Citadel) >= 1 && !hasUpgrade(Legs, 1))
        requestUpgrade(Legs);
    // The Archives wait until the speed upgrade is secured, so the upgrade gets its gas first.
    if (buildingsDone(Citadel) >= 1 && hasUpgrade(Legs, 1))
        wantBuildings(Archives, 1);
    if (upgradeLevel(Ground) >= 1 && buildingsPlanned(Archives) >= 1 && !attackLaunched)
    {
        attackLaunched = true;
        attacking = true;
    }
    // Both flags describe this pass only and are handed over together below, so the Gateway mix is
    // decided in one place and not by competing requests.
    bool dragoons = false;
    bool templars = false;
    if (attackLaunched && buildingsDone(Archives) >= 1)
    {
        if (!hasTech(Storm))
            requestResearch(Storm);
        // Storm goes first; the second weapon level is requested once hasTech reports it.
        if (hasTech(Storm) && !hasUpgrade(Ground, 2))
            requestUpgrade(Ground);
        wantBuildings(Gateway, 6);
        // With one High Templar counted the mix asks for Templar. With two it stops asking, and
        // Dragoons come in as soon as a Robo exists and Range passes its test.
        templars = unitsAll(HighTemplar) < 2;
        if (unitsAll(HighTemplar) >= 2)
        {
            wantBuildings(Robo, 1);
            requestUpgrade(Range);
            if (buildingsDone(Robo) >= 1 && hasUpgrade(Range, 1))
                wantBuildings(Observatory, 1);
            dragoons = buildingsExisting(Robo) >= 1 && hasUpgrade(Range, 1);
            if (buildingsDone(Observatory) >= 1 && unitsAll(Observer) < 1)
                produceAtRobotics(Observer);
            // The expansion call stands last because it acts as well as tests: it must not run
            // before the Observatory and Range conditions hold.
            if (buildingsExisting(Observatory) >= 1 && hasUpgrade(Range, 1) &&
                !BuildingManager::instance().expandIfFewerBases(3))
                return leaveOpening(Main);
        }
    }
    if (buildingsPlanned(Stargate) >= 1)
        gatewayMixByIncome(dragoons, templars, false);
    // A map with no free base left counts as done. Otherwise the opening could wait forever for a
    // third Nexus.
    const bool basesTaken = buildingsPlanned(Nexus) >= 3 || BaseState::instance().nextExpansions.empty();
    if (basesTaken && unitsAll(Observer) >= 1 && upgradeLevel(Ground) >= 2)
    {
        openingTechReady = true;
        leaveOpening(Main);
    }
}

// Four Gateways, a Corsair, and two Archons merged from High Templar.
void ProtossStrategy::openingPvZ4Gate2Archon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (currentSupply() >= 25 && buildingsPlanned(Core) >= 1)
        wantBuildings(Assimilator, 2);
    if (buildingsDone(Core) >= 1)
    {
        trainFirst(Dragoon, 1);
        // Each step opens on the one before: a Dragoon, the Stargate, the Citadel, one Corsair,
        // ground weapons, the Archives and then four Gateways.
        if (unitsAll(Dragoon) >= 1)
            wantBuildings(Stargate, 1);
        if (buildingsPlanned(Stargate) >= 1)
            wantBuildings(Citadel, 1);
        if (buildingsPlanned(Citadel) >= 1 && buildingsDone(Stargate) >= 1 && unitsAll(Corsair) < 1)
            produceAtStargate(Corsair);
        if (unitsAll(Corsair) >= 1)
            requestUpgrade(Ground);
        if (hasUpgrade(Ground, 1) && buildingsDone(Citadel) >= 1)
            wantBuildings(Archives, 1);
        if (buildingsPlanned(Archives) >= 1)
            wantBuildings(Gateway, 4);
        // Templar come from the first four Gateways only; a fifth means the plan moved on.
        if (buildingsDone(Gateway) == 4 && unitsAll(HighTemplar) + 2 * unitsAll(Archon) < 4)
            produceAtGateway(HighTemplar);
        // An Archon uses up two High Templar, so the sum above counts it double. One Archon and
        // two Templar make 4 and stop the requests, one Archon and one Templar make 3 and allow
        // another. Merging is requested until two Archons are counted.
        if (unitsAll(Archon) < 2)
            MicroManager::instance().mergeAllHighTemplars = true;
        if (unitsAll(Archon) >= 2)
        {
            requestUpgrade(Legs);
            // The speed upgrade only has to pass hasUpgrade, while the weapons must have reached
            // level 1 before the attack begins.
            if (hasUpgrade(Legs, 1) && upgradeLevel(Ground) >= 1)
            {
                attacking = true;
                return leaveOpening(Main);
            }
        }
    }
    if (gatewayMixEmpty())
        produceAtGateway(Zealot);
}

// Five Gateways of Dragoons with Range.
void ProtossStrategy::openingPvZ5GateGoon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    // Written out here instead of using gatewayForgeGasAndCore, since this plan asks for no Forge
    // and lets the Core wait for a finished Gateway.
    wantBuildings(Gateway, 1);
    wantBuildings(Assimilator, 1);
    if (buildingsPlanned(Assimilator) >= 1 && buildingsDone(Gateway) >= 1)
        wantBuildings(Core, 1);
    // A Zealot must be counted before gas goes into Range, and Range must pass its test before the
    // first Dragoon is requested.
    if (buildingsDone(Core) >= 1 && unitsAll(Zealot) >= 1)
    {
        requestUpgrade(Range);
        if (hasUpgrade(Range, 1))
        {
            trainFirst(Dragoon, 1);
            // The first Dragoon is a fixed goal; after it the income decides the mix. If the
            // Dragoons all die, the count falls to 0 and the fixed goal applies again.
            if (unitsAll(Dragoon) >= 1)
                gatewayMixByIncome(true, false, false);
            wantBuildings(Assimilator, 2);
        }
    }
    if (buildingsPlanned(Assimilator) >= 2)
        wantBuildings(Pylon, 3);
    // Finished Pylons are needed for the jump to five Gateways, as they supply both the power and
    // the room for the units.
    if (buildingsPlanned(Assimilator) >= 2 && buildingsDone(Pylon) >= 3)
        wantBuildings(Gateway, 5);
    if (buildingsExisting(Gateway) >= 5)
    {
        openingTechReady = true;
        leaveOpening(Main);
    }
}

// A Stargate of Corsairs behind Dragoons with Range and weapons.
void ProtossStrategy::openingPvZSairGoon()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (buildingsDone(Core) >= 1)
    {
        wantBuildings(Stargate, 1);
        if (buildingsPlanned(Stargate) >= 1)
        {
            // The first Dragoon goes before everything; from then on the income decides.
            if (unitsMade(Dragoon) == 0)
                trainInProduction(Dragoon, 1);
            else
                gatewayMixByIncome(true, false, false);
        }
        if (buildingsDone(Stargate) >= 1)
            produceAtStargate(Corsair);
    }
    if (currentSupply() >= 25 && unitsMade(Dragoon) >= 1)
    {
        // Off at first, then possibly on again below in the same pass. With two Gateways planned
        // workers stay off so that the third can be paid for; with three the later call wins.
        setWorkerTraining(false);
        wantBuildings(Assimilator, 2);
        if (buildingsPlanned(Assimilator) >= 2)
            wantBuildings(Pylon, 3);
        if (buildingsPlanned(Assimilator) >= 2 && buildingsDone(Pylon) >= 3)
            wantBuildings(Gateway, 3);
        if (buildingsPlanned(Gateway) >= 3)
        {
            setWorkerTraining(true);
            requestUpgrade(Range);
        }
        // Ground weapons wait for Range, and extra Gateways wait for both upgrades and three
        // finished Gateways, so production does not outrun the gas for tech.
        if (hasUpgrade(Range, 1))
            requestUpgrade(Ground);
        if (hasUpgrade(Range, 1) && hasUpgrade(Ground, 1) && buildingsDone(Gateway) >= 3)
            addGatewaysByBudget();
    }
    // Stands outside the supply block, so its own conditions decide alone. Both upgrades must have
    // reached level 1: six Dragoons with a weapon upgrade still at level 0 keep waiting.
    if (unitsDone(Dragoon) >= 6 && upgradeLevel(Range) >= 1 && upgradeLevel(Ground) >= 1)
    {
        openingTechReady = true;
        attacking = true;
        leaveOpening(Main);
    }
}

// Corsairs, then a Shuttle with a Reaver and their speed.
void ProtossStrategy::openingPvZSairReaver()
{
    if (!readyAfterForgeExpansion())
        return;

    setAutoSupply();
    gatewayForgeGasAndCore(true);
    if (buildingsPlanned(Core) >= 1)
    {
        wantBuildings(Assimilator, 2);
        if (buildingsPlanned(Assimilator) >= 2)
            wantBuildings(Stargate, 1);
        if (buildingsPlanned(Stargate) >= 1)
        {
            // Corsairs have no upper number here and are requested as long as the Stargate counts
            // as planned.
            produceAtStargate(Corsair);
            if (unitsAll(Corsair) >= 1)
                wantBuildings(Robo, 1);
        }
        if (buildingsDone(Robo) >= 1)
        {
            wantBuildings(Bay, 1);
            if (unitsAll(Shuttle) < 1)
                produceAtRobotics(Shuttle);
        }
        // The Shuttle has to be counted before the Reaver is requested, so the Reaver does not
        // come out without its transport. Of the two upgrades only one is asked for per pass, Air
        // before Gravitic.
        if (buildingsDone(Robo) >= 1 && buildingsDone(Bay) >= 1 && unitsAll(Shuttle) >= 1)
        {
            if (!hasUpgrade(Air, 1))
                requestUpgrade(Air);
            else if (!hasUpgrade(Gravitic, 1))
                requestUpgrade(Gravitic);
            if (unitsAll(Reaver) < 1)
                produceAtRobotics(Reaver);
        }
        if (unitsAll(Shuttle) >= 1)
            wantBuildings(Gateway, 3);
        // Finished buildings are checked again although the units prove they once stood, so losing
        // one of them holds back the attack and the hand-over.
        const bool techDone = buildingsDone(Stargate) >= 1 && buildingsDone(Robo) >= 1 && buildingsDone(Bay) >= 1;
        if (techDone && unitsDone(Shuttle) >= 1 && unitsDone(Reaver) >= 1 && hasUpgrade(Air, 1) &&
            hasUpgrade(Gravitic, 1))
        {
            attacking = true;
            leaveOpening(Main);
        }
    }
    // Requested on each pass that gets past the expansion, without the empty-mix test used
    // elsewhere, because no other Gateway unit is asked for in this plan.
    produceAtGateway(Zealot);
}
