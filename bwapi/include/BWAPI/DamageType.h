#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's damage type ids, in the game's own numbering.
#define BWAPI_DAMAGE_TYPE_LIST(X) \
    X(Independent, 0)             \
    X(Explosive, 1)               \
    X(Concussive, 2)              \
    X(Normal, 3)                  \
    X(Ignore_Armor, 4)            \
    X(None, 5)                    \
    X(Unknown, 6)

namespace BWAPI {

namespace DamageTypes {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_DAMAGE_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace DamageTypes

class DamageType : public Type<DamageType, DamageTypes::Enum::Unknown> {
public:
    constexpr DamageType(int id = DamageTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace DamageTypes {
#define BWAPI_CONSTANT(name, id) inline constexpr DamageType name{Enum::name};
BWAPI_DAMAGE_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named damage type, None and Unknown included.
const std::set<DamageType>& allDamageTypes();
} // namespace DamageTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::DamageType);

