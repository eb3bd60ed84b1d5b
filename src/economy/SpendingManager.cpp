/*
 * Turns the bank balance into a budget that the frame's buyers draw down in call order, and sets
 * income against what nonstop production would cost. update() has to run once a frame before the
 * spending starts, since it rebuilds the balance, the income and the blocked flags. Each purchase
 * then charges the shared balance even when it is refused, so earlier callers hold money back from
 * later ones. The projections leave budget and flags alone.
 */
#include "economy/SpendingManager.h"

#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "economy/UnitMix.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"

using namespace BWAPI;

namespace
{
auto& workerManager = WorkerManager::instance();
auto& buildingManager = BuildingManager::instance();
auto& trainingManager = TrainingManager::instance();
auto& baseState = BaseState::instance();

// Per minute, from the gathered total now and the one kHistoryFrames ago; the ring keeps the samples.
double updateIncome(std::vector<int>& history, int& index, int gatheredNow)
{
    // The slot about to be overwritten holds the oldest sample: a total that rose from 800 to 1000
    // across the ring gives 200 * 1440 / 480 = 600 per minute. Until the ring has filled once, the
    // old value is its initial 0.
    const int old = history[index];
    history[index] = gatheredNow;
    index = (index + 1) % SpendingManager::kHistoryFrames;
    return (gatheredNow - old) * static_cast<double>(SpendingManager::kFramesPerMinute) /
           SpendingManager::kHistoryFrames;
}

bool covers(int minerals, int gas, Cost cost)
{
    // Gas counts only when the price includes some, so an overdrawn gas balance does not stop a
    // purchase that costs minerals alone.
    return minerals >= cost.first && (cost.second <= 0 || gas >= cost.second);
}

int incomeDuring(double incomePerMinute, int frames)
{
    // Truncates twice: 600.9 per minute over 100 frames gives 600 * 100 / 1440 = 41.
    return static_cast<int>(incomePerMinute) * frames / SpendingManager::kFramesPerMinute;
}
} // namespace

void SpendingManager::update()
{
    const auto self = Broodwar->self();
    Cost owed{0, 0};
    for (const auto& [worker, record] : workerManager.workers)
    {
        // Orders already given to workers are not paid yet, so their price is taken off before
        // anyone else can spend it.
        const Cost cost = record.order->reservedCost();
        owed.first += cost.first;
        owed.second += cost.second;
    }
    spendableMinerals = self->minerals() - owed.first - reservedMinerals;
    spendableGas = self->gas() - owed.second - reservedGas;
    mineralIncome = updateIncome(mineralsHistory, mineralsHistoryIndex, self->gatheredMinerals());
    gasIncome = updateIncome(gasHistory, gasHistoryIndex, self->gatheredGas());
    mineralsBlocked = spendableMinerals < 0;
    gasBlocked = spendableGas < 0;
    // Reservations last for one update; whoever wants money held back must set them again before
    // the next one.
    reservedMinerals = 0;
    reservedGas = 0;
}

bool SpendingManager::spend(Cost cost)
{
    // Judged before charging. With 100 minerals, a price of 150 is refused but leaves -50, so a
    // later request for 50 is refused too.
    const bool affordable = covers(spendableMinerals, spendableGas, cost);
    charge(cost);
    return affordable;
}

bool SpendingManager::spendWithin(Cost cost, int frames)
{
    if (frames <= 0)
        return spend(cost);
    // The full price still comes off today's balance: 60 minerals plus 120 frames at 720 per
    // minute cover a price of 100, yet leave -40 and mark minerals as blocked.
    const bool affordable = covers(spendableMinerals + incomeDuring(mineralIncome, frames),
                                   spendableGas + incomeDuring(gasIncome, frames), cost);
    charge(cost);
    return affordable;
}

// Only the first overdraft of a frame names what blocks spending.
void SpendingManager::charge(Cost cost)
{
    spendableMinerals -= cost.first;
    spendableGas -= cost.second;
    if (mineralsBlocked || gasBlocked)
        return;
    mineralsBlocked = spendableMinerals < 0;
    gasBlocked = spendableGas < 0;
}

ResourceRates SpendingManager::producerSpending(const UnitMix& mix) const
{
    // An empty mix spends nothing however many producers stand ready.
    if (!mix.hasPositiveWeight())
        return {};
    int producers = 0;
    for (const auto unit : Broodwar->self()->getUnits())
    {
        // Producers that are busy training count as well, because the projection assumes training
        // without pause.
        if (unit->getType() == mix.producer && unit->isCompleted() && unit->isPowered())
            ++producers;
    }
    return mix.resourceRates(producers);
}

ResourceRates SpendingManager::projectedArmySpending(Race race) const
{
    ResourceRates rates;
    if (race == Races::Protoss)
    {
        rates += producerSpending(trainingManager.gatewayMix);
        rates += producerSpending(trainingManager.stargateMix);
        rates += producerSpending(trainingManager.roboticsMix);
    }
    else if (race == Races::Terran)
    {
        rates += producerSpending(trainingManager.barracksMix);
        rates += producerSpending(trainingManager.factoryMix);
        rates += producerSpending(trainingManager.starportMix);
    }
    else if (race == Races::Zerg)
    {
        const int hatcheries = buildingManager.buildingRequests[UnitTypes::Zerg_Hatchery].completed;
        const UnitMix& larvaMix = trainingManager.larvaMix;
        rates = larvaMix.resourceRates(hatcheries);
        // Every Hydralisk is to become a Lurker, so its share of the larvae also pays for the morph.
        const double hydralisks = larvaMix.getWeight(UnitTypes::Zerg_Hydralisk);
        // With 3 Hatcheries and Hydralisks holding 1 of a total weight of 4, 0.75 of a Lurker's
        // rates is added. A wantedLurkers of 0 or more skips this.
        const double total = larvaMix.positiveWeightSum();
        if (trainingManager.wantedLurkers < 0 && hydralisks > 0.0 && total > 0.0)
            rates += UnitMix::unitRates(UnitTypes::Zerg_Lurker) * (hatcheries * hydralisks / total);
    }
    return rates;
}

ResourceRates SpendingManager::projectedWorkerSpending(Race race) const
{
    // Zerg workers come from larvae and belong to the Larva mix.
    if (race == Races::Zerg || !trainingManager.workerTraining || trainingManager.hasEnoughWorkers())
        return {};
    int depots = 0;
    for (const auto unit : Broodwar->self()->getUnits())
    {
        const UnitType type = unit->getType();
        if (!unit->isCompleted() || !type.isResourceDepot() || type.getRace() == Races::Zerg)
            continue;
        if (race != Races::None && type.getRace() != race)
            continue;
        // Depots at threatened bases are left out, as trainWorkers() does not train there either.
        const auto base = baseState.baseAt(unit->getTilePosition());
        if (!workerManager.threatenedBases.contains(base))
            ++depots;
    }
    return UnitMix::unitRates(Broodwar->self()->getRace().getWorker()) * depots;
}

Cost SpendingManager::projectedRemainder() const
{
    // Both sides are truncated before subtracting, and the result is negative when production
    // would outrun income: 900.7 against 1000.2 gives -100.
    ResourceRates spending = projectedArmySpending(Races::Terran);
    spending += projectedArmySpending(Races::Protoss);
    spending += projectedArmySpending(Races::Zerg);
    spending += projectedWorkerSpending(Races::None);
    return {static_cast<int>(mineralIncome) - static_cast<int>(spending.minerals),
            static_cast<int>(gasIncome) - static_cast<int>(spending.gas)};
}
