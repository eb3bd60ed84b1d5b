/*
 * Serves the names and the full set of damage types from a single table.
 */
#include "BWAPI/DamageType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<DamageType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    // Static, so the references handed out below stay valid after the call returns.
    static const TypeTable<DamageType> instance(DamageTypes::Enum::Unknown, {BWAPI_DAMAGE_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& DamageType::nameOf(int id)
{
    return table().name(id);
}

const std::set<DamageType>& DamageTypes::allDamageTypes()
{
    return table().all();
}

} // namespace BWAPI
