/*
 * Pins down which AIModule callbacks fire when the world changes, and in what order. EventLog
 * turns each callback into a line of text; a test attaches it, changes the world directly, steps
 * the game and compares the lines with an exact list. The world changes themselves report nothing:
 * their events come out during the next step. Taking the lines also empties the log, so a
 * comparison covers only what happened since the last take.
 */
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace BWAPI;

// Writes down every event as "kind id".
class EventLog : public AIModule
{
public:
    std::vector<std::string> lines;

    void onStart() override { lines.push_back("start"); }
    void onFrame() override { lines.push_back("frame " + std::to_string(Broodwar->getFrameCount())); }
    void onUnitDiscover(Unit unit) override { add("discover", unit); }
    void onUnitShow(Unit unit) override { add("show", unit); }
    void onUnitCreate(Unit unit) override { add("create", unit); }
    void onUnitMorph(Unit unit) override { add("morph", unit); }
    void onUnitComplete(Unit unit) override { add("complete", unit); }
    void onUnitRenegade(Unit unit) override { add("renegade", unit); }
    void onUnitHide(Unit unit) override { add("hide", unit); }
    void onUnitEvade(Unit unit) override { add("evade", unit); }
    void onUnitDestroy(Unit unit) override
    {
        // The destroyed unit can still be read while its event runs.
        add("destroy", unit);
        // Copied now because one frame later the same unit reads as Unknown.
        destroyedType = unit->getType();
    }
    void onReceiveText(Player player, std::string text) override { lines.push_back(player->getName() + ": " + text); }
    void onPlayerLeft(Player player) override { lines.push_back("left " + player->getName()); }

    // Swapping with an empty vector hands the lines over and leaves the log empty in one go.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    // Stays None until a unit is destroyed, then holds the type of the latest one.
    UnitType destroyedType = UnitTypes::None;

private:
    // Only the id is written, so a unit that changes type or owner keeps the same label.
    void add(const char* kind, Unit unit) { lines.push_back(std::string(kind) + " " + std::to_string(unit->getID())); }
};

using Lines = std::vector<std::string>;

class EventTest : public ::testing::Test
{
protected:
    // With false as the last setting the map holds just the units a test adds; the walk over all
    // units further down counts exactly its five marines.
    support::TestGame game{support::TestGame::smallMap(), {Races::Terran, Races::Zerg, false}};
    EventLog log;
};

TEST_F(EventTest, StartComesBeforeTheFirstFrameWithTheStartingUnits)
{
    Unit scv = game.addUnit(game.self(), UnitTypes::Terran_SCV, {1000, 1000});
    // Attaching plays the whole start, frame 0 included, so no step is needed. The SCV has to
    // exist before it to be among the starting units.
    game.attach(log);
    std::string id = std::to_string(scv->getID());
    EXPECT_EQ(log.take(), (Lines{"start", "discover " + id, "show " + id, "create " + id, "complete " + id, "frame 0"}));
}

TEST_F(EventTest, EachKindOfChangeIsReportedInTheGamesOrder)
{
    Unit scv = game.addUnit(game.self(), UnitTypes::Terran_SCV, {1000, 1000});
    Unit marine = game.addUnit(game.self(), UnitTypes::Terran_Marine, {1020, 1000});
    // Some 1100 pixels from the player's units and so out of sight, while the zergling at 40
    // pixels or less is seen from the start.
    Unit drone = game.addUnit(game.enemy(), UnitTypes::Zerg_Drone, {1800, 1800});
    Unit ling = game.addUnit(game.enemy(), UnitTypes::Zerg_Zergling, {1040, 1000});
    // The last argument leaves the barracks unfinished, so it can complete later on.
    Unit barracks = game.addUnit(game.self(), UnitTypes::Terran_Barracks, {1100, 1100}, false);
    game.attach(log);
    log.take();

    // In one frame: a drone walks into sight, a new marine appears, the SCV becomes a building,
    // the barracks completes, the zergling changes sides, and the first marine dies.
    game.world().setPosition(drone->getID(), {1060, 1020});
    // A unit created this way is finished at once, so in one frame it is discovered, shown,
    // created and completed.
    int created = game.world().createUnit(game.self(), UnitTypes::Terran_Marine, {1000, 1040});
    game.world().morphUnit(scv->getID(), UnitTypes::Terran_Bunker);
    game.world().completeUnit(barracks->getID());
    game.world().changeOwner(ling->getID(), game.self());
    game.world().killUnit(marine->getID());
    game.step();

    auto id = [](Unit unit) { return std::to_string(unit->getID()); };
    std::string fresh = std::to_string(created);
    // Events are grouped by kind, not by unit or by the order of the changes above. The dead
    // marine is hidden before it is destroyed but not evaded, and the zergling, already in sight,
    // only changes sides.
    EXPECT_EQ(log.take(), (Lines{"discover " + id(drone), "discover " + fresh, "show " + id(drone), "show " + fresh,
                                 "create " + fresh, "morph " + id(scv), "complete " + id(barracks),
                                 "complete " + fresh, "renegade " + id(ling), "hide " + id(marine),
                                 "destroy " + id(marine), "frame 1"}));
    EXPECT_EQ(log.destroyedType, UnitTypes::Terran_Marine);
    game.step();
    EXPECT_EQ(marine->getType(), UnitTypes::Unknown) << "a frame after its death the unit is gone";
}

TEST_F(EventTest, UnitsLeavingSightAreHiddenAndEvaded)
{
    game.addUnit(game.self(), UnitTypes::Terran_SCV, {1000, 1000});
    Unit ling = game.addUnit(game.enemy(), UnitTypes::Zerg_Zergling, {1040, 1000});
    game.attach(log);
    log.take();
    game.world().setPosition(ling->getID(), {1800, 1800});
    game.step();
    std::string id = std::to_string(ling->getID());
    // Going out of sight gives two events, the hide first. Nothing is destroyed, since the unit
    // lives on.
    EXPECT_EQ(log.take(), (Lines{"hide " + id, "evade " + id, "frame 1"}));
    game.world().setPosition(ling->getID(), {1040, 1000});
    game.step();
    EXPECT_EQ(log.take(), (Lines{"discover " + id, "show " + id, "frame 2"})) << "seen again, not created again";
}

TEST_F(EventTest, TheUnitSetsHoldStillWhileTheBotTalksAndLeaves)
{
    for (int i = 0; i < 5; ++i)
        game.addUnit(game.self(), UnitTypes::Terran_Marine, {1000 + 20 * i, 1000});
    // A reference to the live set, not a copy. If sending text or leaving rebuilt the set, the
    // loop's iterators would dangle.
    const Unitset& units = Broodwar->getAllUnits();
    std::size_t walked = 0;
    for (Unit unit : units) {
        Broodwar->sendText("marine %d", unit->getID());
        Broodwar->leaveGame();
        EXPECT_EQ(unit->getType(), UnitTypes::Terran_Marine);
        ++walked;
    }
    // Each marine was visited once; none was skipped or repeated.
    EXPECT_EQ(walked, 5u);
    EXPECT_TRUE(Broodwar->self()->leftGame());
}

TEST_F(EventTest, ChatAndLeavingReachTheOtherPlayers)
{
    game.attach(log);
    log.take();
    game.world().sendText(game.enemy(), "gg");
    game.world().player(game.enemy()).leftGame = true;
    game.step();
    // Leaving is reported before chat, although the text was sent first here.
    EXPECT_EQ(log.take(), (Lines{"left Enemy", "Enemy: gg", "frame 1"}));
    Broodwar->sendText("bye %d", 7);
    // The text is formatted and stored with the sender at once, without a step.
    EXPECT_EQ(game.world().player(game.self()).chat, (Lines{"bye 7"}));
}

}
