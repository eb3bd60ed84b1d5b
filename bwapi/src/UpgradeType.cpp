/*
 * Serves upgrade data from one row per upgrade and works out the price and time of a given level
 * from a base and a per-level factor. The set of users is converted from the rows once and then
 * shared by reference.
 */
#include "BWAPI/UpgradeType.h"

#include <algorithm>
#include <vector>

#include "TypeData.h"

namespace BWAPI {

namespace {
const data::UpgradeTypeRow& row(const UpgradeType& type)
{
    return data::upgradeTypeRow(type.index());
}

// Levels past the first add the per-level factor once each.
int levelCost(int base, int factor, int level)
{
    // With base 100 and factor 75, level 3 costs 100 + 2 * 75 = 250. The max keeps level 0 or
    // below at the base.
    return base + std::max(0, level - 1) * factor;
}
} // namespace

Race UpgradeType::getRace() const { return row(*this).race; }

int UpgradeType::mineralPrice(int level) const
{
    return levelCost(row(*this).mineralPrice, row(*this).mineralPriceFactor, level);
}

int UpgradeType::mineralPriceFactor() const { return row(*this).mineralPriceFactor; }

int UpgradeType::gasPrice(int level) const
{
    return levelCost(row(*this).gasPrice, row(*this).gasPriceFactor, level);
}

int UpgradeType::gasPriceFactor() const { return row(*this).gasPriceFactor; }

int UpgradeType::upgradeTime(int level) const
{
    return levelCost(row(*this).upgradeTime, row(*this).upgradeTimeFactor, level);
}

int UpgradeType::upgradeTimeFactor() const { return row(*this).upgradeTimeFactor; }
int UpgradeType::maxRepeats() const { return row(*this).maxRepeats; }
UnitType UpgradeType::whatUpgrades() const { return row(*this).whatUpgrades; }

UnitType UpgradeType::whatsRequired(int level) const
{
    // Levels 1 to 3 map to array slots 0 to 2; this check keeps other levels from indexing outside
    // them.
    if (level < 1 || level > 3) {
        return UnitTypes::None;
    }
    return row(*this).requiredForLevel[level - 1];
}

const std::set<UnitType>& UpgradeType::whatUses() const
{
    static const std::vector<std::set<UnitType>> users = [] {
        // Sized to include Unknown, so its index has a set as well.
        std::vector<std::set<UnitType>> sets(UpgradeTypes::Enum::Unknown + 1);
        for (int id = 0; id < static_cast<int>(sets.size()); ++id) {
            const auto& uses = data::upgradeTypeRow(id).whatUses;
            sets[id].insert(uses.begin(), uses.end());
        }
        return sets;
    }();
    return users[index()];
}

} // namespace BWAPI
