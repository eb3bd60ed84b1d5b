/*
 * Puts the Zerg strategy into one defensive mode with a staged game state, runs a single update
 * and compares what it asked for. One parameterised test works through a table of rows for the
 * three defensive modes. The fixtures after it stage what a row cannot express: a Photon Cannon at
 * a measured distance, a missing natural, a Hatchery entered in the unit grid. All state has to be
 * in place before the update, because the expectations read what that one call left in the
 * strategy, larva mix, spending, worker limits and unit commands.
 */
#include "strategy/zerg/ZergPlanFixture.h"

#include "core/util/UnitBoxes.h"
#include "map/UnitGrid.h"
#include "support/CaseName.h"

#include <optional>
#include <set>
#include <vector>

namespace
{
using namespace BWAPI;
using Z = ZergStrategy;
using Types = std::set<UnitType>;

// It has to differ from the values a row may really expect, such as 0 for no gas workers or not
// attacking.
constexpr int kAny = -2; // an expectation the case leaves open

// One row: the state before the update, then the expected result. Rows use designated
// initializers, which must follow the order of declaration, so a new field's place decides where
// rows may name it. Fields a row omits keep the defaults here, and omitted expectations are not
// checked.
struct ModeCase
{
    const char* name;
    int mode;
    int supply = 20;
    int enemyArmy = 0; // half supply
    int ownArmy = 0;
    int enemyNear = 0; // enemy offence at our bases, half supply
    int sunkensAgainstFastPool = 0;
    int creepTiles = -1; // granted at the natural before
    int gas = 0;
    bool nextExpansion = true;
    std::vector<ZergCount> buildings = {};
    std::vector<std::pair<UnitType, int>> planned = {}; // ordered, not started
    std::vector<ZergCount> units = {};
    std::vector<std::pair<UnitType, int>> made = {}; // completed so far in the game
    // Expected:
    std::vector<std::pair<UnitType, int>> wants = {};
    // Kept apart from wants because the priority pass has its own count, read through
    // wantedPriority.
    std::vector<std::pair<UnitType, int>> priorityWants = {};
    // Left out, the mix is not checked. An empty set is a real expectation: no type may have a
    // positive weight.
    std::optional<Types> larva = {}; // types with a positive larva weight
    int nextMode = kAny;
    int reservedMinerals = kAny;
    int gasWorkerLimit = kAny;
    int attacking = kAny;
};

// The two numbers are completed and all, so {Hatchery, 1, 2} is one finished Hatchery with a
// second still on its way.
const ZergCount poolDone{UnitTypes::Zerg_Spawning_Pool, 1, 1};
const ZergCount oneHatchery{UnitTypes::Zerg_Hatchery, 1, 1};
const ZergCount twoHatcheries{UnitTypes::Zerg_Hatchery, 2, 2};
const ZergCount extractorDone{UnitTypes::Zerg_Extractor, 1, 1};
const ZergCount denDone{UnitTypes::Zerg_Hydralisk_Den, 1, 1};
ZergCount drones(int n) { return {UnitTypes::Zerg_Drone, n, n}; }
ZergCount hydralisks(int n) { return {UnitTypes::Zerg_Hydralisk, n, n}; }
ZergCount overlords(int n) { return {UnitTypes::Zerg_Overlord, n, n}; }
// Takes both numbers, because the rows need colonies that are counted but not yet finished.
ZergCount sunkens(int completed, int all) { return {UnitTypes::Zerg_Sunken_Colony, completed, all}; }

// In the first rows a deficit of 40 calls for four Sunken Colonies: three are counted, so one more
// is wanted. At 31 three are enough and the count is 0. With 3 tiles granted the four are cut to
// three, and with two there one is wanted. While behind, the expected reserve is 50 for each
// colony not yet completed: 1 of 3 completed gives 100, 1 of 2 gives 50. A want of 0 states that
// the type must not be asked for yet, as with the pool at nine supply and one Overlord.
const ModeCase modeCases[] = {
    // Defend one base protoss: Sunken Colonies by the army's deficit, one at a time, within the tiles granted.
    {.name = "one base forty behind wants four sunkens", .mode = Z::DefendOneBaseProtoss, .enemyArmy = 40,
     .creepTiles = 5, .buildings = {poolDone, oneHatchery, sunkens(1, 3)},
     .priorityWants = {{UnitTypes::Zerg_Sunken_Colony, 1}}, .nextMode = Z::DefendOneBaseProtoss,
     .reservedMinerals = 100},
    {.name = "one base thirty one behind wants three", .mode = Z::DefendOneBaseProtoss, .enemyArmy = 31,
     .creepTiles = 5, .buildings = {poolDone, oneHatchery, sunkens(1, 3)},
     .priorityWants = {{UnitTypes::Zerg_Sunken_Colony, 0}}, .reservedMinerals = 100},
    {.name = "one base ahead wants none and holds nothing back", .mode = Z::DefendOneBaseProtoss, .ownArmy = 5,
     .creepTiles = 5, .buildings = {poolDone, oneHatchery, sunkens(1, 3)},
     .priorityWants = {{UnitTypes::Zerg_Sunken_Colony, 0}}, .reservedMinerals = 0},
    {.name = "one base never more sunkens than tiles", .mode = Z::DefendOneBaseProtoss, .enemyArmy = 40,
     .creepTiles = 3, .buildings = {poolDone, oneHatchery, sunkens(1, 2)},
     .priorityWants = {{UnitTypes::Zerg_Sunken_Colony, 1}}, .reservedMinerals = 50},
    {.name = "one base drones to nine before the pool", .mode = Z::DefendOneBaseProtoss, .supply = 8,
     .units = {drones(8)}, .larva = Types{UnitTypes::Zerg_Drone}},
    {.name = "one base overlord then pool at nine", .mode = Z::DefendOneBaseProtoss, .supply = 9,
     .units = {drones(9), overlords(1)}, .wants = {{UnitTypes::Zerg_Spawning_Pool, 0}},
     .larva = Types{UnitTypes::Zerg_Overlord}},
    {.name = "one base pool with two overlords", .mode = Z::DefendOneBaseProtoss, .supply = 9,
     .units = {drones(9), overlords(2)}, .wants = {{UnitTypes::Zerg_Spawning_Pool, 1}}, .larva = Types{}},
    {.name = "one base no expansion left", .mode = Z::DefendOneBaseProtoss, .supply = 11, .nextExpansion = false,
     .buildings = {poolDone, oneHatchery}, .nextMode = Z::MainHydraLurkerLing},
    {.name = "one base gas and hydralisks", .mode = Z::DefendOneBaseProtoss, .supply = 17, .gas = 50,
     .buildings = {poolDone, twoHatcheries, extractorDone, denDone}, .units = {drones(15), overlords(3)},
     .made = {{UnitTypes::Zerg_Zergling, 6}}, .wants = {{UnitTypes::Zerg_Extractor, 0}},
     .larva = Types{UnitTypes::Zerg_Hydralisk}, .nextMode = Z::DefendOneBaseProtoss, .gasWorkerLimit = 2},
    {.name = "one base drones to fifteen with gas and lings", .mode = Z::DefendOneBaseProtoss, .supply = 17,
     .buildings = {poolDone, twoHatcheries, extractorDone}, .units = {drones(14), overlords(3)},
     .made = {{UnitTypes::Zerg_Zergling, 6}}, .larva = Types{UnitTypes::Zerg_Drone}},
    {.name = "one base army before drones with the enemy at home", .mode = Z::DefendOneBaseProtoss, .supply = 17,
     .enemyNear = 12, .gas = 50, .buildings = {poolDone, twoHatcheries, extractorDone, denDone},
     .units = {drones(9), overlords(3)}, .made = {{UnitTypes::Zerg_Zergling, 6}},
     .larva = Types{UnitTypes::Zerg_Hydralisk}},
    {.name = "one base drones with the enemy at home and no army to make", .mode = Z::DefendOneBaseProtoss,
     .supply = 11, .enemyNear = 12, .buildings = {oneHatchery}, .units = {drones(8), overlords(2)},
     .larva = Types{UnitTypes::Zerg_Drone}},
    {.name = "one base leaves with twelve hydralisks", .mode = Z::DefendOneBaseProtoss,
     .buildings = {poolDone, twoHatcheries, denDone}, .units = {hydralisks(12), drones(15)},
     .nextMode = Z::MainHydraLurkerLing},

    // Defend proxy rax.
    {.name = "proxy rax pool at twelve", .mode = Z::DefendProxyRax, .supply = 12, .buildings = {oneHatchery},
     .units = {drones(12), overlords(2)},
     .wants = {{UnitTypes::Zerg_Spawning_Pool, 1}, {UnitTypes::Zerg_Hatchery, 0}}, .larva = Types{}},
    {.name = "proxy rax drones to twelve on one hatchery", .mode = Z::DefendProxyRax, .supply = 11,
     .units = {drones(11), overlords(2)}, .larva = Types{UnitTypes::Zerg_Drone}},
    {.name = "proxy rax ten drones once the pool stands", .mode = Z::DefendProxyRax, .supply = 12,
     .buildings = {poolDone, oneHatchery}, .units = {drones(10), overlords(2)},
     .wants = {{UnitTypes::Zerg_Hatchery, 1}}, .larva = Types{UnitTypes::Zerg_Zergling}},
    {.name = "proxy rax lings before drones with the enemy at home", .mode = Z::DefendProxyRax, .supply = 11,
     .enemyNear = 8, .buildings = {poolDone, oneHatchery}, .units = {drones(8), overlords(2)},
     .larva = Types{UnitTypes::Zerg_Zergling}},
    {.name = "proxy rax gas, den and sunkens when behind", .mode = Z::DefendProxyRax, .supply = 17,
     .enemyArmy = 10, .buildings = {poolDone, twoHatcheries, extractorDone},
     .units = {drones(10), overlords(3), hydralisks(0)}, .wants = {{UnitTypes::Zerg_Hydralisk_Den, 1}},
     .nextMode = Z::DefendProxyRax, .gasWorkerLimit = 2},
    {.name = "proxy rax leaves with twelve hydralisks", .mode = Z::DefendProxyRax,
     .buildings = {poolDone, twoHatcheries, denDone}, .units = {hydralisks(12)}, .nextMode = Z::MainHydraLurkerLing},

    // Defend fast pool: S Sunkens, Drones around them, then Zerglings, never gas.
    {.name = "fast pool five drones before the colony", .mode = Z::DefendFastPool, .sunkensAgainstFastPool = 1,
     .buildings = {oneHatchery, {UnitTypes::Zerg_Spawning_Pool, 0, 1}}, .units = {drones(4)},
     .larva = Types{UnitTypes::Zerg_Drone}, .gasWorkerLimit = 0},
    {.name = "fast pool four drones once the colony is planned", .mode = Z::DefendFastPool,
     .sunkensAgainstFastPool = 1, .buildings = {oneHatchery, {UnitTypes::Zerg_Spawning_Pool, 0, 1}},
     .planned = {{UnitTypes::Zerg_Creep_Colony, 1}}, .units = {drones(4)},
     .priorityWants = {{UnitTypes::Zerg_Sunken_Colony, 1}}, .larva = Types{UnitTypes::Zerg_Zergling}},
    {.name = "fast pool pool when none is planned", .mode = Z::DefendFastPool, .buildings = {oneHatchery},
     .units = {drones(5)}, .wants = {{UnitTypes::Zerg_Spawning_Pool, 1}}, .larva = Types{}, .gasWorkerLimit = 0},
    {.name = "fast pool drones to four on one of two hatcheries", .mode = Z::DefendFastPool,
     .buildings = {poolDone, {UnitTypes::Zerg_Hatchery, 1, 2}}, .units = {drones(3)},
     .larva = Types{UnitTypes::Zerg_Drone}},
    {.name = "fast pool lings at four drones on one of two hatcheries", .mode = Z::DefendFastPool,
     .buildings = {poolDone, {UnitTypes::Zerg_Hatchery, 1, 2}}, .units = {drones(4)},
     .larva = Types{UnitTypes::Zerg_Zergling}},
    {.name = "fast pool attacks with six lings and its sunken", .mode = Z::DefendFastPool,
     .sunkensAgainstFastPool = 1, .buildings = {poolDone, oneHatchery, sunkens(1, 1), extractorDone},
     .units = {drones(6), {UnitTypes::Zerg_Zergling, 6, 6}}, .gasWorkerLimit = 0, .attacking = 1},
};

class ZergDefensiveMode : public ZergPlanTest, public testing::WithParamInterface<ModeCase>
{
};

// Applies a row to a fresh fixture, updates once and checks the expectations that the row states.
TEST_P(ZergDefensiveMode, StatesItsBuildAndLeavesWhenItsAnswerStands)
{
    const auto& c = GetParam();
    strategy.mode = c.mode;
    strategy.attacking = false;
    strategy.sunkensAgainstFastPool = c.sunkensAgainstFastPool;
    strategy.openingCreepTiles = c.creepTiles;
    // Past the one-time cancellations, and off the creep search's frames.
    strategy.defendOneBaseProtossStarted = strategy.defendProxyRaxStarted = strategy.defendFastPoolStarted = true;
    // Frame 5000 is a creep-search frame. One frame later the search stays out of the way, and
    // openingCreepTiles keeps the number the row granted.
    game.frame = 5001;
    // Modes other than the first two fall through to Zerg, so a row for a further mode would play
    // against Zerg unless this choice is extended.
    setEnemyRace(c.mode == Z::DefendOneBaseProtoss ? Races::Protoss : c.mode == Z::DefendProxyRax ? Races::Terran
                                                                                                : Races::Zerg);
    setSupply(c.supply);
    self.gasCount = c.gas;
    tactics.enemyArmySupply = c.enemyArmy;
    tactics.ownArmyAndDefence = c.ownArmy;
    tactics.enemyNearOffence = c.enemyNear;
    // Fixed at zero so that no row's result depends on a bank of minerals.
    spending.spendableMinerals = 0;
    // Otherwise the list stays as the fixture made it, which the row with no expansion left
    // depends on.
    if (c.nextExpansion)
        bases.nextExpansions = {&natural};
    setBuildings(c.buildings);
    for (const auto& [type, count] : c.planned)
        setPlanned(type, count);
    setUnits(c.units);
    for (const auto& [type, count] : c.made)
        setEverCompleted(type, count);
    // No row expects Defilers. If a mode only added its own weights instead of replacing the mix,
    // this one would survive and the set comparison below would fail.
    training.larvaMix.setWeight(UnitTypes::Zerg_Defiler, 1.0); // a mode states the whole mix

    strategy.update();

    for (const auto& [type, count] : c.wants)
        EXPECT_EQ(wanted(type), count) << type.getName();
    for (const auto& [type, count] : c.priorityWants)
        EXPECT_EQ(wantedPriority(type), count) << type.getName() << " in the priority pass";
    if (c.larva)
    {
        // Types with a weight of zero may still be in the map, so only positive ones are gathered.
        // The sets are then compared whole, and an unexpected extra type fails as surely as a
        // missing one.
        Types larva;
        for (const auto& [type, weight] : training.larvaMix.weights)
            if (weight > 0)
                larva.insert(type);
        EXPECT_EQ(larva, *c.larva);
    }
    // Expected value first, actual second. The attacking flag is turned into 1 or 0 so that it
    // fits the same int pairs and can be left open with kAny.
    const std::pair<int, int> checks[] = {
        {c.nextMode, strategy.mode},
        {c.reservedMinerals, spending.reservedMinerals},
        {c.gasWorkerLimit, workers.gasWorkerLimit},
        {c.attacking, strategy.attacking ? 1 : 0},
    };
    // Matched to checks by index alone: both lists need the same order and length, as the loop is
    // bounded by checks and reads the name at the same position.
    const char* names[] = {"mode", "reserved minerals", "gas worker limit", "attacking"};
    for (std::size_t i = 0; i < std::size(checks); ++i)
    {
        if (checks[i].first != kAny)
        {
            EXPECT_EQ(checks[i].second, checks[i].first) << names[i];
        }
    }
}

// Makes a separate test of each row. GoogleTest needs the generated names to be unique, so two
// rows should not share a name.
INSTANTIATE_TEST_SUITE_P(Cases, ZergDefensiveMode, testing::ValuesIn(modeCases), support::CaseName());

using ZergDefensiveModeFixture = ZergPlanTest;

// A cannon-rushing Protoss with a Photon Cannon the given edge distance (in pixels, as the game
// measures between the two boxes) east of a Hatchery at the natural.
class CannonNearTheNatural : public ZergPlanTest
{
protected:
    // Stages the cannon and runs the update, so callers only state expectations. Everything but
    // the gap is the same for each call.
    void playWithCannonAt(int gap)
    {
        setEnemyRace(Races::Protoss);
        setEnemyOpening("P_cannonrush");
        strategy.mode = Z::DefendOneBaseProtoss;
        // Marks the one-time start of the mode as done, which leaves the cannon as the thing that
        // can change the plan.
        strategy.defendOneBaseProtossStarted = true;
        bases.nextExpansions = {&natural};
        setSupply(11);
        setBuildings({poolDone, oneHatchery});
        setUnits({drones(11), overlords(2), hydralisks(2)});
        setEverCompleted(UnitTypes::Zerg_Zergling, 6);
        const UnitType hatchery = UnitTypes::Zerg_Hatchery;
        const UnitType cannon = UnitTypes::Protoss_Photon_Cannon;
        // Distances run from box edge to box edge, while units are placed by their centres. From
        // the natural's centre this goes to the Hatchery's right edge, one pixel beyond it, across
        // the gap, and then by the cannon's left extent to its centre. The extra pixel is there
        // because touching boxes have neighbouring edge pixels and a distance of 0.
        const Position at = natural.Center() + Position(hatchery.dimensionRight() + 1 + gap + cannon.dimensionLeft(), 0);
        // Checks the sum above against the shared distance function. A failure here returns from
        // this helper only, before the update, and the caller's expectations still run.
        ASSERT_EQ(edgeDistance(cannon, at, hatchery, natural.Center()), gap);
        addRecord(false, cannon, at);
        strategy.update();
    }
};

TEST_F(CannonNearTheNatural, WithinReachMovesTheHatcheryAndPutsRangeFirst)
{
    // This 300 and the 330 of the next test lie on either side of the reach. Since only the gap
    // differs, the changes in attack supply, Hatchery and upgrade order all come from the cannon's
    // distance.
    playWithCannonAt(300);
    EXPECT_EQ(strategy.mode, Z::DefendOneBaseProtoss);
    EXPECT_EQ(strategy.minAttackSupply, 1);
    EXPECT_EQ(wanted(UnitTypes::Zerg_Hatchery), 1) << "a second Hatchery off the natural";
    // Both upgrades are checked, because the point is which one comes first: range here, speed
    // when the cannon is out of reach.
    EXPECT_TRUE(upgradeRequested(UpgradeTypes::Grooved_Spines));
    EXPECT_FALSE(upgradeRequested(UpgradeTypes::Muscular_Augments));
}

TEST_F(CannonNearTheNatural, BeyondReachChangesNothing)
{
    playWithCannonAt(330);
    EXPECT_EQ(strategy.mode, Z::DefendOneBaseProtoss);
    EXPECT_EQ(strategy.minAttackSupply, 16);
    EXPECT_EQ(wanted(UnitTypes::Zerg_Hatchery), 0) << "the natural is asked for as a base instead";
    EXPECT_TRUE(upgradeRequested(UpgradeTypes::Muscular_Augments));
    EXPECT_FALSE(upgradeRequested(UpgradeTypes::Grooved_Spines));
}

TEST_F(ZergDefensiveModeFixture, SunkenRequestWithoutANaturalGrantsNoTiles)
{
    setEnemyRace(Races::Protoss);
    // The creep search gets a null natural and has to come through the update without one.
    bases.naturalBase = nullptr;
    strategy.mode = Z::DefendOneBaseProtoss;
    strategy.defendOneBaseProtossStarted = true;
    game.frame = 5000; // a creep-search frame
    // With tiles granted, a deficit of 40 would call for four Sunken Colonies, as in the table.
    // The zero expected below therefore comes from the missing tiles and not from a lack of need.
    tactics.enemyArmySupply = 40;
    setBuildings({poolDone, oneHatchery});

    strategy.update();

    EXPECT_EQ(strategy.openingCreepTiles, 0);
    EXPECT_TRUE(strategy.creepTilesByBase.empty());
    EXPECT_EQ(wantedPriority(UnitTypes::Zerg_Sunken_Colony), 0);
}

// Mode 2 takes back a young Hatchery at the natural, and only one of ours.
class ProxyRaxNaturalHatchery : public ZergPlanTest
{
protected:
    // Reports whether one update ordered the Hatchery's construction cancelled. Unlike the table's
    // rows, it leaves defendProxyRaxStarted alone, because the cancellation belongs to the mode's
    // one-time start.
    bool cancelled(int hitPoints, bool own)
    {
        setEnemyRace(Races::Terran);
        strategy.mode = Z::DefendProxyRax;
        UnitInfo& hatchery = addRecord(own, UnitTypes::Zerg_Hatchery, natural.Center(), false);
        // This is the unit addRecord has just appended, so no other unit may be added between the
        // two lines.
        fake::FakeUnit& unit = units.back();
        unit.hitPoints = hitPoints;
        const TilePosition tile = natural.Location();
        // Enters the record in the grid at the natural's own tile, which ties the Hatchery to that
        // place. One tile is filled, not the whole footprint.
        UnitGrid::instance().buildingOccupants.set(tile.x, tile.y, &hatchery);
        strategy.update();
        const auto& commands = unit.commands;
        // Searches the whole command list, since the update may give the unit other orders too.
        return std::ranges::any_of(commands, [](const UnitCommand& command) {
            return command.type == UnitCommandTypes::Cancel_Construction;
        });
    }
};

TEST_F(ProxyRaxNaturalHatchery, StaysAtSevenHundredHitPoints)
{
    EXPECT_FALSE(cancelled(700, true));
    // Shows that the one-time start did run, so the missing cancellation is a decision and not a
    // skipped step.
    EXPECT_TRUE(strategy.defendProxyRaxStarted);
}

TEST_F(ProxyRaxNaturalHatchery, CancelledAtSixHundred)
{
    // Together with the 700 above, this places the limit between the two values.
    EXPECT_TRUE(cancelled(600, true));
}

TEST_F(ProxyRaxNaturalHatchery, EnemyHatcheryThereIsLeftAlone)
{
    // The same 600 hit points that get our own Hatchery cancelled, so ownership is the only
    // difference.
    EXPECT_FALSE(cancelled(600, false));
}
} // namespace
