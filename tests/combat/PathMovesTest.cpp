/*
 * Drives MicroManager's movement and recharge methods against fake units and reads back the
 * commands each unit recorded. A test lays out terrain or buildings, places its units, fills the
 * manager's lists by hand, then calls one method and checks the kind and target of what was
 * ordered. Because those lists hold raw pointers to the placed units, the common fixture empties
 * them at the end. The group tests also need their grids brought up to date after the buildings
 * are added and before the move.
 */
#include "combat/MicroManager.h"

#include "combat/CombatFixture.h"
#include "map/ConnectivityGrid.h"
#include "map/WalkabilityGrid.h"
#include "support/CaseName.h"

#include <string>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

// A tile is 32 px wide, so its centre lies 16 px in: tile (10, 10) gives (336, 336).
Position tileCentre(int x, int y) { return Position(32 * x + 16, 32 * y + 16); }

class PathMovesTest : public CombatFixture
{
protected:
    // A derived destructor runs before its base's, so these pointers and pointer keys to fake
    // units are dropped before CombatFixture is torn down.
    ~PathMovesTest() override
    {
        micro.unitRecords.clear();
        micro.attackableEnemyUnits.clear();
        micro.attackGroupEnemies.clear();
    }

    // Placing a unit and listing it as attackable are two steps; this does both, so a test decides
    // exactly which enemies the manager has on its list.
    fake::FakeUnit& placeEnemy(UnitType type, Position position)
    {
        auto& unit = place(enemy, type, position);
        micro.attackableEnemyUnits.push_back(&unit);
        return unit;
    }

    // Rock everywhere but a pocket of one tile at (10, 10), and open ground from column 20 on.
    void drawPocket()
    {
        std::vector<std::string> rows(64, std::string(20, '#') + std::string(44, '.'));
        drawTerrain(rows);
        // The first index of rows is the tile's y and the second its x. Rock fills columns 11 to
        // 19 between the pocket and the open ground, so no walkable tile touches the pocket.
        game.rows[10][10] = '.';
    }
};

// A Dragoon walled into a one-tile pocket cannot walk towards its target: it shoots the enemy in
// range that lies most nearly on its way instead.
struct BoxedInCase
{
    const char* name;
    Position target;
    std::vector<UnitType> enemies;  // left of the pocket, then right of it, then above it
    // A value of 0 or more must be below the size of enemies, since the test indexes with it
    // unchecked.
    int attacked;                   // index into enemies; -1: the path move
};

// Must stay above boxedInCases: globals of one source file are initialised in order, and the table
// copies this value.
const Position kPocket = tileCentre(10, 10);

// The first case has Zerglings at x 240 and 432 and a target at x 1296, so the right one, index 1,
// lies on the way. With the target on the unit's own spot no direction is left to choose by, and
// the Zergling wins although the building is listed first. The last case shows that a building is
// shot when nothing else is there, even on the side away from the target.
const BoxedInCase boxedInCases[] = {
    {"enemy ahead rather than behind", tileCentre(40, 10),
     {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Zergling}, 1},
    {"no enemy in range", tileCentre(40, 10), {}, -1},
    {"target on the spot: a unit before a building", kPocket,
     {UnitTypes::Zerg_Creep_Colony, UnitTypes::Zerg_Zergling}, 1},
    {"buildings only", tileCentre(40, 10), {UnitTypes::Zerg_Creep_Colony}, 0},
};

class BoxedInTest : public PathMovesTest, public testing::WithParamInterface<BoxedInCase>
{
};

TEST_P(BoxedInTest, BoxedInUnitShootsTheEnemyOnItsWay)
{
    drawPocket();
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, kPocket);
    // Each spot is 96 px from the Dragoon, inside its range of 128. There are three of them, so a
    // case can list at most three enemies.
    const Position spots[] = {kPocket + Position(-96, 0), kPocket + Position(96, 0), kPocket + Position(0, -96)};
    std::vector<fake::FakeUnit*> enemies;
    const BoxedInCase& c = GetParam();
    for (std::size_t i = 0; i < c.enemies.size(); ++i)
        enemies.push_back(&placeEnemy(c.enemies[i], spots[i]));

    micro.moveAlongPath(&dragoon, c.target);
    // Exactly one command means the unit was not given both a shot and a move. ASSERT also leaves
    // the test here, so front() is not called on an empty list.
    ASSERT_EQ(dragoon.commands.size(), 1u);
    const BWAPI::UnitCommand& command = dragoon.commands.front();
    if (c.attacked < 0)
    {
        EXPECT_EQ(command.getType(), UnitCommandTypes::Move);
        EXPECT_EQ(command.getTargetPosition(), c.target);
    }
    else
    {
        EXPECT_EQ(command.getType(), UnitCommandTypes::Attack_Unit);
        EXPECT_EQ(command.getTarget(), enemies[c.attacked]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxedInTest, testing::ValuesIn(boxedInCases), support::CaseName());

// Both units have a Zergling 96 px to their right, as in the boxed-in cases, but neither is stuck:
// the Dragoon stands on open ground and the Shuttle flies over the rock. Each must therefore get a
// move and no attack.
TEST_F(PathMovesTest, UnitThatCanWalkOnOrFliesTakesThePath)
{
    drawPocket();
    const Position open = tileCentre(30, 10);
    auto& walker = place(self, UnitTypes::Protoss_Dragoon, open);
    auto& shuttle = place(self, UnitTypes::Protoss_Shuttle, kPocket);
    placeEnemy(UnitTypes::Zerg_Zergling, open + Position(96, 0));
    placeEnemy(UnitTypes::Zerg_Zergling, kPocket + Position(96, 0));

    micro.moveAlongPath(&walker, open + Position(100, 0));
    micro.moveAlongPath(&shuttle, tileCentre(40, 10));
    for (const fake::FakeUnit* unit : {&walker, &shuttle})
    {
        ASSERT_EQ(unit->commands.size(), 1u);
        EXPECT_EQ(unit->commands.front().getType(), UnitCommandTypes::Move);
    }
}

// Shield Batteries: one is looked for below a third of the shields, must be powered and hold more
// than 10 energy; one in use is kept down to 2 energy and until the shields are full.
struct BatteryCase
{
    const char* name;
    // Selects the rules for a battery in use, which are looser than those for taking a new one.
    bool alreadyAssigned;
    int shields;
    int energy;
    bool powered;
    bool uses;
};

// A Dragoon has 80 shields, and 80 / 3 is 26 in whole numbers, so 26 is not below a third and 25
// is. The cases in use have 60 shields, too many to look for a battery, so a true result there can
// only come from the looser rules. The energy pairs 10 and 11, then 1 and 2, sit on either side of
// each limit.
const BatteryCase batteryCases[] = {
    {"full shields", false, 80, 100, true, false},
    {"exactly a third", false, 26, 100, true, false},
    {"below a third", false, 25, 100, true, true},
    {"ten energy", false, 25, 10, true, false},
    {"eleven energy", false, 25, 11, true, true},
    {"unpowered", false, 25, 100, false, false},
    {"in use at two energy", true, 60, 2, true, true},
    {"in use at one energy", true, 60, 1, true, false},
    {"in use until full", true, 80, 100, true, false},
    {"in use loses power", true, 60, 100, false, false},
};

class ShieldBatteryTest : public PathMovesTest, public testing::WithParamInterface<BatteryCase>
{
};

TEST_P(ShieldBatteryTest, BatteryIsUsedOnlyWhileWorthIt)
{
    const BatteryCase& c = GetParam();
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(500, 500));
    dragoon.shields = c.shields;
    auto& battery = place(self, UnitTypes::Protoss_Shield_Battery, Position(600, 512));
    battery.energy = c.energy;
    battery.powered = c.powered;
    // Written before the call, as this record is how the manager knows that the Dragoon already
    // has a battery.
    if (c.alreadyAssigned)
        micro.unitRecords[&dragoon].assignedUnit = &battery;

    EXPECT_EQ(micro.useShieldBattery(&dragoon), c.uses);
    // A refusal must also leave no battery assigned, which matters in the cases that start with
    // one.
    EXPECT_EQ(micro.unitRecords[&dragoon].assignedUnit, c.uses ? &battery : nullptr);
    ASSERT_EQ(dragoon.commands.size(), c.uses ? 1u : 0u);
    if (c.uses)
    {
        EXPECT_EQ(dragoon.commands.front().getType(), UnitCommandTypes::Right_Click_Unit);
        EXPECT_EQ(dragoon.commands.front().getTarget(), &battery);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShieldBatteryTest, testing::ValuesIn(batteryCases), support::CaseName());

TEST_F(PathMovesTest, UnitWalksAroundAWallToReachTheBattery)
{
    // A wall of rock between the Dragoon and the battery, open below.
    std::vector<std::string> rows(64, std::string(64, '.'));
    // Rock fills rows 0 to 19 of column 15, so the only way past is at row 20 or lower, ten rows
    // below the Dragoon and the battery.
    for (int y = 0; y < 20; ++y)
        rows[y][15] = '#';
    drawTerrain(rows);
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, tileCentre(13, 10));
    auto& battery = place(self, UnitTypes::Protoss_Shield_Battery, Position(20 * 32 + 16, 10 * 32 + 16));
    battery.energy = 100;

    EXPECT_FALSE(micro.rechargeAtBattery(&dragoon, &battery)) << "the way round is beyond the search";
    // Opens rows 0 to 11, which include row 10 where both stand, so the way to the battery becomes
    // short.
    for (int y = 0; y < 12; ++y)
        game.rows[y][15] = '.';
    // The rows were edited in place, so without a new hash the second call would still work with
    // the walled cells.
    game.hash = "opened";  // walk cells are read once per map
    EXPECT_TRUE(micro.rechargeAtBattery(&dragoon, &battery));
}

class GroupMoveTest : public PathMovesTest
{
protected:
    ConnectivityGrid& connectivity = ConnectivityGrid::instance();

    // Call this once all buildings are added and before the move is asked for. Walkability is
    // refreshed ahead of connectivity.
    void updateGrids()
    {
        auto& walkability = WalkabilityGrid::instance();
        walkability.initialize();
        walkability.update();
        connectivity.update();
    }
};

TEST_F(GroupMoveTest, FarGroupUnitIsGivenOneWaypointMove)
{
    auto& pylon = addBuilding(enemy, UnitTypes::Protoss_Pylon, {40, 10});
    // Being listed in attackGroupEnemies is what makes the Cannon a guard of the Pylon; placing it
    // alone does not.
    micro.attackGroupEnemies.push_back(&addBuilding(enemy, UnitTypes::Protoss_Photon_Cannon, {30, 10}));
    updateGrids();
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, tileCentre(10, 10));

    micro.moveToGroupPosition(&zealot, pylon.position);
    ASSERT_EQ(zealot.commands.size(), 1u);
    const BWAPI::UnitCommand& command = zealot.commands.front();
    EXPECT_EQ(command.getType(), UnitCommandTypes::Move);
    const int step = command.getTargetPosition().getApproxDistance(zealot.position);
    // The step must be 97 to 159 px, roughly three to five tiles, while the Pylon is about thirty
    // tiles away.
    EXPECT_GT(step, 96);
    EXPECT_LT(step, 160) << "a waypoint, not the goal";
}

// A guarded building is approached at the ring tile farthest from the guards; a unit at that tile
// steps onto the group position itself.
struct RingCase
{
    const char* name;
    bool guarded;
    TilePosition standing;
    bool movesOntoTarget;
};

// The Cannon at column 30 is west of the Pylon at column 40, so the far side is east. A Zealot at
// column 42 is sent onto the Pylon's position, one at column 39 is not.
const RingCase ringCases[] = {
    {"unguarded: next to the building's tile", false, {41, 10}, true},
    {"unguarded: farther walks on", false, {44, 10}, false},
    {"guarded: the far side", true, {42, 10}, true},
    {"guarded: the near side walks on", true, {39, 10}, false},
};

class GroupRingTest : public GroupMoveTest, public testing::WithParamInterface<RingCase>
{
};

TEST_P(GroupRingTest, GuardedBuildingIsApproachedFromItsFarSide)
{
    const RingCase& c = GetParam();
    auto& pylon = addBuilding(enemy, UnitTypes::Protoss_Pylon, {40, 10});
    if (c.guarded)
    {
        micro.attackGroupEnemies.push_back(&addBuilding(enemy, UnitTypes::Protoss_Photon_Cannon, {30, 10}));
    }
    updateGrids();
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, tileCentre(c.standing.x, c.standing.y));

    micro.moveToGroupPosition(&zealot, pylon.position);
    ASSERT_EQ(zealot.commands.size(), 1u);
    // Where the case expects false, this checks only that the move goes somewhere other than the
    // Pylon's position, not where.
    EXPECT_EQ(zealot.commands.front().getTargetPosition() == pylon.position, c.movesOntoTarget);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupRingTest, testing::ValuesIn(ringCases), support::CaseName());
} // namespace
