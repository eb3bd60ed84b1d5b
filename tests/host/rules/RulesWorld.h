/*
 * Sets up a small two-player world for rules tests and wraps the steps they repeat: queueing a
 * command, running frames and finding units. The constructor builds the map, adds the players and
 * installs the rules last, so the rules meet a world that already has both sides. Tests then call
 * startGame or create units, queue commands and call steps. The members are public, so a test can
 * also write unit and player state directly.
 */
#pragma once

#include "support/CaseName.h"
#include "host/World.h"
#include "host/rules/HostRules.h"

#include <memory>
#include <string>

namespace rulestest {

// A flat 64 x 64 map, two players with start locations in opposite corners, the rules installed.
// Nothing stands on the map until a test starts the game or places units itself.
struct RulesWorld
{
    host::World world;
    std::shared_ptr<host::HostRules> rules;
    int first = host::kNoPlayer;
    int second = host::kNoPlayer;

    explicit RulesWorld(BWAPI::Race firstRace = BWAPI::Races::Terran, BWAPI::Race secondRace = BWAPI::Races::Zerg,
                        std::vector<host::NeutralPlacement> neutrals = {})
        : world(mapWith(std::move(neutrals)))
    {
        first = world.addPlayer({"First", firstRace, BWAPI::PlayerTypes::Player});
        second = world.addPlayer({"Second", secondRace, BWAPI::PlayerTypes::Computer});
        rules = host::HostRules::install(world);
    }

    // Static because the constructor calls it to initialise `world`, before the other members
    // exist.
    static host::MapData mapWith(std::vector<host::NeutralPlacement> neutrals)
    {
        auto map = host::MapData::flat(64, 64);
        map.startLocations = {BWAPI::TilePosition(4, 4), BWAPI::TilePosition(54, 54)};
        map.neutrals = std::move(neutrals);
        return map;
    }

    // Removes everything startGame placed for the players, leaving neutrals and the players' money.
    void clearPlayers()
    {
        for (const auto& unit : world.units())
            if (unit.exists && unit.player != world.neutralPlayer())
                world.killUnit(unit.id);
        // Killing the units may have counted as losses or a defeat, so both are wiped and the test
        // goes on with two players still in the game.
        for (int player : {first, second}) {
            world.player(player).unitsLost = world.player(player).buildingsLost = 0;
            world.player(player).defeated = false;
        }
    }

    // The command is issued in the name of the unit's current owner and is only queued: call
    // steps() before checking its effect. For a Build command, position holds build tiles.
    void command(int unit, BWAPI::UnitCommandType type, int target = host::kNoUnit,
                 BWAPI::Position position = BWAPI::Positions::None, int extra = 0)
    {
        host::Command command;
        command.player = world.unit(unit).player;
        command.unit = unit;
        command.type = type;
        command.target = target;
        command.position = position;
        command.extra = extra;
        world.queueCommand(command);
    }

    void steps(int frames)
    {
        for (int i = 0; i < frames; ++i)
            world.step();
    }

    // Counts by the larva's link to its hatchery, not by distance, so neighbouring hatcheries do
    // not mix.
    int larvaeOf(int hatchery) const
    {
        int count = 0;
        for (const auto& unit : world.units())
            if (unit.exists && unit.type == BWAPI::UnitTypes::Zerg_Larva && unit.hatchery == hatchery)
                ++count;
        return count;
    }

    // Ids come in the order of world.units(), and dead units are skipped, so an id found earlier
    // may be absent from a later call.
    std::vector<int> unitsOf(int player, BWAPI::UnitType type) const
    {
        std::vector<int> found;
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == player && unit.type == type)
                found.push_back(unit.id);
        return found;
    }
};

}
