/*
 * Steers the Protoss openings against Terran, one method per build order, each meant to be run
 * over and over until it hands over to another strategy. A pass first tests the reasons to give
 * up, then reads a supply count and restates the building and unit goals reached so far, and
 * finally looks at whether to attack or leave. No step number is stored: progress is read back
 * from counts of planned, existing and finished things, so a later step opens when an earlier one
 * shows in those counts. What counts cannot tell, such as a Zealot that has since died or an
 * attack already begun, is kept in members like zealotStarted and attackLaunched. The order inside
 * a pass matters, because a later setting replaces an earlier one and an early return skips
 * everything below it.
 */
#include "strategy/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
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

// A Barracks rush leaves no time for a second Nexus.
void cancelSecondNexus()
{
    buildings().cancelExcess(Nexus, 1, 1);
}

void releaseCombatWorkers()
{
    WorkerManager::instance().releaseCombatWorkers();
}
} // namespace

// Sends at most one transport per call. The chosen one is no longer idle afterwards, so a repeated
// call passes over it while it is busy and takes the next idle one, if there is one. With no idle
// transport the call changes nothing.
void ProtossStrategy::loadFirstIdleTransport()
{
    auto& micro = MicroManager::instance();
    // Both numbers must match the states MicroManager uses for its drop tasks. The state field
    // accepts a plain int, so a mismatch would still compile.
    constexpr int kIdle = 0;
    constexpr int kLoadForOneStrike = 3;
    for (const auto transport : micro.transports)
    {
        // Bound by reference, so the new state lands in the entry MicroManager holds and not in a
        // copy.
        auto& task = micro.dropTasks[transport];
        if (task.state == kIdle)
        {
            task.state = kLoadForOneStrike;
            return;
        }
    }
}

// Two Gateways of Dragoons while the Templar Archives builds, then two Dark Templar.
void ProtossStrategy::openingPvT2GateDt()
{
    WorkerManager::instance().keepScouting = false;
    // The reasons to give up come before any request, so a pass that abandons the opening adds no
    // new goals.
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        // The Dark Templar buildings are dropped before the hand-over, so that their cost does not
        // compete with the defence against the rush.
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    // The numbers are totals, not additions, and passed thresholds keep applying. At 15 supply the
    // steps for 8, 10, 12 and 14 are all stated again, so a building that was lost is asked for
    // once more.
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
    {
        wantBuildings(Gateway, 1);
        if (buildingsExisting(Gateway) >= 1)
            sendScout();
    }
    // Remembers the first Zealot even after it dies. Without this, its death would bring the count
    // back to 0, order a second Zealot below and hold back the Core. It must be updated before the
    // three tests that read it.
    if (unitsAll(Zealot) > 0)
        zealotStarted = true;
    if (supply >= 12)
    {
        wantBuildings(Assimilator, 1);
        // Between the Assimilator and the first Zealot no worker training is wanted, which leaves
        // the minerals for the Zealot.
        if (buildingsExisting(Assimilator) > 0 && !zealotStarted)
            setWorkerTraining(false);
    }
    if (buildingsDone(Gateway) >= 1 && unitsAll(Zealot) == 0 && !zealotStarted)
        trainFirst(Zealot, 1);
    if (supply >= 14 && zealotStarted)
        wantBuildings(Core, 1);
    if (supply >= 15 && buildingsPlanned(Core) > 0)
        wantBuildings(Pylon, 2);
    // From here the steps hang on each other and no longer on supply: second Pylon, first Dragoon,
    // Citadel, second Gateway and Dragoon, Archives, third Pylon. If one link is delayed,
    // everything behind it waits.
    if (buildingsPlanned(Pylon) >= 2)
    {
        trainFirst(Dragoon, 1);
        if (unitsAll(Dragoon) >= 1)
            wantBuildings(Citadel, 1);
        if (buildingsPlanned(Citadel) >= 1)
        {
            wantBuildings(Gateway, 2);
            trainFirst(Dragoon, 2);
        }
        if (buildingsPlanned(Gateway) >= 2 && unitsAll(Dragoon) >= 2)
            wantBuildings(Archives, 1);
        if (buildingsPlanned(Archives) >= 1)
            wantBuildings(Pylon, 3);
        // Both Gateways must be finished, so that the two Dark Templar can be trained side by
        // side.
        if (buildingsDone(Archives) >= 1 && buildingsDone(Gateway) >= 2)
            trainFirst(DarkTemplar, 2);
    }
    // Counts finished units, so one Dark Templar out and one in training is not enough. The attack
    // is ordered first, since leaving ends the control of this method.
    if (unitsDone(DarkTemplar) >= 2)
    {
        attackWithDarkTemplar();
        leaveOpening(Main);
    }
}

// One Gateway to a Dark Templar, the natural taken behind it.
void ProtossStrategy::openingPvT1GateDtExpo()
{
    // This opening can have workers assigned to combat, so its exits use the variant that releases
    // them. A plain leaveOpening would leave that duty unsettled.
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningReleasingWorkers(Main);
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        return leaveOpeningReleasingWorkers(Main);
    }
    if (noGasAvailable())
        return leaveOpeningReleasingWorkers(Main);

    const int supply = currentSupply();
    // Takes the supply from the caller, so the Pylon and the scout are judged by the same count as
    // the steps below.
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    if (supply >= 14)
    {
        wantBuildings(Core, 1);
        // The Zealot waits until a Core is planned, which keeps the Core first in line at 14
        // supply.
        if (buildingsPlanned(Core) >= 1)
            trainFirst(Zealot, 1);
    }
    testChokeBlock();
    if (supply >= 16)
        wantBuildings(Pylon, 2);
    if (supply >= 18)
    {
        // An SCV inside our territory may be building a proxy: the Dragoon comes first then.
        if (enemyWorkerInTerritory())
        {
            trainFirst(Dragoon, 1);
            if (unitsDone(Dragoon) >= 1)
                wantBuildings(Citadel, 1);
        }
        else
        {
            // With no enemy worker about, the order is reversed: the Citadel is wanted first and
            // the Dragoon follows once the Citadel is planned.
            wantBuildings(Citadel, 1);
            if (buildingsPlanned(Citadel) >= 1)
                trainFirst(Dragoon, 1);
        }
    }
    if (supply >= 23)
    {
        wantBuildings(Pylon, 3);
        // A finished Dragoon can take over the fighting, so the workers go back to their work.
        if (unitsDone(Dragoon) >= 1)
            releaseCombatWorkers();
    }
    if (supply >= 24)
    {
        // Switched off on each pass from 24 supply and possibly on again further down in the same
        // pass. With no Dark Templar counted it stays off; with one counted and a second Nexus
        // planned the later call wins. Swapping the two would keep workers off until the opening
        // ends.
        setWorkerTraining(false);
        wantBuildings(Archives, 1);
        if (buildingsPlanned(Archives) >= 1)
        {
            trainFirst(DarkTemplar, 1);
            // A false result is taken to mean that the expansion cannot go ahead, and the opening
            // is given up. The expansion is tried only after the Dark Templar has been requested.
            if (!buildings().expandIfFewerBases(2))
                return leaveOpeningReleasingWorkers(Main);
        }
        if (unitsAll(DarkTemplar) >= 1 && buildingsPlanned(Nexus) >= 2)
        {
            setWorkerTraining(true);
            chooseGatewayMix();
            addGatewaysByBudget();
        }
    }
    // This covers the cases the Dragoon test above does not: it applies at any supply and without
    // a finished Dragoon.
    if (enemyWorkerInTerritory() || buildingsPlanned(Nexus) >= 2)
        releaseCombatWorkers();
    if (unitsDone(DarkTemplar) >= 1)
    {
        attackWithDarkTemplar();
        // Kept as a flag because the Dark Templar may be dead by the time the Nexus is planned. If
        // it attacks and falls while one Nexus is counted, the opening still ends as soon as the
        // second is planned.
        attackLaunched = true;
    }
    if (attackLaunched && buildingsPlanned(Nexus) >= 2)
        leaveOpeningReleasingWorkers(Main);
}

// Two Gateways of Dragoons with Range, then the natural.
void ProtossStrategy::openingPvT2GateRangeExpo()
{
    // A true result ends the pass without a leaveOpening call here, unlike the exits below. Being
    // outmatched is not a reason to leave at this point, since it is weighed further down, where a
    // finished Core allows fighting on.
    if (endedByLossesOrPlacement(Core))
        return;
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        buildings().cancelAll(Robo);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
        wantBuildings(Core, 1);
    if (supply >= 15)
        wantBuildings(Pylon, 2);
    if (supply >= 17)
    {
        requestUpgrade(Range);
        // Range is the main use of gas at this stage, so fewer workers are needed on it
        // afterwards. The limit is set again on each pass and holds until the step at 24 supply
        // replaces it.
        if (hasUpgrade(Range, 1))
            WorkerManager::instance().gasWorkerLimit = 2;
    }
    // The steps above are shared by both cases. When outmatched, a finished Core decides: without
    // it no Dragoon can be trained and the opening is left, with it the Gateways fight on and the
    // expansion is put off.
    if (isOutmatched())
    {
        if (buildingsDone(Core) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
    }
    else
    {
        if (supply >= 18 && hasUpgrade(Range, 1))
            wantBuildings(Gateway, 2);
        if (supply >= 20 && buildingsPlanned(Gateway) >= 2)
        {
            if (!buildings().expandIfFewerBases(2))
                return leaveOpening(Main);
            if (buildingsPlanned(Nexus) >= 2)
            {
                // Workers stop at 20 while the Nexus and the two Dragoons are being paid for. The
                // step at 24 supply turns them on again.
                if (currentWorkerCount() >= 20)
                    setWorkerTraining(false);
                trainFirst(Dragoon, 2);
            }
        }
        if (supply >= 24 && unitsAll(Dragoon) >= 2)
        {
            wantBuildings(Pylon, 3);
            // Must come after the limit of 2 set earlier in the pass. With Range, 24 supply and
            // two Dragoons both lines run, and this value is the one that remains.
            WorkerManager::instance().gasWorkerLimit = -1;
            setWorkerTraining(true);
        }
        if (supply >= 25 && buildingsPlanned(Pylon) >= 3)
            trainFirst(Dragoon, 4);
        if (supply >= 31 && unitsAll(Dragoon) >= 4)
        {
            wantBuildings(Robo, 1);
            // Planning the Robo is enough; the opening does not wait for it to be finished.
            if (buildingsPlanned(Robo) >= 1)
                return leaveOpening(Main);
        }
    }
    // Reached from both branches above, so an attack can also start while the Gateways are
    // fighting on outmatched.
    launchWithFirst(Dragoon);
}

// One Gateway of Dragoons, Observers, the natural, then a Shuttle with a Reaver.
void ProtossStrategy::openingPvT1GateReaver()
{
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        buildings().cancelAll(Robo);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    // Gathers the decision during the pass and is acted on once at the bottom. Passes that return
    // early therefore request no Dragoon.
    bool dragoons = false;
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 11)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
        wantBuildings(Core, 1);
    if (supply >= 15)
        wantBuildings(Pylon, 2);
    // Caps the Dragoons while there is one Gateway: with four counted the flag is true, with five
    // it is false.
    if (supply >= 18)
        dragoons = unitsAll(Dragoon) < 5;
    if (supply >= 20)
        requestUpgrade(Range);
    if (supply >= 21)
        wantBuildings(Pylon, 3);
    if (supply >= 26)
        wantBuildings(Robo, 1);
    if (supply >= 29)
        wantBuildings(Pylon, 4);
    if (supply >= 34)
    {
        wantBuildings(Observatory, 1);
        // Counting the Observer in any stage keeps this from asking for a second one while the
        // first is in production.
        if (buildingsDone(Observatory) >= 1 && unitsAll(Observer) < 1)
            produceAtRobotics(Observer);
    }
    if (supply >= 37)
    {
        wantBuildings(Gateway, 2);
        if (!buildings().expandIfFewerBases(2))
            return leaveOpening(Main);
    }
    // A finished second Gateway lifts the cap of five. It has to stand after the supply steps,
    // which would otherwise write false over it.
    if (buildingsDone(Gateway) >= 2)
        dragoons = true;
    // Supply plays no part here: the Reaver step opens only when army, detection, second base and
    // second Gateway are all there. Three Dragoons, even at 45 supply, keep it shut.
    if (unitsAll(Dragoon) >= 4 && unitsAll(Observer) >= 1 && buildingsExisting(Nexus) >= 2 &&
        buildingsExisting(Gateway) >= 2)
    {
        setAutoSupply();
        wantBuildings(Bay, 1);
        // One robotics request at a time, with the Shuttle first. The Reaver also needs a finished
        // Bay, so while the Shuttle is counted and the Bay is under construction nothing is
        // requested here.
        if (unitsAll(Shuttle) < 1)
            produceAtRobotics(Shuttle);
        else if (unitsAll(Reaver) < 1 && buildingsDone(Bay) >= 1)
            produceAtRobotics(Reaver);
        if (unitsDone(Shuttle) >= 1 && unitsDone(Reaver) >= 1)
            return leaveOpening(Main);
    }
    if (dragoons)
        produceAtGateway(Dragoon);
}

// A Gateway at 10, gas at 11, Dragoons from a second Gateway at 15, the natural at 29.
void ProtossStrategy::openingPvT10_15Gate()
{
    WorkerManager::instance().keepScouting = false;
    // Cloaked units end this opening too, because it plans neither Observers nor Cannons against
    // them. The exits clear the tiles that findGatewayCannonTilesOnce picks, so the next plan does
    // not inherit them.
    if (isOutmatched() || cloakedUnitsSeen() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyTerranRush())
    {
        cancelSecondNexus();
        return leaveOpeningClearingTiles(Main);
    }
    // Has to run ahead of the first Gateway request, so that the tiles are known before a Gateway
    // is placed.
    findGatewayCannonTilesOnce(false);
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);

    const int supply = currentSupply();
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 11 && buildingsPlanned(Gateway) >= 1)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
    {
        wantBuildings(Core, 1);
        if (buildingsExisting(Core) >= 1)
            sendScout();
    }
    if (supply >= 15 && buildingsExisting(Core) >= 1)
    {
        wantBuildings(Gateway, 2);
        // Workers stop at 15 to pay for the second Gateway and the Dragoons, and start again at 29
        // supply, when the natural is due.
        if (currentWorkerCount() >= 15)
            setWorkerTraining(false);
        if (buildingsDone(Core) >= 1)
        {
            requestUpgrade(Range);
            // The fixed goals of one and three Dragoons apply only until the attack is launched.
            // Afterwards they would ask for replacements each time losses brought the count below
            // them.
            if (!attackLaunched)
                trainFirst(Dragoon, 1);
        }
    }
    if (supply >= 17)
    {
        wantBuildings(Pylon, 2);
        if (buildingsPlanned(Pylon) >= 2 && !attackLaunched)
            trainFirst(Dragoon, 3);
    }
    // Three finished Dragoons launch the attack whatever the supply, so it does not wait for the
    // third Pylon or the natural.
    if (unitsDone(Dragoon) >= 3)
        launchAttack();
    if (supply >= 21)
    {
        wantBuildings(Pylon, 3);
        // From the third Pylon on, Dragoons are produced without a fixed number, in place of the
        // goals of one and three.
        if (buildingsPlanned(Pylon) >= 3)
            produceAtGateway(Dragoon);
    }
    if (supply >= 29)
    {
        if (!buildings().expandIfFewerBases(2))
            return leaveOpeningClearingTiles(Main);
        // Reached only when the expansion was not refused, so workers are trained again for a
        // second base that is on its way.
        setWorkerTraining(true);
    }
    // Waits for a Nexus that exists, where other openings here leave as soon as one is planned.
    // The tiles are kept until then.
    if (buildingsExisting(Nexus) >= 2)
        leaveOpeningClearingTiles(Main);
}

// Dragoons and a Shuttle of Zealots that strike together.
void ProtossStrategy::openingPvTBulldog()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || cloakedUnitsSeen() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningClearingTiles(Main);
    if (enemyTerranRush())
    {
        buildings().cancelAll(Robo);
        return leaveOpeningClearingTiles(Main);
    }
    if (noGasAvailable())
        return leaveOpeningClearingTiles(Main);
    findGatewayCannonTilesOnce(false);

    const int supply = currentSupply();
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    if (supply >= 11 && buildingsPlanned(Gateway) >= 1)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
    {
        wantBuildings(Core, 1);
        if (buildingsExisting(Core) >= 1)
            sendScout();
    }
    if (supply >= 15)
        wantBuildings(Pylon, 2);
    // The Dragoon goals rise as totals: 1 at 17 supply, 2 at 20, 4 at 24 and 6 at 29. With three
    // Dragoons at 25 supply only the goal of 4 is still open, and it asks for one more.
    if (supply >= 17)
        trainFirst(Dragoon, 1);
    if (supply >= 20)
    {
        requestUpgrade(Range);
        wantBuildings(Gateway, 2);
        trainFirst(Dragoon, 2);
    }
    if (supply >= 22)
        wantBuildings(Pylon, 3);
    if (supply >= 24)
        trainFirst(Dragoon, 4);
    if (supply >= 29)
    {
        wantBuildings(Robo, 1);
        trainFirst(Dragoon, 6);
    }
    if (supply >= 33)
    {
        wantBuildings(Pylon, 4);
        trainFirst(Zealot, 2);
    }
    if (supply >= 37)
        wantBuildings(Pylon, 5);
    if (supply >= 38)
    {
        // Emptied on each pass from 38 supply, then filled again only while no Shuttle is counted.
        // Without this, the wish from an earlier pass would stay in the mix and could bring
        // further Shuttles.
        TrainingManager::instance().roboticsMix.weights.clear();
        if (unitsAll(Shuttle) == 0)
        {
            produceAtRobotics(Shuttle);
            setWorkerTraining(false);
        }
    }
    if (supply >= 40)
        trainFirst(Zealot, 4);
    if (supply >= 44)
        wantBuildings(Observatory, 1);
    // The whole strike force must be finished before loading starts: four Zealots to ride, six
    // Dragoons for the ground and the Shuttle. Loading earlier could send the Zealots without
    // their support.
    if (unitsDone(Zealot) >= 4 && unitsDone(Dragoon) >= 6 && unitsDone(Shuttle) >= 1)
        loadFirstIdleTransport();
    // The attack starts when four Zealots are aboard. The hand-over also needs an existing
    // Observatory, which is wanted from 44 supply, so until then the opening goes on while
    // attacking.
    if (unitsLoaded(Zealot) >= 4)
    {
        attacking = true;
        if (buildingsExisting(Observatory) >= 1)
            return leaveOpeningClearingTiles(Main);
    }
    // Keeps Zealots and Shuttle together until the strike; it is skipped on the pass that hands
    // over.
    gatherOutOfSight(Zealot, Shuttle);
}

// The natural at 12 supply; against a Barracks rush, Zealots first.
void ProtossStrategy::openingPvT12Nexus()
{
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    // Kept apart from the exits above because it also withdraws the second Nexus, which those
    // leave in place.
    if (isOutmatched())
    {
        cancelSecondNexus();
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    if (supply >= 8)
    {
        wantBuildings(Pylon, 1);
        if (buildingsExisting(Pylon) >= 1)
        {
            WorkerManager::instance().scoutMapCentreFirst = true;
            sendScout();
        }
    }
    // This plan rests on an early expansion, so with no place to expand to it has nothing to offer
    // and ends before the Nexus step.
    if (supply >= 10 && BaseState::instance().nextExpansions.empty())
        return leaveOpening(Main);

    // Proxy Barracks seen before the Nexus started: two Gateways of Zealots instead.
    if (enemyOpeningIs({EnemyOpening::T_proxyrax}) && buildingsExisting(Nexus) == 1)
    {
        // Repeated on each pass of this branch, so a Nexus still planned cannot take minerals from
        // the Gateways.
        cancelSecondNexus();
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
        if (buildingsExisting(Gateway) >= 2 && buildingsExisting(Pylon) >= 3)
        {
            // Set before the hand-over so that it already applies when the next strategy takes
            // control.
            minAttackSupply = 16;
            leaveOpeningClearingTiles(Main);
        }
        // Keeps the pass away from the expansion step below, which would order again the Nexus
        // just cancelled.
        return;
    }
    // The supply test comes first on purpose: below 12 the expansion is not even attempted, and so
    // cannot fail and end the opening.
    if (supply >= 12 && !buildings().expandIfFewerBases(2))
        return leaveOpening(Main);
    // A proxy Barracks gets here when it is recognised too late, with a second Nexus already in
    // existence. The Nexus is then kept and defended with Zealots.
    if (enemyOpeningIs({EnemyOpening::T_proxyrax, EnemyOpening::T_bbs, EnemyOpening::T_2rax,
                        EnemyOpening::T_workerrush}))
    {
        if (supply >= 14)
            wantBuildings(Gateway, 1);
        if (supply >= 15)
        {
            if (buildingsPlanned(Gateway) >= 1)
            {
                wantBuildings(Assimilator, 1);
                if (buildingsPlanned(Assimilator) >= 1)
                    trainInProduction(Zealot, 1);
            }
            // The Core waits for the first Zealot; counting the one in training keeps it from
            // being cancelled while that Zealot is on its way.
            if (unitsMade(Zealot) == 0)
            {
                // The return also shuts off the steps for 17 supply. With 18 supply and no Zealot,
                // neither the Core nor the second Gateway is requested.
                buildings().cancelAll(Core);
                return;
            }
        }
        if (supply >= 17)
        {
            wantBuildings(Core, 1);
            if (buildingsPlanned(Core) >= 1)
                wantBuildings(Gateway, 2);
            if (buildingsPlanned(Gateway) >= 2)
                leaveOpening(Main);
        }
        // The standard order below wants gas and the Core sooner, so a rushed game must not fall
        // through to it.
        return;
    }
    if (supply >= 13)
    {
        wantBuildings(Gateway, 1);
        if (buildingsPlanned(Gateway) >= 1)
            wantBuildings(Assimilator, 1);
    }
    if (supply >= 15)
        wantBuildings(Core, 1);
    if (supply >= 16)
    {
        if (buildingsPlanned(Core) >= 1)
            wantBuildings(Gateway, 2);
        if (buildingsDone(Core) >= 1)
            trainFirst(Dragoon, 1);
        // One Dragoon in the count is enough to finish the opening, even if it is still in
        // training.
        if (unitsAll(Dragoon) >= 1)
            leaveOpening(Main);
    }
}

// One Gateway of Dragoons with Range, the natural at 28.
void ProtossStrategy::openingPvT28Nexus()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (noGasAvailable())
        return leaveOpening(Main);

    const int supply = currentSupply();
    if (supply >= 8)
        wantBuildings(Pylon, 1);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 11)
        wantBuildings(Assimilator, 1);
    if (supply >= 13)
    {
        wantBuildings(Core, 1);
        if (buildingsPlanned(Core) >= 1)
            sendScout();
    }
    // As in openingPvT2GateRangeExpo, a finished Core decides between fighting on and leaving. The
    // Pylons, Dragoons and Nexus below are held back while outmatched.
    if (isOutmatched())
    {
        if (buildingsDone(Core) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
    }
    else
    {
        if (supply >= 15)
            wantBuildings(Pylon, 2);
        if (supply >= 16 && buildingsPlanned(Pylon) >= 2)
            trainFirst(Dragoon, 1);
        // From here a step needs its supply and also the result of the step before. At 25 supply
        // with two Dragoons and two Pylons, only the third Pylon is newly requested; the third
        // Dragoon waits until that Pylon is planned.
        if (supply >= 19 && unitsAll(Dragoon) >= 1)
            requestUpgrade(Range);
        if (supply >= 21 && hasUpgrade(Range, 1))
            trainFirst(Dragoon, 2);
        if (supply >= 24 && unitsAll(Dragoon) >= 2)
            wantBuildings(Pylon, 3);
        if (supply >= 25 && buildingsPlanned(Pylon) >= 3)
            trainFirst(Dragoon, 3);
        if (supply >= 28)
        {
            if (unitsAll(Dragoon) >= 3 && !buildings().expandIfFewerBases(2))
                return leaveOpening(Main);
            // Tested separately from the Dragoons: a second Nexus planned on an earlier pass ends
            // the opening even if losses have brought the Dragoons below three.
            if (buildingsPlanned(Nexus) >= 2)
                return leaveOpening(Main);
        }
    }
    launchWithFirst(Dragoon);
}

// Zealots, then Dragoons with Range, the natural at 32; losses do not hold the steps back.
void ProtossStrategy::openingPvT32Nexus()
{
    if (endedByLossesOrPlacement(Core))
        return;
    if (noGasAvailable())
        return leaveOpening(Main);

    // All thresholds of this method use this count, and so does the Pylon and scout step. Mixing
    // in currentSupply would let a lost unit close a step that was already open.
    const int supply = supplyWithLosses();
    firstPylonThenScout(supply);
    if (supply >= 10)
        wantBuildings(Gateway, 1);
    if (supply >= 12)
        wantBuildings(Pylon, 2);
    if (supply >= 13)
        trainInProduction(Zealot, 1);
    if (supply >= 16)
        wantBuildings(Assimilator, 1);
    if (supply >= 17)
        trainInProduction(Zealot, 2);
    if (supply >= 20)
        wantBuildings(Core, 1);
    if (isOutmatched())
    {
        if (buildingsDone(Core) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
    }
    else
    {
        if (supply >= 22)
            wantBuildings(Pylon, 3);
        if (supply >= 23 && buildingsPlanned(Pylon) >= 3)
            trainInProduction(Dragoon, 1);
        if (supply >= 26 && unitsAll(Dragoon) >= 1)
            requestUpgrade(Range);
        if (supply >= 28 && hasUpgrade(Range, 1))
            trainInProduction(Dragoon, 2);
        // The fourth Pylon goes ahead of the third Dragoon, so the Dragoon does not run into the
        // supply limit.
        if (supply >= 30 && unitsAll(Dragoon) >= 2)
        {
            wantBuildings(Pylon, 4);
            if (buildingsPlanned(Pylon) >= 4)
                trainInProduction(Dragoon, 3);
        }
        if (supply >= 32)
        {
            if (unitsMade(Dragoon) >= 3 && !buildings().expandIfFewerBases(2))
                return leaveOpening(Main);
            if (buildingsPlanned(Nexus) >= 2)
                return leaveOpening(Main);
        }
    }
    // The first Zealot triggers the attack here, since this build has Zealots well before its
    // Dragoons.
    launchWithFirst(Zealot);
}

// Two Dark Templar dropped by a Shuttle into the enemy main.
void ProtossStrategy::openingPvTDtDrop()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpeningReleasingWorkers(Main);
    // Three buildings are dropped because the drop needs both the Dark Templar tech and the
    // Shuttle.
    if (enemyTerranRush())
    {
        buildings().cancelAll(Citadel);
        buildings().cancelAll(Archives);
        buildings().cancelAll(Robo);
        return leaveOpeningReleasingWorkers(Main);
    }
    if (noGasAvailable())
        return leaveOpeningReleasingWorkers(Main);

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
        wantBuildings(Gateway, 1);
    // Works as in openingPvT2GateDt: the flag outlives the Zealot, so its death neither orders
    // another nor blocks the Core.
    if (unitsAll(Zealot) > 0)
        zealotStarted = true;
    if (supply >= 12)
    {
        wantBuildings(Assimilator, 1);
        if (buildingsExisting(Assimilator) > 0 && !zealotStarted)
            setWorkerTraining(false);
    }
    if (buildingsDone(Gateway) >= 1 && unitsAll(Zealot) == 0 && !zealotStarted)
        trainFirst(Zealot, 1);
    testChokeBlock();
    if (supply >= 14 && zealotStarted)
        wantBuildings(Core, 1);
    if (supply >= 15 && buildingsExisting(Core) >= 1)
        wantBuildings(Pylon, 2);
    // Once gas and Core are finished, the steps follow the buildings. Supply matters again only
    // for the Citadel when an enemy worker is near.
    if (buildingsDone(Assimilator) >= 1 && buildingsDone(Core) >= 1)
    {
        auto& training = TrainingManager::instance();
        setAutoSupply();
        if (enemyWorkerInTerritory())
        {
            trainFirst(Dragoon, 1);
            // With an enemy worker around, the Citadel waits for both 30 supply and a finished
            // Dragoon, so that there is some defence before minerals go into tech.
            if (supply >= 30 && unitsDone(Dragoon) >= 1)
                wantBuildings(Citadel, 1);
        }
        else
            wantBuildings(Citadel, 1);
        // The Robo follows a planned Citadel, the Archives need the Citadel finished and the Robo
        // planned, and the second Gateway comes last. This way Shuttle and Dark Templar are
        // prepared side by side.
        if (buildingsPlanned(Citadel) >= 1)
            wantBuildings(Robo, 1);
        if (buildingsDone(Citadel) >= 1 && buildingsPlanned(Robo) >= 1)
            wantBuildings(Archives, 1);
        if (buildingsPlanned(Archives) >= 1)
            wantBuildings(Gateway, 2);
        if (buildingsDone(Robo) >= 1 && unitsAll(Shuttle) < 1)
        {
            produceAtRobotics(Shuttle);
            training.armyFirst = true;
        }
        if (buildingsDone(Archives) >= 1 && unitsAll(DarkTemplar) < 2)
        {
            trainFirst(DarkTemplar, 2);
            training.armyFirst = true;
        }
        // Must run before the block below, which returns. The Shuttle is needed only for the drop:
        // two finished Dark Templar without one skip this call but still attack and end the
        // opening.
        if (unitsDone(DarkTemplar) >= 2 && unitsDone(Shuttle) >= 1)
            MicroManager::instance().startDrop(DarkTemplar);
        if (unitsDone(DarkTemplar) >= 2)
        {
            attackWithDarkTemplar();
            return leaveOpeningReleasingWorkers(Main);
        }
        // Other units only while the Dark Templar are not due soon.
        constexpr int kArchivesFramesLeft = 750;
        // Zero weights mean that neither a Dark Templar nor a Shuttle is being asked for. With 800
        // frames left on the Archives other units are allowed, with 749 the minerals and gas are
        // saved. The limit is about half a minute at the Fastest speed.
        if (training.gatewayMix.getWeight(DarkTemplar) == 0 && training.roboticsMix.getWeight(Shuttle) == 0 &&
            templarArchivesRemainingTime() >= kArchivesFramesLeft)
        {
            chooseGatewayMix();
            addGatewaysByBudget();
        }
    }
    // Two Zealots or Dragoons in any mix are enough to relieve the workers, for example one of
    // each.
    if (enemyWorkerInTerritory() || unitsAll(Zealot) + unitsAll(Dragoon) >= 2)
        releaseCombatWorkers();
    gatherOutOfSight(DarkTemplar, Shuttle);
}
