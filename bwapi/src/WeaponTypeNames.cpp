/*
 * Builds the table of weapon names and the set of all weapons from one list, on the first call
 * that needs either, and shares it afterwards.
 */
#include "BWAPI/WeaponType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<WeaponType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<WeaponType> instance(WeaponTypes::Enum::Unknown, {BWAPI_WEAPON_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& WeaponType::nameOf(int id)
{
    return table().name(id);
}

const std::set<WeaponType>& WeaponTypes::allWeaponTypes()
{
    return table().all();
}

} // namespace BWAPI
