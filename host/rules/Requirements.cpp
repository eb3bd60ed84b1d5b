/*
 * Checks a player's finished units and researched techs against the prerequisites BWAPI lists for
 * units, techs and upgrades. The checks only read the world and answer None or Insufficient_Tech;
 * price, supply and whether the producer is busy are not looked at here. Techs and upgrades share
 * one single-building test, while units go through a list of required units and then a tech.
 */
#include "host/rules/Requirements.h"

namespace host {

const char* errorName(CommandError error)
{
    switch (error) {
    case CommandError::None: return "None";
    case CommandError::Unit_Does_Not_Exist: return "Unit_Does_Not_Exist";
    case CommandError::Unit_Not_Owned: return "Unit_Not_Owned";
    case CommandError::Unit_Busy: return "Unit_Busy";
    case CommandError::Incompatible_UnitType: return "Incompatible_UnitType";
    case CommandError::Incompatible_TechType: return "Incompatible_TechType";
    case CommandError::Incompatible_UpgradeType: return "Incompatible_UpgradeType";
    case CommandError::Incompatible_State: return "Incompatible_State";
    case CommandError::Already_Researched: return "Already_Researched";
    case CommandError::Fully_Upgraded: return "Fully_Upgraded";
    case CommandError::Currently_Researching: return "Currently_Researching";
    case CommandError::Currently_Upgrading: return "Currently_Upgrading";
    case CommandError::Insufficient_Minerals: return "Insufficient_Minerals";
    case CommandError::Insufficient_Gas: return "Insufficient_Gas";
    case CommandError::Insufficient_Supply: return "Insufficient_Supply";
    case CommandError::Insufficient_Tech: return "Insufficient_Tech";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "Unknown";
}

namespace Requirements {

namespace {

bool hasResearched(const World& world, int player, BWAPI::TechType tech)
{
    if (tech == BWAPI::TechTypes::None)
        return true;
    const auto& researched = world.player(player).researched;
    const auto id = static_cast<std::size_t>(tech.getID());
    // The bounds test comes first, so an id past the end of the player's list counts as not
    // researched.
    return id < researched.size() && researched[id];
}

bool ownsAddon(const World& world, int producer, BWAPI::UnitType addon)
{
    // The producer is tested before its add-on is read, since it may be kNoUnit.
    if (!world.validUnit(producer) || !world.validUnit(world.unit(producer).addon))
        return false;
    const UnitState& own = world.unit(world.unit(producer).addon);
    return own.exists && own.completed && own.type == addon;
}

CommandError forOwner(const World& world, int player, BWAPI::UnitType required)
{
    return required == BWAPI::UnitTypes::None || owns(world, player, required) ? CommandError::None
                                                                              : CommandError::Insufficient_Tech;
}

}

bool owns(const World& world, int player, BWAPI::UnitType type)
{
    for (const UnitState& unit : world.units())
        if (unit.exists && unit.completed && unit.player == player && unit.type.isSuccessorOf(type))
            return true;
    return false;
}

CommandError forUnit(const World& world, int player, BWAPI::UnitType type, int producer)
{
    const BWAPI::UnitType maker = type.whatBuilds().first;
    for (const auto& [required, count] : type.requiredUnits()) {
        (void)count;
        // The required units include the maker itself. Skipping it means this check does not tell
        // whether the producer is of the right type.
        if (required == maker)
            continue;
        // A Battlecruiser shows both cases: the Control Tower is built by its maker, the Starport,
        // so it must be attached to this producer, while a Physics Lab may stand on any Science
        // Facility the player owns.
        const bool ownAddon = required.isAddon() && required.whatBuilds().first == maker;
        const bool met = ownAddon ? ownsAddon(world, producer, required) : owns(world, player, required);
        if (!met)
            return CommandError::Insufficient_Tech;
    }
    // Some units need a tech as well, as the Lurker needs Lurker Aspect.
    return hasResearched(world, player, type.requiredTech()) ? CommandError::None : CommandError::Insufficient_Tech;
}

CommandError forTech(const World& world, int player, BWAPI::TechType tech)
{
    return forOwner(world, player, tech.requiredUnit());
}

// The level is the one to be started, since the required building can differ between levels.
CommandError forUpgrade(const World& world, int player, BWAPI::UpgradeType upgrade, int level)
{
    return forOwner(world, player, upgrade.whatsRequired(level));
}

bool takesOrders(BWAPI::UnitType type)
{
    return type != BWAPI::UnitTypes::Terran_Vulture_Spider_Mine && type != BWAPI::UnitTypes::Protoss_Interceptor &&
           type != BWAPI::UnitTypes::Protoss_Scarab;
}

bool studiesAt(BWAPI::UnitType building, BWAPI::UnitType offeredBy)
{
    // None means no building offers it, so it is refused before forms are compared.
    return offeredBy != BWAPI::UnitTypes::None && building.isSuccessorOf(offeredBy);
}

}

}
