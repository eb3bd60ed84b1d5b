/*
 * Builds one table of unit command types from the name list macro on first use; the name lookup
 * and the set of all types both read that instance.
 */
#include "BWAPI/UnitCommandType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<UnitCommandType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<UnitCommandType> instance(UnitCommandTypes::Enum::Unknown, {BWAPI_UNIT_COMMAND_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& UnitCommandType::nameOf(int id)
{
    return table().name(id);
}

const std::set<UnitCommandType>& UnitCommandTypes::allUnitCommandTypes()
{
    return table().all();
}

} // namespace BWAPI
