#pragma once
#include "host/World.h"

#include <BWAPI.h>

namespace host {

// Why the game refused a command, as its interface names the reasons.
enum class CommandError
{
    None,
    Unit_Does_Not_Exist,
    Unit_Not_Owned,
    Unit_Busy,
    Incompatible_UnitType,
    Incompatible_TechType,
    Incompatible_UpgradeType,
    Incompatible_State,
    Already_Researched,
    Fully_Upgraded,
    Currently_Researching,
    Currently_Upgrading,
    Insufficient_Minerals,
    Insufficient_Gas,
    Insufficient_Supply,
    Insufficient_Tech,
};

const char* errorName(CommandError error);

// What a player must own before it may make a unit, research a tech or start an upgrade level.
namespace Requirements {

// A finished unit of `type`, or of a later form of it (a Lair stands for a Hatchery).
bool owns(const World& world, int player, BWAPI::UnitType type);

// `producer` may be kNoUnit for a building placed by a worker. An add-on the producer's kind
// builds counts only when it is the producer's own (a Siege Tank needs its Factory's Machine Shop).
CommandError forUnit(const World& world, int player, BWAPI::UnitType type, int producer);
CommandError forTech(const World& world, int player, BWAPI::TechType tech);
CommandError forUpgrade(const World& world, int player, BWAPI::UpgradeType upgrade, int level);

// Spider Mines, Interceptors and Scarabs act on their own: the game takes no orders for them.
bool takesOrders(BWAPI::UnitType type);

// Research and upgrades go on at the building that offers them or at a later form of it.
bool studiesAt(BWAPI::UnitType building, BWAPI::UnitType offeredBy);

}

}
