/*
 * Answers name and set queries for bullet types from one shared table.
 */
#include "BWAPI/BulletType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<BulletType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    // Built on the first call, and only once even if several threads arrive together.
    static const TypeTable<BulletType> instance(BulletTypes::Enum::Unknown, {BWAPI_BULLET_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& BulletType::nameOf(int id)
{
    return table().name(id);
}

const std::set<BulletType>& BulletTypes::allBulletTypes()
{
    return table().all();
}

} // namespace BWAPI
