/*
 * Runs the opening build orders against Terran as rule lists that start afresh on each pass. A
 * pass tests the reasons to give up first, then walks supply thresholds and unit counts, asking
 * for whatever the present state allows, and hands over through leaveOpening(Main) once its goal
 * is met. No step index is kept: progress is read back from the counts, so a step whose condition
 * fails again is simply not asked for on that pass. What must outlive a pass sits in members such
 * as zealotStarted and attackLaunched, or in manager settings such as the gas worker limit. Since
 * later lines can override earlier ones within a pass, the order of the steps matters.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "combat/MicroManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace BWAPI::UpgradeTypes;
using namespace steps;

// Walks the transports in list order and changes the drop task of the first one in state 0, then
// stops, so one call commits at most one transport. A further call passes over it, because its
// state is no longer 0, and takes the next. With no idle transport nothing changes.
void ProtossStrategy::loadFirstIdleTransport()
{
    auto& micro = MicroManager::instance();
    // These two numbers are compared with and written into the task state held by MicroManager, so
    // they must stay in step with the states used there.
    constexpr int kIdle = 0;
    constexpr int kLoadForOneStrike = 3;
    for (const auto transport : micro.transports)
    {
        // Must stay a reference: with a copy the new state would be lost and the same transport
        // would look idle again on the next call.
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
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        // The technology buildings are cancelled before the opening is left, as nothing after
        // leaveOpening runs here.
        cancelAll({Protoss_Citadel_of_Adun, Protoss_Templar_Archives});
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
    {
        want(Protoss_Gateway, 1);
        if (existing(Protoss_Gateway) >= 1)
            scoutOnce();
    }
    // A latch that outlives the Zealot. If it dies at 14 supply, the count is 0 again but
    // zealotStarted stays true, so no second Zealot is asked for and the Cybernetics Core is not
    // held up. It is set before the tests below so that they see it on the same pass.
    if (all(Protoss_Zealot) > 0)
        zealotStarted = true;
    if (supply() >= 12)
    {
        want(Protoss_Assimilator, 1);
        // Worker training is stopped here to let the minerals go to the first Zealot; once that
        // Zealot has been counted, this line no longer applies.
        if (existing(Protoss_Assimilator) > 0 && !zealotStarted)
            setWorkerTraining(false);
    }
    if (done(Protoss_Gateway) >= 1 && all(Protoss_Zealot) == 0 && !zealotStarted)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 14 && zealotStarted)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 15 && planned(Protoss_Cybernetics_Core) > 0)
        want(Protoss_Pylon, 2);
    // From here supply no longer matters: each step waits for the one before it to show in the
    // counts. One Dragoon opens the Citadel, the Citadel opens the second Gateway and second
    // Dragoon, these open the Archives, and the Archives open the third Pylon. Moving a step means
    // changing the condition of its successor too.
    if (planned(Protoss_Pylon) >= 2)
    {
        trainFirst(Protoss_Dragoon, 1);
        if (all(Protoss_Dragoon) >= 1)
            want(Protoss_Citadel_of_Adun, 1);
        if (planned(Protoss_Citadel_of_Adun) >= 1)
        {
            want(Protoss_Gateway, 2);
            trainFirst(Protoss_Dragoon, 2);
        }
        if (planned(Protoss_Gateway) >= 2 && all(Protoss_Dragoon) >= 2)
            want(Protoss_Templar_Archives, 1);
        if (planned(Protoss_Templar_Archives) >= 1)
            want(Protoss_Pylon, 3);
        // A Gateway trains one unit at a time, so waiting for both lets the two Dark Templar be
        // trained side by side.
        if (done(Protoss_Templar_Archives) >= 1 && done(Protoss_Gateway) >= 2)
            trainFirst(Protoss_Dark_Templar, 2);
    }
    if (finished(Protoss_Dark_Templar) >= 2)
    {
        attackWithDarkTemplar();
        leaveOpening(Main);
    }
}

// One Gateway to a Dark Templar, the natural taken behind it.
void ProtossStrategy::openingPvT1GateDtExpo()
{
    // Each way out of this opening passes kReleaseWorkers, since it can end before one of the
    // releaseCombatWorkers calls below has been reached.
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kReleaseWorkers);
    if (enemyTerranRush())
    {
        // The Nexus goes through BuildingManager and the technology buildings through cancelAll;
        // both must happen before the opening is left.
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        cancelAll({Protoss_Citadel_of_Adun, Protoss_Templar_Archives});
        return leaveOpening(Main, kReleaseWorkers);
    }
    if (noGasAvailable())
        return leaveOpening(Main, kReleaseWorkers);

    gatewayThenGasSteps(12);
    if (supply() >= 14)
    {
        want(Protoss_Cybernetics_Core, 1);
        if (planned(Protoss_Cybernetics_Core) >= 1)
            trainFirst(Protoss_Zealot, 1);
    }
    testChokeBlock();
    if (supply() >= 16)
        want(Protoss_Pylon, 2);
    if (supply() >= 18)
    {
        // An SCV inside our territory may be building a proxy: the Dragoon comes first then.
        if (enemyWorkerInTerritory())
        {
            trainFirst(Protoss_Dragoon, 1);
            if (finished(Protoss_Dragoon) >= 1)
                want(Protoss_Citadel_of_Adun, 1);
        }
        else
        {
            want(Protoss_Citadel_of_Adun, 1);
            if (planned(Protoss_Citadel_of_Adun) >= 1)
                trainFirst(Protoss_Dragoon, 1);
        }
    }
    if (supply() >= 23)
    {
        want(Protoss_Pylon, 3);
        if (finished(Protoss_Dragoon) >= 1)
            WorkerManager::instance().releaseCombatWorkers();
    }
    if (supply() >= 24)
    {
        // Workers stop at 24 supply so that the Archives, the Dark Templar and the Nexus are paid
        // for first. The block at the end of this step turns them on again once a Dark Templar and
        // a second Nexus are both counted.
        setWorkerTraining(false);
        want(Protoss_Templar_Archives, 1);
        if (planned(Protoss_Templar_Archives) >= 1)
        {
            trainFirst(Protoss_Dark_Templar, 1);
            // The Dark Templar is asked for before the expansion, and a false result here ends the
            // opening instead of trying again on the next pass.
            if (!BuildingManager::instance().expandIfFewerBases(2))
                return leaveOpening(Main, kReleaseWorkers);
        }
        // The main counts as the first Nexus, so 2 means the natural is at least planned. General
        // Gateway production is held until then.
        if (all(Protoss_Dark_Templar) >= 1 && planned(Protoss_Nexus) >= 2)
        {
            setWorkerTraining(true);
            chooseGatewayMix();
            addProducersByBudget(Protoss_Gateway);
        }
    }
    if (enemyWorkerInTerritory() || planned(Protoss_Nexus) >= 2)
        WorkerManager::instance().releaseCombatWorkers();
    if (finished(Protoss_Dark_Templar) >= 1)
    {
        attackWithDarkTemplar();
        // Remembers the attack after the Dark Templar is gone. If it dies while the Nexus is still
        // unplanned, the finished count drops to 0, yet the opening can still end as soon as the
        // second Nexus is planned.
        attackLaunched = true;
    }
    if (attackLaunched && planned(Protoss_Nexus) >= 2)
        leaveOpening(Main, kReleaseWorkers);
}

// Two Gateways of Dragoons with Range, then the natural.
void ProtossStrategy::openingPvT2GateRangeExpo()
{
    // Being outmatched is not a direct exit here; fightOnIfOutmatched deals with it further down.
    if (lostOrStalled(Protoss_Cybernetics_Core))
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        cancelAll({Protoss_Robotics_Facility});
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    gatewayThenGasSteps(12);
    if (supply() >= 13)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 15)
        want(Protoss_Pylon, 2);
    if (supply() >= 17)
    {
        upgrade(Singularity_Charge);
        // Runs again on every pass that gets here with the upgrade, setting the limit back to 2.
        // The step at 24 supply has to come later in the method, so that its -1 is the value left
        // standing.
        if (hasUpgrade(Singularity_Charge, 1))
            WorkerManager::instance().gasWorkerLimit = 2;
    }
    // While this returns true the steps inside are skipped, so the gas limit stays at 2 even above
    // 24 supply. The launch call at the end still runs.
    if (!fightOnIfOutmatched(Protoss_Cybernetics_Core))
    {
        if (supply() >= 18 && hasUpgrade(Singularity_Charge, 1))
            want(Protoss_Gateway, 2);
        if (supply() >= 20 && planned(Protoss_Gateway) >= 2)
        {
            if (!BuildingManager::instance().expandIfFewerBases(2))
                return leaveOpening(Main);
            if (planned(Protoss_Nexus) >= 2)
            {
                // Caps the workers at 20 while the first two Dragoons are due. At 24 supply with
                // both counted, the next step turns training on again in the same pass, so it must
                // stay below this line.
                if (currentWorkerCount() >= 20)
                    setWorkerTraining(false);
                trainFirst(Protoss_Dragoon, 2);
            }
        }
        if (supply() >= 24 && all(Protoss_Dragoon) >= 2)
        {
            want(Protoss_Pylon, 3);
            WorkerManager::instance().gasWorkerLimit = -1;
            setWorkerTraining(true);
        }
        if (supply() >= 25 && planned(Protoss_Pylon) >= 3)
            trainFirst(Protoss_Dragoon, 4);
        // The opening ends when the Robotics Facility is planned, without waiting for it to be
        // finished.
        if (supply() >= 31 && all(Protoss_Dragoon) >= 4)
        {
            want(Protoss_Robotics_Facility, 1);
            if (planned(Protoss_Robotics_Facility) >= 1)
                return leaveOpening(Main);
        }
    }
    launchWithFirst(Protoss_Dragoon);
}

// One Gateway of Dragoons, Observers, the natural, then a Shuttle with a Reaver.
void ProtossStrategy::openingPvT1GateReaver()
{
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    if (enemyTerranRush())
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        cancelAll({Protoss_Robotics_Facility});
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    // Gathers the Dragoon decision over the whole pass and is acted on at the very end, after the
    // Observer, Shuttle and Reaver have been asked for. It starts as false each time, so below 18
    // supply with one Gateway no Dragoon is asked for.
    bool dragoons = false;
    gatewayThenGasSteps(11);
    if (supply() >= 13)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 15)
        want(Protoss_Pylon, 2);
    // With one Gateway the army stops at five: a count of 4 still asks for another, a count of 5
    // does not. A second finished Gateway overrides this below and lifts the cap.
    if (supply() >= 18)
        dragoons = all(Protoss_Dragoon) < 5;
    if (supply() >= 20)
        upgrade(Singularity_Charge);
    if (supply() >= 21)
        want(Protoss_Pylon, 3);
    if (supply() >= 26)
        want(Protoss_Robotics_Facility, 1);
    if (supply() >= 29)
        want(Protoss_Pylon, 4);
    if (supply() >= 34)
    {
        want(Protoss_Observatory, 1);
        if (done(Protoss_Observatory) >= 1 && all(Protoss_Observer) < 1)
            train(Protoss_Observer);
    }
    if (supply() >= 37)
    {
        want(Protoss_Gateway, 2);
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(Main);
    }
    if (done(Protoss_Gateway) >= 2)
        dragoons = true;
    // The drop waits for an escort, detection, the natural and a second Gateway together. Losing a
    // Dragoon so that the count falls to 3 closes this block again until it is replaced.
    if (all(Protoss_Dragoon) >= 4 && all(Protoss_Observer) >= 1 && existing(Protoss_Nexus) >= 2 &&
        existing(Protoss_Gateway) >= 2)
    {
        setAutoSupply();
        want(Protoss_Robotics_Support_Bay, 1);
        // The Shuttle comes before the Reaver, and one of the two is asked for per pass. If the
        // Shuttle is lost before the Reaver is counted, the order goes back to the Shuttle.
        if (all(Protoss_Shuttle) < 1)
            train(Protoss_Shuttle);
        else if (all(Protoss_Reaver) < 1 && done(Protoss_Robotics_Support_Bay) >= 1)
            train(Protoss_Reaver);
        if (finished(Protoss_Shuttle) >= 1 && finished(Protoss_Reaver) >= 1)
            return leaveOpening(Main);
    }
    if (dragoons)
        train(Protoss_Dragoon);
}

// A Gateway at 10, gas at 11, Dragoons from a second Gateway at 15, the natural at 29.
void ProtossStrategy::openingPvT10_15Gate()
{
    WorkerManager::instance().keepScouting = false;
    // All exits of this opening pass kClearTiles, the counterpart of findGatewayCannonTilesOnce,
    // so that the chosen tiles do not outlast it.
    if (isOutmatched() || cloakedUnitsSeen() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kClearTiles);
    if (enemyTerranRush())
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        return leaveOpening(Main, kClearTiles);
    }
    // Has to run before the first building is asked for, otherwise the first Gateway could be
    // placed without regard to these tiles.
    findGatewayCannonTilesOnce(false);
    if (noGasAvailable())
        return leaveOpening(Main, kClearTiles);

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
        want(Protoss_Gateway, 1);
    if (supply() >= 11 && planned(Protoss_Gateway) >= 1)
        want(Protoss_Assimilator, 1);
    if (supply() >= 13)
    {
        want(Protoss_Cybernetics_Core, 1);
        if (existing(Protoss_Cybernetics_Core) >= 1)
            scoutOnce();
    }
    if (supply() >= 15 && existing(Protoss_Cybernetics_Core) >= 1)
    {
        want(Protoss_Gateway, 2);
        // Stops workers at 15 to pay for the second Gateway, Range and Dragoons. They resume at 29
        // supply, when the expansion has been asked for.
        if (currentWorkerCount() >= 15)
            setWorkerTraining(false);
        if (done(Protoss_Cybernetics_Core) >= 1)
        {
            upgrade(Singularity_Charge);
            // The small Dragoon targets of 1 and 3 apply before the attack. Once attackLaunched is
            // set, losses no longer bring them back, and reinforcements come from the open-ended
            // request at 21 supply.
            if (!attackLaunched)
                trainFirst(Protoss_Dragoon, 1);
        }
    }
    if (supply() >= 17)
    {
        want(Protoss_Pylon, 2);
        if (planned(Protoss_Pylon) >= 2 && !attackLaunched)
            trainFirst(Protoss_Dragoon, 3);
    }
    // This threshold matches the target of 3 above; a lower target there would leave the launch
    // waiting for the Dragoons of the 21 supply step.
    if (finished(Protoss_Dragoon) >= 3)
        launchAttack();
    if (supply() >= 21)
    {
        want(Protoss_Pylon, 3);
        if (planned(Protoss_Pylon) >= 3)
            train(Protoss_Dragoon);
    }
    if (supply() >= 29)
    {
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(Main, kClearTiles);
        setWorkerTraining(true);
    }
    // Waits for the second Nexus to exist, where other openings here are content with a planned
    // one.
    if (existing(Protoss_Nexus) >= 2)
        leaveOpening(Main, kClearTiles);
}

// Dragoons and a Shuttle of Zealots that strike together.
void ProtossStrategy::openingPvTBulldog()
{
    WorkerManager::instance().keepScouting = false;
    // Every return from this opening passes kClearTiles as well, including those taken before the
    // tiles have been looked for.
    if (isOutmatched() || cloakedUnitsSeen() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kClearTiles);
    if (enemyTerranRush())
    {
        cancelAll({Protoss_Robotics_Facility});
        return leaveOpening(Main, kClearTiles);
    }
    if (noGasAvailable())
        return leaveOpening(Main, kClearTiles);
    findGatewayCannonTilesOnce(false);

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
        want(Protoss_Gateway, 1);
    if (supply() >= 11 && planned(Protoss_Gateway) >= 1)
        want(Protoss_Assimilator, 1);
    if (supply() >= 13)
    {
        want(Protoss_Cybernetics_Core, 1);
        if (existing(Protoss_Cybernetics_Core) >= 1)
            scoutOnce();
    }
    if (supply() >= 15)
        want(Protoss_Pylon, 2);
    if (supply() >= 17)
        trainFirst(Protoss_Dragoon, 1);
    if (supply() >= 20)
    {
        upgrade(Singularity_Charge);
        want(Protoss_Gateway, 2);
        trainFirst(Protoss_Dragoon, 2);
    }
    if (supply() >= 22)
        want(Protoss_Pylon, 3);
    if (supply() >= 24)
        trainFirst(Protoss_Dragoon, 4);
    if (supply() >= 29)
    {
        want(Protoss_Robotics_Facility, 1);
        trainFirst(Protoss_Dragoon, 6);
    }
    if (supply() >= 33)
    {
        want(Protoss_Pylon, 4);
        trainFirst(Protoss_Zealot, 2);
    }
    if (supply() >= 37)
        want(Protoss_Pylon, 5);
    if (supply() >= 38)
    {
        // The mix is emptied on each pass from 38 supply, before the Shuttle is asked for.
        // Clearing it after that call could wipe out the request.
        TrainingManager::instance().roboticsMix.weights.clear();
        if (all(Protoss_Shuttle) == 0)
        {
            train(Protoss_Shuttle);
            setWorkerTraining(false);
        }
    }
    if (supply() >= 40)
        trainFirst(Protoss_Zealot, 4);
    if (supply() >= 44)
        want(Protoss_Observatory, 1);
    // The numbers repeat the training targets above. A Shuttle has 8 places and a Zealot takes 2,
    // so 4 Zealots fill exactly one; changing the Zealot count changes how many Shuttles the
    // strike needs.
    if (finished(Protoss_Zealot) >= 4 && finished(Protoss_Dragoon) >= 6 && finished(Protoss_Shuttle) >= 1)
        loadFirstIdleTransport();
    // The attack starts once four Zealots are aboard, but the opening stays in charge until the
    // Observatory exists. If loading is done at 42 supply, the strike goes ahead and the remaining
    // steps keep running until then.
    if (loaded(Protoss_Zealot) >= 4)
    {
        attacking = true;
        if (existing(Protoss_Observatory) >= 1)
            return leaveOpening(Main, kClearTiles);
    }
    gatherOutOfSight(Protoss_Zealot, Protoss_Shuttle);
}

// The natural at 12 supply; against a Barracks rush, Zealots first.
void ProtossStrategy::openingPvT12Nexus()
{
    if (workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main);
    // Kept apart from the exits above because the Nexus has to be dealt with before leaving.
    if (isOutmatched())
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        return leaveOpening(Main);
    }
    if (noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
    {
        want(Protoss_Pylon, 1);
        if (existing(Protoss_Pylon) >= 1)
        {
            // Set before scoutOnce, so that the preference is in place when the scout is sent; a
            // later change might not affect a scout already on its way.
            WorkerManager::instance().scoutMapCentreFirst = true;
            scoutOnce();
        }
    }
    // Without a base to expand to, the plan has no purpose, so it ends before minerals are saved
    // for the Nexus at 12.
    if (supply() >= 10 && BaseState::instance().nextExpansions.empty())
        return leaveOpening(Main);

    // Proxy Barracks seen before the Nexus started: two Gateways of Zealots instead.
    if (enemyOpeningIs({EnemyOpening::T_proxyrax}) && existing(Protoss_Nexus) == 1)
    {
        BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
        tenTwelveGateSteps(false);
        tenTwelveGateZealots();
        leaveTenTwelveGateWhenBuilt();
        return;
    }
    // Stands before the rush branch, so the natural is still taken against the openings listed
    // there, with Gateway and Zealot following it.
    if (supply() >= 12 && !BuildingManager::instance().expandIfFewerBases(2))
        return leaveOpening(Main);
    if (enemyOpeningIs({EnemyOpening::T_proxyrax, EnemyOpening::T_bbs, EnemyOpening::T_2rax,
                        EnemyOpening::T_workerrush}))
    {
        if (supply() >= 14)
            want(Protoss_Gateway, 1);
        if (supply() >= 15)
        {
            if (planned(Protoss_Gateway) >= 1)
            {
                want(Protoss_Assimilator, 1);
                if (planned(Protoss_Assimilator) >= 1)
                    trainInProduction(Protoss_Zealot, 1);
            }
            // The Core waits for the first Zealot; counting the one in training keeps it from
            // being cancelled while that Zealot is on its way.
            if (made(Protoss_Zealot) == 0)
            {
                cancelAll({Protoss_Cybernetics_Core});
                return;
            }
        }
        if (supply() >= 17)
        {
            want(Protoss_Cybernetics_Core, 1);
            if (planned(Protoss_Cybernetics_Core) >= 1)
                want(Protoss_Gateway, 2);
            if (planned(Protoss_Gateway) >= 2)
                leaveOpening(Main);
        }
        // Keeps the peaceful steps below from running too; at 15 supply they would ask for the
        // Core without waiting for the Zealot.
        return;
    }
    if (supply() >= 13)
    {
        want(Protoss_Gateway, 1);
        if (planned(Protoss_Gateway) >= 1)
            want(Protoss_Assimilator, 1);
    }
    if (supply() >= 15)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 16)
    {
        if (planned(Protoss_Cybernetics_Core) >= 1)
            want(Protoss_Gateway, 2);
        if (done(Protoss_Cybernetics_Core) >= 1)
            trainFirst(Protoss_Dragoon, 1);
        if (all(Protoss_Dragoon) >= 1)
            leaveOpening(Main);
    }
}

// One Gateway of Dragoons with Range, the natural at 28.
void ProtossStrategy::openingPvT28Nexus()
{
    if (lostOrStalled(Protoss_Cybernetics_Core) || noGasAvailable())
        return leaveOpening(Main);

    if (supply() >= 8)
        want(Protoss_Pylon, 1);
    if (supply() >= 10)
        want(Protoss_Gateway, 1);
    if (supply() >= 11)
        want(Protoss_Assimilator, 1);
    if (supply() >= 13)
    {
        want(Protoss_Cybernetics_Core, 1);
        if (planned(Protoss_Cybernetics_Core) >= 1)
            scoutOnce();
    }
    // Steps stop while the army fights on against the odds and pick up from the current counts
    // afterwards. Inside, Pylons, Dragoons and Range take turns, each waiting for the previous one
    // to be counted.
    if (!fightOnIfOutmatched(Protoss_Cybernetics_Core))
    {
        if (supply() >= 15)
            want(Protoss_Pylon, 2);
        if (supply() >= 16 && planned(Protoss_Pylon) >= 2)
            trainFirst(Protoss_Dragoon, 1);
        if (supply() >= 19 && all(Protoss_Dragoon) >= 1)
            upgrade(Singularity_Charge);
        if (supply() >= 21 && hasUpgrade(Singularity_Charge, 1))
            trainFirst(Protoss_Dragoon, 2);
        if (supply() >= 24 && all(Protoss_Dragoon) >= 2)
            want(Protoss_Pylon, 3);
        if (supply() >= 25 && planned(Protoss_Pylon) >= 3)
            trainFirst(Protoss_Dragoon, 3);
        // The supply test comes first, so nexusFirstDone is not even called below 28.
        if (supply() >= 28 && nexusFirstDone(all(Protoss_Dragoon)))
            return leaveOpening(Main);
    }
    // Outside the block above, so it is also reached on passes where the steps were skipped.
    launchWithFirst(Protoss_Dragoon);
}

// Zealots, then Dragoons with Range, the natural at 32; losses do not hold the steps back.
void ProtossStrategy::openingPvT32Nexus()
{
    if (lostOrStalled(Protoss_Cybernetics_Core) || noGasAvailable())
        return leaveOpening(Main);

    // The thresholds here count losses. A Zealot takes 2 supply, so losing one at 23 would bring
    // plain supply down to 21 and close the Pylon step at 22 again.
    if (supplyWithLosses() >= 8)
        pylonThenScout();
    if (supplyWithLosses() >= 10)
        want(Protoss_Gateway, 1);
    if (supplyWithLosses() >= 12)
        want(Protoss_Pylon, 2);
    if (supplyWithLosses() >= 13)
        trainInProduction(Protoss_Zealot, 1);
    if (supplyWithLosses() >= 16)
        want(Protoss_Assimilator, 1);
    if (supplyWithLosses() >= 17)
        trainInProduction(Protoss_Zealot, 2);
    if (supplyWithLosses() >= 20)
        want(Protoss_Cybernetics_Core, 1);
    if (!fightOnIfOutmatched(Protoss_Cybernetics_Core))
    {
        if (supplyWithLosses() >= 22)
            want(Protoss_Pylon, 3);
        if (supplyWithLosses() >= 23 && planned(Protoss_Pylon) >= 3)
            trainInProduction(Protoss_Dragoon, 1);
        if (supplyWithLosses() >= 26 && all(Protoss_Dragoon) >= 1)
            upgrade(Singularity_Charge);
        if (supplyWithLosses() >= 28 && hasUpgrade(Singularity_Charge, 1))
            trainInProduction(Protoss_Dragoon, 2);
        if (supplyWithLosses() >= 30 && all(Protoss_Dragoon) >= 2)
        {
            want(Protoss_Pylon, 4);
            if (planned(Protoss_Pylon) >= 4)
                trainInProduction(Protoss_Dragoon, 3);
        }
        // Passes made instead of all, in keeping with the trainInProduction calls above, so the
        // count of Dragoons is taken the same way when the Nexus is decided.
        if (supplyWithLosses() >= 32 && nexusFirstDone(made(Protoss_Dragoon)))
            return leaveOpening(Main);
    }
    launchWithFirst(Protoss_Zealot);
}

// Two Dark Templar dropped by a Shuttle into the enemy main.
void ProtossStrategy::openingPvTDtDrop()
{
    WorkerManager::instance().keepScouting = false;
    if (isOutmatched() || workersLostBeyondScout() || placementDelayed())
        return leaveOpening(Main, kReleaseWorkers);
    if (enemyTerranRush())
    {
        cancelAll({Protoss_Citadel_of_Adun, Protoss_Templar_Archives, Protoss_Robotics_Facility});
        return leaveOpening(Main, kReleaseWorkers);
    }
    if (noGasAvailable())
        return leaveOpening(Main, kReleaseWorkers);

    if (supply() >= 8)
        pylonThenScout();
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
        want(Protoss_Gateway, 1);
    if (all(Protoss_Zealot) > 0)
        zealotStarted = true;
    if (supply() >= 12)
    {
        want(Protoss_Assimilator, 1);
        if (existing(Protoss_Assimilator) > 0 && !zealotStarted)
            setWorkerTraining(false);
    }
    if (done(Protoss_Gateway) >= 1 && all(Protoss_Zealot) == 0 && !zealotStarted)
        trainFirst(Protoss_Zealot, 1);
    testChokeBlock();
    if (supply() >= 14 && zealotStarted)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 15 && existing(Protoss_Cybernetics_Core) >= 1)
        want(Protoss_Pylon, 2);
    // From here finished buildings, not supply, open the steps, apart from the 30 supply needed
    // when an enemy worker is about.
    if (done(Protoss_Assimilator) >= 1 && done(Protoss_Cybernetics_Core) >= 1)
    {
        auto& training = TrainingManager::instance();
        setAutoSupply();
        if (enemyWorkerInTerritory())
        {
            trainFirst(Protoss_Dragoon, 1);
            if (supply() >= 30 && finished(Protoss_Dragoon) >= 1)
                want(Protoss_Citadel_of_Adun, 1);
        }
        else
            want(Protoss_Citadel_of_Adun, 1);
        if (planned(Protoss_Citadel_of_Adun) >= 1)
            want(Protoss_Robotics_Facility, 1);
        // The game requires a finished Citadel for the Archives. Waiting for the Robotics Facility
        // to be planned as well keeps the Shuttle from falling behind the Dark Templar.
        if (done(Protoss_Citadel_of_Adun) >= 1 && planned(Protoss_Robotics_Facility) >= 1)
            want(Protoss_Templar_Archives, 1);
        if (planned(Protoss_Templar_Archives) >= 1)
            want(Protoss_Gateway, 2);
        if (done(Protoss_Robotics_Facility) >= 1 && all(Protoss_Shuttle) < 1)
        {
            train(Protoss_Shuttle);
            // Set while the Shuttle is missing, and below while fewer than two Dark Templar count,
            // so that the strike units take precedence; this method does not set it back.
            training.armyFirst = true;
        }
        if (done(Protoss_Templar_Archives) >= 1 && all(Protoss_Dark_Templar) < 2)
        {
            trainFirst(Protoss_Dark_Templar, 2);
            training.armyFirst = true;
        }
        // Must come before the exit below. If the second Dark Templar is finished while the
        // Shuttle is still in training, no drop starts here: both attack and the opening ends on
        // that same pass.
        if (finished(Protoss_Dark_Templar) >= 2 && finished(Protoss_Shuttle) >= 1)
            MicroManager::instance().startDrop(Protoss_Dark_Templar);
        if (finished(Protoss_Dark_Templar) >= 2)
        {
            attackWithDarkTemplar();
            return leaveOpening(Main, kReleaseWorkers);
        }
        // Other units only while the Dark Templar are not due soon.
        constexpr int kArchivesFramesLeft = 750;
        // Filler units need both weights at zero and at least 750 frames left on the Archives. At
        // 749 the filler stops, leaving the resources for the Dark Templar.
        if (training.gatewayMix.getWeight(Protoss_Dark_Templar) == 0 && training.roboticsMix.getWeight(Protoss_Shuttle) == 0 &&
            templarArchivesRemainingTime() >= kArchivesFramesLeft)
        {
            chooseGatewayMix();
            addProducersByBudget(Protoss_Gateway);
        }
    }
    // Zealots and Dragoons are added together, so one of each is enough to send the workers back.
    if (enemyWorkerInTerritory() || all(Protoss_Zealot) + all(Protoss_Dragoon) >= 2)
        WorkerManager::instance().releaseCombatWorkers();
    gatherOutOfSight(Protoss_Dark_Templar, Protoss_Shuttle);
}
