#include "strategy/protoss/ProtossStrategy.h"

#include "economy/BuildingManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"


using namespace BWAPI;
using namespace BWAPI::UnitTypes;
using namespace steps;

void ProtossStrategy::chooseOpening(bool oneVsOne)
{
    opening = table().chooseOpening(oneVsOne);
}

std::string ProtossStrategy::getModeName()
{
    return table().modeName(mode);
}

std::string ProtossStrategy::getLateGameStrategyName()
{
    switch (lateGameStrategy)
    {
    case 0:
        return "none";
    case 1:
        return "arbiters";
    case 2:
        return "carriers";
    default:
        return "?";
    }
}

void ProtossStrategy::update()
{
    table().runMode(*this, mode);
}

// Takes the natural in answer to an enemy fast expansion, then hands over to the main plan.
void ProtossStrategy::runReactiveFastExpand()
{
    const auto& bases = BaseState::instance();
    if (bases.nextExpansions.empty())
    {
        mode = Main;
    }
    else
    {
        auto& buildings = BuildingManager::instance();
        if (bases.plannedBases.size() < 2)
            buildings.requestDepotAtBase(bases.nextExpansions.front(), false);
        if (buildings.countExisting(Protoss_Nexus) >= 2)
            mode = Main;
    }
    updateAttack();
}

void ProtossStrategy::runOpening()
{
    // The build orders request their own Pylons; some hand supply back within the frame.
    setAutoSupply(false);
    startOpeningFrame();
    table().runOpening(*this, opening);
    checkCannonRushHistory();
}
