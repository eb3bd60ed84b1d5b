#include "strategy/zerg/ZergStrategy.h"

#include "core/Configuration.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpeningChoice.h"
#include "strategy/OpponentModel.h"

#include <array>
#include <string_view>

using namespace BWAPI;

void ZergStrategy::chooseOpening(bool oneVsOne)
{
    opening = table().chooseOpening(oneVsOne);
}

std::string ZergStrategy::getModeName()
{
    return table().modeName(mode);
}

std::string ZergStrategy::getLateGameStrategyName()
{
    return "none";
}

void ZergStrategy::update()
{
    table().runMode(*this, mode);
    rebuildLostHatchery();
}

// Without a Hatchery nothing makes larvae again: a Drone left puts one back, in every mode.
void ZergStrategy::rebuildLostHatchery()
{
    if (steps::planned(UnitTypes::Zerg_Hatchery) == 0 && steps::all(UnitTypes::Zerg_Drone) > 0)
        steps::wantFirst(UnitTypes::Zerg_Hatchery, 1);
}

void ZergStrategy::runOpening()
{
    // The build order states the whole larva mix and its Overlords afresh each frame.
    startOpeningFrame();
    auto& training = TrainingManager::instance();
    training.autoOverlords = false;
    training.wantedLurkers = 0;
    WorkerManager::instance().keepScouting = false;
    // Four supply of Zerglings make an attack worth sending.
    minAttackSupply = 8;
    table().runOpening(*this, opening);
    checkCannonRushHistory();
}
