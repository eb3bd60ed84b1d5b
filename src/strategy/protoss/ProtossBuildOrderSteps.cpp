/*
 * Holds the building blocks from which the Protoss build orders are put together. Most are meant
 * to be called again and again: they compare counts or supply with a goal, request what is short
 * and do nothing once it is reached. Work to be done once is guarded by a flag or a stored result.
 * Other methods decide when an opening ends or turns into an attack, and some set state that the
 * base Strategy reads, such as attacking, darkTemplarRaid, minAttackSupply and defenceOverrides.
 */
#include "strategy/protoss/ProtossStrategy.h"

#include "core/InformationManager.h"
#include "core/util/Geometry.h"
#include "core/util/UnitBoxes.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/Gap.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Map.h"
#include "strategy/BuildSteps.h"

#include <algorithm>
#include <climits>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace steps;

// Worker training is switched off while the count is short, so that the units get the minerals
// first. Nothing here switches it on again.
void ProtossStrategy::trainFirst(UnitType type, int n)
{
    if (all(type) >= n)
        return;
    train(type);
    setWorkerTraining(false);
}

// Works like trainFirst but measures progress with made instead of all.
void ProtossStrategy::trainInProduction(UnitType type, int n)
{
    if (made(type) >= n)
        return;
    train(type);
    setWorkerTraining(false);
}

void ProtossStrategy::requestObserverTech(bool priority)
{
    // Both helpers take the same arguments, so the priority is chosen once and holds for the
    // facility and the observatory alike.
    const auto wanted = priority ? wantFirst : want;
    wanted(Protoss_Robotics_Facility, 1);
    if (done(Protoss_Robotics_Facility) >= 1)
        wanted(Protoss_Observatory, 1);
}

bool ProtossStrategy::observerTechReady()
{
    return done(Protoss_Robotics_Facility) >= 1 &&
           done(Protoss_Observatory) >= 1;
}

void ProtossStrategy::cannonsAtNatural(int n)
{
    const auto& bases = BaseState::instance();
    if (!bases.naturalBase)
        return;
    if (planned(Protoss_Photon_Cannon) >= n)
        return;
    // With an enclosed natural the cannons are booked on the main base's request.
    auto& request = BuildingManager::instance().defenceRequests[bases.naturalEnclosed ? bases.mainBase
                                                                                       : bases.naturalBase];
    const int wanted = existing(Protoss_Photon_Cannon) - request.cannonsExisting -
                       request.cannonsPlanned + 1;
    // The maximum keeps a larger number that was already requested for this base.
    request.cannonsWanted = std::max(request.cannonsWanted, wanted);
    // The bare index is there for its side effect: it creates a missing cannon entry and leaves an
    // existing one as it is.
    BuildingManager::instance().buildingRequests[Protoss_Photon_Cannon];
}

// Searches the walk cells of our controlled areas for the one whose nearest danger point is
// farthest away. The danger points are the main Nexus and the area's unblocked chokepoints. On a
// tie the first cell found, from the top left, wins; None means no main base or no suitable cell.
WalkPosition ProtossStrategy::findGatherSpot()
{
    const auto& bases = BaseState::instance();
    if (!bases.mainBase)
        return WalkPositions::None;
    WalkPosition best = WalkPositions::None;
    int bestDistance = -1;
    const auto& map = Terrain::Map::Instance();
    const int width = Broodwar->mapWidth() * 4;
    const int height = Broodwar->mapHeight() * 4;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // A tile in no area or wholly in one settles its four walk cells of the row at once.
            const Terrain::areaId_t tileArea = map.GetTile(TilePosition(x / 4, y / 4)).AreaId();
            if (tileArea == 0 || (tileArea > 0 && !bases.controlledAreas.contains(map.GetArea(tileArea))))
            {
                // Together with the loop's own step this moves on to the next tile, for example
                // from cell 8 to cell 12. Tiles with a negative area are mixed and get checked
                // cell by cell.
                x += 3;
                continue;
            }
            const auto area = map.GetArea(WalkPosition(x, y));
            if (!area || !bases.controlledAreas.contains(area))
                continue;
            // A walk cell is 8 pixels wide, so adding 4 gives its centre.
            const Position pixel(x * 8 + 4, y * 8 + 4);
            int distance = distanceToBox(Protoss_Nexus, bases.mainBase->Center(), pixel);
            for (const auto chokepoint : area->ChokePoints())
            {
                if (!chokepoint->Blocked())
                    distance = std::min(distance, pixel.getApproxDistance(chokepointCenter(chokepoint)));
            }
            if (distance > bestDistance)
            {
                bestDistance = distance;
                best = WalkPosition(x, y);
            }
        }
    }
    return best;
}

// The shortest time among our Templar Archives; INT_MAX when there is none, so that a comparison
// with a time limit fails.
int ProtossStrategy::templarArchivesRemainingTime()
{
    int remaining = INT_MAX;
    for (const auto record : InformationManager::instance().myUnits)
    {
        if (record->type == Protoss_Templar_Archives)
            remaining = std::min(remaining, record->unit->getRemainingBuildTime());
    }
    return remaining;
}

// Both flags can be withdrawn by updateAttack: the raid when no completed Dark Templar is left,
// the attack when the enemy's army outweighs ours.
void ProtossStrategy::attackWithDarkTemplar()
{
    attacking = true;
    darkTemplarRaid = true;
}

void ProtossStrategy::findGatewayCannonTilesOnce(bool withCannon, bool search)
{
    if (gatewayCannonTilesFound)
        return;
    if (search)
        BuildingPlacementManager::instance().findGatewayCannonTiles(withCannon);
    // Set even when no search was asked for, so a first call with search false rules out a later
    // search.
    gatewayCannonTilesFound = true;
}

// Tries once, after the first Zealot is finished, whether a Probe and a Zealot together can fill
// the chokepoint's gap. Only if both find a place is one worker set aside for combat. Without a
// chokepoint the test still counts as done.
void ProtossStrategy::testChokeBlock()
{
    if (chokeBlockTested || finished(Protoss_Zealot) < 1)
        return;
    if (chokepoint)
    {
        const auto gap = Gap::fromChokePoint(chokepoint);
        const auto positions =
            gap.placeUnits({Protoss_Probe, Protoss_Zealot}, Terran_SCV, true, true);
        if (positions.size() == 2)
            WorkerManager::instance().setCombatWorkers(1);
    }
    chokeBlockTested = true;
}

void ProtossStrategy::gatherOutOfSight(UnitType first, UnitType second)
{
    // Unknown means not searched yet. A failed search leaves None, so the costly scan of the map
    // is not repeated.
    if (gatherSpot == WalkPositions::Unknown)
        gatherSpot = findGatherSpot();
    if (!gatherSpot.isValid())
        return;
    const Position spot = WalkabilityGrid::instance().nearestWalkable(Position(gatherSpot), 256);
    if (!spot.isValid())
        return;
    // The overrides are emptied every frame, so this has to be called each frame for as long as
    // the units should stay hidden.
    defenceOverrides[first] = spot;
    defenceOverrides[second] = spot;
}

void ProtossStrategy::fightOnWithGateways()
{
    setAutoSupply();
    chooseGatewayMix();
    addProducersByBudget(Protoss_Gateway);
}

int ProtossStrategy::supplyWithLosses() const
{
    // The division drops the remainder: a supplyLost of 5 adds 2.
    return supply() + TrainingManager::instance().supplyLost / 2;
}

void ProtossStrategy::launchWithFirst(UnitType type)
{
    if (mode != Opening)
        return;
    // Comes before the launch, so the launching call has already passed through it.
    decideAttackOnceLaunched();
    if (finished(type) >= 1)
        launchAttack();
}

void ProtossStrategy::pylonThenScout()
{
    want(Protoss_Pylon, 1);
    if (existing(Protoss_Pylon) >= 1)
        scoutOnce();
}

void ProtossStrategy::gatewaysThenScout(int gateways)
{
    want(Protoss_Gateway, gateways);
    if (existing(Protoss_Gateway) >= gateways)
        scoutOnce();
}

// The steps are separate tests, not alternatives: with gasSupply 12, a supply of 12 requests
// Pylon, Gateway and Assimilator in the same call, so an earlier step is still asked for later.
void ProtossStrategy::gatewayThenGasSteps(int gasSupply)
{
    if (supply() >= 8)
        pylonThenScout();
    if (supply() >= 10)
        want(Protoss_Gateway, 1);
    if (supply() >= gasSupply)
        want(Protoss_Assimilator, 1);
}

// True means the outmatched case was handled here: with the building done we fight on from
// Gateways, otherwise the opening is left for the main mode.
bool ProtossStrategy::fightOnIfOutmatched(UnitType building)
{
    if (!isOutmatched())
        return false;
    if (done(building) >= 1)
        fightOnWithGateways();
    else
        leaveOpening(Main);
    return true;
}


// Lost workers count only until the first tolerated building is done; a delayed placement counts
// at any time.
bool ProtossStrategy::lostOrStalled(UnitType tolerated)
{
    return placementDelayed() || (workersLostBeyondScout() && done(tolerated) == 0);
}

// afterPylon holds back only the step at 10 supply; from 12 on two Gateways are requested
// regardless.
void ProtossStrategy::tenTwelveGateSteps(bool afterPylon)
{
    if (supply() >= 10 && (!afterPylon || done(Protoss_Pylon) >= 1))
        want(Protoss_Gateway, 1);
    if (supply() >= 12)
        want(Protoss_Gateway, 2);
}

// The numbers are totals, not additions: after the first Zealot, the step at 17 supply asks for
// two more.
void ProtossStrategy::tenTwelveGateZealots()
{
    if (supply() >= 13)
        trainFirst(Protoss_Zealot, 1);
    if (supply() >= 15)
        want(Protoss_Pylon, 2);
    if (supply() >= 17)
        trainFirst(Protoss_Zealot, 3);
    if (supply() >= 21)
        want(Protoss_Pylon, 3);
}

// Waits for both counts, so that the third Pylon is not left behind with the opening.
void ProtossStrategy::leaveTenTwelveGateWhenBuilt()
{
    if (existing(Protoss_Gateway) >= 2 && existing(Protoss_Pylon) >= 3)
    {
        minAttackSupply = 16;
        leaveOpening(Main, kClearTiles);
    }
}

bool ProtossStrategy::nexusFirstDone(int dragoons)
{
    // expandIfFewerBases is reached only with three Dragoons, so fewer never trigger the expansion
    // here. Two planned Nexuses end the opening whatever the Dragoon count.
    return (dragoons >= 3 && !BuildingManager::instance().expandIfFewerBases(2)) || planned(Protoss_Nexus) >= 2;
}
