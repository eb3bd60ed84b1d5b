/*
 * Answers the questions build orders ask about our side and the enemy, and passes their wishes on
 * to the managers. It keeps no state of its own: each answer is worked out at the call from the
 * singletons' current tallies, so it is as fresh as they are. Building and unit counts go through
 * the steps functions, while supply, threat and scouting checks are computed here by the same
 * rules as their counterparts in steps. A rule changed in one place has to change in the other, or
 * build orders using different sets will disagree.
 */
#include "strategy/BuildOrderHelpers.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "strategy/BuildSteps.h"
#include "strategy/EnemyOpening.h"
#include "strategy/OpponentModel.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// Stays at one however many workers die: five losses add no more than the first did.
int lostWorkerBonus()
{
    return WorkerManager::instance().lostWorkers > 0 ? 1 : 0;
}

// Our army without the air-to-air units beyond what the enemy has in the air.
int armyAgainstTheEnemy(int army, int enemyAir)
{
    // With army 40, an anti-air score of 12 and enemy air of 5, the surplus of 7 leaves 33. With
    // enemy air of 15 the difference is negative and the army stays 40, so a shortage of anti-air
    // never adds strength.
    const int surplusAntiAir = antiAirScore() - enemyAir;
    return surplusAntiAir > 0 ? army - surplusAntiAir : army;
}

} // namespace

int currentSupply()
{
    // BWAPI counts supply in halves so that a Zergling can take one. Adding one before halving
    // rounds up: 19 halves give 10, or 11 after a worker loss.
    return (Broodwar->self()->supplyUsed(Races::None) + 1) / 2 + lostWorkerBonus();
}

int currentWorkerCount()
{
    const auto worker = Broodwar->self()->getRace().getWorker();
    const auto& counts = TrainingManager::instance().unitCounts;
    // Looking the type up with find leaves the tally unchanged when it has no entry for our
    // worker; that case counts as zero.
    const auto found = counts.find(worker);
    return (found == counts.end() ? 0 : found->second.all) + lostWorkerBonus();
}

bool isArmyOutmatched()
{
    const auto& tactics = TacticsManager::instance();
    // The comparison is strict, so equal strength does not count as outmatched.
    return tactics.enemyNearOffence > armyAgainstTheEnemy(tactics.ownArmySupply, tactics.enemyAirSupply);
}

bool isOutmatched()
{
    const auto& tactics = TacticsManager::instance();
    return tactics.enemyNearOffence > armyAgainstTheEnemy(tactics.ownArmyAndDefence, tactics.enemyNearAirSupply);
}

// Needs both halves of the tech: a sign of Hydralisks, from the den or a unit seen, and a Lair or
// Hive. A Hive counts because it replaces the Lair it grew from.
bool enemyHasLurkerTech()
{
    const auto& information = InformationManager::instance();
    return (information.enemyExists(UnitTypes::Zerg_Hydralisk_Den) ||
            information.enemyTypeSeen(UnitTypes::Zerg_Hydralisk)) &&
           (information.enemyExists(UnitTypes::Zerg_Lair) || information.enemyExists(UnitTypes::Zerg_Hive));
}

// The Archives settle it alone, whatever else is known. A Citadel without them counts only while
// neither upgrade is known and the opening is not the listed one.
bool isDarkTemplarThreat()
{
    const auto& information = InformationManager::instance();
    if (information.enemyExists(UnitTypes::Protoss_Templar_Archives))
        return true;
    // A Citadel leads to Dark Templar unless the enemy spends it on Dragoon or Zealot speed.
    return information.enemyExists(UnitTypes::Protoss_Citadel_of_Adun) &&
           !information.enemyHasUpgrade(UpgradeTypes::Singularity_Charge) &&
           !information.enemyHasUpgrade(UpgradeTypes::Leg_Enhancements) &&
           OpponentModel::instance().enemyOpening != EnemyOpening::P_4gategoon;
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
    // Areas are looked up by pixel, and a tile is 32 pixels wide, so tile 3 is tested at 3 * 32 +
    // 16 = 112, its middle rather than its corner.
    const auto end = std::remove_if(tiles.begin(), tiles.end(), [&](TilePosition tile) {
        return !areas.contains(areaAt(Position(tile.x * 32 + 16, tile.y * 32 + 16)));
    });
    // The erase runs to the end of the vector, so the result equals the new tiles.end(); end
    // iterators taken before the call are no longer valid.
    return tiles.erase(end, tiles.end());
}

void wantBuildings(UnitType type, int n)
{
    steps::want(type, n);
}

void wantBuildingsFirst(UnitType type, int n)
{
    steps::want(type, n, true);
}

int buildingsDone(UnitType type)
{
    return steps::done(type);
}

int buildingsPlanned(UnitType type)
{
    return steps::planned(type);
}

int buildingsExisting(UnitType type)
{
    return steps::existing(type);
}

int unitsAll(UnitType type)
{
    return steps::all(type);
}

// Units need steps::finished, which reads the training tally; steps::done reads the building
// requests instead.
int unitsDone(UnitType type)
{
    return steps::finished(type);
}

int unitsLoaded(UnitType type)
{
    return TrainingManager::instance().unitCounts[type].loaded;
}

int unitsMade(UnitType type)
{
    return TrainingManager::instance().countInProduction(type);
}

int unitsEverCompleted(UnitType type)
{
    return TrainingManager::instance().extraCount(type);
}

void requestUpgrade(UpgradeType type)
{
    BuildingManager::instance().requestUpgrade(type, false);
}

void requestUpgradeFirst(UpgradeType type)
{
    BuildingManager::instance().requestUpgrade(type, true);
}

void requestResearch(TechType type)
{
    BuildingManager::instance().requestResearch(type, false);
}

// An upgrade still being worked on does not count until it completes.
int upgradeLevel(UpgradeType type)
{
    return Broodwar->self()->getUpgradeLevel(type);
}

// The flag takes the result of scout(), so a call that returns false is tried again the next time
// this runs, and a success stops further tries.
void sendScout()
{
    auto& workers = WorkerManager::instance();
    if (!workers.scoutSent)
        workers.scoutSent = workers.scout();
}

void sendSecondScout()
{
    auto& workers = WorkerManager::instance();
    if (!workers.secondScoutSent)
        workers.secondScoutSent = workers.scout();
}

void setWorkerTraining(bool on)
{
    TrainingManager::instance().workerTraining = on;
}

void setAutoSupply()
{
    BuildingManager::instance().autoSupply = true;
}

bool cloakedUnitsSeen()
{
    return OpponentModel::instance().cloakedUnitsSeen;
}

bool enemyOpeningIs(std::initializer_list<int> openings)
{
    const int enemyOpening = OpponentModel::instance().enemyOpening;
    return std::find(openings.begin(), openings.end(), enemyOpening) != openings.end();
}

bool enemyFastPool()
{
    return enemyOpeningIs({EnemyOpening::Z_4_5pool, EnemyOpening::Z_9pool, EnemyOpening::Z_9poolspeed});
}

bool enemyTerranRush()
{
    return enemyOpeningIs({EnemyOpening::T_proxyrax, EnemyOpening::T_bbs, EnemyOpening::T_2rax});
}

bool enemyProtossExpands()
{
    return enemyOpeningIs({EnemyOpening::P_ffe, EnemyOpening::P_fastexpand});
}

bool workersLostBeyondScout()
{
    const auto& workers = WorkerManager::instance();
    // The allowance is zero until the first scout is sent and one afterwards. With the scout out,
    // one loss gives false and two give true; a second scout does not raise the allowance.
    return workers.lostWorkers > (workers.scoutSent ? 1 : 0);
}

bool placementDelayed()
{
    return BuildingManager::instance().isPlacementDelayed();
}
