#include "strategy/ProtossStrategy.h"

#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"

using namespace BWAPI;

void ProtossStrategy::stargateMix()
{
}

void ProtossStrategy::roboticsMix()
{
}

void ProtossStrategy::chooseGatewayMix()
{
}

void ProtossStrategy::gatewayMixByIncome(bool, bool, bool)
{
}

void ProtossStrategy::forgeReserve()
{
    // The spending budget consumes the reservation every frame; a second call in one frame
    // would hold back twice the cannons' price.
    const int frame = Broodwar->getFrameCount();
    if (forgeReserveFrame == frame)
        return;
    auto& buildings = BuildingManager::instance();
    if (buildings.buildingRequests[UnitTypes::Protoss_Forge].completed > 0 ||
        buildings.countExisting(UnitTypes::Protoss_Forge) == 0)
        return;
    for (const auto record : InformationManager::instance().myUnits)
    {
        if (record->type != UnitTypes::Protoss_Forge)
            continue;
        // Reaches the price of one cannon by the time the Forge completes.
        constexpr double kForgeBuildFrames = 672.0;
        constexpr double kCannonMinerals = 150.0;
        const double progress = (frame - record->firstSeenFrame) / kForgeBuildFrames;
        SpendingManager::instance().reservedMinerals += static_cast<int>(progress * kCannonMinerals + 0.5);
        forgeReserveFrame = frame;
        return;
    }
}

bool ProtossStrategy::dragoonsWanted()
{
    return false;
}

bool ProtossStrategy::antiAirShort()
{
    return false;
}

int ProtossStrategy::zergAirCount()
{
    return 0;
}

bool ProtossStrategy::enemyHasAir()
{
    return false;
}

bool ProtossStrategy::enemyCarrierThreat()
{
    return false;
}

int ProtossStrategy::darkArchonStrength()
{
    return 0;
}
