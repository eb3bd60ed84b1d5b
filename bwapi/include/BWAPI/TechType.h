/*
 * Wraps the game's tech ids in a small value type that can be passed, compared and used as a key
 * like an int. One macro list feeds both the enum and the ready-made constants, so a tech added
 * there appears in both with the same id. A TechType holds nothing but its id, and name lookups go
 * through Type::index(). The class is complete before the closing includes run, which matters
 * because UnitType.h includes this header in turn.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's tech type ids, in the game's own numbering.
#define BWAPI_TECH_TYPE_LIST(X) \
    X(Stim_Packs, 0)            \
    X(Lockdown, 1)              \
    X(EMP_Shockwave, 2)         \
    X(Spider_Mines, 3)          \
    X(Scanner_Sweep, 4)         \
    X(Tank_Siege_Mode, 5)       \
    X(Defensive_Matrix, 6)      \
    X(Irradiate, 7)             \
    X(Yamato_Gun, 8)            \
    X(Cloaking_Field, 9)        \
    X(Personnel_Cloaking, 10)   \
    X(Burrowing, 11)            \
    X(Infestation, 12)          \
    X(Spawn_Broodlings, 13)     \
    X(Dark_Swarm, 14)           \
    X(Plague, 15)               \
    X(Consume, 16)              \
    X(Ensnare, 17)              \
    X(Parasite, 18)             \
    X(Psionic_Storm, 19)        \
    X(Hallucination, 20)        \
    X(Recall, 21)               \
    X(Stasis_Field, 22)         \
    X(Archon_Warp, 23)          \
    X(Restoration, 24)          \
    X(Disruption_Web, 25)       \
    X(Unused_26, 26)            \
    X(Mind_Control, 27)         \
    X(Dark_Archon_Meld, 28)     \
    X(Feedback, 29)             \
    X(Optical_Flare, 30)        \
    X(Maelstrom, 31)            \
    X(Lurker_Aspect, 32)        \
    X(Unused_33, 33)            \
    X(Healing, 34)              \
    X(None, 44)                 \
    X(Unknown, 45)              \
    X(Nuclear_Strike, 46)

namespace BWAPI {
class Race;
class UnitType;
class WeaponType;
class Order;

namespace TechTypes {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_TECH_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace TechTypes

// The count is given by hand because Unknown (45) is not the highest id. The default of Unknown +
// 1 = 46 would put Nuclear_Strike (46) out of range and turn its index into 45. The unnamed ids 35
// to 43 also pass isValid(), so a table read by index() needs slots for them.
class TechType : public Type<TechType, TechTypes::Enum::Unknown, 47> {
public:
    constexpr TechType(int id = TechTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);

    Race getRace() const;
    int mineralPrice() const;
    int gasPrice() const;
    int researchTime() const; // frames
    int energyCost() const;
    UnitType whatResearches() const;
    WeaponType getWeapon() const;
    bool targetsUnit() const;
    bool targetsPosition() const;
    const std::set<UnitType>& whatUses() const;
    Order getOrder() const;
    UnitType requiredUnit() const;
};

namespace TechTypes {
// The enumerators sit one namespace deeper, so TechTypes::Recall can be a TechType object while
// TechTypes::Enum::Recall stays a plain number.
#define BWAPI_CONSTANT(name, id) inline constexpr TechType name{Enum::name};
BWAPI_TECH_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named tech type, None and Unknown included.
const std::set<TechType>& allTechTypes();
} // namespace TechTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::TechType);

// The types returned above, included last because they refer back to this one.
#include "BWAPI/Order.h"
#include "BWAPI/Race.h"
#include "BWAPI/UnitType.h"
#include "BWAPI/WeaponType.h"
