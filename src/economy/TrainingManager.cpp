/*
 * Counts the player's units and gives training and morph orders to idle producers, paying through
 * the shared budget of SpendingManager. countUnits() has to run first, because the Lurker limit
 * and the production counts read its table. Every order passes through tryTrain(), which charges
 * the price even when it refuses, so the sequence of calls sets the priority. Money for producers
 * that cannot take an order yet is gathered in a reserve and charged after all the mixes have had
 * their turn.
 */
#include "economy/TrainingManager.h"

#include "combat/MicroManager.h"
#include "core/InformationManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"

#include <algorithm>
#include <vector>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& spendingManager = SpendingManager::instance();
auto& workerManager = WorkerManager::instance();
auto& baseState = BaseState::instance();
auto& microManager = MicroManager::instance();

// Three workers per patch and refinery saturate them; more than 70 workers only cost supply.
constexpr int kWorkersPerResource = 3;
constexpr int kMostWorkers = 70;
constexpr int kCarrierCapacity = 4;
constexpr int kUpgradedCarrierCapacity = 8;
constexpr int kMostScarabs = 5;

// Larva is on the list, so a match alone does not prove that something is being made; countUnits()
// also checks that a build type is set.
bool isInProduction(UnitType type)
{
    return type == UnitTypes::Zerg_Larva || type == UnitTypes::Zerg_Egg || type == UnitTypes::Zerg_Lurker_Egg ||
           type == UnitTypes::Zerg_Cocoon;
}

int unitsPerEgg(UnitType type)
{
    return type.isTwoUnitsInOneEgg() ? 2 : 1;
}

// Locked down, in a maelstrom or in stasis, a unit neither fights nor produces.
bool isUsable(Unit unit)
{
    return unit->isCompleted() && unit->getLockdownTimer() == 0 && unit->getMaelstromTimer() == 0 &&
           unit->getStasisTimer() == 0;
}

// Half supply units the type needs beyond what the unit it morphs from already holds.
int supplyNeeded(UnitType type)
{
    // In half units: a pair of Zerglings needs 1 * 2 = 2, and a Lurker needs 4 - 2 = 2 because its
    // Hydralisk already holds 2. Larvae and buildings give nothing back.
    int needed = type.supplyRequired() * unitsPerEgg(type);
    const UnitType source = type.whatBuilds().first;
    if (type.getRace() == Races::Zerg && !source.isBuilding() && source != UnitTypes::Zerg_Larva)
        needed -= source.supplyRequired();
    return needed;
}

int rounded(double value)
{
    // Adding a half before truncating rounds to nearest only for values that are not negative, as
    // prices and progress shares are.
    return static_cast<int>(value + 0.5);
}
} // namespace

void TrainingManager::countUnits()
{
    unitCounts.clear();
    for (const auto unit : Broodwar->self()->getUnits())
    {
        const UnitType type = unit->getType();
        const UnitType buildType = unit->getBuildType();
        if (isInProduction(type) && buildType != UnitTypes::None)
        {
            // An egg is booked under what will hatch from it, two for a Zergling egg, and only in
            // the total, not among the completed.
            unitCounts[buildType].all += unitsPerEgg(buildType);
            continue;
        }
        if (type.isBuilding())
            continue;
        UnitCount& count = unitCounts[type];
        ++count.all;
        if (unit->isCompleted())
            ++count.completed;
        if (unit->getTransport())
            ++count.loaded;
    }
    // Pending units are added after the loop because the table was cleared at the start; they too
    // raise only the total.
    if (pendingZerglings > 0)
        unitCounts[UnitTypes::Zerg_Zergling].all += pendingZerglings;
    if (pendingScourge > 0)
        unitCounts[UnitTypes::Zerg_Scourge].all += pendingScourge;
}

int TrainingManager::extraCount(UnitType type) const
{
    // Uses find so that a type without an entry reads as 0 and the lookup can stay const.
    const auto found = completedCounts.find(type);
    return found == completedCounts.end() ? 0 : found->second;
}

int TrainingManager::countInProduction(UnitType type)
{
    // Reads the table of the last countUnits(). One egg with two Zerglings adds 2 to the total and
    // 0 to the completed, so it contributes 2 here.
    const UnitCount& count = unitCounts[type];
    return extraCount(type) + count.all - count.completed;
}

int TrainingManager::ownWorkerCount() const
{
    // Unfinished workers count if they already have a worker type; a Zerg egg does not, whatever
    // it will become.
    const auto& units = Broodwar->self()->getUnits();
    return static_cast<int>(
        std::count_if(units.begin(), units.end(), [](Unit unit) { return unit->getType().isWorker(); }));
}

bool TrainingManager::hasEnoughWorkers() const
{
    const int resources = static_cast<int>(workerManager.mineralWorkers.size() + workerManager.refineryWorkers.size());
    // 20 resources ask for 60 workers, while 24 would ask for 72 and are capped at 70. With no
    // resources the limit is 0, so the answer is true.
    return ownWorkerCount() >= std::min(kWorkersPerResource * resources, kMostWorkers);
}

bool TrainingManager::isProducerIdle(Unit unit) const
{
    const auto queue = unit->getTrainingQueue();
    if (queue.empty())
        return true;
    // The unit in training finishes just as a new command would arrive.
    return queue.size() == 1 && unit->getRemainingTrainTime() == Broodwar->getRemainingLatencyFrames();
}

bool TrainingManager::tryTrain(UnitType type)
{
    const auto self = Broodwar->self();
    const int needed = supplyNeeded(type);
    // Units that take no supply, such as Interceptors and Scarabs, pass even when supply used
    // exceeds the total.
    const bool supplyOk = type.supplyRequired() == 0 ||
                          self->supplyTotal(type.getRace()) - self->supplyUsed(type.getRace()) >= needed;
    // Charged even when supply is short, which keeps the money from later buyers. Callers should
    // therefore do their other checks first and give the order only on true.
    const bool affordable = spendingManager.spend({type.mineralPrice(), type.gasPrice()});
    return supplyOk && affordable;
}

void TrainingManager::trainWorkers()
{
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit depot = info->unit;
        const UnitType type = info->type;
        if (!depot->isCompleted() || (type != UnitTypes::Protoss_Nexus && type != UnitTypes::Terran_Command_Center))
            continue;
        if (!isProducerIdle(depot) || hasEnoughWorkers())
            continue;
        // A depot that stands on no known base location is not found here and trains as usual.
        const auto base = baseState.basesByLocation.find(depot->getTilePosition());
        if (base != baseState.basesByLocation.end() && workerManager.threatenedBases.contains(base->second))
            continue;
        const UnitType worker = type.getRace().getWorker();
        if (tryTrain(worker))
            depot->train(worker);
    }
}

void TrainingManager::trainArmy()
{
    // Collects savings from all the mixes and is charged last, so it cannot starve a mix later in
    // the list but does lower what is left for spending after this call. Interceptors, Scarabs and
    // Lurkers draw on the budget before any mix.
    Cost reserve{0, 0};
    trainInterceptors();
    trainScarabs();
    morphLurkers();
    for (const UnitMix* mix : {&stargateMix, &roboticsMix, &gatewayMix, &starportMix, &factoryMix, &barracksMix,
                               &larvaMix})
        trainFromMix(*mix, reserve);
    spendingManager.spend(reserve);
}

void TrainingManager::trainInterceptors()
{
    const int capacity = Broodwar->self()->getUpgradeLevel(UpgradeTypes::Carrier_Capacity) > 0
                             ? kUpgradedCarrierCapacity
                             : kCarrierCapacity;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit carrier = info->unit;
        if (info->type != UnitTypes::Protoss_Carrier || !isUsable(carrier))
            continue;
        // tryTrain() stands last so that a full or busy Carrier costs the budget nothing.
        if (carrier->getInterceptorCount() < capacity && isProducerIdle(carrier) &&
            tryTrain(UnitTypes::Protoss_Interceptor))
            carrier->train(UnitTypes::Protoss_Interceptor);
    }
}

void TrainingManager::trainScarabs()
{
    // Rebuilt on each call, so a Reaver that was unloaded or no longer needs a Scarab drops out.
    microManager.reaversAwaitingScarabs.clear();
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit reaver = info->unit;
        if (info->type != UnitTypes::Protoss_Reaver || !isUsable(reaver))
            continue;
        if (reaver->getScarabCount() >= kMostScarabs || !isProducerIdle(reaver) ||
            !tryTrain(UnitTypes::Protoss_Scarab))
            continue;
        // A Reaver cannot build Scarabs inside a Shuttle; the transport routine unloads it.
        if (reaver->getTransport())
            microManager.reaversAwaitingScarabs.insert(reaver);
        else
            reaver->train(UnitTypes::Protoss_Scarab);
    }
}

void TrainingManager::morphLurkers()
{
    // Includes Lurkers still in their eggs, so morphs under way are not ordered twice.
    const int lurkers = unitCounts[UnitTypes::Zerg_Lurker].all;
    if (wantedLurkers >= 0 && lurkers >= wantedLurkers)
        return;
    std::vector<const UnitInfo*> hydralisks;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (info->type == UnitTypes::Zerg_Hydralisk && isUsable(info->unit))
            hydralisks.push_back(info);
    }
    // The oldest Hydralisks morph first.
    std::sort(hydralisks.begin(), hydralisks.end(), [](const UnitInfo* a, const UnitInfo* b) {
        // The unit ID breaks ties, which gives Hydralisks first seen in the same frame a fixed
        // order.
        if (a->firstSeenFrame != b->firstSeenFrame)
            return a->firstSeenFrame < b->firstSeenFrame;
        return a->unit->getID() < b->unit->getID();
    });
    // A negative wantedLurkers means no limit, so every usable Hydralisk is tried. With 6 wanted
    // and 4 counted, 2 are tried.
    int morphs = wantedLurkers <= 0 ? static_cast<int>(hydralisks.size()) : wantedLurkers - lurkers;
    for (const UnitInfo* hydralisk : hydralisks)
    {
        if (morphs <= 0)
            break;
        // Counted down before the attempt, because a refused morph is charged as well; otherwise a
        // poor frame would charge for every Hydralisk.
        --morphs;
        if (tryTrain(UnitTypes::Zerg_Lurker))
            hydralisk->unit->morph(UnitTypes::Zerg_Lurker);
    }
}

Cost TrainingManager::averagePrice(const UnitMix& mix)
{
    // Weighted mean over the positive weights: Marines (50/0) at 3 and Medics (50/25) at 1 give 50
    // minerals and 25 / 4 = 6.25, rounded to 6 gas. The early return avoids dividing by zero.
    const double total = mix.positiveWeightSum();
    if (total <= 0.0)
        return {0, 0};
    double minerals = 0.0;
    double gas = 0.0;
    for (const auto& [type, weight] : mix.weights)
    {
        if (weight <= 0.0)
            continue;
        minerals += type.mineralPrice() * weight;
        gas += type.gasPrice() * weight;
    }
    return {rounded(minerals / total), rounded(gas / total)};
}

// How far the producer is through its current unit, from 0 (just begun) to 1 (done).
double TrainingManager::trainingProgress(Unit producer)
{
    const auto queue = producer->getTrainingQueue();
    if (queue.empty() || queue.front().buildTime() <= 0)
        return 1.0;
    // With 90 of 360 frames remaining, progress is 1 - 0.25 = 0.75. The clamp keeps the share
    // within the price of one unit.
    const double remaining = static_cast<double>(producer->getRemainingTrainTime()) / queue.front().buildTime();
    return std::clamp(1.0 - remaining, 0.0, 1.0);
}

void TrainingManager::trainFromMix(const UnitMix& mix, Cost& reserve)
{
    if (!mix.hasPositiveWeight())
        return;
    const Cost average = averagePrice(mix);
    bool larvaUsed = false;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit producer = info->unit;
        // Unfinished or unpowered producers are skipped entirely, so no money is held back for
        // them.
        if (info->type != mix.producer || !producer->isCompleted() || !producer->isPowered())
            continue;
        if (!isProducerIdle(producer))
        {
            // A busy producer holds back the part of the next unit's price its progress has earned.
            const double progress = trainingProgress(producer);
            // An average price of 100/50 at progress 0.75 reserves 75 minerals and 38 gas, so the
            // money builds up as the unit nears completion.
            reserve.first += rounded(average.first * progress);
            reserve.second += rounded(average.second * progress);
            continue;
        }
        // One larva per mix and frame, so the other mixes and the next frames still find larvae.
        if (larvaUsed)
        {
            reserve.first += average.first;
            reserve.second += average.second;
            continue;
        }
        const UnitType type = mix.chooseType();
        if (tryTrain(type))
        {
            producer->train(type);
            // Stays false for every other producer type, so all idle buildings of a mix can train
            // in the same frame. A refused larva does not set it, and the next larva tries again.
            larvaUsed = mix.producer == UnitTypes::Zerg_Larva;
            continue;
        }
        reserve.first += average.first;
        reserve.second += average.second;
    }
}
