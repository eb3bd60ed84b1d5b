/*
 * Turns the weights of a mix into a random choice of unit type, into the resources its producers
 * use per minute, and into a number of extra producers worth building. Types with a weight of zero
 * or less are left out throughout. The producer count builds on the rates: it takes the smaller of
 * what the budget pays for now and what projected income can keep training.
 */
#include "economy/UnitMix.h"

#include "core/util/RandomEngine.h"
#include "economy/SpendingManager.h"

#include <algorithm>
#include <random>
#include <vector>

using namespace BWAPI;

namespace
{
// One larva per Hatchery comes every 342 frames, whatever the unit's own build time.
constexpr int kLarvaFrames = 342;
} // namespace

double UnitMix::getWeight(UnitType type) const
{
    const auto found = weights.find(type);
    return found == weights.end() ? 0.0 : found->second;
}

double UnitMix::positiveWeightSum() const
{
    double sum = 0.0;
    for (const auto& [type, weight] : weights)
    {
        if (weight > 0.0)
            sum += weight;
    }
    return sum;
}

// Each positive weight owns a stretch of the line from 0 to the total. With weights 3 and 1 the
// running sums are 3 and 4, so a draw of 2.5 picks the first type and 3.2 the second.
UnitType UnitMix::chooseType() const
{
    std::vector<std::pair<UnitType, double>> runningSums;
    double total = 0.0;
    for (const auto& [type, weight] : weights)
    {
        if (weight <= 0.0)
            continue;
        total += weight;
        runningSums.emplace_back(type, total);
    }
    if (runningSums.empty())
        return UnitTypes::None;
    if (runningSums.size() == 1)
        return runningSums.front().first;
    const double draw = std::uniform_real_distribution<double>(0.0, total)(randomEngine());
    for (std::size_t i = 0; i + 1 < runningSums.size(); ++i)
    {
        if (runningSums[i].second > draw)
            return runningSums[i].first;
    }
    // The last type needs no test, which also covers a draw that rounding puts at the total.
    return runningSums.back().first;
}

ResourceRates UnitMix::unitRates(UnitType type)
{
    const int period = type.getRace() == Races::Zerg ? kLarvaFrames : type.buildTime();
    if (period <= 0)
        return {};
    const double perMinute = static_cast<double>(SpendingManager::kFramesPerMinute) / period;
    // The price of a two-unit egg covers the pair, while supplyRequired is per unit, so only
    // supply is doubled.
    const int unitsPerEgg = type.isTwoUnitsInOneEgg() ? 2 : 1;
    return {type.mineralPrice() * perMinute, type.gasPrice() * perMinute,
            type.supplyRequired() * unitsPerEgg * perMinute};
}

ResourceRates UnitMix::resourceRates(int count) const
{
    const double total = positiveWeightSum();
    if (count == 0 || total <= 0.0)
        return {};
    ResourceRates sum;
    for (const auto& [type, weight] : weights)
    {
        if (weight > 0.0)
            sum += unitRates(type) * weight;
    }
    // Dividing by the total makes the weights shares: with weights 3 and 1 and two producers, the
    // sum is scaled by 2/4.
    return sum * (count / total);
}

int UnitMix::affordableProducerCount() const
{
    const auto& spending = SpendingManager::instance();
    if (!hasPositiveWeight())
        return 0;
    const int producerMinerals = producer.mineralPrice();
    const int producerGas = producer.gasPrice();
    if (producerMinerals <= 0)
        return 0;
    int byBudget = spending.spendableMinerals / producerMinerals;
    if (producerGas > 0)
        byBudget = std::min(byBudget, spending.spendableGas / producerGas);
    if (byBudget <= 0)
        return 0;

    // The spendable part is added back to the remainder, because the new producers would be paid
    // from it.
    const auto [remainderMinerals, remainderGas] = spending.projectedRemainder();
    const int minerals = remainderMinerals + spending.spendableMinerals;
    const int gas = remainderGas + spending.spendableGas;
    // A new producer costs its price and then the mix's spending for a minute.
    const ResourceRates rates = resourceRates(1);
    const int mineralsEach = producerMinerals + static_cast<int>(rates.minerals);
    const int gasEach = producerGas + static_cast<int>(rates.gas);
    if (mineralsEach <= 0)
        return 0;
    int byIncome = minerals / mineralsEach;
    if (gasEach > 0)
        byIncome = std::min(byIncome, gas / gasEach);
    // A negative projection counts as zero producers.
    return std::min(std::max(byIncome, 0), byBudget);
}
