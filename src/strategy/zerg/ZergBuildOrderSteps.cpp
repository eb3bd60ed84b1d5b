#include "strategy/zerg/ZergStrategy.h"

#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"

using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace steps;

// The steps the Zerg build orders share.

// A 4- or 5-pool meets the build orders before their army stands: the fast-pool defence takes
// over with the Sunkens the build order asks for.
bool ZergStrategy::leftForFastPool(int sunkens)
{
    if (!enemyOpeningIs({EnemyOpening::Z_4_5pool}))
        return false;
    sunkensAgainstFastPool = sunkens;
    leaveOpening(DefendFastPool);
    return true;
}

// A lost fight, Drones lost beyond the scout, or a building that cannot be placed: the build order
// no longer fits the game.
bool ZergStrategy::inDanger()
{
    return isOutmatched() || workersLostBeyondScout() || placementDelayed();
}

// Overlords come by themselves from the larvae this frame.
void ZergStrategy::autoOverlords()
{
    TrainingManager::instance().autoOverlords = true;
}

void ZergStrategy::gasFirst()
{
    WorkerManager::instance().gasFirst = true;
}

void ZergStrategy::gasWorkerLimit(int workers)
{
    WorkerManager::instance().gasWorkerLimit = workers;
}

// Overlords until there are n, then they come by themselves.
void ZergStrategy::overlordsUpTo(int n)
{
    if (all(Zerg_Overlord) < n)
        train(Zerg_Overlord);
    else
        autoOverlords();
}

// Takes the bases up to n; true when no base is left to take and the opening handed over.
bool ZergStrategy::leftWithoutExpansion(int bases, int nextMode, bool clearTiles)
{
    if (BuildingManager::instance().expandIfFewerBases(bases))
        return false;
    leaveOpeningFrom(nextMode, clearTiles);
    return true;
}

// The next expansion's Hatchery while we hold one base; true when the map has none left and the
// opening handed over.
bool ZergStrategy::leftWithoutNextExpansion(int nextMode, bool clearTiles)
{
    const auto& bases = BaseState::instance();
    if (bases.nextExpansions.empty())
    {
        leaveOpeningFrom(nextMode, clearTiles);
        return true;
    }
    if (bases.plannedBases.size() < 2)
        BuildingManager::instance().requestDepotAtBase(bases.nextExpansions.front(), false);
    return false;
}

// The extra Hatchery tiles the opening stored are forgotten as it hands over: later Hatcheries
// go where placement likes.
void ZergStrategy::leaveOpeningFrom(int nextMode, bool clearTiles)
{
    if (clearTiles)
        BuildingPlacementManager::instance().clearPositions(Zerg_Hatchery);
    leaveOpening(nextMode);
}

// Larvae are kept for the first Zerglings or Mutalisks of a building about to finish.
bool ZergStrategy::saveLarvae()
{
    return almostComplete(Zerg_Spawning_Pool, 300) || almostComplete(Zerg_Spire, 350);
}

bool ZergStrategy::mainBaseHasSunken()
{
    const auto& requests = BuildingManager::instance().defenceRequests;
    const auto found = requests.find(BaseState::instance().mainBase);
    return found != requests.end() && (found->second.sunkenExists || found->second.sunkenPlanned);
}
