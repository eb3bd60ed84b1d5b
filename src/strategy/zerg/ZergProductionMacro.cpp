// The production macro of the main plans: Drones or army from the larvae, gas workers,
// Hatcheries and expansions.
#include "strategy/zerg/ZergStrategy.h"

#include "combat/TacticsManager.h"
#include "economy/BuildingManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/UnitMix.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/BuildSteps.h"
#include "strategy/zerg/ZergManagers.h"

#include <algorithm>

using namespace BWAPI;
using namespace UnitTypes;
using namespace steps;
using namespace zerg;

namespace
{
// Three workers a patch and a refinery, and never more than 70.
int maxDrones()
{
    const int places = static_cast<int>(workers.mineralWorkers.size() + workers.refineryWorkers.size());
    return std::min(70, 3 * places);
}

// Hatcheries per mining base: Terran pressure wants spending in units, not larvae, early on.
double hatcheriesPerBase(int bases)
{
    switch (enemyRace())
    {
    case EnemyRace::Protoss:
        return bases >= 3 ? 3.0 : 2.0;
    case EnemyRace::Terran:
        return bases < 2 ? 1.0 : bases <= 3 ? 1.3333333333333333 : 2.25;
    default:
        return 2.0;
    }
}

// Drones while the army holds and the patches have room; otherwise the main type's mix.
void droneOrArmy(ZergStrategy& strategy, UnitType mainType, bool weak, double workersPerPatch)
{
    const int drones = all(Zerg_Drone);
    if (drones < 5 || (!weak && drones < maxDrones() && workers.averageWorkersPerPatch() < workersPerPatch))
    {
        train(Zerg_Drone);
        training.armyFirst = true;
        return;
    }
    strategy.setMainUnitMix(training.larvaMix, mainType);
    training.wantedLurkers = mainType == Zerg_Lurker ? -1 : 0;
}

constexpr int kBankedMinerals = 1000;
constexpr int kMostHatcheries = 10;

// One more Hatchery while the money for it and those building is there. Beyond the count the bases
// want, minerals no Larva is left to spend buy Hatcheries too, each planned one taking its price
// from the bank: the count alone would hold that money for good, every Larva taken as it hatches.
void addHatchery(int wantedHatcheries)
{
    const int hatcheries = existing(Zerg_Hatchery);
    if (spending.spendableMinerals >= (hatcheries - done(Zerg_Hatchery) + 2) * 150 && hatcheries < wantedHatcheries)
        want(Zerg_Hatchery, hatcheries + 1);
    const int planned = steps::planned(Zerg_Hatchery);
    if (spending.spendableMinerals >= kBankedMinerals && all(Zerg_Larva) == 0 && planned < kMostHatcheries)
        want(Zerg_Hatchery, planned + 1);
}

// A new base once the larvae are there, and another whenever the minerals run low.
void expand(bool allowed, int wantedHatcheries, double workersPerPatch)
{
    if (allowed && existing(Zerg_Hatchery) >= wantedHatcheries && workers.averageWorkersPerPatch() >= workersPerPatch)
        buildings.requestExpansion(false);
    if (Broodwar->self()->minerals() + baseState.plannedMineralsRemaining() < 1500)
        buildings.requestExpansion(true);
}
} // namespace

bool ZergStrategy::runMainMacro(UnitType mainType)
{
    clearLarvaMix();
    training.wantedLurkers = 0;
    const int bases = baseState.controlledMiningBaseCount();
    const int hatcheries = wantedHatcheries(bases);
    const auto& tactics = TacticsManager::instance();
    const bool weak = isArmyOutmatched() || tactics.ownArmyAndDefence < 2 * tactics.enemyArmySupply / 3;
    training.armyFirst = weak;

    droneOrArmy(*this, mainType, weak, 2.0);
    setGasWorkers(mainType == Zerg_Hydralisk);
    addHatchery(hatcheries);
    expand(!isArmyOutmatched() && bases < 5, hatcheries, 1.0);
    return weak;
}

int ZergStrategy::wantedHatcheries(int bases) const
{
    return std::min(kMostHatcheries, static_cast<int>(bases * hatcheriesPerBase(bases) + 0.5));
}

// The ZvZ macro: a fourth Hatchery only with a second base, Drones to two a patch.
void ZergStrategy::runZvZMacro(UnitType mainType)
{
    clearLarvaMix();
    const int bases = baseState.controlledMiningBaseCount();
    const int hatcheries = bases >= 2 ? 4 : 1;
    const double workersPerPatch = bases >= 2 ? 2.0 : 1.0;

    UnitMix local(Zerg_Larva);
    setMainUnitMix(local, mainType);
    const ResourceRates rates = local.resourceRates(done(Zerg_Hatchery));
    const auto& tactics = TacticsManager::instance();
    const bool weak = isArmyOutmatched() || tactics.isEnemyArmyAhead(rates.supply) ||
                      (done(Zerg_Spire) > 0 && all(Zerg_Mutalisk) <= enemyCount(Zerg_Mutalisk));
    training.armyFirst = weak;

    droneOrArmy(*this, mainType, weak, workersPerPatch);
    if (finished(Zerg_Drone) >= 6)
    {
        workers.gasFirst = true;
        workers.gasWorkerLimit = (4 * finished(Zerg_Drone) + 5) / 10;
    }
    addHatchery(hatcheries);
    expand(!weak, hatcheries, workersPerPatch);
    requestSunkens(!attacking && weak ? 2 : 0);
    if (bases > 2)
        mode = MainZvZLateGame;
}

void ZergStrategy::setGasWorkers(bool forHydralisks)
{
    const int drones = finished(Zerg_Drone);
    if (drones < 6)
        return;
    workers.gasFirst = true;
    // Hydralisks need about one gas worker in six; Mutalisks and the tech four in ten.
    workers.gasWorkerLimit = forHydralisks ? (drones + 3) / 6 : (4 * drones + 5) / 10;
}

double ZergStrategy::mineralGasRatio()
{
    const Player self = Broodwar->self();
    const int minerals = self->minerals() + static_cast<int>(spending.mineralIncome);
    const int gas = static_cast<int>(spending.gasIncome) + self->gas();
    // Without gas in hand or coming the ratio is large but finite: Zerglings take the minerals.
    return std::max(0, minerals) / static_cast<double>(std::max(1, gas));
}

void ZergStrategy::setMainUnitMix(UnitMix& mix, UnitType mainType)
{
    if (mainType == UnitTypes::None)
        return;
    const double ratio = mineralGasRatio();
    if (mainType == Zerg_Lurker)
    {
        // Lurkers come from Hydralisks that morph.
        mix.setWeight(Zerg_Hydralisk, 1.0);
        mix.setWeight(Zerg_Zergling, std::max(0.0, 2.5 * ratio - 2.5));
        return;
    }
    mix.setWeight(mainType, 1.0);
    // Zerglings spend the minerals the main type leaves over.
    if (mainType == Zerg_Hydralisk)
        mix.setWeight(Zerg_Zergling, std::max(0.0, 0.5 * ratio - 1.5));
    else if (mainType == Zerg_Ultralisk)
        mix.setWeight(Zerg_Zergling, std::max(0.0, 4 * ratio - 4));
    else if (mainType == Zerg_Mutalisk)
        mix.setWeight(Zerg_Zergling, std::max(0.0, 2 * ratio - 2));
}
