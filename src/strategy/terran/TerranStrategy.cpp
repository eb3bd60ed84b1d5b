#include "strategy/terran/TerranStrategy.h"

#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "strategy/BuildSteps.h"
#include "strategy/terran/TerranTypes.h"

using namespace BWAPI;
using namespace steps;

void TerranStrategy::chooseOpening(bool oneVsOne)
{
    opening = table().chooseOpening(oneVsOne);
}

std::string TerranStrategy::getModeName()
{
    return table().modeName(mode);
}

std::string TerranStrategy::getLateGameStrategyName()
{
    return "none";
}

void TerranStrategy::update()
{
    table().runMode(*this, mode);
    // A Comsat Station to come is a building request: workers wait until the buildings are served.
    const auto& comsat = BuildingManager::instance().buildingRequests[TerranTypes::Comsat];
    if (comsat.wanted > 0)
        TrainingManager::instance().workersLate = true;
}

void TerranStrategy::runOpening()
{
    // The build orders place their own Supply Depots; some hand supply back within the frame.
    setAutoSupply(false);
    startOpeningFrame();
    table().runOpening(*this, opening);
    checkCannonRushHistory();
}
