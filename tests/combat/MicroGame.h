#pragma once

#include "combat/MicroManager.h"
#include "core/FrameDriver.h"
#include "core/InformationManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "host/rules/HostRules.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"
#include "support/MapBuilder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The host's rules joined with the bot's update stage and unit routines, without the strategy and
// the economy: a test places units, says where they attack and defend, and steps frames.
class MicroModule : public BWAPI::AIModule
{
public:
    bool controlled = true;               // false: the bot gives no command at all
    bool buysScarabs = false;             // Reavers buy Scarabs as the act stage has them do
    std::function<void()> setTargets;     // the strategy's part, run before the unit routines

    void onStart() override
    {
        auto& map = Terrain::Map::Instance();
        map.Initialize(BWAPI::BroodwarPtr);
        map.SnapBasesToStartLocations();
        map.EnablePathUpdate();
        BaseState::instance().initialize();
        PathFinder::instance().analyseChokepoints();
        OpponentModel::instance().onStart();
        WalkabilityGrid::instance().initialize();
    }

    void onFrame() override
    {
        updateManagers();
        if (setTargets)
            setTargets();
        if (buysScarabs)
        {
            SpendingManager::instance().update();
            TrainingManager::instance().trainArmy();
        }
        if (controlled)
            MicroManager::instance().update();
    }

    void onUnitDestroy(BWAPI::Unit unit) override { InformationManager::instance().allUnits.erase(unit); }
};

class MicroGame : public testing::Test
{
protected:
    std::unique_ptr<support::TestGame> game;
    std::shared_ptr<host::HostRules> rules;
    MicroModule module;
    MicroManager& micro = MicroManager::instance();

    // Open low ground with the two start locations in its corners.
    static support::MapBuilder openGround(int width = 64, int height = 40)
    {
        return support::MapBuilder(width, height).start({1, 1}).start({width - 4, height - 3});
    }

    void start(support::MapBuilder map, BWAPI::Race race = BWAPI::Races::Protoss,
               BWAPI::Race enemyRace = BWAPI::Races::Zerg)
    {
        const host::MapData data = map.build();
        game = std::make_unique<support::TestGame>(data, support::TestGameSetup{race, enemyRace, false});
        rules = host::HostRules::install(game->world());
    }

    // onStart, then the first frame of the bot.
    void attach() { game->attach(module); }

    BWAPI::Unit add(BWAPI::UnitType type, BWAPI::Position position)
    {
        return game->addUnit(game->self(), type, position);
    }
    BWAPI::Unit addEnemy(BWAPI::UnitType type, BWAPI::Position position)
    {
        return game->addUnit(game->enemy(), type, position);
    }
    host::UnitState& state(BWAPI::Unit unit) { return game->world().unit(unit->getID()); }
    BWAPI::UnitCommandType lastCommandType(BWAPI::Unit unit) { return state(unit).lastCommand.type; }

    // The enemy's own command, as its player would give it.
    void orderEnemy(BWAPI::Unit unit, BWAPI::UnitCommandType type, BWAPI::Position position,
                    BWAPI::Unit target = nullptr)
    {
        queueCommand(game->enemy(), unit, type, position, target);
    }
    // A command to one of our units given past the bot, as a player at the keyboard would.
    void orderOwn(BWAPI::Unit unit, BWAPI::UnitCommandType type, BWAPI::Position position,
                  BWAPI::Unit target = nullptr)
    {
        queueCommand(game->self(), unit, type, position, target);
    }

    void queueCommand(int player, BWAPI::Unit unit, BWAPI::UnitCommandType type, BWAPI::Position position,
                      BWAPI::Unit target)
    {
        host::Command command;
        command.player = player;
        command.unit = unit->getID();
        command.type = type;
        command.target = target ? target->getID() : host::kNoUnit;
        command.position = position;
        game->world().queueCommand(command);
    }
};
