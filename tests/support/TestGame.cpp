/*
 * Joins a world, the bot player's view of it and, once attached, a bot module. In each step the
 * world moves first, then the view begins its frame, the events go out and onFrame runs last, so
 * the module sees the new state. BroodwarPtr is global, so the game built last is the one bot code
 * talks to.
 */
#include "support/TestGame.h"

#include "host/ViewUnit.h"
#include "support/MapBuilder.h"

namespace support {

TestGame::TestGame(host::MapData map, TestGameSetup setup) : world_(std::make_unique<host::World>(std::move(map)))
{
    self_ = world_->addPlayer({"Quorvex", setup.race, BWAPI::PlayerTypes::Player});
    enemy_ = world_->addPlayer({"Enemy", setup.enemyRace, BWAPI::PlayerTypes::Computer});
    world_->startGame(0, setup.startingUnits);
    view_ = std::make_unique<host::PlayerView>(*world_, self_);
    BWAPI::BroodwarPtr = view_.get();
}

TestGame::~TestGame()
{
    // A game made later may have installed its own view, which must stay in place.
    if (BWAPI::BroodwarPtr == view_.get())
        BWAPI::BroodwarPtr = nullptr;
}

host::MapData TestGame::smallMap()
{
    return MapBuilder(64, 64).base({8, 6}, Side::Left, true).base({52, 50}, Side::Right, true).build("small.qmap");
}

BWAPI::Unit TestGame::addUnit(int player, BWAPI::UnitType type, BWAPI::Position position, bool completed)
{
    int id = world_->createUnit(player, type, position, completed);
    world_->updateVision();
    return view_->unitHandle(id);
}

BWAPI::Unit TestGame::unit(int id) const
{
    return view_->unitHandle(id);
}

const host::Command& TestGame::lastCommand(BWAPI::Unit unit) const
{
    return world_->unit(unit->getID()).lastCommand;
}

void TestGame::attach(BWAPI::AIModule& module)
{
    // Only the address is kept, so the module must outlive every later step.
    module_ = &module;
    view_->beginFrame();
    module.onStart();
    view_->dispatchEvents(module);
    module.onFrame();
}

void TestGame::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        world_->step();
        // Without a module the world still advances, but the view's beginFrame isn't called.
        if (!module_)
            continue;
        view_->beginFrame();
        view_->dispatchEvents(*module_);
        module_->onFrame();
    }
}

}
