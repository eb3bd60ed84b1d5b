/*
 * Answers name lookups by tech id and lists the named techs, both from one function-local table.
 */
#include "BWAPI/TechType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<TechType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    // Unknown is passed apart from the list because it is the fallback index, not the highest id.
    static const TypeTable<TechType> instance(TechTypes::Enum::Unknown, {BWAPI_TECH_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& TechType::nameOf(int id)
{
    return table().name(id);
}

const std::set<TechType>& TechTypes::allTechTypes()
{
    return table().all();
}

} // namespace BWAPI
