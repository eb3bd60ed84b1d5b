#pragma once
#include "host/PlayerView.h"
#include "host/World.h"

#include <BWAPI.h>

#include <memory>

namespace support {

struct TestGameSetup
{
    BWAPI::Race race = BWAPI::Races::Protoss;
    BWAPI::Race enemyRace = BWAPI::Races::Zerg;
    bool startingUnits = true; // town halls and workers as at a real game start
};

// A game for unit tests of bot code, without the loader: a world on the given map with the bot's
// player and one enemy, and the bot's view installed as BWAPI::BroodwarPtr for the test's lifetime.
//
//   support::TestGame game(support::TestGame::smallMap());
//   BWAPI::Unit marine = game.addUnit(game.self(), BWAPI::UnitTypes::Terran_Marine, {200, 200});
//   game.step();                       // one frame: commands released, vision updated
//   EXPECT_EQ(BWAPI::Broodwar->getFrameCount(), 1);
//   EXPECT_EQ(game.lastCommand(marine).type, BWAPI::UnitCommandTypes::Move);
//
// A module given to `attach` receives onStart, the unit events and onFrame as the host sends them.
class TestGame
{
public:
    explicit TestGame(host::MapData map, TestGameSetup setup = {});
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // A 64 x 64 map of open low ground with a base for each of two players: (8, 6) and (52, 50).
    static host::MapData smallMap();

    host::World& world() { return *world_; }
    host::PlayerView& view() { return *view_; }
    int self() const { return self_; }
    int enemy() const { return enemy_; }

    // Creates a unit and updates sight, so the bot's view sees it at once when in sight.
    BWAPI::Unit addUnit(int player, BWAPI::UnitType type, BWAPI::Position position, bool completed = true);
    BWAPI::Unit unit(int id) const;
    const host::Command& lastCommand(BWAPI::Unit unit) const;

    // Sends onStart and the frame-0 events to the module, then onFrame.
    void attach(BWAPI::AIModule& module);
    // Advances the world; an attached module gets each frame's events and onFrame.
    void step(int frames = 1);

private:
    std::unique_ptr<host::World> world_;
    std::unique_ptr<host::PlayerView> view_;
    BWAPI::AIModule* module_ = nullptr;
    int self_ = host::kNoPlayer;
    int enemy_ = host::kNoPlayer;
};

}
