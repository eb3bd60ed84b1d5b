#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's player type ids, in the game's own numbering.
#define BWAPI_PLAYER_TYPE_LIST(X) \
    X(None, 0)                    \
    X(Computer, 1)                \
    X(Player, 2)                  \
    X(RescuePassive, 3)           \
    X(RescueActive, 4)            \
    X(EitherPreferComputer, 5)    \
    X(EitherPreferHuman, 6)       \
    X(Neutral, 7)                 \
    X(Closed, 8)                  \
    X(Observer, 9)                \
    X(PlayerLeft, 10)             \
    X(ComputerLeft, 11)           \
    X(Unknown, 12)

namespace BWAPI {

namespace PlayerTypes {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_PLAYER_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace PlayerTypes

class PlayerType : public Type<PlayerType, PlayerTypes::Enum::Unknown> {
public:
    constexpr PlayerType(int id = PlayerTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace PlayerTypes {
#define BWAPI_CONSTANT(name, id) inline constexpr PlayerType name{Enum::name};
BWAPI_PLAYER_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named player type, None and Unknown included.
const std::set<PlayerType>& allPlayerTypes();
} // namespace PlayerTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::PlayerType);

