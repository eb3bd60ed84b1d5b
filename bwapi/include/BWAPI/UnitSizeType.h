#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's unit size type ids, in the game's own numbering.
#define BWAPI_UNIT_SIZE_TYPE_LIST(X) \
    X(Independent, 0)                \
    X(Small, 1)                      \
    X(Medium, 2)                     \
    X(Large, 3)                      \
    X(None, 4)                       \
    X(Unknown, 5)

namespace BWAPI {

namespace UnitSizeTypes {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_UNIT_SIZE_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace UnitSizeTypes

class UnitSizeType : public Type<UnitSizeType, UnitSizeTypes::Enum::Unknown> {
public:
    constexpr UnitSizeType(int id = UnitSizeTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace UnitSizeTypes {
#define BWAPI_CONSTANT(name, id) inline constexpr UnitSizeType name{Enum::name};
BWAPI_UNIT_SIZE_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named unit size type, None and Unknown included.
const std::set<UnitSizeType>& allUnitSizeTypes();
} // namespace UnitSizeTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::UnitSizeType);

