/*
 * Holds the names and the full set of unit types in a table of their own, apart from the stats,
 * created on the first lookup of either.
 */
#include "BWAPI/UnitType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<UnitType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<UnitType> instance(UnitTypes::Enum::Unknown, {BWAPI_UNIT_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& UnitType::nameOf(int id)
{
    return table().name(id);
}

const std::set<UnitType>& UnitTypes::allUnitTypes()
{
    return table().all();
}

} // namespace BWAPI
