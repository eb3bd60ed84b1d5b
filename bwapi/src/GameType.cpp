/*
 * Provides game type names and the complete set from one table.
 */
#include "BWAPI/GameType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<GameType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    // Created on first use, so it does not depend on the initialization order of other sources.
    static const TypeTable<GameType> instance(GameTypes::Enum::Unknown, {BWAPI_GAME_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& GameType::nameOf(int id)
{
    return table().name(id);
}

const std::set<GameType>& GameTypes::allGameTypes()
{
    return table().all();
}

} // namespace BWAPI
