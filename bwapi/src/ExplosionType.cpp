/*
 * Looks up explosion type names and the set of all of them in one table.
 */
#include "BWAPI/ExplosionType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<ExplosionType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    // The list macro supplies an {id, "name"} pair for each entry, in list order.
    static const TypeTable<ExplosionType> instance(ExplosionTypes::Enum::Unknown, {BWAPI_EXPLOSION_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& ExplosionType::nameOf(int id)
{
    return table().name(id);
}

const std::set<ExplosionType>& ExplosionTypes::allExplosionTypes()
{
    return table().all();
}

} // namespace BWAPI
