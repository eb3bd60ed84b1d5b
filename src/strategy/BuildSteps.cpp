/*
 * Turns the wishes of build orders into changes to the managers' requests, production mixes and
 * switches, and reads back the counts and enemy knowledge that gate them. Building wants meet in
 * one helper that converts a desired total into a shortfall, and training wishes go through the
 * mix found for the producer. No state is kept here, so what a call sees depends on what the
 * managers hold at that moment and on earlier calls that changed it. Order matters for mixes:
 * replacing one discards the weights given before, while adding a unit keeps them.
 */
#include "strategy/BuildSteps.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "economy/UnitMix.h"
#include "economy/WorkerManager.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace
{
// A yes-or-no credit, not a tally: it is 1 after the first loss and stays 1 after the tenth.
int lostWorkerBonus()
{
    return WorkerManager::instance().lostWorkers > 0 ? 1 : 0;
}

// Our army without the air-to-air units beyond what the enemy has in the air.
int armyAgainstTheEnemy(int army, int enemyAir)
{
    // Only a surplus is taken off. A score of 8 against enemy air of 3 turns an army of 30 into
    // 25; a score of 2 against 3 leaves it at 30.
    const int surplusAntiAir = antiAirScore() - enemyAir;
    return surplusAntiAir > 0 ? army - surplusAntiAir : army;
}

// Takes the total that should stand, but stores how many are still to be started. Because it takes
// the larger value instead of adding, repeated or smaller wishes for one type in a frame do not
// pile up.
void raiseWanted(UnitType type, int total, bool priority)
{
    auto& request = BuildingManager::instance().buildingRequests[type];
    // For a total of 4 with 1 completed and 1 pending, 2 are missing. With 5 already standing the
    // result would be negative, so it is held at 0.
    const int missing = std::max(total - request.completed - request.pending, 0);
    request.wanted = std::max(request.wanted, missing);
    // A priority want raises both counts to at least the same shortfall; a plain want leaves the
    // priority count as it was.
    if (priority)
        request.wantedPriority = std::max(request.wantedPriority, missing);
}

// Null means the tally has no entry for the type, which callers turn into zero. The pointer leads
// into the manager's own map, so read it at once and do not store it.
const UnitCount* unitCount(UnitType type)
{
    const auto& counts = TrainingManager::instance().unitCounts;
    const auto found = counts.find(type);
    return found == counts.end() ? nullptr : &found->second;
}
} // namespace

namespace steps
{
int supply()
{
    return rawSupply() + lostWorkerBonus();
}

int rawSupply()
{
    // BWAPI reports supply in halves; the added one rounds an odd half up, so 17 becomes 9 and 18
    // stays 9.
    return (Broodwar->self()->supplyUsed(Races::None) + 1) / 2;
}

int currentWorkerCount()
{
    return all(Broodwar->self()->getRace().getWorker()) + lostWorkerBonus();
}

void want(UnitType type, int total)
{
    raiseWanted(type, total, false);
}

void wantFirst(UnitType type, int total)
{
    raiseWanted(type, total, true);
}

// Returns the manager's own mix by reference, so edits take effect there.
UnitMix& mixOf(UnitType producer)
{
    auto& training = TrainingManager::instance();
    for (auto* mix : training.mixes())
    {
        if (mix->producer == producer)
            return *mix;
    }
    // A producer that matches no listed mix falls back to the larva mix. Changing or clearing the
    // mix of such a producer therefore changes what larvae are told to train.
    return training.larvaMix;
}

void mixByRatio(UnitMix& mix, double ratio, UnitType mineralUnit, std::initializer_list<GasUnitShare> gasUnits)
{
    mix.weights.clear();
    // A list whose weights are all zero or negative is treated like an empty one.
    const bool anyGasUnit =
        std::any_of(gasUnits.begin(), gasUnits.end(), [](const GasUnitShare& unit) { return unit.weight > 0.0; });
    // The finite test has to be there as well as the sign test: a NaN is not <= 0 and would
    // otherwise spread into the mineral weight, as would infinity.
    if (!std::isfinite(ratio) || ratio <= 0.0 || !anyGasUnit)
    {
        mix.setWeight(mineralUnit, 1.0);
        return;
    }
    double mineralShare = 0.0;
    // With a ratio of 3, a gas unit of weight 2, perRatio 1 and base 0.5 adds (3 - 0.5) * 2 = 5 to
    // the mineral share. At a ratio of 0.25 the same unit gives -0.5.
    for (const GasUnitShare& unit : gasUnits)
        mineralShare += (unit.perRatio * ratio - unit.base) * unit.weight;
    // The floor applies to the sum, not to each unit, so a unit with a negative part first uses up
    // what the others contribute: 5 and -2 leave 3, while 1 and -2 leave 0.
    mix.setWeight(mineralUnit, mineralShare > 0.0 ? mineralShare : 0.0);
    for (const GasUnitShare& unit : gasUnits)
        mix.setWeight(unit.type, unit.weight);
}

// Other units in the mix keep their weights, so several calls build up a mix between them.
void train(UnitType unit, double weight)
{
    mixOf(unit.whatBuilds().first).setWeight(unit, weight);
}

void trainOnly(UnitType unit)
{
    // Clearing comes first, or the unit's new weight would be wiped too. Everything set earlier
    // for this producer is lost, but units added afterwards train beside this one.
    mixOf(unit.whatBuilds().first).weights.clear();
    train(unit);
}

void cancelAll(std::initializer_list<UnitType> types)
{
    for (const UnitType type : types)
        BuildingManager::instance().cancelAll(type);
}

bool mixEmpty(UnitType producer)
{
    // Asks about the weights rather than the entries, so a mix holding only zero weights counts as
    // empty.
    return !mixOf(producer).hasPositiveWeight();
}

void addProducersByBudget(UnitType producer)
{
    // The completed count is added here and subtracted again in raiseWanted, which leaves the
    // affordable number less those pending. With 3 completed, 2 affordable and 1 pending, the
    // total is 5 and 1 is missing.
    const int wanted = done(producer) + mixOf(producer).affordableProducerCount();
    raiseWanted(producer, wanted, TrainingManager::instance().armyFirst);
}

void upgrade(UpgradeType type)
{
    BuildingManager::instance().requestUpgrade(type, false);
}

void upgradeFirst(UpgradeType type)
{
    BuildingManager::instance().requestUpgrade(type, true);
}

void research(TechType type)
{
    BuildingManager::instance().requestResearch(type, false);
}

int level(UpgradeType type)
{
    return Broodwar->self()->getUpgradeLevel(type);
}

bool researched(TechType type)
{
    return Broodwar->self()->hasResearched(type);
}

// For buildings only, since it reads the building requests; completed units are counted by
// finished.
int done(UnitType type)
{
    return BuildingManager::instance().buildingRequests[type].completed;
}

int planned(UnitType type)
{
    return BuildingManager::instance().countWithPlanned(type);
}

int existing(UnitType type)
{
    return BuildingManager::instance().countExisting(type);
}

int all(UnitType type)
{
    const auto count = unitCount(type);
    return count ? count->all : 0;
}

int finished(UnitType type)
{
    const auto count = unitCount(type);
    return count ? count->completed : 0;
}

int made(UnitType type)
{
    return TrainingManager::instance().countInProduction(type);
}

int everCompleted(UnitType type)
{
    return TrainingManager::instance().extraCount(type);
}

int loaded(UnitType type)
{
    return TrainingManager::instance().unitCounts[type].loaded;
}

void setWorkerTraining(bool on)
{
    TrainingManager::instance().workerTraining = on;
}

void setAutoSupply(bool on)
{
    BuildingManager::instance().autoSupply = on;
}

void scoutOnce()
{
    auto& workers = WorkerManager::instance();
    // The flag keeps what scout() returned, so the call repeats until one succeeds and does
    // nothing from then on.
    if (!workers.scoutSent)
        workers.scoutSent = workers.scout();
}

void secondScoutOnce()
{
    auto& workers = WorkerManager::instance();
    if (!workers.secondScoutSent)
        workers.secondScoutSent = workers.scout();
}

int enemyRace()
{
    return OpponentModel::instance().enemyRace;
}

bool enemyOpeningIs(std::initializer_list<int> openings)
{
    const int enemyOpening = OpponentModel::instance().enemyOpening;
    // An empty list matches no opening and gives false.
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

int enemyCount(UnitType type)
{
    return InformationManager::instance().enemyCount(type);
}

bool enemyExists(UnitType type)
{
    return InformationManager::instance().enemyExists(type);
}

int zergAirCount()
{
    // Rounding up makes a lone Scourge count as one: 5 Scourge and 2 Mutalisks give 3 + 2 = 5.
    // Overlords are left out, so they do not make the enemy look like an air force.
    return (enemyCount(UnitTypes::Zerg_Scourge) + 1) / 2 + enemyCount(UnitTypes::Zerg_Queen) +
           enemyCount(UnitTypes::Zerg_Devourer) + enemyCount(UnitTypes::Zerg_Guardian) +
           enemyCount(UnitTypes::Zerg_Mutalisk);
}

// A Spire is enough before the first flyer appears. Only Zerg types are checked, so Terran or
// Protoss aircraft do not make this true.
bool enemyHasAir()
{
    return enemyExists(UnitTypes::Zerg_Spire) || enemyExists(UnitTypes::Zerg_Greater_Spire) || zergAirCount() > 0;
}

bool enemyCarrierThreat()
{
    // The Fleet Beacon raises the alarm before any Carrier is known.
    return enemyCount(UnitTypes::Protoss_Carrier) >= 1 || enemyExists(UnitTypes::Protoss_Fleet_Beacon);
}

bool enemyHasHighTemplars()
{
    // A single High Templar is not enough; the answer turns true at two.
    return enemyCount(UnitTypes::Protoss_High_Templar) > 1;
}

bool enemyHasLurkerTech()
{
    const auto& information = InformationManager::instance();
    // Having seen a Hydralisk stands in for a den that was never scouted, but without a Lair or
    // Hive the answer stays false.
    return (information.enemyExists(UnitTypes::Zerg_Hydralisk_Den) ||
            information.enemyTypeSeen(UnitTypes::Zerg_Hydralisk)) &&
           (information.enemyExists(UnitTypes::Zerg_Lair) || information.enemyExists(UnitTypes::Zerg_Hive));
}

bool isDarkTemplarThreat()
{
    // The Archives are checked first because they outweigh the signs below: known upgrades or the
    // Dragoon opening can excuse a Citadel, not the Archives.
    const auto& information = InformationManager::instance();
    if (information.enemyExists(UnitTypes::Protoss_Templar_Archives))
        return true;
    // A Citadel leads to Dark Templar unless the enemy spends it on Dragoon or Zealot speed.
    return information.enemyExists(UnitTypes::Protoss_Citadel_of_Adun) &&
           !information.enemyHasUpgrade(UpgradeTypes::Singularity_Charge) &&
           !information.enemyHasUpgrade(UpgradeTypes::Leg_Enhancements) &&
           !enemyOpeningIs({EnemyOpening::P_4gategoon});
}

bool cloakedUnitsSeen()
{
    return OpponentModel::instance().cloakedUnitsSeen;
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

bool noGasAvailable()
{
    auto& buildings = BuildingManager::instance();
    const auto refinery = Broodwar->self()->getRace().getRefinery();
    // A refinery that is merely planned already makes this false, even when no free geyser is
    // left.
    return buildings.countWithPlanned(refinery) == 0 && buildings.freeGeysers().empty();
}

bool workersLostBeyondScout()
{
    const auto& workers = WorkerManager::instance();
    // Before the first scout leaves, any loss counts; afterwards the first one is forgiven,
    // whichever worker it was.
    return workers.lostWorkers > (workers.scoutSent ? 1 : 0);
}

bool placementDelayed()
{
    return BuildingManager::instance().isPlacementDelayed();
}

std::vector<TilePosition>::iterator keepTilesInAreas(std::vector<TilePosition>& tiles,
                                                     const std::set<const Terrain::Area*>& areas)
{
    // remove_if moves the kept tiles forward in order and leaves leftovers behind them, which the
    // erase below cuts off.
    const auto end = std::remove_if(tiles.begin(), tiles.end(), [&](TilePosition tile) {
        return !areas.contains(areaAt(Position(tile.x * 32 + 16, tile.y * 32 + 16)));
    });
    return tiles.erase(end, tiles.end());
}
} // namespace steps
