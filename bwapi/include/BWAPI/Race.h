#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's race ids, in the game's own numbering.
#define BWAPI_RACE_LIST(X) \
    X(Zerg, 0)             \
    X(Terran, 1)           \
    X(Protoss, 2)          \
    X(Other, 3)            \
    X(Unused, 4)           \
    X(Select, 5)           \
    X(Random, 6)           \
    X(None, 7)             \
    X(Unknown, 8)

namespace BWAPI {
class UnitType;

namespace Races {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_RACE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace Races

class Race : public Type<Race, Races::Enum::Unknown> {
public:
    constexpr Race(int id = Races::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);

    UnitType getWorker() const;
    UnitType getResourceDepot() const;
    UnitType getCenter() const; // the resource depot, by its other name
    UnitType getRefinery() const;
    UnitType getTransport() const;
    UnitType getSupplyProvider() const;
};

namespace Races {
#define BWAPI_CONSTANT(name, id) inline constexpr Race name{Enum::name};
BWAPI_RACE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named race, None and Unknown included.
const std::set<Race>& allRaces();
} // namespace Races

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::Race);

// The types returned above, included last because they refer back to this one.
#include "BWAPI/UnitType.h"
