#pragma once

#include "host/PlayerView.h"
#include "host/ViewPlayer.h"
#include "host/ViewUnit.h"
#include "host/World.h"
#include "support/MapBuilder.h"
#include "support/TestGame.h"

#include <BWAPI.h>

// The game the helper tests play in: a flat 64 x 64 map (unless given another) with the bot as
// Protoss in the top-left corner and one enemy (Terran unless given) in the bottom-right, so the
// middle of the map is free for the units each test places.
class HelperWorld
{
public:
    explicit HelperWorld(host::MapData map = openMap(), BWAPI::Race enemyRace = BWAPI::Races::Terran)
        : game(std::move(map), {BWAPI::Races::Protoss, enemyRace}),
          world(game.world()),
          view(&game.view()),
          self(game.self()),
          enemy(game.enemy())
    {
    }

    static host::MapData openMap()
    {
        return support::MapBuilder(64, 64).start({2, 2}).start({58, 58}).build("open.qmap");
    }

    BWAPI::Unit add(int player, BWAPI::UnitType type, BWAPI::Position position, bool completed = true)
    {
        return game.addUnit(player, type, position, completed);
    }

    host::UnitState& state(BWAPI::Unit unit) { return world.unit(view->unitIdOf(unit)); }
    host::PlayerState& playerState(int player) { return world.player(player); }
    BWAPI::Player player(int id) const { return view->playerHandle(id); }
    void step(int frames = 1) { game.step(frames); }

    support::TestGame game;
    host::World& world;
    host::PlayerView* view;
    int self;
    int enemy;
};
