/*
 * Checks the statistics kept during a game: orders by unit type, spells with their hits and kills,
 * passengers carried and hidden enemies revealed. Order and spell counts are read from the
 * PlayerState, while passengers and revealed units come from a GameRecorder, which is installed
 * before the events it has to count. The tests play out short scenes in which a careless counter
 * would count something twice or credit the wrong player.
 */
#include "RulesWorld.h"

#include "host/GameRecorder.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// An absent name counts as 0, so a test can ask about something that never happened. find() is
// used because operator[] would insert an entry and cannot be called on a const map.
int countOf(const std::map<std::string, int>& counts, const std::string& name)
{
    const auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

// The counts are nested, first by type id and then by action name; a gap at either level gives 0.
int actionsOf(const host::PlayerState& player, UnitType type, const std::string& action)
{
    const auto found = player.actionsByType.find(type.getID());
    return found == player.actionsByType.end() ? 0 : countOf(found->second, action);
}

TEST(ActionCounts, ShuttleCountsEachNewOrderOnceAndEveryPassengerCarried)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    auto recorder = host::GameRecorder::install(game.world);
    const int shuttle = game.world.createUnit(game.first, UnitTypes::Protoss_Shuttle, Position(1000, 1000));
    const int zealots[] = {game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(1060, 1000)),
                           game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(1000, 1060))};
    // Five identical orders add one to the Load count. With the later order for the second Zealot
    // the total is 2, where counting each call would give 6.
    for (int frame = 0; frame < 5; ++frame) { // a bot repeating the same order every frame
        game.command(shuttle, UnitCommandTypes::Load, zealots[0]);
        game.steps(1);
    }
    game.steps(60);
    game.command(shuttle, UnitCommandTypes::Load, zealots[1]);
    game.steps(60);
    ASSERT_EQ(game.world.unit(shuttle).loadedUnits.size(), 2u);
    game.command(shuttle, UnitCommandTypes::Move, host::kNoUnit, Position(1400, 1000));
    game.steps(80);
    // Each passenger is named in an order of its own, so two different targets make two Unload
    // actions.
    for (int zealot : zealots) {
        game.command(shuttle, UnitCommandTypes::Unload, zealot);
        game.steps(3);
    }
    game.steps(5);

    const host::PlayerState& player = game.world.player(game.first);
    EXPECT_EQ(actionsOf(player, UnitTypes::Protoss_Shuttle, "Load"), 2);
    EXPECT_EQ(actionsOf(player, UnitTypes::Protoss_Shuttle, "Move"), 1);
    EXPECT_EQ(actionsOf(player, UnitTypes::Protoss_Shuttle, "Unload"), 2);
    // Orders and passengers are counted separately. They agree here because each order moves one
    // Zealot.
    EXPECT_EQ(recorder->record(game.first).unitsLoaded, 2);
    EXPECT_EQ(recorder->record(game.first).unitsUnloaded, 2);
    EXPECT_EQ(recorder->record(game.second).unitsLoaded, 0);
}

TEST(ActionCounts, MarinesInAndOutOfABunkerCountAsLoadedAndUnloaded)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    auto recorder = host::GameRecorder::install(game.world);
    const int bunker = game.world.createUnit(game.first, UnitTypes::Terran_Bunker, Position(1200, 1000));
    for (const int x : {1180, 1220})
        game.command(game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(x, 1100)),
                     UnitCommandTypes::Right_Click_Unit, bunker);
    game.steps(60);
    ASSERT_EQ(game.world.unit(bunker).loadedUnits.size(), 2u);
    // A single order that lets out two Marines, so the unloaded count must follow the passengers
    // and not the commands.
    game.command(bunker, UnitCommandTypes::Unload_All);
    game.steps(3);
    EXPECT_EQ(recorder->record(game.first).unitsLoaded, 2);
    EXPECT_EQ(recorder->record(game.first).unitsUnloaded, 2);
}

TEST(ActionCounts, StormCountsItsCastAndTheEnemiesItHitOrKilledButNotOurOwn)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    const Position spot(1300, 1000);
    game.world.player(game.first).researched[static_cast<std::size_t>(TechTypes::Psionic_Storm.getID())] = true;
    const int templar = game.world.createUnit(game.first, UnitTypes::Protoss_High_Templar, Position(1100, 1000));
    game.world.unit(templar).energy = 200;
    // A second Templar, unarmed, stands in the storm: our own loss, not a hit.
    game.world.createUnit(game.first, UnitTypes::Protoss_High_Templar, spot + Position(0, 30));
    // Three Zerglings stand close around the centre, where the storm will hit all of them. The
    // Ultralisk, 80 pixels below the centre, must be neither hit nor counted.
    for (const Position offset : {Position(-20, -20), Position(0, -20), Position(20, -20)})
        game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, spot + offset);
    game.world.createUnit(game.second, UnitTypes::Zerg_Ultralisk, spot + Position(0, 80)); // outside
    // Covers the other player's starting units as well as those just created, so nothing wanders
    // into or out of the storm. The loop reads the records as const and writes through the id.
    for (const auto& unit : game.world.units())
        if (unit.player == game.second)
            game.world.unit(unit.id).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(templar, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, spot, TechTypes::Psionic_Storm);
    // Leaves time for the cast and for the whole storm to run its course.
    game.steps(120);

    const host::PlayerState& player = game.world.player(game.first);
    EXPECT_EQ(actionsOf(player, UnitTypes::Protoss_High_Templar, "Psionic_Storm"), 1);
    EXPECT_EQ(countOf(player.spellsCast, "Psionic_Storm"), 1);
    EXPECT_EQ(countOf(player.spellHits, "Psionic_Storm"), 3) << "each Zergling once, however many ticks";
    // A Zergling that dies counts once as a hit and once as a kill, so both totals are 3. The
    // Templar of our own in the storm adds to neither.
    EXPECT_EQ(countOf(player.spellKills, "Psionic_Storm"), 3);
    EXPECT_TRUE(game.world.player(game.second).spellHits.empty());
}

TEST(ActionCounts, DetectorRevealsEachHiddenEnemyOnce)
{
    RulesWorld game(Races::Protoss, Races::Protoss);
    game.world.startGame();
    auto recorder = host::GameRecorder::install(game.world);
    game.world.createUnit(game.second, UnitTypes::Protoss_Dark_Templar, Position(1000, 1000));
    game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(1000, 1060)); // sees, cannot detect
    // About 850 pixels from the Dark Templar, far beyond the Observer's sight, so at first only
    // the Zealot is near it. Seeing the shimmer is not a reveal, hence the 0 after 30 frames.
    const int observer = game.world.createUnit(game.first, UnitTypes::Protoss_Observer, Position(400, 400));
    game.steps(30);
    EXPECT_EQ(recorder->record(game.first).cloakedRevealed, 0);

    game.world.setPosition(observer, Position(1000, 1100));
    game.steps(30);
    game.world.setPosition(observer, Position(400, 400));
    game.steps(30);
    // The second visit finds the same Dark Templar, so the count has to stay at 1; a counter that
    // looked only at the change from hidden to detected would reach 2.
    game.world.setPosition(observer, Position(1000, 1100));
    game.steps(30);
    EXPECT_EQ(recorder->record(game.first).cloakedRevealed, 1);
    EXPECT_EQ(recorder->record(game.second).cloakedRevealed, 0) << "the Observer is theirs to find, not seen";
}

}
