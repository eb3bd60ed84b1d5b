#include "strategy/BuildOrderHelpers.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "strategy/OpponentModel.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
int lostWorkerBonus()
{
    return WorkerManager::instance().lostWorkers > 0 ? 1 : 0;
}

// Our army without the air-to-air units beyond what the enemy has in the air.
int armyAgainstTheEnemy(int army, int enemyAir)
{
    const int surplusAntiAir = antiAirScore() - enemyAir;
    return surplusAntiAir > 0 ? army - surplusAntiAir : army;
}

constexpr int kFourGateGoon = 21;
} // namespace

int currentSupply()
{
    return (Broodwar->self()->supplyUsed(Races::None) + 1) / 2 + lostWorkerBonus();
}

int currentWorkerCount()
{
    const auto worker = Broodwar->self()->getRace().getWorker();
    const auto& counts = TrainingManager::instance().unitCounts;
    const auto found = counts.find(worker);
    return (found == counts.end() ? 0 : found->second.all) + lostWorkerBonus();
}

bool isArmyOutmatched()
{
    const auto& tactics = TacticsManager::instance();
    return tactics.enemyNearOffence > armyAgainstTheEnemy(tactics.ownArmySupply, tactics.enemyAirSupply);
}

bool isOutmatched()
{
    const auto& tactics = TacticsManager::instance();
    return tactics.enemyNearOffence > armyAgainstTheEnemy(tactics.ownArmyAndDefence, tactics.enemyNearAirSupply);
}

bool enemyHasLurkerTech()
{
    const auto& information = InformationManager::instance();
    return (information.enemyExists(UnitTypes::Zerg_Hydralisk_Den) ||
            information.enemyTypeSeen(UnitTypes::Zerg_Hydralisk)) &&
           (information.enemyExists(UnitTypes::Zerg_Lair) || information.enemyExists(UnitTypes::Zerg_Hive));
}

bool isDarkTemplarThreat()
{
    const auto& information = InformationManager::instance();
    if (information.enemyExists(UnitTypes::Protoss_Templar_Archives))
        return true;
    // A Citadel leads to Dark Templar unless the enemy spends it on Dragoon or Zealot speed.
    return information.enemyExists(UnitTypes::Protoss_Citadel_of_Adun) &&
           !information.enemyHasUpgrade(UpgradeTypes::Singularity_Charge) &&
           !information.enemyHasUpgrade(UpgradeTypes::Leg_Enhancements) &&
           OpponentModel::instance().enemyOpening != kFourGateGoon;
}

bool noGasAvailable()
{
    auto& buildings = BuildingManager::instance();
    const auto refinery = Broodwar->self()->getRace().getRefinery();
    return buildings.countWithPlanned(refinery) == 0 && buildings.freeGeysers().empty();
}

std::vector<TilePosition>::iterator keepTilesInAreas(std::vector<TilePosition>& tiles,
                                                     const std::set<const Terrain::Area*>& areas)
{
    const auto end = std::remove_if(tiles.begin(), tiles.end(), [&](TilePosition tile) {
        return !areas.contains(areaAt(Position(tile.x * 32 + 16, tile.y * 32 + 16)));
    });
    return tiles.erase(end, tiles.end());
}
