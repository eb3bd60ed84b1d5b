/*
 * Runs the Protoss expansion behind a Forge and a wall at the natural. Each call of
 * forgeFastExpand refreshes hydraBustExpected, then either continues the build-up or, once
 * fastExpandDone is set, holds the expansion. The build-up chooses a variant by the recognised
 * enemy opening; each variant sets ffeCannonCount and opens its steps by supply and by the
 * buildings before them. Both phases can leave this plan by assigning another mode, dropping the
 * wall's stored tiles in several of those cases.
 */
#include "strategy/ProtossStrategy.h"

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
#include "strategy/BuildOrderHelpers.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"
#include "strategy/ProtossTypes.h"

#include <algorithm>

using namespace BWAPI;
using namespace ProtossTypes;

namespace
{
constexpr int kZerg = 0;

int enemyCount(UnitType type)
{
    return InformationManager::instance().enemyCount(type);
}

int zerglingsSeen()
{
    return InformationManager::instance().enemySeenCount(UnitTypes::Zerg_Zergling);
}

bool hydraliskOrLurkerSeen()
{
    const auto& information = InformationManager::instance();
    return information.enemyTypeSeen(UnitTypes::Zerg_Hydralisk) || information.enemyTypeSeen(UnitTypes::Zerg_Lurker);
}

// Giving the wall up: its stored tiles go, and the natural gets its own cannon spots back.
void dropTheWallAndItsTiles()
{
    // The stored tiles are cleared before the Cannon positions are committed.
    auto& placement = BuildingPlacementManager::instance();
    placement.storedTiles.clear();
    placement.commitFfeCannonPositions();
}

// Does nothing while no natural is known.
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
    // Recomputed on each call, so the expectation can lapse again, for example when a third
    // Zergling is counted or frame 7000 is reached. Both phases read it, which is why it comes
    // first.
    hydraBustExpected = Broodwar->getFrameCount() < kHydraBustFrames && enemyCount(UnitTypes::Zerg_Hatchery) >= 2 &&
                        enemyCount(UnitTypes::Zerg_Hydralisk_Den) >= 1 && enemyCount(UnitTypes::Zerg_Zergling) <= 2;
    if (fastExpandDone)
        defendTheExpansion();
    else
        takeTheExpansion();
}

void ProtossStrategy::defendTheExpansion()
{
    wantBuildings(Gateway, 1);
    // The Cannon steps depend on the wall. Within this block the count goes up to 2 or 4 as
    // threats appear: in an overpool game 5 Zerglings seen ask for at least 2, and 9 ask for 4.
    if (ffeWallFound)
    {
        if (hydraBustExpected)
            ffeCannonCount = 4;
        if (enemyOpeningIs({EnemyOpening::Z_overpool}) && zerglingsSeen() >= 5)
            ffeCannonCount = std::max(ffeCannonCount, 2);
        if (WorkerManager::instance().lastScoutDeathPosition.isValid())
            ffeCannonCount = std::max(ffeCannonCount, 2);
        if (zerglingsSeen() > 8)
            ffeCannonCount = 4;
        wantBuildings(Forge, 1);
        cannonsAtNatural(ffeCannonCount);
    }
    // Hydralisks or Lurkers are answered with more Cannons in the current mode; any other superior
    // Zerg force switches the mode.
    if (isOutmatched() && OpponentModel::instance().enemyRace == kZerg)
    {
        if (hydraBustExpected || hydraliskOrLurkerSeen())
            ffeCannonCount = 4;
        else
            mode = DefendThreeHatchLingFfe;
    }
    const auto& tactics = TacticsManager::instance();
    // Checked after the ground threats, so this mode wins over one set just above. The return
    // skips the Cannon handling below, as the wall has been given up.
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
    // The search runs once and its result is kept, so a failed search is not repeated on later
    // calls.
    if (!ffeWallSearched)
    {
        ffeWallFound = findFfePositioning();
        ffeWallSearched = true;
    }
    // The fastest pool ends the plan before any supply step is considered.
    if (enemyOpeningIs({EnemyOpening::Z_4_5pool}))
    {
        mode = DefendFastPoolFfe;
        dropTheWallAndItsTiles();
        return;
    }
    auto& workers = WorkerManager::instance();
    // Three cases follow. A finished Cannon against Zerg changes to the Zergling defence and keeps
    // the wall, no Cannon at all gives the wall up, and otherwise Probes are called to fight.
    if (isOutmatched() && !hydraBustExpected && !hydraliskOrLurkerSeen())
    {
        if (buildingsDone(Cannon) >= 1 && OpponentModel::instance().enemyRace == kZerg)
        {
            mode = DefendThreeHatchLingFfe;
            return;
        }
        if (buildingsExisting(Cannon) == 0)
        {
            // The Probes are released before the mode changes, because this method will not be the
            // one to do it later.
            workers.releaseCombatWorkers();
            mode = DefendFastPoolFfe;
            dropTheWallAndItsTiles();
            return;
        }
        // Four Probes stay out of the fight and at most five join it: 7 Probes give 3, and 12 give
        // 5.
        const int probes = std::min(unitsAll(Probe) - 4, 5);
        workers.setCombatWorkersNear(probes, chokepoint ? chokepointCenter(chokepoint) : Positions::Unknown);
    }
    // Comes after the call for Probes, so a finished Cannon ends their duty.
    if (buildingsDone(Cannon) >= 1)
        workers.releaseCombatWorkers();

    const int supply = currentSupply();
    firstPylonThenScout(supply);
    if (supply >= 10 && buildingsDone(Pylon) >= 1)
    {
        // Without a wall the plan stops here and the main mode takes over; the Forge is not
        // requested.
        if (!ffeWallFound)
        {
            mode = Main;
            return;
        }
        wantBuildings(Forge, 1);
        // On maps of four starts the first scout may find the enemy late.
        if (Terrain::Map::Instance().StartingLocations().size() >= 4 && buildingsExisting(Forge) >= 1)
            sendSecondScout();
    }

    if (enemyOpeningIs({EnemyOpening::Z_overpool}))
        ffeAgainstOverpool();
    else if (enemyOpeningIs({EnemyOpening::Z_12pool}))
        ffeAgainst12Pool();
    else if (enemyOpeningIs({EnemyOpening::Z_12hatch}))
        ffeAgainst12Hatch();
    else
        ffeDefault();

    // Checked after the variant, since the variant may just have changed ffeCannonCount, which the
    // test compares against.
    checkForgeFastExpandComplete();
}

void ProtossStrategy::checkForgeFastExpandComplete()
{
    // Each part of the opening must exist, down to one Zealot. The flags are not cleared in this
    // code, so later calls go to defendTheExpansion.
    if (buildingsExisting(Cannon) >= ffeCannonCount && buildingsExisting(Nexus) >= 2 &&
        buildingsExisting(Gateway) >= 1 && buildingsExisting(Pylon) >= 2 && buildingsExisting(Assimilator) >= 1 &&
        buildingsExisting(Core) >= 1 && unitsAll(Zealot) >= 1)
    {
        fastExpandDone = true;
        fastPoolDefended = true;
    }
}

void ProtossStrategy::cancelExcessCannons(int limit)
{
    // Passes the wanted count along with the caller's limit, which is 0 until the variant reaches
    // its Cannon step.
    BuildingManager::instance().cancelExcess(Cannon, ffeCannonCount, limit);
}

void ProtossStrategy::ffeDefault()
{
    // Few Drones mean the enemy spent on an early attack.
    const int droneLimit = 8 + (enemyCount(UnitTypes::Zerg_Extractor) == 0 ? 1 : 0) +
                           (enemyCount(UnitTypes::Zerg_Hatchery) < 2 ? 1 : 0);
    // With no Extractor and fewer than two Hatcheries counted the limit is 10: 10 Drones or fewer
    // give 4 Cannons, 11 give 2. Before any Drone is counted the result is therefore 4.
    ffeCannonCount = enemyCount(UnitTypes::Zerg_Drone) <= droneLimit ? 4 : 2;
    if (hydraBustExpected || enemyOpeningIs({EnemyOpening::Z_12hatchmain}))
        ffeCannonCount = 4;

    const int supply = currentSupply();
    // Read once before the Cannon step, so the tests below use the number from the start of this
    // call.
    const bool cannonsPlanned = buildingsPlanned(Cannon) >= ffeCannonCount;
    if (supply >= 14 && buildingsDone(Forge) >= 1)
        cannonsAtNatural(ffeCannonCount);
    if (supply >= 15 && cannonsPlanned)
    {
        // Workers are held back at first and allowed again further down in the same call, once the
        // Nexus exists and a Gateway is planned. The last assignment counts.
        setWorkerTraining(false);
        requestNaturalNexus();
        if (buildingsExisting(Nexus) >= 2)
        {
            wantBuildings(Gateway, 1);
            if (buildingsPlanned(Gateway) >= 1)
                setWorkerTraining(true);
        }
    }
    // From here each step waits for the building before it, so a delay in one holds up the rest
    // even when supply is high enough.
    if (supply >= 16 && cannonsPlanned && buildingsExisting(Nexus) >= 2 && buildingsExisting(Gateway) >= 1)
        wantBuildings(Pylon, 2);
    if (supply >= 17 && buildingsExisting(Pylon) >= 2)
        wantBuildings(Assimilator, 1);
    if (supply >= 18 && buildingsExisting(Assimilator) >= 1 && buildingsDone(Pylon) >= 2)
        wantBuildings(Core, 1);
    if (supply >= 19 && buildingsExisting(Core) >= 1)
        trainFirst(Zealot, 1);
}

void ProtossStrategy::ffeAgainst12Pool()
{
    ffeCannonCount = hydraBustExpected ? 4 : cannonsAgainstZerglings();
    int limit = 0;
    const int supply = currentSupply();
    if (supply >= 15 && buildingsDone(Forge) >= 1)
    {
        setWorkerTraining(false);
        requestNaturalNexus();
        // The Nexus comes before the Cannons in this variant, and the limit stays 0 until it is
        // planned.
        if (buildingsPlanned(Nexus) >= 2)
        {
            limit = ffeCannonCount;
            cannonsAtNatural(ffeCannonCount);
        }
        if (buildingsPlanned(Cannon) >= ffeCannonCount)
            wantBuildings(Gateway, 1);
        // Worker training resumes only when Gateway, Cannons and Nexus are all planned.
        if (buildingsPlanned(Gateway) >= 1 && buildingsPlanned(Cannon) >= ffeCannonCount &&
            buildingsPlanned(Nexus) >= 2)
            setWorkerTraining(true);
    }
    if (supply >= 16 && buildingsPlanned(Gateway) >= 1 && buildingsPlanned(Cannon) >= ffeCannonCount &&
        buildingsPlanned(Nexus) >= 2)
        wantBuildings(Pylon, 2);
    if (supply >= 17 && buildingsExisting(Pylon) >= 2)
        wantBuildings(Assimilator, 1);
    if (supply >= 18 && buildingsExisting(Assimilator) >= 1 && buildingsDone(Pylon) >= 2)
        wantBuildings(Core, 1);
    if (supply >= 19 && buildingsExisting(Core) >= 1)
        trainFirst(Zealot, 1);
    cancelExcessCannons(limit);
}

void ProtossStrategy::ffeAgainst12Hatch()
{
    // Against this slower opening the Cannons wait until supply 18, behind Nexus, Pylon and
    // Gateway, and worker training is never paused.
    ffeCannonCount = hydraBustExpected ? 4 : cannonsAgainstZerglings();
    int limit = 0;
    const int supply = currentSupply();
    if (supply >= 15 && buildingsDone(Forge) >= 1)
        requestNaturalNexus();
    if (supply >= 16 && buildingsPlanned(Nexus) >= 2)
        wantBuildings(Pylon, 2);
    if (supply >= 17 && buildingsPlanned(Pylon) >= 2)
        wantBuildings(Gateway, 1);
    if (supply >= 18 && buildingsPlanned(Gateway) >= 1)
    {
        limit = ffeCannonCount;
        cannonsAtNatural(ffeCannonCount);
    }
    if (supply >= 19 && buildingsExisting(Pylon) >= 2 && buildingsPlanned(Cannon) >= ffeCannonCount)
        wantBuildings(Assimilator, 1);
    if (supply >= 20 && buildingsExisting(Assimilator) >= 1 && buildingsDone(Pylon) >= 2)
        wantBuildings(Core, 1);
    if (supply >= 22 && buildingsExisting(Core) >= 1)
        trainFirst(Zealot, 1);
    cancelExcessCannons(limit);
}

void ProtossStrategy::ffeAgainstOverpool()
{
    if (hydraBustExpected)
        ffeCannonCount = 4;
    else
    {
        const int zerglings = zerglingsSeen();
        // Up to 4 Zerglings seen ask for one Cannon, 5 to 8 for two, and 9 or more for four.
        ffeCannonCount = zerglings < 5 ? 1 : zerglings < 9 ? 2 : 4;
    }
    int limit = 0;
    const int supply = currentSupply();
    // A function and not a stored result, because the requests made between its uses may change
    // the planned counts.
    const auto nexusAndCannonsPlanned = [&] {
        return buildingsPlanned(Cannon) >= ffeCannonCount && buildingsPlanned(Nexus) >= 2;
    };
    // The earliest start of the three special variants, at supply 13 where the others wait for 15.
    if (supply >= 13 && buildingsDone(Forge) >= 1)
    {
        setWorkerTraining(false);
        requestNaturalNexus();
        if (buildingsPlanned(Nexus) >= 2)
        {
            limit = ffeCannonCount;
            cannonsAtNatural(ffeCannonCount);
        }
        if (nexusAndCannonsPlanned())
            setWorkerTraining(true);
    }
    if (supply >= 14 && nexusAndCannonsPlanned())
        wantBuildings(Gateway, 1);
    if (supply >= 15 && buildingsPlanned(Gateway) >= 1 && nexusAndCannonsPlanned())
        wantBuildings(Pylon, 2);
    if (supply >= 16 && buildingsExisting(Pylon) >= 2)
        wantBuildings(Assimilator, 1);
    if (supply >= 17 && buildingsExisting(Assimilator) >= 1 && buildingsDone(Pylon) >= 2)
        wantBuildings(Core, 1);
    if (supply >= 18 && buildingsExisting(Core) >= 1)
        trainFirst(Zealot, 1);
    cancelExcessCannons(limit);
}
