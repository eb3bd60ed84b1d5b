/*
 * Holds the upgrade names and the set of all upgrades in one table built on first use; the
 * relations between unit types are gathered by walking that set.
 */
#include "BWAPI/UpgradeType.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<UpgradeType>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    static const TypeTable<UpgradeType> instance(UpgradeTypes::Enum::Unknown, {BWAPI_UPGRADE_TYPE_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& UpgradeType::nameOf(int id)
{
    return table().name(id);
}

const std::set<UpgradeType>& UpgradeTypes::allUpgradeTypes()
{
    return table().all();
}

} // namespace BWAPI
