/*
 * Runs the build orders against Protoss, again as functions called repeatedly that test their
 * exits, ask for buildings and units by supply and unit counts, and then attack and hand over to
 * Main or to a defensive mode. The short openings around the first Dragoon share their start and
 * exits through coreOpeningStarts, while the longer ones combine shared exit tests with chains in
 * which one building waits for the one before it. An exit helper only names the next mode; its
 * caller must pass that to leaveOpening and return. Flags such as attackLaunched, zealotsReady and
 * darkTemplarDefenceStarted keep decisions between calls, so later losses do not undo them.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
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

// Gives the mode to switch to, or an empty value to stay. Trouble on our own side is tested before
// the enemy's opening, so lost workers lead to Main even when a proxy Gateway has been recognised.
// The flag decides whether being outmatched counts as trouble.
std::optional<int> ProtossStrategy::coreOpeningExit(bool withArmyTest)
{
    if ((withArmyTest && isOutmatched()) || workersLostBeyondScout() || placementDelayed())
        return Main;
    return protossThreatExit(true);
}

// Tests the enemy's plan in a fixed order, and the first match wins. With the flag true any
// expansion recognised by enemyProtossExpands causes the exit; with false only the P_ffe opening
// does.
std::optional<int> ProtossStrategy::protossThreatExit(bool onAnyFastExpand)
{
    if (onAnyFastExpand ? enemyProtossExpands() : enemyOpeningIs({EnemyOpening::P_ffe}))
        return ReactiveFastExpand;
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return DefendProxyGate;
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return DefendCannonRush;
    if (noGasAvailable())
        return Main;
    return std::nullopt;
}

// The flag is set after the first search whatever it found, so a failed search is not tried again
// while the flag stays set.
void ProtossStrategy::findMainGatewayTilesOnce()
{
    if (mainGatewayTilesFound)
        return;
    BuildingPlacementManager::instance().findMainGatewayTiles();
    mainGatewayTilesFound = true;
}

// Handles the exits and the first steps for the core openings. On false the opening has already
// been left, and the caller must return at once, or it would go on requesting buildings for a plan
// that is over.
bool ProtossStrategy::coreOpeningStarts(bool withArmyTest)
{
    if (const auto exit = coreOpeningExit(withArmyTest))
    {
        leaveOpening(*exit, kClearTiles);
        return false;
    }
    findMainGatewayTilesOnce();
    if (supply() >= 8)
        pylonThenScout();
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
        want(Protoss_Gateway, 1);
    return true;
}

// The launch test stands first, so when both conditions hold in the same call the attack is under
// way before the opening is left.
void ProtossStrategy::coreOpeningEnds()
{
    if (finished(Protoss_Zealot) >= 1)
        launchAttack();
    if (all(Protoss_Dragoon) >= 1)
        leaveOpening(Main, kClearTiles);
}

// With an enclosed natural the cannons are asked for without naming a base. Otherwise they go to
// the natural, but only once a Pylon is there to power them; until then this call asks for nothing
// and relies on being called again.
void ProtossStrategy::cannonsAtNaturalOrMain(int n)
{
    const auto& bases = BaseState::instance();
    if (bases.naturalEnclosed)
        want(Protoss_Photon_Cannon, n);
    else if (BuildingManager::instance().hasPylonAt(bases.naturalBase))
        BuildingManager::instance().requestCannonsAt(bases.naturalBase, n);
}

// A Dragoon from one Gateway before any Zealot.
void ProtossStrategy::openingPvPNzCore()
{
    // Passing false leaves out the isOutmatched test, so a stronger enemy army does not end this
    // opening, which trains no Zealot of its own.
    if (!coreOpeningStarts(false))
        return;
    if (supply() >= 12)
        want(Protoss_Assimilator, 1);
    if (supply() >= 13 && done(Protoss_Gateway) >= 1)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 15)
        want(Protoss_Pylon, 2);
    if (supply() >= 17 && done(Protoss_Cybernetics_Core) >= 1)
        trainFirst(Protoss_Dragoon, 1);
    if (all(Protoss_Dragoon) >= 1)
        leaveOpening(Main, kClearTiles);
}

// One Zealot, then the Core and a Dragoon.
void ProtossStrategy::openingPvPZCore()
{
    zealotCoreSteps(false);
}

// The one-Zealot core opening; the Zealot-Core-Zealot opening adds a second Zealot at 18.
void ProtossStrategy::zealotCoreSteps(bool secondZealot)
{
    if (!coreOpeningStarts(true))
        return;
    if (supply() >= 12)
        want(Protoss_Assimilator, 1);
    if (supply() >= 13 && done(Protoss_Gateway) >= 1)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 16)
        want(Protoss_Pylon, 2);
    if (supply() >= 17)
        want(Protoss_Cybernetics_Core, 1);
    if (secondZealot && supply() >= 18)
        trainFirst(Protoss_Zealot, 2);
    // There is no supply threshold here: the Dragoon is asked for as soon as both buildings are
    // finished, since it needs a Gateway to train in and the Core as its tech.
    if (done(Protoss_Gateway) >= 1 && done(Protoss_Cybernetics_Core) >= 1)
        trainFirst(Protoss_Dragoon, 1);
    coreOpeningEnds();
}

// Two Zealots before the Core.
void ProtossStrategy::openingPvPZzCore()
{
    if (!coreOpeningStarts(true))
        return;
    if (supply() >= 12)
        want(Protoss_Pylon, 2);
    if (supply() >= 13 && done(Protoss_Gateway) >= 1)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 16)
        want(Protoss_Assimilator, 1);
    if (supply() >= 17)
        trainFirst(Protoss_Zealot, 2);
    if (supply() >= 20)
        want(Protoss_Cybernetics_Core, 1);
    // Workers stop at 23 supply even while the Core is still going up, so minerals can gather for
    // the Dragoon.
    if (supply() >= 23)
    {
        setWorkerTraining(false);
        if (done(Protoss_Gateway) >= 1 && done(Protoss_Cybernetics_Core) >= 1)
            trainFirst(Protoss_Dragoon, 1);
    }
    coreOpeningEnds();
}

// A Zealot, the Core, a second Zealot.
void ProtossStrategy::openingPvPZCoreZ()
{
    zealotCoreSteps(true);
}

// Two Gateways of Zealots, then Dark Templar.
void ProtossStrategy::openingPvP10_12GateDt()
{
    WorkerManager::instance().keepScouting = false;
    if (placementDelayed())
        return leaveOpening(Main, kClearTiles);
    // Lost workers end the opening only before two Gateways are finished. After that the
    // production is in place and the plan goes on.
    if (workersLostBeyondScout() && done(Protoss_Gateway) < 2)
        return leaveOpening(Main, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
    {
        // Photon Cannons detect cloaked units, so Dark Templar gain little against many of them.
        // Their tech is cancelled before the opening is left.
        cancelAll({Protoss_Citadel_of_Adun, Protoss_Templar_Archives});
        return leaveOpening(Main, kClearTiles);
    }
    if (enemyOpeningIs({EnemyOpening::P_ffe}))
        return leaveOpening(ReactiveFastExpand, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush, kClearTiles);
    if (noGasAvailable())
        return leaveOpening(Main, kClearTiles);
    findGatewayCannonTilesOnce(false);

    if (supply() >= 8)
        pylonThenScout();
    tenTwelveGateSteps(true);
    // With fewer than two finished Gateways the plan is given up. With two it is only paused: the
    // return skips the tech chain below, and a later call can take it up again when the armies are
    // even.
    if (isOutmatched())
    {
        if (done(Protoss_Gateway) < 2)
            return leaveOpening(Main, kClearTiles);
        fightOnWithGateways();
        if (attackLaunched)
            updateAttack();
        return;
    }
    // Two Zealots release the Assimilator and four the Core. From there a building is asked for
    // once the one before it is planned, not finished, so the chain is queued early.
    if (planned(Protoss_Gateway) >= 2)
    {
        if (all(Protoss_Zealot) >= 2)
            want(Protoss_Assimilator, 1);
        if (all(Protoss_Zealot) >= 4)
            want(Protoss_Cybernetics_Core, 1);
        if (planned(Protoss_Cybernetics_Core) >= 1)
            want(Protoss_Citadel_of_Adun, 1);
        if (planned(Protoss_Citadel_of_Adun) >= 1)
            want(Protoss_Templar_Archives, 1);
        setAutoSupply();
        // Dark Templar are trained until there are two; before the Archives are finished and after
        // the second one, the Gateways go back to the general mix.
        if (done(Protoss_Templar_Archives) >= 1 && all(Protoss_Dark_Templar) < 2)
            train(Protoss_Dark_Templar);
        else
            chooseGatewayMix();
        if (finished(Protoss_Zealot) >= 2)
            launchAttack();
        if (finished(Protoss_Dark_Templar) >= 2)
        {
            attackWithDarkTemplar();
            return leaveOpening(Main, kClearTiles);
        }
    }
    if (attackLaunched)
        updateAttack();
}

// Dark Templar from two Gateways, then the natural under cannons.
void ProtossStrategy::openingPvP2GateDtExpo()
{
    if (lostOrStalled(Protoss_Cybernetics_Core))
        return leaveOpening(Main);
    if (const auto exit = protossThreatExit(false))
        return leaveOpening(*exit);

    gatewayThenGasSteps(12);
    if (supply() >= 13)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 16)
        want(Protoss_Pylon, 2);
    if (supply() >= 18)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 19)
        trainFirst(Protoss_Zealot, 2);
    if (supply() >= 22)
        want(Protoss_Pylon, 3);
    if (supply() >= 23)
        trainFirst(Protoss_Dragoon, 1);
    // A true result ends the call, so the tech and expansion steps below rest while the army is
    // outmatched.
    if (fightOnIfOutmatched(Protoss_Cybernetics_Core))
        return;

    // A Probe in our base may be placing a proxy: the Citadel waits then.
    if ((supply() >= 26 && !enemyWorkerInTerritory()) || supply() >= 32)
        want(Protoss_Citadel_of_Adun, 1);
    // The second Dragoon waits for the Citadel to be planned. At 28 supply with an enemy worker in
    // our territory the Citadel is still held back, and so is this step; from 32 supply the
    // Citadel is asked for anyway.
    if (supply() >= 27 && planned(Protoss_Citadel_of_Adun) >= 1)
    {
        trainFirst(Protoss_Dragoon, 2);
        if (currentWorkerCount() > 20)
            setWorkerTraining(false);
    }
    if (supply() >= 29)
    {
        // These requests are nested so that the second Gateway, the fourth Pylon and the Archives
        // are asked for in that order, even if supply is already well past 29.
        want(Protoss_Gateway, 2);
        if (planned(Protoss_Gateway) >= 2)
            want(Protoss_Pylon, 4);
        if (planned(Protoss_Pylon) >= 4)
            want(Protoss_Templar_Archives, 1);
        if (done(Protoss_Gateway) >= 2)
        {
            trainFirst(Protoss_Zealot, 4);
            // This comes after the stop at more than 20 workers and so overrides it in the same
            // call: once two Gateways are finished, workers are trained again.
            setWorkerTraining(true);
            if (all(Protoss_Zealot) >= 4)
                want(Protoss_Pylon, 5);
        }
        if (done(Protoss_Templar_Archives) >= 1)
            trainFirst(Protoss_Dark_Templar, 2);
        if (all(Protoss_Dark_Templar) >= 2)
            want(Protoss_Forge, 1);
        if (planned(Protoss_Forge) >= 1)
        {
            const auto& bases = BaseState::instance();
            // Without a natural there is no place for the Pylon, cannons and Nexus that follow, so
            // the opening ends here.
            if (!bases.naturalBase)
                return leaveOpening(Main);
            BuildingManager::instance().requestPylonAt(bases.naturalBase);
            if (cloakedUnitsSeen() || isDarkTemplarThreat())
            {
                // Their Dark Templar come first: cannons before the Nexus.
                if (existing(Protoss_Photon_Cannon) == 0)
                    BuildingManager::instance().cancelExcess(Protoss_Nexus, 1, 1);
                cannonsAtNaturalOrMain(2);
                // The second test runs only once two cannons exist, which keeps the Nexus from
                // being ordered before them. If the expansion then fails, the opening ends.
                if (existing(Protoss_Photon_Cannon) >= 2 && !BuildingManager::instance().expandIfFewerBases(2))
                    return leaveOpening(Main);
            }
            else
            {
                // Without a cloaked threat the order is turned round: the Nexus is ordered first,
                // and cannons follow once it is planned.
                if (!BuildingManager::instance().expandIfFewerBases(2))
                    return leaveOpening(Main);
                if (planned(Protoss_Nexus) >= 2)
                    cannonsAtNaturalOrMain(2);
            }
        }
    }
    if (finished(Protoss_Dark_Templar) >= 2)
    {
        // The flag keeps the way to the exit below open if the Dark Templar die. Their count then
        // falls under two, but attackLaunched stays true and the early return is not taken.
        attackLaunched = true;
        attackWithDarkTemplar();
    }
    else if (!attackLaunched)
        return;
    if (existing(Protoss_Photon_Cannon) >= 2 && planned(Protoss_Nexus) >= 2)
        leaveOpening(Main);
}

// Dragoons from two Gateways, Reavers and Shuttles, then the natural.
void ProtossStrategy::openingPvP2GateReaver()
{
    if (lostOrStalled(Protoss_Cybernetics_Core))
        return leaveOpening(Main);
    if (const auto exit = protossThreatExit(false))
        return leaveOpening(*exit);

    // Starts false on each call and decides at the very end whether Dragoons are trained: the
    // Robotics Facility must be planned and the first Reaver must not be outstanding.
    bool robo = false;
    gatewayThenGasSteps(11);
    if (supply() >= 13)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 14)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 16)
        want(Protoss_Pylon, 2);
    if (existing(Protoss_Pylon) >= 2 && done(Protoss_Cybernetics_Core) >= 1)
        trainFirst(Protoss_Dragoon, 1);
    if (fightOnIfOutmatched(Protoss_Cybernetics_Core))
        return;

    if (supply() >= 21)
        upgrade(Singularity_Charge);
    if (supply() >= 22)
        trainFirst(Protoss_Dragoon, 2);
    if (supply() >= 24)
        want(Protoss_Pylon, 3);
    if (supply() >= 25)
    {
        want(Protoss_Robotics_Facility, 1);
        robo = planned(Protoss_Robotics_Facility) >= 1;
    }
    if (supply() >= 29)
        want(Protoss_Gateway, 2);
    if (supply() >= 33)
    {
        want(Protoss_Pylon, 4);
        // The Observatory needs a finished Robotics Facility, and the Observer a finished
        // Observatory. The Support Bay below waits for that Observer, so detection comes before
        // Reavers.
        if (planned(Protoss_Pylon) >= 4 && done(Protoss_Robotics_Facility) >= 1)
        {
            want(Protoss_Observatory, 1);
            if (done(Protoss_Observatory) >= 1 && all(Protoss_Observer) < 1)
                train(Protoss_Observer);
        }
    }
    if (supply() >= 40 && all(Protoss_Observer) >= 1)
    {
        want(Protoss_Robotics_Support_Bay, 1);
        if (planned(Protoss_Robotics_Support_Bay) >= 1)
            want(Protoss_Pylon, 5);
    }
    // The first Reaver takes all the gas.
    if (supply() >= 41 && all(Protoss_Reaver) < 1)
    {
        if (currentWorkerCount() > 25)
            setWorkerTraining(false);
        train(Protoss_Reaver);
        // Clearing the flag skips the Dragoon order at the end, as Dragoons would compete with the
        // Reaver for gas.
        robo = false;
    }
    if (supply() >= 49)
    {
        want(Protoss_Pylon, 6);
        if (all(Protoss_Reaver) < 2)
            train(Protoss_Reaver);
    }
    if (supply() >= 56)
    {
        want(Protoss_Pylon, 7);
        // Shuttles wait for both Reavers, because the same Robotics Facility trains the two types.
        if (all(Protoss_Reaver) >= 2 && all(Protoss_Shuttle) < 2)
            train(Protoss_Shuttle);
    }
    // Pylons are asked for by number up to the seventh; automatic supply takes over only after
    // that.
    if (planned(Protoss_Pylon) >= 7)
        setAutoSupply();
    if (supply() >= 65 && !BuildingManager::instance().expandIfFewerBases(2))
        return leaveOpening(Main);
    if (finished(Protoss_Dragoon) >= 12 && finished(Protoss_Reaver) >= 2 && finished(Protoss_Shuttle) >= 2)
        launchAttack();
    // A launched attack alone does not end the opening; the second Nexus must exist too.
    if (attackLaunched && existing(Protoss_Nexus) >= 2)
        return leaveOpening(Main);
    if (robo)
        train(Protoss_Dragoon);
}

// Three Gateways of Dragoons and a Robotics Facility for Observers.
void ProtossStrategy::openingPvP3GateRobo()
{
    if (lostOrStalled(Protoss_Cybernetics_Core))
        return leaveOpening(Main);
    // These are the exits of protossThreatExit(true), but with the proxy test before the expansion
    // test, so the proxy defence wins when both are recognised.
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate);
    if (enemyProtossExpands())
        return leaveOpening(ReactiveFastExpand);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(Main);

    gatewayThenGasSteps(12);
    if (supply() >= 14)
    {
        want(Protoss_Cybernetics_Core, 1);
        trainFirst(Protoss_Zealot, 1);
    }
    if (supply() >= 16)
        want(Protoss_Pylon, 2);
    if (supply() >= 18)
        trainFirst(Protoss_Dragoon, 1);
    if (fightOnIfOutmatched(Protoss_Cybernetics_Core))
        return;

    if (supply() >= 20)
        upgrade(Singularity_Charge);
    // The third Pylon waits for the upgrade and the second Dragoon for that Pylon, so the order
    // holds even when supply has already passed both thresholds.
    if (supply() >= 21 && hasUpgrade(Singularity_Charge, 1))
        want(Protoss_Pylon, 3);
    if (supply() >= 22 && planned(Protoss_Pylon) >= 3)
        trainFirst(Protoss_Dragoon, 2);
    if (supply() >= 26 && all(Protoss_Dragoon) >= 2)
        want(Protoss_Robotics_Facility, 1);
    if (supply() >= 29 && planned(Protoss_Robotics_Facility) >= 1)
    {
        want(Protoss_Gateway, 3);
        if (planned(Protoss_Gateway) >= 3)
        {
            trainFirst(Protoss_Dragoon, 3);
            want(Protoss_Pylon, 4);
        }
    }
    if (planned(Protoss_Pylon) >= 4)
        setAutoSupply();
    if (supply() >= 33 && all(Protoss_Dragoon) >= 3 && planned(Protoss_Pylon) >= 4)
    {
        want(Protoss_Observatory, 1);
        if (existing(Protoss_Observatory) >= 1)
            chooseGatewayMix();
        if (done(Protoss_Observatory) >= 1 && all(Protoss_Observer) == 0)
        {
            // This must come after chooseGatewayMix, or the mix just chosen would stay. While the
            // Observer is missing, the Gateways then take no minerals and gas from it.
            mixOf(Protoss_Gateway).weights.clear();
            train(Protoss_Observer);
        }
    }
    if (finished(Protoss_Observer) >= 1)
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
        return leaveOpening(Main, kClearTiles);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush, kClearTiles);
    if (noGasAvailable())
        return leaveOpening(Main, kClearTiles);
    findGatewayCannonTilesOnce(false);

    if (supply() >= 8)
        pylonThenScout();
    tenTwelveGateSteps(false);
    tenTwelveGateZealots();
    if (supply() >= 23)
        trainFirst(Protoss_Zealot, 5);
    if (supply() >= 27)
    {
        want(Protoss_Assimilator, 1);
        want(Protoss_Cybernetics_Core, 1);
        // Zealots are trained without a fixed number only once the Core is planned, so they do not
        // use up the minerals for it.
        if (planned(Protoss_Cybernetics_Core) >= 1)
        {
            TrainingManager::instance().workersLate = true;
            train(Protoss_Zealot);
            setAutoSupply();
        }
    }
    if (done(Protoss_Cybernetics_Core) >= 1)
    {
        want(Protoss_Citadel_of_Adun, 1);
        if (planned(Protoss_Citadel_of_Adun) >= 1 && currentWorkerCount() > 17)
            setWorkerTraining(false);
    }
    // The third Gateway follows the Citadel, and the speed upgrade is asked for only after three
    // Gateways are planned.
    if (planned(Protoss_Citadel_of_Adun) >= 1)
        want(Protoss_Gateway, 3);
    if (planned(Protoss_Gateway) >= 3)
        upgrade(Leg_Enhancements);
    // Called before the early return below, so the gas limit is kept up to date both before and
    // after the attack starts.
    limitGasForLegs();

    answerDarkTemplarForZealots();

    if (!attackLaunched && finished(Protoss_Zealot) >= 14)
        launchAttack();
    if (!attackLaunched)
        return;
    train(Protoss_Zealot);
    // Overrides the stop at more than 17 workers made earlier in the same call, so the economy
    // grows again once the attack is launched.
    setWorkerTraining(true);
    TrainingManager::instance().workersLate = true;
    setAutoSupply();
    addProducersByBudget(Protoss_Gateway);
    if (everCompleted(Protoss_Zealot) >= 25)
        leaveOpening(Main, kClearTiles);
}

// Only the gas for Zealot speed: fewer gas workers as it comes in, none needed from 250.
void ProtossStrategy::limitGasForLegs()
{
    // The game's total of gas gathered does not fall when gas is spent, so it shows whether the
    // upgrade's gas has come in even after the purchase.
    const int gathered = Broodwar->self()->gatheredGas();
    if (gathered <= 233)
        return;
    // Integer division rounds towards zero: 234 gathered gives 16 / 8 = 2 workers, 242 gives 1,
    // and 243 to 257 give 0. From 258 the quotient is negative and is stored as -1.
    const int limit = (250 - gathered) / 8;
    WorkerManager::instance().gasWorkerLimit = limit < 0 ? -1 : limit;
}

// Answers in two stages, first two cannons and then an Observer. A threat without finished
// Archives skips the cannons and goes straight to Observer tech, as there is still time for it.
void ProtossStrategy::answerDarkTemplarForZealots()
{
    const bool threat = isDarkTemplarThreat();
    const bool archivesDone =
        threat && InformationManager::instance().enemyCompletedExists(Protoss_Templar_Archives);
    if (!cloakedUnitsSeen() && !threat)
        return;
    // Until detection can stand, cannons hold the base.
    if ((cloakedUnitsSeen() || archivesDone) && !darkTemplarDefenceStarted && all(Protoss_Observer) == 0 &&
        planned(Protoss_Robotics_Facility) == 0)
    {
        wantFirst(Protoss_Forge, 1);
        forgeReserve();
        if (done(Protoss_Forge) >= 1)
            want(Protoss_Photon_Cannon, 2);
        // Returning here keeps the Observer tech from being requested, and paid for, before both
        // cannons exist.
        if (existing(Protoss_Photon_Cannon) < 2)
            return;
    }
    // Once this is set the cannon stage is not entered again, so a cannon lost later does not hold
    // up the Observer.
    darkTemplarDefenceStarted = true;
    if (!observerTechReady())
        return requestObserverTech(true);
    // With an Observer out, the Forge and two cannons are added as a second layer. Without one,
    // the Observer goes ahead of workers.
    if (all(Protoss_Observer) > 0)
    {
        wantFirst(Protoss_Forge, 1);
        forgeReserve();
        if (done(Protoss_Forge) >= 1)
            want(Protoss_Photon_Cannon, 2);
    }
    else
    {
        train(Protoss_Observer);
        TrainingManager::instance().armyFirst = true;
        TrainingManager::instance().workersLate = true;
    }
}

// The natural at 12, Zealots, and cannons there.
void ProtossStrategy::openingPvP12Nexus()
{
    if (lostOrStalled(Protoss_Gateway))
        return leaveOpening(Main);
    if (enemyOpeningIs({EnemyOpening::P_proxygate}))
        return leaveOpening(DefendProxyGate);
    if (enemyOpeningIs({EnemyOpening::P_cannonrush}))
        return leaveOpening(DefendCannonRush);
    if (noGasAvailable())
        return leaveOpening(Main);

    const auto& bases = BaseState::instance();
    if (supply() >= 8)
        pylonThenScout();
    // Without a place to expand, the plan cannot work, so it is given up at 10 supply instead of
    // waiting for the Nexus step at 12.
    if (supply() >= 10 && bases.nextExpansions.empty())
        return leaveOpening(Main);
    if (supply() >= 12)
    {
        // The call orders the Nexus as well as reporting on it. The first Gateway waits until the
        // Nexus is planned, so it cannot take the minerals first.
        if (!BuildingManager::instance().expandIfFewerBases(2))
            return leaveOpening(Main);
        if (planned(Protoss_Nexus) >= 2)
            want(Protoss_Gateway, 1);
    }
    if (isOutmatched())
    {
        if (done(Protoss_Gateway) == 0)
            return leaveOpening(Main);
        fightOnWithGateways();
        // Setting the launch flag with attacking off also blocks the Zealot attack further down,
        // which starts only while attackLaunched is false.
        attackLaunched = true;
        attacking = false;
        return;
    }
    if (supply() >= 14 && planned(Protoss_Gateway) >= 1)
        want(Protoss_Gateway, 2);
    // The steps below all depend on this point: 15 supply and two planned Gateways.
    if (supply() < 15 || planned(Protoss_Gateway) < 2)
        return;
    if (!bases.naturalBase)
        return leaveOpening(Main);
    BuildingManager::instance().requestPylonAt(bases.naturalBase);
    if (planned(Protoss_Pylon) >= 2)
    {
        trainFirst(Protoss_Zealot, 5);
        setAutoSupply();
    }
    // This stays set when Zealots die, so losses do not send the build back to army first.
    if (all(Protoss_Zealot) >= 5)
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
        if (attackLaunched && attacking)
        {
            if (enemyOpeningIs({EnemyOpening::P_cannonturtle}))
                holdUntilFrame = std::max(holdUntilFrame, 10000);
            updateAttack();
            // The attack goes on only while the enemy still looks like a one-Gateway opponent.
            // When that changes, updateAttack runs once more and attacking is switched off;
            // attackLaunched stays true, so the attack is not started again.
            if (!oneGateCore)
                attacking = false;
        }
    }
    // The army has priority over workers only until the five Zealots have been reached.
    TrainingManager::instance().armyFirst = !zealotsReady;
    want(Protoss_Assimilator, 1);
    if (planned(Protoss_Assimilator) >= 1)
        want(Protoss_Cybernetics_Core, 1);
    if (planned(Protoss_Cybernetics_Core) >= 1)
        want(Protoss_Forge, 1);
    // Cannons go to the natural, or to the main when the natural is enclosed.
    if (planned(Protoss_Forge) >= 1)
        BuildingManager::instance().requestCannonsAt(bases.naturalEnclosed ? bases.mainBase : bases.naturalBase, 2);
    // Both conditions are needed: cannons alone do not end the opening while the Zealots are still
    // outstanding.
    if (existing(Protoss_Photon_Cannon) >= 2 && zealotsReady)
    {
        minAttackSupply = 40;
        leaveOpening(Main);
    }
}
