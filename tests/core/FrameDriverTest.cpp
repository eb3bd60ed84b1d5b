/*
 * Runs the bot's frame handler against the fake game, with a spy in place of a real strategy, and
 * checks what the strategy sees and what the bot says, draws or does. Other tests skip the frame
 * handler and call checkSurrender, planOverlords or requestCreepColonies directly, mostly driven
 * by tables of cases. The managers and the configuration are reached through instance() and
 * outlive a single test, so fixtures and tests set the values they depend on and put back some
 * that could leak. The order is to set fields first, call the bot, then read the fake game or the
 * managers.
 */
#include "core/GameFixture.h"

#include "combat/MicroManager.h"
#include "core/Configuration.h"
#include "core/FrameDriver.h"
#include "core/Quorvex.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "support/CaseName.h"

namespace
{
using namespace BWAPI;

// The per-frame flags as the strategy finds them.
struct Flags
{
    bool gasExpansionsOnly;
    int gasWorkerLimit;
    bool gasFirst;
    bool autoSupply;
    bool workerTraining;
    bool workersLate;
    bool autoOverlords;
    int highTemplarsToKeep;
    bool mergeAllHighTemplars;
    // Stands for the whole override map, since only its being emptied between frames matters here.
    bool overridesEmpty;

    // Compares member by member, so a flag added here takes part at once. It must then also be
    // added, at the same place, to kDefaults and to the spy's list.
    bool operator==(const Flags&) const = default;
};

// Values are matched to Flags by position. The -1 is the gas worker limit and the 0 the number of
// High Templars to keep.
const Flags kDefaults{false, -1, false, true, true, false, true, 0, false, true};

// Notes the flags it finds and then sets every one of them away from its default.
class SpyStrategy : public Strategy
{
public:
    // One entry per update, so its size also tells how many frames reached the strategy.
    std::vector<Flags> seen;

    void chooseOpening(bool) override {}
    std::string getModeName() override { return "Spy"; }
    std::string getOpeningName() override { return "spy"; }
    std::string getLateGameStrategyName() override { return "none"; }
    void update() override
    {
        auto& workers = WorkerManager::instance();
        auto& buildings = BuildingManager::instance();
        auto& training = TrainingManager::instance();
        auto& micro = MicroManager::instance();
        auto& bases = BaseState::instance();
        // Reading has to come before the writes below, or the spy would record its own values. The
        // list follows the order of the fields in Flags.
        seen.push_back({bases.gasExpansionsOnly, workers.gasWorkerLimit, workers.gasFirst, buildings.autoSupply,
                        training.workerTraining, training.workersLate, training.autoOverlords,
                        micro.highTemplarsToKeep, micro.mergeAllHighTemplars, defenceOverrides.empty()});
        // Each value from here on differs from kDefaults. A flag that is not reset before the next
        // update therefore shows up in the next entry.
        bases.gasExpansionsOnly = true;
        workers.gasWorkerLimit = 3;
        workers.gasFirst = true;
        buildings.autoSupply = false;
        training.workerTraining = false;
        training.workersLate = true;
        training.autoOverlords = false;
        micro.highTemplarsToKeep = 5;
        micro.mergeAllHighTemplars = true;
        defenceOverrides[UnitTypes::Protoss_Zealot] = Position(10, 10);
    }
};

class FrameDriver : public GameFixture
{
protected:
    Quorvex bot;
    // Points at the strategy owned by bot, so it is valid only until bot.strategy is replaced.
    SpyStrategy* spy;

    FrameDriver()
    {
        auto strategy = std::make_unique<SpyStrategy>();
        // Taken before the move, which leaves the unique_ptr empty.
        spy = strategy.get();
        bot.strategy = std::move(strategy);
        // Marks the bot as running by hand, so the tests need no game start and the spy stays in
        // place.
        bot.started = true;
        bot.oneVsOne = true;
        // The configuration is shared between tests, so a marker set by an earlier one is cleared
        // here. draw is not reset, which is why the drawing tests set it themselves.
        Configuration::instance().schnail = false;
    }

    void runFrame(int frame)
    {
        game.frame = frame;
        bot.onFrame();
    }
};

// The first frame shows the starting values. The second proves that the spy's changes from the
// first were undone before the strategy ran again.
TEST_F(FrameDriver, StrategyFindsEveryFlagAtItsDefault)
{
    runFrame(1);
    runFrame(2);
    // Stops the test here if a frame is missing, as the indexing below would read past the end.
    ASSERT_EQ(spy->seen.size(), 2u);
    EXPECT_EQ(spy->seen[0], kDefaults);
    EXPECT_EQ(spy->seen[1], kDefaults);
}

// Each frame has just one reason to be skipped: first the bot is not started, then it is started
// but the game is paused.
TEST_F(FrameDriver, DoesNothingWhenNotStartedOrPaused)
{
    bot.started = false;
    runFrame(1);
    bot.started = true;
    game.paused = true;
    runFrame(2);
    EXPECT_TRUE(spy->seen.empty());
}

TEST_F(FrameDriver, MaxedFlagHasHysteresis)
{
    // In half units, the flag turns on at 384 and off only below 320. Supply 330 keeps it on after
    // 384, while the final 383 leaves it off because 319 cleared it.
    const std::pair<int, bool> steps[] = {{383, false}, {384, true}, {330, true}, {320, true}, {319, false}, {383, false}};
    int frame = 1;
    for (const auto& [supply, maxed] : steps)
    {
        self.supplyUsedCount = supply;
        runFrame(frame++);
        EXPECT_EQ(bot.strategy->maxed, maxed) << "supply " << supply;
    }
}

TEST_F(FrameDriver, SaysGlhfOnceAtFrame240WithTheMarkerFile)
{
    Configuration::instance().schnail = true;
    for (int frame = 238; frame <= 242; ++frame)
        runFrame(frame);
    // Five frames around 240 were run, so equality with a one-element list proves both that the
    // greeting came and that it was not repeated.
    EXPECT_EQ(game.sent, std::vector<std::string>{"glhf"});
}

TEST_F(FrameDriver, NeverSaysGlhfWithoutTheMarkerFile)
{
    runFrame(240);
    EXPECT_TRUE(game.sent.empty());
}

TEST_F(FrameDriver, DrawingOffLeavesNoFrameLine)
{
    Configuration::instance().draw = false;
    // Frame 0 is run as well, so the check below covers a zero time that stays unrecorded while
    // drawing is off.
    runFrame(0);
    runFrame(1);
    EXPECT_EQ(bot.frameZeroMs, 0);
    EXPECT_TRUE(game.drawnTexts.empty());
}

TEST_F(FrameDriver, DrawingOnShowsTheFrameLine)
{
    Configuration::instance().draw = true;
    runFrame(1);
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // drawing would stay on for later tests.
    Configuration::instance().draw = false;
    ASSERT_FALSE(game.drawnTexts.empty());
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // measured time open. back() also requires the line to be the last text drawn.
    EXPECT_EQ(game.drawnTexts.back().rfind("Frame duration: ", 0), 0u);
}

struct SurrenderCase
{
    const char* name;
    int frame;
    std::vector<UnitType> own;
    std::vector<UnitType> enemies;
    bool marker;
    bool leaves;
    bool saysGg;
};

// Apart from the timing cases, each row changes who is left on either side. Frames 48 and 96 act
// while 47 and 49 do not, which fits a check every 48 frames. The Reaver row matters because its
// damage comes from Scarabs, and the Corsair row because it can hit only air units.
const SurrenderCase surrenderCases[] = {
    {"drone left stays", 48, {UnitTypes::Zerg_Drone}, {UnitTypes::Terran_Marine}, true, false, false},
    {"overlords against a marine leave", 48, {UnitTypes::Zerg_Overlord}, {UnitTypes::Terran_Marine}, false, true, false},
    {"with the marker file say gg first", 48, {UnitTypes::Zerg_Overlord}, {UnitTypes::Terran_Marine}, true, true, true},
    {"a corsair alone cannot end it", 48, {UnitTypes::Zerg_Overlord}, {UnitTypes::Protoss_Corsair}, true, false, false},
    {"no enemy seen", 48, {UnitTypes::Zerg_Overlord}, {}, true, false, false},
    {"a reaver can end it", 96, {UnitTypes::Zerg_Overlord}, {UnitTypes::Protoss_Reaver}, false, true, false},
    {"an egg may still hatch", 48, {UnitTypes::Zerg_Egg}, {UnitTypes::Terran_Marine}, false, false, false},
    {"frame 47 checks nothing", 47, {UnitTypes::Zerg_Overlord}, {UnitTypes::Terran_Marine}, true, false, false},
    {"frame 49 checks nothing", 49, {UnitTypes::Zerg_Overlord}, {UnitTypes::Terran_Marine}, true, false, false},
};

// FrameDriver already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Surrender : public FrameDriver, public testing::WithParamInterface<SurrenderCase>
{
};

TEST_P(Surrender, LeavesOnlyWhenNothingCanProduceOrFight)
{
    const auto& c = GetParam();
    self.race = Races::Zerg;
    for (const auto type : c.own)
        addUnit(self, type);
    for (const auto type : c.enemies)
        addUnit(enemy, type);
    Configuration::instance().schnail = c.marker;
    game.frame = c.frame;
    // Called directly, so no strategy or manager runs and the outcome depends only on the units,
    // the frame and the marker.
    checkSurrender();
    EXPECT_EQ(game.left, c.leaves);
    // Compares the result of a comparison, so one line covers both kinds of row: the chat must be
    // exactly one gg, or must not be that.
    EXPECT_EQ(game.sent == std::vector<std::string>{"gg"}, c.saysGg);
}

INSTANTIATE_TEST_SUITE_P(Table, Surrender, testing::ValuesIn(surrenderCases), support::CaseName());

// A worker costs 50 minerals, so 50 is the last amount that keeps the bot playing and 49 the first
// that does not. Both calls use frame 48, leaving the minerals as the only difference.
TEST_F(FrameDriver, ResourceDepotStaysOnlyWhileAWorkerIsAffordable)
{
    addUnit(self, UnitTypes::Protoss_Nexus);
    addUnit(enemy, UnitTypes::Zerg_Zergling);
    game.frame = 48;
    self.mineralCount = 50;
    checkSurrender();
    EXPECT_FALSE(game.left);
    self.mineralCount = 49;
    checkSurrender();
    EXPECT_TRUE(game.left);
}

TEST_F(FrameDriver, BuildingWithATrainingQueueStays)
{
    // The default 50 minerals do not pay for another Zealot, so the unit already in the queue is
    // what gives the bot a reason to stay.
    addUnit(self, UnitTypes::Protoss_Gateway).trainingQueue = {UnitTypes::Protoss_Zealot};
    addUnit(enemy, UnitTypes::Zerg_Zergling);
    game.frame = 48;
    checkSurrender();
    EXPECT_FALSE(game.left);
}

class OverlordPlanning : public FrameDriver
{
protected:
    OverlordPlanning()
    {
        self.race = Races::Zerg;
        auto& training = TrainingManager::instance();
        training.autoOverlords = true;
        training.wantedLurkers = 0;
        // Counts from an earlier case would otherwise enter the projection, as the manager
        // outlives the fixture.
        training.unitCounts.clear();
        // Starts from a mix without Overlords, so a switch to them is visible.
        training.larvaMix.weights = {{UnitTypes::Zerg_Zergling, 1.0}};
    }

    // Plans once and tells whether the mix was replaced as a whole. Overlords merely added beside
    // the Zerglings would give false, as the map must hold that single entry.
    bool larvaeMakeOverlordsOnly()
    {
        planOverlords();
        const auto& weights = TrainingManager::instance().larvaMix.weights;
        return weights == std::map<UnitType, double>{{UnitTypes::Zerg_Overlord, 1.0}};
    }

    // The number in production is all minus completed, so completed 1 and all 3 mean two on the
    // way. Writing through the index creates a missing entry.
    void setCount(UnitType type, int completed, int all)
    {
        auto& count = TrainingManager::instance().unitCounts[type];
        count.completed = completed;
        count.all = all;
    }
};

struct OverlordCase
{
    const char* name;
    int supplyUsed;
    int supplyTotal;
    int overlordsCompleted;
    int overlordsAll;
    bool autoOverlords;
    bool overlords;
};

// With 35 used of 18, supply is 17 half units short. An Overlord brings 16, so one in production
// reaches only 34 while two reach 50. The third row sits at the game's cap of 400, where further
// Overlords are useless.
const OverlordCase overlordCases[] = {
    {"one in production is short of seventeen half units", 35, 18, 1, 2, true, true},
    {"two in production cover seventeen half units", 35, 18, 1, 3, true, false},
    {"none at full supply", 400, 400, 0, 0, true, false},
    {"none when the strategy turned them off", 35, 18, 0, 0, false, false},
};

class OverlordSupply : public OverlordPlanning, public testing::WithParamInterface<OverlordCase>
{
};

TEST_P(OverlordSupply, CoversTheSupplyStillToCome)
{
    const auto& c = GetParam();
    self.supplyUsedCount = c.supplyUsed;
    self.supplyTotalCount = c.supplyTotal;
    setCount(UnitTypes::Zerg_Overlord, c.overlordsCompleted, c.overlordsAll);
    TrainingManager::instance().autoOverlords = c.autoOverlords;
    EXPECT_EQ(larvaeMakeOverlordsOnly(), c.overlords);
}

INSTANTIATE_TEST_SUITE_P(Table, OverlordSupply, testing::ValuesIn(overlordCases), support::CaseName());

struct LurkerCase
{
    const char* name;
    int wantedLurkers;
    int lurkers;
    bool overlords; // with 7 half units free, only a Lurker term of at least 8 asks for one
};

// The test leaves 18 - 11 = 7 half units free. Having 3 Lurkers where 2 are wanted asks for
// nothing more, and -1 stands for morphing all Hydralisks.
const LurkerCase lurkerCases[] = {
    {"enough lurkers", 2, 3, false},
    {"two lurkers to come", 2, 0, true},
    {"every hydralisk", -1, 0, true},
    {"no lurkers wanted", 0, 0, false},
};

class LurkerSupply : public OverlordPlanning, public testing::WithParamInterface<LurkerCase>
{
};

TEST_P(LurkerSupply, CountsTheHydralisksStillToMorph)
{
    const auto& c = GetParam();
    self.supplyUsedCount = 11;
    self.supplyTotalCount = 18;
    TrainingManager::instance().wantedLurkers = c.wantedLurkers;
    // Five finished Hydralisks give every row something to morph, so the rows differ only in the
    // Lurkers wanted and present.
    setCount(UnitTypes::Zerg_Hydralisk, 5, 5);
    setCount(UnitTypes::Zerg_Lurker, c.lurkers, c.lurkers);
    EXPECT_EQ(larvaeMakeOverlordsOnly(), c.overlords);
}

INSTANTIATE_TEST_SUITE_P(Table, LurkerSupply, testing::ValuesIn(lurkerCases), support::CaseName());

struct WishedOverlordCase
{
    const char* name;
    int supplyUsed;
    bool overlords; // one Hatchery's Drones use about 3.5 half units in 600 frames
};

// Of 36 in total, 34 used leaves 2 free, less than the 3.5 needed, and 30 used leaves 6. Halving
// the need to 1.75 would make the first row fit, so that row catches the mistake.
const WishedOverlordCase wishedOverlordCases[] = {
    {"two half units free are short of the drones to come", 34, true},
    {"six half units free cover them", 30, false},
};

class WishedOverlordSupply : public OverlordPlanning, public testing::WithParamInterface<WishedOverlordCase>
{
};

// An Overlord wished beside Drones must not halve the supply the Drones are projected to use.
TEST_P(WishedOverlordSupply, CountsOnlyTheLarvaeThatUseSupply)
{
    const auto& c = GetParam();
    self.supplyUsedCount = c.supplyUsed;
    self.supplyTotalCount = 36;
    BuildingManager::instance().buildingRequests[UnitTypes::Zerg_Hatchery] = {.completed = 1};
    TrainingManager::instance().larvaMix.weights = {{UnitTypes::Zerg_Drone, 1.0}, {UnitTypes::Zerg_Overlord, 1.0}};
    EXPECT_EQ(larvaeMakeOverlordsOnly(), c.overlords);
    // Removes the Hatchery from the shared manager so later tests do not plan for it. EXPECT does
    // not end the test, so this line runs even after a failed check.
    BuildingManager::instance().buildingRequests.clear();
}

INSTANTIATE_TEST_SUITE_P(Table, WishedOverlordSupply, testing::ValuesIn(wishedOverlordCases), support::CaseName());

struct CreepCase
{
    const char* name;
    std::map<UnitType, BuildingRequest> requests;
    int creepWanted;
    int creepWantedPriority;
};

// Fields that a row does not name keep the defaults of BuildingRequest. The second row has no
// Creep Colony entry at all, so the request must also work from nothing.
const CreepCase creepCases[] = {
    {"wanted sunkens need creep colonies first",
     {{UnitTypes::Zerg_Sunken_Colony, {.wanted = 2, .wantedPriority = 1}}, {UnitTypes::Zerg_Creep_Colony, {.pending = 1}}},
     1, 0},
    {"priority wishes carry over",
     {{UnitTypes::Zerg_Spore_Colony, {.wanted = 1, .wantedPriority = 1}}, {UnitTypes::Zerg_Sunken_Colony, {.completed = 1}}},
     2, 2},
};

// Uses no game fixture, so requestCreepColonies() has to work from the building requests alone.
class CreepColonies : public testing::TestWithParam<CreepCase>
{
};

TEST_P(CreepColonies, WantedColoniesAskForCreepColonies)
{
    auto& requests = BuildingManager::instance().buildingRequests;
    // Replaces the whole map, dropping what the previous row left. As requests is a reference, the
    // checks below see what the call wrote.
    requests = GetParam().requests;
    requestCreepColonies();
    EXPECT_EQ(requests[UnitTypes::Zerg_Creep_Colony].wanted, GetParam().creepWanted);
    EXPECT_EQ(requests[UnitTypes::Zerg_Creep_Colony].wantedPriority, GetParam().creepWantedPriority);
}

INSTANTIATE_TEST_SUITE_P(Table, CreepColonies, testing::ValuesIn(creepCases), support::CaseName());
} // namespace
