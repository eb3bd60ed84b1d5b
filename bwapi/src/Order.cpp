/*
 * Resolves order names and lists all orders through one table.
 */
#include "BWAPI/Order.h"

#include "TypeTable.h"

namespace BWAPI {

namespace {
const TypeTable<Order>& table()
{
#define BWAPI_NAME_ENTRY(name, id) {id, #name},
    // The # operator makes each name string from its identifier, so the two always match.
    static const TypeTable<Order> instance(Orders::Enum::Unknown, {BWAPI_ORDER_LIST(BWAPI_NAME_ENTRY)});
#undef BWAPI_NAME_ENTRY
    return instance;
}
} // namespace

const std::string& Order::nameOf(int id)
{
    return table().name(id);
}

const std::set<Order>& Orders::allOrders()
{
    return table().all();
}

} // namespace BWAPI
