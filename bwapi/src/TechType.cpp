/*
 * Answers tech property queries by reading one field of the static row for the tech's id; whatUses
 * instead serves sets it builds once from all rows.
 */
#include "BWAPI/TechType.h"

#include <vector>

#include "TypeData.h"

namespace BWAPI {

namespace {
const data::TechTypeRow& row(const TechType& type)
{
    return data::techTypeRow(type.index());
}
} // namespace

Race TechType::getRace() const { return row(*this).race; }
int TechType::mineralPrice() const { return row(*this).mineralPrice; }
int TechType::gasPrice() const { return row(*this).gasPrice; }
int TechType::researchTime() const { return row(*this).researchTime; }
int TechType::energyCost() const { return row(*this).energyCost; }
UnitType TechType::whatResearches() const { return row(*this).whatResearches; }
WeaponType TechType::getWeapon() const { return row(*this).weapon; }
bool TechType::targetsUnit() const { return row(*this).targetsUnit; }
bool TechType::targetsPosition() const { return row(*this).targetsPosition; }
Order TechType::getOrder() const { return row(*this).order; }
UnitType TechType::requiredUnit() const { return row(*this).requiredUnit; }

const std::set<UnitType>& TechType::whatUses() const
{
    // The rows store plain enum lists, so the first call converts them all into sets, and later
    // calls can return a reference that stays valid.
    static const std::vector<std::set<UnitType>> users = [] {
        // Nuclear_Strike is the highest id, so ids 0 to 46 each get a slot; a new higher id needs
        // this bound raised.
        std::vector<std::set<UnitType>> sets(TechTypes::Enum::Nuclear_Strike + 1);
        for (int id = 0; id < static_cast<int>(sets.size()); ++id) {
            const auto& uses = data::techTypeRow(id).whatUses;
            sets[id].insert(uses.begin(), uses.end());
        }
        return sets;
    }();
    return users[index()];
}

} // namespace BWAPI
