/*
 * Drives the bot's start, frame and end callbacks against a fake game and checks what they leave
 * behind. The table of game kinds fills the player sets and calls the classification directly,
 * while the other tests go through onStart or createStrategy. The last test fills the process-wide
 * combat managers with pointers and numbers as a finished game would, then expects onStart to put
 * them back to their starting values.
 */
#include "core/GameFixture.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/Quorvex.h"
#include "map/terrain/Base.h"
#include "support/CaseName.h"

namespace
{
using namespace BWAPI;

struct GameKindCase
{
    const char* name;
    int humanEnemies;
    int computerEnemies;
    int allies;
    GameType gameType;
    bool oneVsOne;
    bool freeForAll;
};

// The two flags are never both true, and both are false only for two computers in Melee. With two
// computers and no human the game type decides, whereas an ally, a human among two enemies, or no
// enemy at all gives free for all even in Melee.
const GameKindCase gameKinds[] = {
    {"one human enemy", 1, 0, 0, GameTypes::Melee, true, false},
    {"one computer enemy", 0, 1, 0, GameTypes::Melee, true, false},
    {"enemy and ally", 0, 1, 1, GameTypes::Melee, false, true},
    {"two computer enemies", 0, 2, 0, GameTypes::Melee, false, false},
    {"two computers in free for all", 0, 2, 0, GameTypes::Free_For_All, false, true},
    {"two computers in team free for all", 0, 2, 0, GameTypes::Team_Free_For_All, false, true},
    {"two humans", 2, 0, 0, GameTypes::Melee, false, true},
    {"human and computer", 1, 1, 0, GameTypes::Melee, false, true},
    {"no enemy", 0, 0, 0, GameTypes::Melee, false, true},
};

class GameKinds : public GameFixture, public testing::WithParamInterface<GameKindCase>
{
};

TEST_P(GameKinds, AreNotedFromEnemiesAlliesAndGameType)
{
    const auto& c = GetParam();
    // The fixture brings its own enemy, which would be counted on top of the row's numbers.
    game.enemyPlayers.clear();
    for (int i = 0; i < c.humanEnemies; ++i)
        addEnemy(PlayerTypes::Player);
    for (int i = 0; i < c.computerEnemies; ++i)
        addEnemy(PlayerTypes::Computer);
    for (int i = 0; i < c.allies; ++i)
        game.alliedPlayers.insert(&addPlayer(PlayerTypes::Player));
    game.gameType = c.gameType;

    // onStart is not called, so the flags follow from the player sets and the game type alone.
    Quorvex bot;
    bot.noteGameKind();
    EXPECT_EQ(bot.oneVsOne, c.oneVsOne);
    EXPECT_EQ(bot.freeForAll, c.freeForAll);
}

INSTANTIATE_TEST_SUITE_P(Table, GameKinds, testing::ValuesIn(gameKinds), support::CaseName());

using QuorvexStart = GameFixture;

TEST_F(QuorvexStart, ReplayStartsNothing)
{
    game.replay = true;
    Quorvex bot;
    bot.onStart();
    game.frame = 1;
    bot.onFrame();
    bot.onEnd(true);
    EXPECT_FALSE(bot.started);
    EXPECT_EQ(bot.strategy, nullptr);
    // The fixture's single enemy would make this true, as in the Random test below, so a replay
    // must return before the game kind is noted.
    EXPECT_FALSE(bot.oneVsOne);
    EXPECT_TRUE(game.sent.empty());
}

TEST_F(QuorvexStart, RandomRaceSaysSoOnceAndStaysIdle)
{
    self.race = Races::Random;
    addUnit(self, UnitTypes::Zerg_Overlord);
    addUnit(enemy, UnitTypes::Terran_Marine);
    Quorvex bot;
    bot.onStart();
    // The 481 frames give a repeated message every chance to appear, and the exact comparison of
    // game.sent then proves it was sent once.
    for (game.frame = 0; game.frame <= 480; ++game.frame)
        bot.onFrame();
    bot.onEnd(false);

    EXPECT_FALSE(bot.started);
    EXPECT_EQ(bot.strategy, nullptr);
    // The game kind is noted even though no strategy can be made for the race.
    EXPECT_TRUE(bot.oneVsOne);
    EXPECT_EQ(game.sent, std::vector<std::string>{"Error: This bot only plays Protoss or Terran or Zerg"});
    EXPECT_FALSE(game.left);
}

TEST_F(QuorvexStart, EachRaceGetsItsOwnStrategy)
{
    const std::pair<Race, std::string> races[] = {
        {Races::Protoss, "PvU_10/12gate"}, {Races::Terran, "TvU_1fact"}, {Races::Zerg, "ZvU_9poolspeed"}};
    for (const auto& [race, opening] : races)
    {
        // createStrategy picks by this race, so it must be set first.
        self.race = race;
        Quorvex bot;
        // An assertion rather than an expectation, because the next line dereferences the
        // strategy.
        ASSERT_TRUE(bot.createStrategy());
        bot.strategy->chooseOpening(false);
        EXPECT_EQ(bot.strategy->getOpeningName(), opening);
        EXPECT_EQ(bot.strategy->getModeName(), "Opening");
    }
}

// The library stays loaded between the games of one process: what the combat managers learnt
// about the last game's units must not steer, or dangle into, the next one.
TEST_F(QuorvexStart, SecondGameStartsWithCleanCombatState)
{
    auto& tactics = TacticsManager::instance();
    auto& micro = MicroManager::instance();
    auto& dragoon = addUnit(self, UnitTypes::Protoss_Dragoon, {200, 200});
    auto& zergling = addUnit(enemy, UnitTypes::Zerg_Zergling, {260, 200});
    // The managers store raw pointers to this local record and to the base below, so onStart must
    // drop them before the test returns.
    UnitInfo zerglingRecord;
    zerglingRecord.unit = &zergling;
    zerglingRecord.player = &enemy;
    zerglingRecord.type = zergling.type;
    zerglingRecord.position = zergling.position;
    const Terrain::Base lastGamesBase{nullptr, TilePosition(50, 50), {}, {}};
    tactics.clusters.emplace_back(std::vector<const UnitInfo*>{&zerglingRecord});
    // Points at the element inside clusters, so the cluster has to be added first, and both
    // containers must be emptied together.
    tactics.clusterOfUnit[&zergling] = &tactics.clusters.front();
    tactics.activeDefences.insert(&dragoon);
    tactics.maxEnemyArmySupply = 40;
    tactics.enemyMainBase = &lastGamesBase;
    tactics.enemyMainFrame = 3000;
    micro.unitRecords[&dragoon].unit = &dragoon;
    micro.dragoonAttackRecords[&dragoon].attackFrame = 2990;
    micro.baseThreats.insert(&zergling);
    micro.pendingStorms.push_back({&dragoon, 3000, Position(300, 300)});
    micro.attackGroupPosition = Position(400, 400);
    // Like the other values planted here, this is the opposite of what is expected after the
    // reset, so a member that onStart skips shows up.
    micro.useBunkers = false;
    micro.highTemplarsToKeep = 3;

    Quorvex bot;
    bot.onStart();

    EXPECT_TRUE(tactics.clusters.empty());
    EXPECT_TRUE(tactics.clusterOfUnit.empty());
    EXPECT_TRUE(tactics.activeDefences.empty());
    EXPECT_EQ(tactics.maxEnemyArmySupply, 0);
    EXPECT_EQ(tactics.enemyMainBase, nullptr);
    // Frame 0 is a real frame, so the reset value is -1 and not 0.
    EXPECT_EQ(tactics.enemyMainFrame, -1);
    EXPECT_TRUE(micro.unitRecords.empty());
    EXPECT_TRUE(micro.dragoonAttackRecords.empty());
    EXPECT_TRUE(micro.baseThreats.empty());
    EXPECT_TRUE(micro.pendingStorms.empty());
    EXPECT_FALSE(micro.attackGroupPosition.isValid());
    EXPECT_TRUE(micro.useBunkers);
    EXPECT_EQ(micro.highTemplarsToKeep, -1);
}
} // namespace
