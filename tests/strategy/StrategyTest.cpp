/*
 * Checks small pieces shared by the three race strategies: display names, default values,
 * recognition of the enemy's race at the start, clock positions on the map and the record made of
 * a finished game. The fixtures fill singletons such as the opponent model, the base state and the
 * tactics manager, call one function and compare the result. As these objects outlive a test,
 * values and pointers are set before use, and pointers to a fixture's own bases are taken back at
 * its end.
 */
#include "core/GameFixture.h"

#include "combat/TacticsManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"

#include "strategy/OpponentModel.h"
#include "strategy/ProtossStrategy.h"
#include "strategy/ResultStore.h"
#include "strategy/TerranStrategy.h"
#include "strategy/zerg/ZergStrategy.h"

namespace
{
using namespace BWAPI;

TEST(RaceStrategies, NameUnknownModesAndLateGamePlans)
{
    ProtossStrategy protoss;
    protoss.mode = 99;
    EXPECT_EQ(protoss.getModeName(), "?");
    // Plans 0 to 2 have names, and 3 is the first number beyond them. The Terran and Zerg
    // strategies answer "none" below.
    const std::pair<int, std::string> lateGames[] = {{0, "none"}, {1, "arbiters"}, {2, "carriers"}, {3, "?"}};
    for (const auto& [plan, name] : lateGames)
    {
        protoss.lateGameStrategy = plan;
        EXPECT_EQ(protoss.getLateGameStrategyName(), name);
    }
    EXPECT_EQ(TerranStrategy().getLateGameStrategyName(), "none");
    EXPECT_EQ(ZergStrategy().getLateGameStrategyName(), "none");
}

TEST(RaceStrategies, StartWithTheSharedDefaults)
{
    // Held through the base class, so the values checked are the ones every race's strategy starts
    // with unless it changes them.
    std::unique_ptr<Strategy> strategy = std::make_unique<ZergStrategy>();
    EXPECT_EQ(strategy->defencePosition, Positions::None);
    EXPECT_EQ(strategy->minAttackSupply, 16);
    EXPECT_EQ(strategy->lastEnemyWorkerInsideFrame, -1);
    EXPECT_FALSE(strategy->maxed);
}

struct OpeningNameCase
{
    int opening;
    int enemyRace;
    const char* name;
};

// A recognised opening has a fixed name whatever the race says: 1 with the unknown race 8 is still
// "Z_4/5pool". The race matters for 0, where nothing was recognised: 0 and 1 select "Z_unknown"
// and "T_unknown". Numbers outside the list, 30 and -1, give plain "unknown". Openings 1, 9, 10,
// 19, 20, 21 and 29 lie at the ends of the races' ranges.
const OpeningNameCase openingNames[] = {
    {1, 8, "Z_4/5pool"},     {9, 0, "Z_workerrush"}, {10, 1, "T_bbs"},     {19, 1, "T_workerrush"},
    {21, 2, "P_4gategoon"},  {29, 2, "P_workerrush"}, {0, 0, "Z_unknown"}, {0, 1, "T_unknown"},
    {20, 2, "P_1gatecore"},  {30, 8, "unknown"},      {-1, 6, "unknown"},
};

TEST(OpponentModelNames, NameEveryOpeningOrTheRaceUnknown)
{
    auto& model = OpponentModel::instance();
    for (const auto& c : openingNames)
    {
        model.enemyRace = c.enemyRace;
        EXPECT_EQ(model.enemyOpeningName(c.opening), c.name) << c.opening << " " << c.enemyRace;
    }
}

class OpponentModelStart : public GameFixture
{
protected:
    // Both fields start as unknown, so a race left by an earlier test cannot be mistaken for one
    // found by `onStart()`.
    void SetUp() override { OpponentModel::instance().enemyRace = OpponentModel::instance().initialEnemyRace = 8; }
};

TEST_F(OpponentModelStart, TakesTheOneEnemyRace)
{
    enemy.race = Races::Terran;
    OpponentModel::instance().onStart();
    EXPECT_EQ(OpponentModel::instance().enemyRace, 1);
    EXPECT_EQ(OpponentModel::instance().initialEnemyRace, 1);
}

TEST_F(OpponentModelStart, RandomEnemyStaysUnknown)
{
    enemy.race = Races::Random;
    OpponentModel::instance().onStart();
    EXPECT_EQ(OpponentModel::instance().enemyRace, 8);
}

TEST_F(OpponentModelStart, EnemiesOfTwoRacesStayUnknown)
{
    // Joins the Zerg enemy that the fixture already provides. Two different races leave no single
    // answer, so the race stays 8; the next test adds a second Zerg and gets 0.
    addEnemy(PlayerTypes::Computer).race = Races::Protoss;
    OpponentModel::instance().onStart();
    EXPECT_EQ(OpponentModel::instance().enemyRace, 8);
}

TEST_F(OpponentModelStart, EnemiesSharingARaceGiveIt)
{
    addEnemy(PlayerTypes::Computer).race = Races::Zerg;
    OpponentModel::instance().onStart();
    EXPECT_EQ(OpponentModel::instance().enemyRace, 0);
}

class ClockPositions : public GameFixture
{
};

TEST_F(ClockPositions, FollowTheClockFace)
{
    game.width = 128;
    game.height = 96;
    // Map sizes are in tiles of 32 pixels, so this map measures 4096 by 3072 pixels with its
    // centre at (2048, 1536).
    const int w = 128 * 32;
    const int h = 96 * 32;
    // The first four are the middles of the edges. The others fall between hours: (3072, 0) lies
    // 1024 right of the centre and 1536 above it, about 34 degrees past twelve, and goes to the
    // nearest hour, 1.
    const std::pair<Position, int> cases[] = {
        {{w / 2, 0}, 12}, {{w, h / 2}, 3}, {{w / 2, h}, 6}, {{0, h / 2}, 9},
        {{3 * w / 4, 0}, 1}, {{w / 4, h}, 7}, {{w / 4, 0}, 11},
    };
    for (const auto& [position, hour] : cases)
        EXPECT_EQ(clockPosition(position), hour) << position.x << "," << position.y;
}
} // namespace

namespace
{
class ThisGameResult : public GameFixture
{
protected:
    Terrain::Base ownBase{nullptr, TilePosition(4, 4), {}, {}};
    Terrain::Base enemyBase{nullptr, TilePosition(56, 56), {}, {}};

    ThisGameResult()
    {
        game.fileName = "duel.qmap";
        game.frame = 9000;
        auto& bases = BaseState::instance();
        bases.mainBase = &ownBase;
        // Both start bases are entered without a natural, hence the null values.
        bases.naturals = {{&ownBase, nullptr}, {&enemyBase, nullptr}};
        TacticsManager::instance().enemyMainBase = &enemyBase;
        ResultStore::instance().results.clear();
    }

    ~ThisGameResult() override
    {
        // The bases are members of this fixture and are destroyed right after this body, while the
        // singletons live on.
        BaseState::instance().mainBase = nullptr;
        BaseState::instance().naturals.clear();
        TacticsManager::instance().enemyMainBase = nullptr;
    }

    // The reference points into the store's own list, so use it before adding another result.
    const Result& addResult()
    {
        ResultStore::instance().addResult("PvZ_sairdt", "none", "Z_9pool", true);
        return ResultStore::instance().results.back();
    }
};

TEST_F(ThisGameResult, RecordsTheGameAndBothStartClocks)
{
    const auto& result = addResult();
    EXPECT_EQ(result.startLocationCount, 2);
    EXPECT_EQ(result.selfClock, 11);
    EXPECT_EQ(result.enemyClock, 4);
    EXPECT_EQ(result.map, "duel.qmap");
    EXPECT_EQ(result.opening, "PvZ_sairdt");
    EXPECT_EQ(result.lateGame, "none");
    EXPECT_EQ(result.enemyOpening, "Z_9pool");
    EXPECT_EQ(result.frames, 9000);
    EXPECT_TRUE(result.win);
    // The length of a time such as "2024-05-01 21:14:09".
    EXPECT_EQ(result.time.size(), 19u);
}

TEST_F(ThisGameResult, MutaliskDepartureIsEstimatedFromItsFlightTime)
{
    auto& model = OpponentModel::instance();
    model.firstMutaliskFrame = 5000;
    // The mutalisk is first seen 667 pixels from the enemy's base. At about 6.67 pixels a frame
    // that is 100 frames of flight, so it left at 5000 - 100 = 4900.
    model.firstMutaliskPosition = enemyBase.Center() - Position(667, 0);
    EXPECT_EQ(addResult().enemyMutaFrame, 4900);
    TacticsManager::instance().enemyMainBase = nullptr;
    EXPECT_EQ(addResult().enemyMutaFrame, -1); // no possible start base to have come from
}

TEST_F(ThisGameResult, UnseenEnemyUnitsGiveNoEstimate)
{
    auto& model = OpponentModel::instance();
    // The enemy's base is known here, so the -1 in the record comes from the missing sightings
    // alone.
    model.firstMutaliskFrame = -1;
    model.firstDarkTemplarFrame = -1;
    model.lurkerFrame = -1;
    const auto& result = addResult();
    EXPECT_EQ(result.enemyMutaFrame, -1);
    EXPECT_EQ(result.enemyDtFrame, -1);
    EXPECT_EQ(result.enemyLurkerFrame, -1);
}
} // namespace
