/*
 * Gives an opening a fresh start each frame, a one-time attack launch and a handover to the next
 * mode, working through the shared mode and attackLaunched fields.
 */
#include "strategy/RaceStrategy.h"

#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"

std::string RaceStrategy::getOpeningName()
{
    return opening;
}

void RaceStrategy::leaveOpening(int nextMode, OpeningExit exit)
{
    if (exit.releaseWorkers)
        WorkerManager::instance().releaseCombatWorkers();
    if (exit.clearTiles)
        BuildingPlacementManager::instance().storedTiles.clear();
    mode = nextMode;
}

void RaceStrategy::startOpeningFrame()
{
    auto& training = TrainingManager::instance();
    training.workersLate = true;
    training.armyFirst = false;
    for (auto* mix : training.mixes())
        mix->weights.clear();
}

void RaceStrategy::launchAttack()
{
    // A repeated call must not set attacking again after a later decision has cleared it.
    if (attackLaunched)
        return;
    attackLaunched = true;
    attacking = true;
}

void RaceStrategy::decideAttackOnceLaunched()
{
    if (attackLaunched)
        updateAttack();
}
