/*
 * Expands one list of names and ids twice, first into enumerators and then into typed constants,
 * so a row added to the list reaches both. The enum comes before the class because the class takes
 * None and Unknown from it. The constants come after, since constexpr objects need the complete
 * class.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's explosion type ids, in the game's own numbering.
#define BWAPI_EXPLOSION_TYPE_LIST(X) \
    X(None, 0)                       \
    X(Normal, 1)                     \
    X(Radial_Splash, 2)              \
    X(Enemy_Splash, 3)               \
    X(Lockdown, 4)                   \
    X(Nuclear_Missile, 5)            \
    X(Parasite, 6)                   \
    X(Broodlings, 7)                 \
    X(EMP_Shockwave, 8)              \
    X(Irradiate, 9)                  \
    X(Ensnare, 10)                   \
    X(Plague, 11)                    \
    X(Stasis_Field, 12)              \
    X(Dark_Swarm, 13)                \
    X(Consume, 14)                   \
    X(Yamato_Gun, 15)                \
    X(Restoration, 16)               \
    X(Disruption_Web, 17)            \
    X(Corrosive_Acid, 18)            \
    X(Mind_Control, 19)              \
    X(Feedback, 20)                  \
    X(Optical_Flare, 21)             \
    X(Maelstrom, 22)                 \
    X(Unused, 23)                    \
    X(Air_Splash, 24)                \
    X(Unknown, 25)

namespace BWAPI {

namespace ExplosionTypes {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    // The row X(Lockdown, 4) becomes "Lockdown = 4," here.
    BWAPI_EXPLOSION_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace ExplosionTypes

class ExplosionType : public Type<ExplosionType, ExplosionTypes::Enum::Unknown> {
public:
    // None is 0 in this list, so a default-constructed value has id 0. The constructor is not
    // explicit, so a plain int or an enumerator converts silently.
    constexpr ExplosionType(int id = ExplosionTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace ExplosionTypes {
#define BWAPI_CONSTANT(name, id) inline constexpr ExplosionType name{Enum::name};
// The enumerators sit in the nested namespace Enum, so these constants can reuse their names
// without a clash.
BWAPI_EXPLOSION_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named explosion type, None and Unknown included.
const std::set<ExplosionType>& allExplosionTypes();
} // namespace ExplosionTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::ExplosionType);

