/*
 * Names the kinds of order a unit can be given, as a typed value over the game's command ids. The
 * macro list is expanded twice, first into enumerators and then into constants, so both share one
 * numbering. UnitCommand stores such a value to say how its other fields are to be read. Since a
 * command type returns no other game type, this header needs no closing includes.
 */
#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's unit command type ids, in the game's own numbering.
#define BWAPI_UNIT_COMMAND_TYPE_LIST(X) \
    X(Attack_Move, 0)                   \
    X(Attack_Unit, 1)                   \
    X(Build, 2)                         \
    X(Build_Addon, 3)                   \
    X(Train, 4)                         \
    X(Morph, 5)                         \
    X(Research, 6)                      \
    X(Upgrade, 7)                       \
    X(Set_Rally_Position, 8)            \
    X(Set_Rally_Unit, 9)                \
    X(Move, 10)                         \
    X(Patrol, 11)                       \
    X(Hold_Position, 12)                \
    X(Stop, 13)                         \
    X(Follow, 14)                       \
    X(Gather, 15)                       \
    X(Return_Cargo, 16)                 \
    X(Repair, 17)                       \
    X(Burrow, 18)                       \
    X(Unburrow, 19)                     \
    X(Cloak, 20)                        \
    X(Decloak, 21)                      \
    X(Siege, 22)                        \
    X(Unsiege, 23)                      \
    X(Lift, 24)                         \
    X(Land, 25)                         \
    X(Load, 26)                         \
    X(Unload, 27)                       \
    X(Unload_All, 28)                   \
    X(Unload_All_Position, 29)          \
    X(Right_Click_Position, 30)         \
    X(Right_Click_Unit, 31)             \
    X(Halt_Construction, 32)            \
    X(Cancel_Construction, 33)          \
    X(Cancel_Addon, 34)                 \
    X(Cancel_Train, 35)                 \
    X(Cancel_Train_Slot, 36)            \
    X(Cancel_Morph, 37)                 \
    X(Cancel_Research, 38)              \
    X(Cancel_Upgrade, 39)               \
    X(Use_Tech, 40)                     \
    X(Use_Tech_Position, 41)            \
    X(Use_Tech_Unit, 42)                \
    X(Place_COP, 43)                    \
    X(None, 44)                         \
    X(Unknown, 45)

namespace BWAPI {

namespace UnitCommandTypes {
namespace Enum {
// Unscoped, so the enumerators convert to int and can be handed straight to the constructor and to
// the Type template arguments.
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_UNIT_COMMAND_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace UnitCommandTypes

// Unknown (45) is the last id here, so the default count of 46 fits and the ids 0 to 45 have no
// gaps. An id such as 46 or -1 is kept as given, but its index() is 45.
class UnitCommandType : public Type<UnitCommandType, UnitCommandTypes::Enum::Unknown> {
public:
    // Not explicit, so a plain int turns into a command type without a cast. With no argument the
    // result is None (44), not id 0, which is Attack_Move.
    constexpr UnitCommandType(int id = UnitCommandTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace UnitCommandTypes {
#define BWAPI_CONSTANT(name, id) inline constexpr UnitCommandType name{Enum::name};
BWAPI_UNIT_COMMAND_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named unit command type, None and Unknown included.
const std::set<UnitCommandType>& allUnitCommandTypes();
} // namespace UnitCommandTypes

} // namespace BWAPI

// Stands outside the namespace because it specialises std::hash. It lets command types serve as
// keys in unordered containers.
BWAPI_TYPE_HASH(BWAPI::UnitCommandType);

