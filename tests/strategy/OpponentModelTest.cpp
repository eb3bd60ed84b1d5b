/*
 * Feeds hand-made enemy sightings to the opponent model and checks what it concludes about race,
 * opening, cloaked or advanced units and the end of scouting. A test sets the frame and race, adds
 * enemy units, calls `model.update()` and reads the model's fields. The model and the managers are
 * singletons that outlive a test, so the fixture restarts the model before each test and removes
 * the records afterwards. Tests that change the enemy's race call `onStart()` again, because the
 * fixture's constructor has already run it with the default race.
 */
#include "core/GameFixture.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"
#include "support/CaseName.h"

namespace
{
using namespace BWAPI;

class OpponentModelRules : public GameFixture
{
protected:
    OpponentModel& model = OpponentModel::instance();
    InformationManager& information = InformationManager::instance();

    OpponentModelRules()
    {
        game.width = 64;
        game.height = 64;
        model.onStart();
    }

    ~OpponentModelRules() override
    {
        // `enemyUnits` holds pointers to the records owned by `allUnits`, so it is emptied first.
        information.enemyUnits.clear();
        information.allUnits.clear();
        // A test may have pointed this at a base on its own stack, which is gone by now.
        TacticsManager::instance().enemyMainBase = nullptr;
    }

    // A visible enemy unit with its record.
    fake::FakeUnit& addEnemyUnit(UnitType type, Position position = {100, 100}, bool completed = true)
    {
        auto& unit = addUnit(enemy, type, position);
        unit.completed = completed;
        // An unfinished building at a tenth of its hit points was begun just now.
        unit.hitPoints = completed ? type.maxHitPoints() : type.maxHitPoints() / 10;
        UnitInfo& info = information.allUnits[&unit];
        info.unit = &unit;
        info.player = &enemy;
        info.type = type;
        info.position = position;
        // The estimate reads the unit itself, so its completion and hit points must be set before
        // this line. Callers set `game.frame` before adding a unit for the same reason: the start
        // frame is worked out once, here, and not again when the frame moves on.
        info.startFrame = estimateStartFrame(&unit);
        information.enemyUnits.push_back(&info);
        return unit;
    }

    // The frame at which a finished building of the type seen now was begun at `start`.
    static int frameSeenFinished(UnitType type, int start)
    {
        return start + type.buildTime() + completionDelay(type);
    }
};

struct PoolCase
{
    const char* name;
    int start;
    bool completed;
    int opening;
};

// The rows sit on the edges of the time windows. A finished pool begun at 1344 still means opening
// 1, one frame later it means nothing; an unfinished pool begun at that same 1345 is opening 2. At
// the late end 3325 gives 7 and 3326 gives 0, no opening recognised.
const PoolCase poolCases[] = {
    {"finished 4 pool", 1344, true, 1},
    {"finished later pool says nothing", 1345, true, 0},
    {"unfinished 9 pool", 1345, false, 2},
    {"unfinished overpool", 1714, false, 4},
    {"unfinished 12 hatch pool", 3325, false, 7},
    {"unfinished late pool", 3326, false, 0},
};

class SpawningPools : public OpponentModelRules, public testing::WithParamInterface<PoolCase>
{
};

TEST_P(SpawningPools, PoolStartGivesTheZergOpening)
{
    const auto& c = GetParam();
    const auto type = UnitTypes::Zerg_Spawning_Pool;
    if (c.completed)
    {
        game.frame = frameSeenFinished(type, c.start);
        addEnemyUnit(type);
    }
    else
    {
        game.frame = c.start;
        addEnemyUnit(type, {100, 100}, false);
    }
    model.update();
    EXPECT_EQ(model.enemyOpening, c.opening);
}

INSTANTIATE_TEST_SUITE_P(Starts, SpawningPools, testing::ValuesIn(poolCases), support::CaseName());

TEST_F(OpponentModelRules, LurkerFrameFollowsEggsAndLurkers)
{
    // The egg seen at 8000 gives an expected lurker 600 frames later, 8600. A real lurker at 8300
    // is earlier and replaces that estimate, and the update at 8700 must not push the frame back
    // again.
    game.frame = 8000;
    auto& egg = addEnemyUnit(UnitTypes::Zerg_Lurker_Egg);
    model.update();
    EXPECT_EQ(model.lurkerFrame, 8600);
    EXPECT_TRUE(model.cloakedUnitsSeen);
    egg.alive = false;
    game.frame = 8300;
    auto& lurker = addEnemyUnit(UnitTypes::Zerg_Lurker);
    model.update();
    EXPECT_EQ(model.lurkerFrame, 8300);
    game.frame = 8700;
    model.update();
    lurker.alive = false;
    EXPECT_EQ(model.lurkerFrame, 8300);
}

TEST_F(OpponentModelRules, FirstRecognitionSticksExceptForItsFollowUps)
{
    enemy.race = Races::Protoss;
    model.onStart();
    // Set by hand as if recognised earlier. Four gateways with assimilator and core may refine a
    // two-gate opening into its follow-up, while opening 25 below meets the same buildings and
    // stays as it is.
    model.enemyOpening = 22; // "P_2gate"
    game.frame = 8000;
    for (int i = 0; i < 4; ++i)
        addEnemyUnit(UnitTypes::Protoss_Gateway);
    addEnemyUnit(UnitTypes::Protoss_Assimilator);
    addEnemyUnit(UnitTypes::Protoss_Cybernetics_Core);
    model.update();
    EXPECT_EQ(model.enemyOpeningName(model.enemyOpening), "P_4gategoon");

    model.enemyOpening = 25; // "P_fastexpand" never becomes a proxy gate
    model.update();
    EXPECT_EQ(model.enemyOpening, 25);
}

TEST_F(OpponentModelRules, OneGatewaySeenInTheScoutedMainIsOneGateCore)
{
    enemy.race = Races::Protoss;
    model.onStart();
    game.frame = 3200; // the gateway was begun too late for a proxy
    addEnemyUnit(UnitTypes::Protoss_Gateway, {100, 100}, false);
    model.update();
    EXPECT_EQ(model.enemyOpening, 0);
    // The same single gateway now counts as the whole picture: the records do not change between
    // the two updates, only this flag does.
    model.enemyMainScouted = true;
    model.update();
    EXPECT_EQ(model.enemyOpeningName(model.enemyOpening), "P_1gatecore");
}

TEST_F(OpponentModelRules, WorkerRushNeedsAKnownRace)
{
    enemy.race = Races::Random;
    model.onStart();
    game.frame = 3571;
    for (int i = 0; i < 3; ++i)
        addEnemyUnit(UnitTypes::Zerg_Drone).alive = false; // records only: the race stays unknown
    model.update();
    EXPECT_EQ(model.enemyOpening, 0);
    // The three drone records are unchanged. Setting the race is what lets them count as a worker
    // rush, and it has to be done by hand because the dead drones do not reveal it.
    model.enemyRace = 0;
    model.update();
    EXPECT_EQ(model.enemyOpeningName(model.enemyOpening), "Z_workerrush");
}

TEST_F(OpponentModelRules, RandomRaceIsLearntFromTheFirstUnitSeen)
{
    enemy.race = Races::Random;
    model.onStart();
    model.update();
    // 8 is the value for a race not yet known; an update without any enemy unit leaves it alone.
    // `initialEnemyRace` keeps the 8 even after the SCV has shown the enemy to be Terran (1).
    EXPECT_EQ(model.enemyRace, 8);
    addEnemyUnit(UnitTypes::Terran_SCV);
    model.update();
    EXPECT_EQ(model.enemyRace, 1);
    EXPECT_EQ(model.initialEnemyRace, 8);
}

TEST_F(OpponentModelRules, NoWallInWithoutBuildingsOfOurOwn)
{
    enemy.race = Races::Terran;
    model.onStart();
    // A Terran enemy with no units on either side: the update must cope with having no building of
    // ours to measure from and recognise nothing.
    game.frame = 3000;
    model.update();
    EXPECT_EQ(model.enemyOpening, 0);
}

TEST_F(OpponentModelRules, MainWithoutNaturalEndsTheScoutingTime)
{
    Terrain::Base enemyBase{nullptr, TilePosition(50, 50), {}, {}};
    // No natural is registered for this base, so there is nothing left to look for: a single
    // update marks the natural as scouted and with it ends the scouting time.
    TacticsManager::instance().enemyMainBase = &enemyBase;
    EXPECT_FALSE(model.scoutingTimeUp);
    model.update();
    EXPECT_TRUE(model.naturalScouted);
    EXPECT_TRUE(model.scoutingTimeUp);
}

TEST_F(OpponentModelRules, AdvancedUnitsAreNotedButBasicOnesAreNot)
{
    addEnemyUnit(UnitTypes::Zerg_Zergling);
    addEnemyUnit(UnitTypes::Zerg_Overlord);
    // Checked before the hydralisk arrives, so the flag can only have been raised by the
    // hydralisk.
    model.update();
    EXPECT_FALSE(model.advancedUnitSeen);
    addEnemyUnit(UnitTypes::Zerg_Hydralisk);
    model.update();
    EXPECT_TRUE(model.advancedUnitSeen);
}

TEST_F(OpponentModelRules, SecondGameStartsClean)
{
    game.frame = 5000;
    addEnemyUnit(UnitTypes::Terran_Marine);
    model.enemyOpening = 12;
    model.buildSiteBlocked = true;
    model.naturalCheckFrame = 10;
    model.update();
    // Proves that the update recorded the marine; otherwise the empty tracker after `onStart()`
    // would show nothing.
    ASSERT_EQ(model.marineTimings.sightings.size(), 1u);
    model.onStart();
    EXPECT_EQ(model.enemyOpening, 0);
    EXPECT_FALSE(model.buildSiteBlocked);
    EXPECT_EQ(model.naturalCheckFrame, -1);
    EXPECT_TRUE(model.marineTimings.sightings.empty());
    EXPECT_EQ(model.enemyRace, 0); // the enemy of the fixture is Zerg
}

TEST_F(OpponentModelRules, TrackerKeepsTheFirstSightingAndNeedsAStartBase)
{
    game.frame = 3000;
    auto& marine = addEnemyUnit(UnitTypes::Terran_Marine, {300, 300});
    model.marineTimings.add(&marine);
    game.frame = 3100;
    marine.position = {500, 500};
    // The second call for the same unit, with a later frame and another position, must change
    // nothing: the entry keeps frame 3000 and position (300, 300).
    model.marineTimings.add(&marine);
    const auto& sighting = model.marineTimings.sightings.at(&marine);
    EXPECT_EQ(sighting.frame, 3000);
    EXPECT_EQ(sighting.position, Position(300, 300));
    EXPECT_TRUE(model.marineTimings.estimateProductionFrames().empty()); // no possible enemy start
}
} // namespace
