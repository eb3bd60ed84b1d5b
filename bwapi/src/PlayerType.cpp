/*
 * Looks up player type names and the set of named player types in one table built on first use.
 */
#include "BWAPI/PlayerType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<PlayerType>& table()
{
// Turns each list entry from (name, id) into {id, name text}, the pair order that TypeTable takes.
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<PlayerType> instance(PlayerTypes::Enum::Unknown, {BWAPI_PLAYER_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& PlayerType::nameOf(int id)
{
    return table().name(id);
}

const std::set<PlayerType>& PlayerTypes::allPlayerTypes()
{
    return table().all();
}

} // namespace BWAPI
