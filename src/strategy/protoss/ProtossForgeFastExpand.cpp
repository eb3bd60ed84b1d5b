/*
 * Opens with a Forge and cannons at the natural in place of an early army, then guards the second
 * base that this buys. forgeFastExpand refreshes the Hydralisk forecast and passes control to
 * takeTheExpansion until a checklist of buildings is met, and to defendTheExpansion afterwards.
 * While expanding, a dangerous opening or a stronger enemy army can hand over to a defensive mode;
 * otherwise one of four build orders runs, chosen by the enemy's opening. They share
 * ffeCannonCount: each build order sets it before requesting cannons, and the completion check
 * that follows compares against it.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/util/Geometry.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"

#include <algorithm>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace steps;

namespace
{

int zerglingsSeen()
{
    return InformationManager::instance().enemySeenCount(Zerg_Zergling);
}

bool hydraliskOrLurkerSeen()
{
    const auto& information = InformationManager::instance();
    return information.enemyTypeSeen(Zerg_Hydralisk) || information.enemyTypeSeen(Zerg_Lurker);
}

// Giving the wall up: its stored tiles go, and the natural gets its own cannon spots back.
void dropTheWallAndItsTiles()
{
    auto& placement = BuildingPlacementManager::instance();
    placement.storedTiles.clear();
    placement.commitFfeCannonPositions();
}

void requestNaturalNexus()
{
    if (const auto natural = BaseState::instance().naturalBase)
        BuildingManager::instance().requestDepotAtBase(natural, false);
}

// Cannons from 9 Zerglings seen on; one before.
int cannonsAgainstZerglings()
{
    return zerglingsSeen() < 9 ? 1 : 4;
}
} // namespace

void ProtossStrategy::forgeFastExpand()
{
    constexpr int kHydraBustFrames = 7000;
    // Few Zerglings beside two Hatcheries and a Hydralisk Den suggest that the enemy is saving for
    // Hydralisks. It is worked out on every call before either branch reads it, and turns false by
    // itself at frame 7000 or when a third Zergling is counted.
    hydraBustExpected = Broodwar->getFrameCount() < kHydraBustFrames && enemyCount(Zerg_Hatchery) >= 2 &&
                        enemyCount(Zerg_Hydralisk_Den) >= 1 && enemyCount(Zerg_Zergling) <= 2;
    if (fastExpandDone)
        defendTheExpansion();
    else
        takeTheExpansion();
}

// Keeps the finished expansion alive. The cannon count can only rise here, as danger signs add up,
// and the mode is left when ground or air forces become too strong.
void ProtossStrategy::defendTheExpansion()
{
    want(Protoss_Gateway, 1);
    if (ffeWallFound)
    {
        if (hydraBustExpected)
            ffeCannonCount = 4;
        // Six Zerglings seen after an overpool raise a count of 1 to 2; a ninth raises it to 4
        // whatever the opening.
        if (enemyOpeningIs({EnemyOpening::Z_overpool}) && zerglingsSeen() >= 5)
            ffeCannonCount = std::max(ffeCannonCount, 2);
        // A valid position means a scout has died, so the enemy's build may have changed unseen.
        if (WorkerManager::instance().lastScoutDeathPosition.isValid())
            ffeCannonCount = std::max(ffeCannonCount, 2);
        if (zerglingsSeen() > 8)
            ffeCannonCount = 4;
        want(Protoss_Forge, 1);
        cannonsAtNatural(ffeCannonCount);
    }
    if (isOutmatched() && OpponentModel::instance().enemyRace == EnemyRace::Zerg)
    {
        // More cannons are the answer to Hydralisks, while Zerglings alone call for the
        // Probe-supported mode. The new count reaches cannonsAtNatural on the next call, since
        // that request was already made above. There is no return, so the air test below can still
        // replace the mode with Main.
        if (hydraBustExpected || hydraliskOrLurkerSeen())
            ffeCannonCount = 4;
        else
            mode = DefendThreeHatchLingFfe;
    }
    const auto& tactics = TacticsManager::instance();
    if (tactics.enemyNearAirSupply > tactics.ownAntiAirSupply)
    {
        mode = Main;
        dropTheWallAndItsTiles();
        return;
    }
    if (enemyHasAir())
    {
        BuildingPlacementManager::instance().commitFfeCannonPositions();
        defendBasesWithCannons(true);
    }
}

void ProtossStrategy::takeTheExpansion()
{
    // The wall search runs once and its result is kept. A failure is acted on only further down,
    // at supply 10 with a finished Pylon.
    if (!ffeWallSearched)
    {
        ffeWallFound = findFfePositioning();
        ffeWallSearched = true;
    }
    if (enemyOpeningIs({EnemyOpening::Z_4_5pool}))
    {
        mode = DefendFastPoolFfe;
        dropTheWallAndItsTiles();
        return;
    }
    auto& workers = WorkerManager::instance();
    // When outmatched, the state of the cannons decides. One finished cannon against Zerg is
    // enough to switch to the Zergling defence; none at all means falling back to the main base.
    // In between, Probes hold until the cannon is ready.
    if (isOutmatched() && !hydraBustExpected && !hydraliskOrLurkerSeen())
    {
        if (done(Protoss_Photon_Cannon) >= 1 && OpponentModel::instance().enemyRace == EnemyRace::Zerg)
        {
            mode = DefendThreeHatchLingFfe;
            return;
        }
        if (existing(Protoss_Photon_Cannon) == 0)
        {
            workers.releaseCombatWorkers();
            mode = DefendFastPoolFfe;
            dropTheWallAndItsTiles();
            return;
        }
        // At most five Probes fight and four are left out: 7 Probes give 3, 13 give 5.
        const int probes = std::min(all(Protoss_Probe) - 4, 5);
        workers.setCombatWorkersNear(probes, chokepoint ? chokepointCenter(chokepoint) : Positions::Unknown);
    }
    // Placed after the block above so that it wins: with a finished cannon, Probes called in by
    // that block are released again in the same call.
    if (done(Protoss_Photon_Cannon) >= 1)
        workers.releaseCombatWorkers();

    if (supply() >= 8)
        pylonThenScout();
    if (supply() >= 10 && done(Protoss_Pylon) >= 1)
    {
        if (!ffeWallFound)
        {
            mode = Main;
            return;
        }
        want(Protoss_Forge, 1);
        // On maps of four starts the first scout may find the enemy late.
        if (Terrain::Map::Instance().StartingLocations().size() >= 4 && existing(Protoss_Forge) >= 1)
            secondScoutOnce();
    }

    if (enemyOpeningIs({EnemyOpening::Z_overpool}))
        ffeAgainstOverpool();
    else if (enemyOpeningIs({EnemyOpening::Z_12pool}))
        ffeAgainst12Pool();
    else if (enemyOpeningIs({EnemyOpening::Z_12hatch}))
        ffeAgainst12Hatch();
    else
        ffeDefault();

    checkForgeFastExpandComplete();
}

// Needs every item at once, measured against the cannon count just set by the build order. Setting
// fastPoolDefended as well keeps the main plan from later starting the fast-pool defence, which
// would cancel the Forge and cut back the Nexus.
void ProtossStrategy::checkForgeFastExpandComplete()
{
    if (existing(Protoss_Photon_Cannon) >= ffeCannonCount && existing(Protoss_Nexus) >= 2 &&
        existing(Protoss_Gateway) >= 1 && existing(Protoss_Pylon) >= 2 && existing(Protoss_Assimilator) >= 1 &&
        existing(Protoss_Cybernetics_Core) >= 1 && all(Protoss_Zealot) >= 1)
    {
        fastExpandDone = true;
        fastPoolDefended = true;
    }
}

// Callers pass a limit of 0 until their build order reaches its cannon step and ffeCannonCount
// from then on. It therefore runs at the end of a build order, when both numbers are settled.
void ProtossStrategy::cancelExcessCannons(int limit)
{
    BuildingManager::instance().cancelExcess(Protoss_Photon_Cannon, ffeCannonCount, limit);
}

void ProtossStrategy::ffeDefault()
{
    // Few Drones mean the enemy spent on an early attack.
    const int droneLimit = 8 + (enemyCount(Zerg_Extractor) == 0 ? 1 : 0) +
                           (enemyCount(Zerg_Hatchery) < 2 ? 1 : 0);
    // The limit is 8, plus one for no Extractor and one for fewer than two Hatcheries. With both,
    // 10 Drones still give four cannons and 11 give two. Before any Drone is counted the result is
    // four.
    ffeCannonCount = enemyCount(Zerg_Drone) <= droneLimit ? 4 : 2;
    if (hydraBustExpected || enemyOpeningIs({EnemyOpening::Z_12hatchmain}))
        ffeCannonCount = 4;

    const bool cannonsPlanned = planned(Protoss_Photon_Cannon) >= ffeCannonCount;
    if (supply() >= 14 && done(Protoss_Forge) >= 1)
        cannonsAtNatural(ffeCannonCount);
    if (supply() >= 15 && cannonsPlanned)
    {
        // Probes pause until the second Nexus exists and the Gateway is planned, so that neither
        // is delayed.
        setWorkerTraining(false);
        requestNaturalNexus();
        if (existing(Protoss_Nexus) >= 2)
        {
            want(Protoss_Gateway, 1);
            if (planned(Protoss_Gateway) >= 1)
                setWorkerTraining(true);
        }
    }
    if (supply() >= 16 && cannonsPlanned && existing(Protoss_Nexus) >= 2 && existing(Protoss_Gateway) >= 1)
        want(Protoss_Pylon, 2);
    ffeGasCoreZealot();
}

// Shared ending of the default and 12-pool orders. The overpool order runs the same steps one
// supply earlier, and the 12-hatch order runs them later, so both spell them out themselves.
void ProtossStrategy::ffeGasCoreZealot()
{
    if (supply() >= 17 && existing(Protoss_Pylon) >= 2)
        want(Protoss_Assimilator, 1);
    if (supply() >= 18 && existing(Protoss_Assimilator) >= 1 && done(Protoss_Pylon) >= 2)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 19 && existing(Protoss_Cybernetics_Core) >= 1)
        trainFirst(Protoss_Zealot, 1);
}

void ProtossStrategy::ffeAgainst12Pool()
{
    ffeCannonCount = hydraBustExpected ? 4 : cannonsAgainstZerglings();
    int limit = 0;
    if (supply() >= 15 && done(Protoss_Forge) >= 1)
    {
        setWorkerTraining(false);
        requestNaturalNexus();
        // The Nexus is planned before the cannons here, the reverse of ffeDefault. Until then
        // limit stays 0.
        if (planned(Protoss_Nexus) >= 2)
        {
            limit = ffeCannonCount;
            cannonsAtNatural(ffeCannonCount);
        }
        if (planned(Protoss_Photon_Cannon) >= ffeCannonCount)
            want(Protoss_Gateway, 1);
        if (planned(Protoss_Gateway) >= 1 && planned(Protoss_Photon_Cannon) >= ffeCannonCount &&
            planned(Protoss_Nexus) >= 2)
            setWorkerTraining(true);
    }
    if (supply() >= 16 && planned(Protoss_Gateway) >= 1 && planned(Protoss_Photon_Cannon) >= ffeCannonCount &&
        planned(Protoss_Nexus) >= 2)
        want(Protoss_Pylon, 2);
    ffeGasCoreZealot();
    cancelExcessCannons(limit);
}

// The greediest order: Nexus, Pylon and Gateway all come before the cannons at supply 18, and
// Probe training is never paused.
void ProtossStrategy::ffeAgainst12Hatch()
{
    ffeCannonCount = hydraBustExpected ? 4 : cannonsAgainstZerglings();
    int limit = 0;
    if (supply() >= 15 && done(Protoss_Forge) >= 1)
        requestNaturalNexus();
    if (supply() >= 16 && planned(Protoss_Nexus) >= 2)
        want(Protoss_Pylon, 2);
    if (supply() >= 17 && planned(Protoss_Pylon) >= 2)
        want(Protoss_Gateway, 1);
    if (supply() >= 18 && planned(Protoss_Gateway) >= 1)
    {
        limit = ffeCannonCount;
        cannonsAtNatural(ffeCannonCount);
    }
    if (supply() >= 19 && existing(Protoss_Pylon) >= 2 && planned(Protoss_Photon_Cannon) >= ffeCannonCount)
        want(Protoss_Assimilator, 1);
    if (supply() >= 20 && existing(Protoss_Assimilator) >= 1 && done(Protoss_Pylon) >= 2)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 22 && existing(Protoss_Cybernetics_Core) >= 1)
        trainFirst(Protoss_Zealot, 1);
    cancelExcessCannons(limit);
}

void ProtossStrategy::ffeAgainstOverpool()
{
    if (hydraBustExpected)
        ffeCannonCount = 4;
    else
    {
        const int zerglings = zerglingsSeen();
        ffeCannonCount = zerglings < 5 ? 1 : zerglings < 9 ? 2 : 4;
    }
    int limit = 0;
    // A lambda rather than a stored bool, because the requests between its uses can change the
    // planned counts within the same call.
    const auto nexusAndCannonsPlanned = [&] {
        return planned(Protoss_Photon_Cannon) >= ffeCannonCount && planned(Protoss_Nexus) >= 2;
    };
    if (supply() >= 13 && done(Protoss_Forge) >= 1)
    {
        setWorkerTraining(false);
        requestNaturalNexus();
        if (planned(Protoss_Nexus) >= 2)
        {
            limit = ffeCannonCount;
            cannonsAtNatural(ffeCannonCount);
        }
        if (nexusAndCannonsPlanned())
            setWorkerTraining(true);
    }
    if (supply() >= 14 && nexusAndCannonsPlanned())
        want(Protoss_Gateway, 1);
    if (supply() >= 15 && planned(Protoss_Gateway) >= 1 && nexusAndCannonsPlanned())
        want(Protoss_Pylon, 2);
    if (supply() >= 16 && existing(Protoss_Pylon) >= 2)
        want(Protoss_Assimilator, 1);
    if (supply() >= 17 && existing(Protoss_Assimilator) >= 1 && done(Protoss_Pylon) >= 2)
        want(Protoss_Cybernetics_Core, 1);
    if (supply() >= 18 && existing(Protoss_Cybernetics_Core) >= 1)
        trainFirst(Protoss_Zealot, 1);
    cancelExcessCannons(limit);
}
