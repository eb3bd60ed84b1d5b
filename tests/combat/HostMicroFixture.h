#pragma once

#include "combat/MicroManager.h"
#include "core/FrameDriver.h"
#include "core/util/UnitBoxes.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Map.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The host's rules and the bot's managers on the small open map, with no starting units: a test
// places a handful of units, and each frame the update stage runs, the routine under test acts and
// the world steps on.
class HostMicroFixture : public testing::Test
{
protected:
    explicit HostMicroFixture(BWAPI::Race enemyRace = BWAPI::Races::Zerg)
        : game(support::TestGame::smallMap(), {BWAPI::Races::Protoss, enemyRace, false})
    {
        host::HostRules::install(world);
        auto& map = Terrain::Map::Instance();
        map.Initialize(BWAPI::BroodwarPtr);
        map.SnapBasesToStartLocations();
        map.EnablePathUpdate();
        BaseState::instance().initialize();
        PathFinder::instance().analyseChokepoints();
        WalkabilityGrid::instance().initialize();
    }

    support::TestGame game;
    host::World& world = game.world();
    MicroManager& micro = MicroManager::instance();

    BWAPI::Unit add(BWAPI::UnitType type, BWAPI::Position position) { return game.addUnit(game.self(), type, position); }
    BWAPI::Unit addEnemy(BWAPI::UnitType type, BWAPI::Position position)
    {
        return game.addUnit(game.enemy(), type, position);
    }
    host::UnitState& state(BWAPI::Unit unit) { return world.unit(unit->getID()); }
    void research(BWAPI::TechType tech) { world.player(game.self()).researched[tech.getID()] = true; }

    // The bot sees every enemy unit once, as a scout passing by would show them, and remembers them.
    void revealEnemies()
    {
        std::vector<int> scouts;
        std::vector<BWAPI::Position> positions;
        for (const host::UnitState& unit : world.units())
        {
            if (unit.exists && unit.player == game.enemy())
                positions.push_back(unit.position);
        }
        for (const BWAPI::Position position : positions)
            scouts.push_back(world.createUnit(game.self(), BWAPI::UnitTypes::Protoss_Observer, position, true));
        world.updateVision();
        updateManagers();
        for (const int scout : scouts)
        {
            world.killUnit(scout);
            world.forgetLoss(scout);
        }
        world.updateVision();
    }

    // The unit lists and records of this frame, with the strategy's orders for the unit.
    void collect(BWAPI::Unit unit = nullptr, BWAPI::Position attack = BWAPI::Positions::None,
                 BWAPI::Position defence = BWAPI::Positions::None)
    {
        updateManagers();
        if (!unit)
            return;
        MicroUnitRecord& record = micro.unitRecords[unit];
        record.attackPosition = attack;
        record.defencePosition = defence;
    }

    // Runs the routine on each of the frames, the world stepping after each; `watch` sees every frame.
    void play(int frames, const std::function<void()>& routine, const std::function<void()>& watch = [] {})
    {
        for (int i = 0; i < frames; ++i)
        {
            updateManagers();
            routine();
            micro.expireSpellMemory();
            game.step();
            watch();
        }
    }

    // The game's distance between two units as they stand, seen or not.
    int gap(BWAPI::Unit a, BWAPI::Unit b)
    {
        return edgeDistance(state(a).type, state(a).position, state(b).type, state(b).position);
    }

    const host::Command& lastCommand(BWAPI::Unit unit) const { return game.lastCommand(unit); }
};
