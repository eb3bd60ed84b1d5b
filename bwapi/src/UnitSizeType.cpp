/*
 * Keeps the unit size names and the set of all sizes in one function-local table, built from a
 * single list on first use so both lookups agree.
 */
#include "BWAPI/UnitSizeType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<UnitSizeType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<UnitSizeType> instance(UnitSizeTypes::Enum::Unknown, {BWAPI_UNIT_SIZE_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& UnitSizeType::nameOf(int id)
{
    return table().name(id);
}

const std::set<UnitSizeType>& UnitSizeTypes::allUnitSizeTypes()
{
    return table().all();
}

} // namespace BWAPI
