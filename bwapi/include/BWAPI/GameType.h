#pragma once

#include <set>
#include <string>

#include "BWAPI/Type.h"

// The game's game type ids, in the game's own numbering.
#define BWAPI_GAME_TYPE_LIST(X)  \
    X(None, 0)                   \
    X(Custom, 1)                 \
    X(Melee, 2)                  \
    X(Free_For_All, 3)           \
    X(One_on_One, 4)             \
    X(Capture_The_Flag, 5)       \
    X(Greed, 6)                  \
    X(Slaughter, 7)              \
    X(Sudden_Death, 8)           \
    X(Ladder, 9)                 \
    X(Use_Map_Settings, 10)      \
    X(Team_Melee, 11)            \
    X(Team_Free_For_All, 12)     \
    X(Team_Capture_The_Flag, 13) \
    X(Top_vs_Bottom, 15)         \
    X(Unknown, 16)

namespace BWAPI {

namespace GameTypes {
namespace Enum {
enum Enum {
#define BWAPI_ENUM_ENTRY(name, id) name = id,
    BWAPI_GAME_TYPE_LIST(BWAPI_ENUM_ENTRY)
#undef BWAPI_ENUM_ENTRY
};
} // namespace Enum
} // namespace GameTypes

class GameType : public Type<GameType, GameTypes::Enum::Unknown> {
public:
    constexpr GameType(int id = GameTypes::Enum::None) : Type(id) {}

    static const std::string& nameOf(int id);
};

namespace GameTypes {
#define BWAPI_CONSTANT(name, id) inline constexpr GameType name{Enum::name};
BWAPI_GAME_TYPE_LIST(BWAPI_CONSTANT)
#undef BWAPI_CONSTANT

// Every named game type, None and Unknown included.
const std::set<GameType>& allGameTypes();
} // namespace GameTypes

} // namespace BWAPI

BWAPI_TYPE_HASH(BWAPI::GameType);

