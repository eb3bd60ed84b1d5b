/*
 * Serves race names by id and the set of named races from a single lazily built table.
 */
#include "BWAPI/Race.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<Race>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<Race> instance(Races::Enum::Unknown, {BWAPI_RACE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& Race::nameOf(int id)
{
    // An id outside the table, such as -1, reads the Unknown entry.
    return table().name(id);
}

const std::set<Race>& Races::allRaces()
{
    return table().all();
}

} // namespace BWAPI
