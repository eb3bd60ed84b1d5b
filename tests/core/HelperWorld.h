#pragma once

#include "host/PlayerView.h"
#include "host/ViewPlayer.h"
#include "host/ViewUnit.h"
#include "host/World.h"
#include "support/MapBuilder.h"

#include <BWAPI.h>

#include <memory>

// The smallest game the helpers need: a flat 64 x 64 map (unless given another), the bot as
// Protoss in the top-left corner, one Terran enemy in the bottom-right, seen through the bot's
// view, which becomes the game every helper reads.
class HelperWorld
{
public:
    explicit HelperWorld(host::MapData map = openMap(), BWAPI::Race enemyRace = BWAPI::Races::Terran)
        : world(std::move(map))
    {
        self = world.addPlayer({"bot", BWAPI::Races::Protoss});
        enemy = world.addPlayer({"enemy", enemyRace});
        world.startGame();
        view = std::make_unique<host::PlayerView>(world, self);
        BWAPI::BroodwarPtr = view.get();
    }

    ~HelperWorld() { BWAPI::BroodwarPtr = nullptr; }

    static host::MapData openMap()
    {
        return support::MapBuilder(64, 64).start({2, 2}).start({58, 58}).build("open.qmap");
    }

    BWAPI::Unit add(int player, BWAPI::UnitType type, BWAPI::Position position, bool completed = true)
    {
        const int id = world.createUnit(player, type, position, completed);
        world.updateVision();
        return view->unitHandle(id);
    }

    host::UnitState& state(BWAPI::Unit unit) { return world.unit(view->unitIdOf(unit)); }
    host::PlayerState& playerState(int player) { return world.player(player); }
    BWAPI::Player player(int id) const { return view->playerHandle(id); }

    // Advances the world; the view follows it.
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            world.step();
    }

    host::World world;
    std::unique_ptr<host::PlayerView> view;
    int self = 0;
    int enemy = 0;
};
