/*
 * Runs the command helpers and the player queries against a HelperWorld, a simulated game whose
 * unit and player state the tests edit directly. After an edit, world.touch() has to be called
 * before the helpers run, so that they see the new state. What a helper ordered is read back
 * through takeCommand, which also empties the slot, so a None command afterwards means that
 * nothing was sent. The random engine and the InformationManager are shared by the whole process,
 * so the tests seed or clear them.
 */
#include "core/InformationManager.h"
#include "core/Util.h"
#include "core/HelperWorld.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class CommandsTest : public testing::Test
{
protected:
    // The command the world received since the last call, or a None command.
    host::Command takeCommand(Unit unit)
    {
        // The slot is reset after copying; otherwise a skipped command would look like the
        // previous one sent again.
        host::Command sent = world.state(unit).lastCommand;
        world.state(unit).lastCommand = host::Command{};
        return sent;
    }

    HelperWorld world;
};

// One state of the unit, the move asked for and what must come out. sentPosition is read only in
// rows where sent is true.
struct MoveCase
{
    const char* name;
    bool moving;
    Position orderTargetPosition;
    Position targetPosition;
    Position requested;
    bool sent;
    Position sentPosition;
};

// A move is skipped only if the unit is moving and one of its two positions equals the requested
// one exactly. In the last row -40 is raised to 0 and 5000 is lowered to 64 * 32 - 1 = 2047, the
// last pixel of the map.
const MoveCase kMoveCases[] = {
    {"already moving there by order", true, {500, 500}, {0, 0}, {500, 500}, false, {}},
    {"already moving there by target", true, {0, 0}, {500, 500}, {500, 500}, false, {}},
    {"one pixel away", true, {500, 500}, {500, 500}, {501, 500}, true, {501, 500}},
    {"standing at the order position", false, {500, 500}, {500, 500}, {500, 500}, true, {500, 500}},
    {"off the map is clamped", false, {0, 0}, {0, 0}, {-40, 5000}, true, {0, 64 * 32 - 1}},
};

TEST_F(CommandsTest, IssueMoveSkipsTheMoveUnderWay)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {300, 300});
    for (const MoveCase& c : kMoveCases)
    {
        host::UnitState& state = world.state(zealot);
        state.moving = c.moving;
        state.orderTargetPosition = c.orderTargetPosition;
        state.targetPosition = c.targetPosition;
        world.world.touch();
        // One Zealot serves all the rows, so each begins with an empty slot.
        takeCommand(zealot);
        issueMove(zealot, c.requested);
        const host::Command sent = takeCommand(zealot);
        EXPECT_EQ(sent.type == UnitCommandTypes::Move, c.sent) << c.name;
        if (c.sent)
        {
            EXPECT_EQ(sent.position, c.sentPosition) << c.name;
        }
    }
}

TEST_F(CommandsTest, IssueAttackSkipsTheAttackUnderWay)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {300, 300});
    const Unit first = world.add(world.enemy, UnitTypes::Terran_Marine, {340, 300});
    const Unit second = world.add(world.enemy, UnitTypes::Terran_Marine, {300, 340});
    host::UnitState& state = world.state(zealot);
    // An attack counts as under way when the order is AttackUnit and the order's target is the
    // requested unit; the checks below change one of the two at a time.
    state.order = Orders::AttackUnit;
    state.orderTarget = world.view->unitIdOf(first);
    world.world.touch();

    issueAttack(zealot, first);
    EXPECT_EQ(takeCommand(zealot).type, UnitCommandTypes::None);
    issueAttack(zealot, second);
    const host::Command sent = takeCommand(zealot);
    EXPECT_EQ(sent.type, UnitCommandTypes::Attack_Unit);
    EXPECT_EQ(sent.target, world.view->unitIdOf(second));

    // Another order on the same target is replaced by the attack.
    state.order = Orders::Move;
    world.world.touch();
    issueAttack(zealot, first);
    EXPECT_EQ(takeCommand(zealot).type, UnitCommandTypes::Attack_Unit);
}

TEST_F(CommandsTest, IssueRightClickSkipsWhateverTheOrderWhileTargeting)
{
    const Unit probe = world.add(world.self, UnitTypes::Protoss_Probe, {300, 300});
    const Unit pylon = world.add(world.self, UnitTypes::Protoss_Pylon, {400, 300});
    const Unit other = world.add(world.self, UnitTypes::Protoss_Pylon, {400, 400});
    host::UnitState& state = world.state(probe);
    state.order = Orders::Move;
    // Here the unit's target decides and the order does not: it is Move, yet the click on the same
    // Pylon is left out.
    state.target = world.view->unitIdOf(pylon);
    world.world.touch();

    issueRightClick(probe, pylon);
    EXPECT_EQ(takeCommand(probe).type, UnitCommandTypes::None);
    issueRightClick(probe, other);
    const host::Command sent = takeCommand(probe);
    EXPECT_EQ(sent.type, UnitCommandTypes::Right_Click_Unit);
    EXPECT_EQ(sent.target, world.view->unitIdOf(other));
}

struct SpeedCase
{
    UnitType type;
    UpgradeType upgrade;
    double speed;
};

TEST_F(CommandsTest, TopSpeedWithSpeedUpgrades)
{
    const Player enemy = world.player(world.enemy);
    // Speeds are in pixels per frame, and the bonuses are written in 1/256 px: 853 / 256 is about
    // 3.33. The Overlord is raised to that value because its own speed, even increased by half,
    // would stay below it.
    const SpeedCase cases[] = {
        {UnitTypes::Zerg_Zergling, UpgradeTypes::Metabolic_Boost, UnitTypes::Zerg_Zergling.topSpeed() * 1.5},
        {UnitTypes::Protoss_Scout, UpgradeTypes::Gravitic_Thrusters, UnitTypes::Protoss_Scout.topSpeed() + 427.0 / 256},
        // slow units are raised to the floor of upgraded speed
        {UnitTypes::Zerg_Overlord, UpgradeTypes::Pneumatized_Carapace, 853.0 / 256},
        {UnitTypes::Protoss_Zealot, UpgradeTypes::Leg_Enhancements, UnitTypes::Protoss_Zealot.topSpeed() * 1.5},
        // the upgrade of another type changes nothing
        {UnitTypes::Terran_Marine, UpgradeTypes::Ion_Thrusters, UnitTypes::Terran_Marine.topSpeed()},
    };
    for (const SpeedCase& c : cases)
    {
        EXPECT_DOUBLE_EQ(topSpeed(enemy, c.type), c.type.topSpeed()) << c.type;
        // The upgrade is entered for the enemy in the shared InformationManager. It is cleared at
        // the end of each row so that the next one starts from the plain speed again.
        InformationManager::instance().upgradeLevels[enemy][c.upgrade] = 1;
        EXPECT_DOUBLE_EQ(topSpeed(enemy, c.type), c.speed) << c.type;
        InformationManager::instance().upgradeLevels.clear();
    }
}

TEST_F(CommandsTest, HasUpgradeCountsTheLevelInProgress)
{
    host::PlayerState& self = world.playerState(world.self);
    const int weapons = UpgradeTypes::Protoss_Ground_Weapons.getID();
    self.upgradeLevels[weapons] = 1;
    world.world.touch();
    EXPECT_TRUE(hasUpgrade(UpgradeTypes::Protoss_Ground_Weapons, 1));
    EXPECT_FALSE(hasUpgrade(UpgradeTypes::Protoss_Ground_Weapons, 2));
    // Level 1 is done and the next is running, which counts as 2 but not as 3.
    self.upgrading[weapons] = true;
    world.world.touch();
    EXPECT_TRUE(hasUpgrade(UpgradeTypes::Protoss_Ground_Weapons, 2));
    EXPECT_FALSE(hasUpgrade(UpgradeTypes::Protoss_Ground_Weapons, 3));

    EXPECT_FALSE(hasTech(TechTypes::Psionic_Storm));
    // Research in progress counts as having the tech, in the same way.
    self.researching[TechTypes::Psionic_Storm.getID()] = true;
    world.world.touch();
    EXPECT_TRUE(hasTech(TechTypes::Psionic_Storm));
}

TEST_F(CommandsTest, PredictPositionFollowsTheVelocity)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {300, 300});
    // Without a velocity the prediction is the present position, however many frames ahead.
    EXPECT_EQ(predictPosition(zealot, 10), Position(300, 300));

    const Unit scout = world.add(world.self, UnitTypes::Protoss_Scout, {600, 600});
    world.state(scout).velocityX = 2.5;
    world.state(scout).velocityY = -1.25;
    world.world.touch();
    // Rounding adds a half and truncates toward zero, so -5 becomes -4.
    EXPECT_EQ(predictPosition(scout, 4), Position(610, 596));
    // Unclamped this would be x = 600 + 2500 = 3100 and y = 600 - 1250 = -650; both are brought
    // back to the map, whose last pixel is 2047.
    EXPECT_EQ(predictPosition(scout, 1000), Position(63 * 32 + 31, 0));
}

TEST_F(CommandsTest, ReseededEngineRepeatsItsDraws)
{
    randomEngine().seed(7);
    const auto first = randomEngine()();
    randomEngine().seed(7);
    EXPECT_EQ(randomEngine()(), first);
}

TEST_F(CommandsTest, MoveRandomlyDrawsNothingWhileMoving)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {300, 300});
    world.state(zealot).moving = true;
    world.world.touch();
    randomEngine().seed(11);
    EXPECT_TRUE(moveRandomly(zealot));
    // A fresh engine with the same seed gives the same first number only if moveRandomly took none
    // from the shared one.
    std::mt19937 untouched(11);
    EXPECT_EQ(randomEngine()(), untouched());
}
}

// A wandering unit stopped on its way (the path finder leads it from chokepoint to chokepoint) goes
// on to the point it drew; it draws the next once there, or once it stops getting nearer.
TEST_F(CommandsTest, MoveRandomlyKeepsItsPointUntilThereOrStalled)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {300, 300});
    world.world.touch();
    // The seed makes the drawn points repeatable, so the inequalities below do not depend on
    // chance from run to run.
    randomEngine().seed(5);
    ASSERT_TRUE(moveRandomly(zealot));
    const Position drawn = takeCommand(zealot).position;
    ASSERT_TRUE(drawn.isValid());

    // Sets the Zealot down at a place, not moving, and returns the point that moveRandomly then
    // sends it to.
    const auto stopAt = [&](Position where) {
        world.state(zealot).position = where;
        world.world.touch();
        EXPECT_TRUE(moveRandomly(zealot));
        return takeCommand(zealot).position;
    };
    const Position halfway((300 + drawn.x) / 2, (300 + drawn.y) / 2);
    // The halfway point must lie well away from the start, or stopping there would not count as
    // getting nearer.
    ASSERT_GT(halfway.getApproxDistance(Position(300, 300)), 32);
    EXPECT_EQ(stopAt(halfway), drawn) << "stopped on the way";
    // The second stop at the same place brought the unit no nearer, so the old point is given up
    // and a new one drawn.
    const Position stalled = stopAt(halfway);
    EXPECT_NE(stalled, drawn) << "no nearer since the last stop";
    EXPECT_NE(stopAt(stalled), stalled) << "at the drawn point";
}
