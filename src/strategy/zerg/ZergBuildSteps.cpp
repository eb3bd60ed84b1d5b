// The words the Zerg build orders and modes add to the shared vocabulary: the larva mix emptied
// and filled with Drones, the opening's attack latch, and the creep-colony tiles asked for at the
// natural.
#include "strategy/zerg/ZergStrategy.h"

#include "economy/BuildingPlacementManager.h"
#include "economy/UnitMix.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"

using namespace BWAPI;
using namespace steps;

void ZergStrategy::clearLarvaMix()
{
    mixOf(UnitTypes::Zerg_Larva).weights.clear();
}

void ZergStrategy::fillWithDrones()
{
    if (mixEmpty(UnitTypes::Zerg_Larva))
        train(UnitTypes::Zerg_Drone);
}

void ZergStrategy::zerglingLatch(bool ready)
{
    if (ready)
        launchAttack();
    decideAttackOnceLaunched();
}

void ZergStrategy::requestNaturalCreepTiles(int tiles)
{
    // Searched every 25 frames at most: placement is costly and the room changes slowly.
    if (Broodwar->getFrameCount() % 25 != 0 || tiles <= 0 || tiles <= openingCreepTiles)
        return;
    const Terrain::Base* natural = naturalColonyBase();
    if (openingCreepTiles < 0)
        openingCreepTiles = requestCreepTiles(natural, tiles);
    else
        openingCreepTiles += requestCreepTiles(natural, tiles - openingCreepTiles);
}

void ZergStrategy::naturalCreepTilesOnce(int tiles)
{
    const bool noneGranted = openingCreepTiles == 0 && Broodwar->getFrameCount() % 50 == 0;
    if (openingCreepTiles < 0 || noneGranted)
        openingCreepTiles = requestCreepTiles(naturalColonyBase(), tiles);
}

const Terrain::Base* ZergStrategy::naturalColonyBase() const
{
    const BaseState& bases = BaseState::instance();
    // On a wide natural the attackers pass too far from its creep for a colony to reach them.
    if (bases.naturalBase && !BuildingPlacementManager::instance().coloniesReachWayToMain(bases.naturalBase))
        return bases.mainBase;
    return bases.naturalBase;
}
