/*
 * Tests how Mutalisks flock, choose targets, flee and switch to defending, at two levels.
 * Table-driven and single cases call the helper functions directly: flock() fills micro.mutalisks,
 * mutaliskGroups() turns that list into groups, and strikeContext() joins a group, its shooters
 * and a goal for evaluateStrike(). The later tests run micro.controlMutalisks() as a whole and
 * read back the commands, strikes, intruders and defence flag. That call carries state from one
 * frame to the next, so tests with several frames clear commands and set cooldowns between calls.
 * The manager and the training counts also outlive a test, which is why the fixtures empty them on
 * destruction.
 */
#include "combat/MutaliskStrikes.h"

#include "combat/MicroUnitFixture.h"
#include "economy/TrainingManager.h"
#include "support/CaseName.h"

#include <algorithm>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
using BWAPI::UnitCommand;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

constexpr UnitType kMutalisk = UnitTypes::Zerg_Mutalisk;
// Centre-to-centre spacing of two Mutalisks side by side whose boxes are `gap` px apart.
constexpr int spacingForGap(int gap)
{
    // A Mutalisk's box reaches 22 px left and 21 px right of its centre, and the extra 1 makes
    // neighbouring pixels a gap of 0. So a gap of 32 needs centres 76 px apart.
    return 22 + 21 + 1 + gap;
}

// Looks through the whole command list, so an attack is found even if another command followed it.
// A move towards an enemy does not count.
bool gotAttack(const fake::FakeUnit& unit)
{
    return std::any_of(unit.commands.begin(), unit.commands.end(), [](const UnitCommand& command) {
        return command.getType() == UnitCommandTypes::Attack_Unit;
    });
}

// The context keeps pointers to the group and the shooters, not copies. Both must be named objects
// that outlive it; a temporary passed here would leave it dangling.
StrikeContext strikeContext(const MutaliskGroup& group, const std::vector<AntiAirShooter>& shooters, Position goal)
{
    StrikeContext context;
    context.group = &group;
    context.shooters = &shooters;
    context.goal = goal;
    return context;
}

class MutaliskStrikesTest : public MicroUnitFixture
{
protected:
    MutaliskStrikesTest()
    {
        // Race and start tile give the bot a home, which is the point the escape cases fall back
        // to when no direction away from the threats is left.
        self.race = BWAPI::Races::Zerg;
        self.startLocation = {5, 5};
        game.frame = 2000;
    }

    ~MutaliskStrikesTest() override
    {
        // The base fixture's destructor does not empty these two. Left filled, a storm or a
        // Mutalisk count would leak into the next test.
        micro.pendingStorms.clear();
        TrainingManager::instance().unitCounts.clear();
    }

    // Mutalisks in a row eastwards from the start, listed for their routine.
    std::vector<MicroUnit*> flock(int count, Position start, int spacing)
    {
        // The pointers stay valid while more units are added, because the fixture stores its units
        // in a deque that grows only at the end.
        std::vector<MicroUnit*> result;
        for (int i = 0; i < count; ++i)
            result.push_back(&listed(micro.mutalisks, kMutalisk, {start.x + i * spacing, start.y}));
        // Takes the size of the whole list rather than count, so a second flock in the same test
        // adds to the total.
        TrainingManager::instance().unitCounts[kMutalisk].completed = int(micro.mutalisks.size());
        return result;
    }

    // Removes an enemy from the lists the micro manager and the information manager work from, as
    // if it had died. The fake unit itself stays in the fixture's deque, so references to it
    // remain usable.
    void kill(MicroUnit& enemyUnit)
    {
        enemyUnit.alive = false;
        std::erase(micro.attackableEnemyUnits, &enemyUnit);
        std::erase(micro.enemyUnits, &enemyUnit);
        // information.enemyUnits points into the records of allUnits, so the pointer has to go
        // before the record is erased on the next line; the other way round it would dangle.
        std::erase(information.enemyUnits, &recordOf(enemyUnit));
        information.allUnits.erase(&enemyUnit);
    }
};

struct GroupCase
{
    const char* name;
    int count;
    int gap;  // between neighbouring boxes
    std::size_t groups;
};

// The first two rows pin the limit: centres 76 px apart join, 77 px apart split. In the chain the
// two end units are 5 * 74 = 370 px apart and still share a group, because neighbours link them.
const GroupCase groupCases[] = {
    {"boxes 32 px apart", 2, 32, 1},
    {"boxes 33 px apart", 2, 33, 2},
    {"a long chain", 6, 30, 1},
    {"a lone mutalisk", 1, 0, 1},
};

class MutaliskGrouping : public MutaliskStrikesTest, public testing::WithParamInterface<GroupCase>
{
};

TEST_P(MutaliskGrouping, FlocksAreMutalisksWithin32PxOfEachOther)
{
    const GroupCase& c = GetParam();
    flock(c.count, {300, 300}, spacingForGap(c.gap));
    const std::vector<MutaliskGroup> groups = mutaliskGroups(micro.mutalisks);
    EXPECT_EQ(groups.size(), c.groups);
    // The sum catches a Mutalisk that was left out of the groups or put into two of them, which
    // the group count alone would miss.
    std::size_t members = 0;
    for (const MutaliskGroup& group : groups)
        members += group.members.size();
    EXPECT_EQ(members, micro.mutalisks.size());
}

INSTANTIATE_TEST_SUITE_P(Mutalisks, MutaliskGrouping, testing::ValuesIn(groupCases), support::CaseName());

TEST_F(MutaliskStrikesTest, GroupMembersComeNearestFirstWithTiesByUnitId)
{
    // Centres lie at x = 300, 354 and 408, so the centroid is the middle unit and both ends are 54
    // px from it. The tie goes to row[0], whose id is lower because ids rise in order of creation.
    auto row = flock(3, {300, 300}, spacingForGap(10));
    // Listed highest id first: the order of the list must not decide the tie of the two ends.
    std::reverse(micro.mutalisks.begin(), micro.mutalisks.end());
    const std::vector<MutaliskGroup> groups = mutaliskGroups(micro.mutalisks);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].centroid, row[1]->position);
    EXPECT_EQ(groups[0].members, (std::vector<Unit>{row[1], row[0], row[2]}));
}

struct EscapeCase
{
    const char* name;
    Position p;
    Position turret;  // None: no turret
    Position storm;   // None: no storm
    Position expected;
};

// Escape points lie about 128 px from p. Near the left edge the result turns inwards as well as
// away: from (40, 1000) it goes 91 px right and 90 px up. A threat exactly on p gives no
// direction, and threats 100 px to either side cancel out; both cases head home. In the last row
// 64 - 128 would be -64, so y is held at 0.
const EscapeCase escapeCases[] = {
    {"nothing near", {1000, 1000}, BWAPI::Positions::None, BWAPI::Positions::None, BWAPI::Positions::None},
    {"away from a turret", {1000, 1000}, {800, 1000}, BWAPI::Positions::None, {1128, 1000}},
    {"away from a storm", {1000, 1000}, BWAPI::Positions::None, {1000, 1060}, {1000, 873}},
    {"off the map's edge", {40, 1000}, {40, 1200}, BWAPI::Positions::None, {131, 910}},
    // Hatchery at tile (5, 5): its centre is (224, 208).
    {"home from a turret on the point", {1000, 1000}, {1000, 1000}, BWAPI::Positions::None, {911, 910}},
    {"home when the directions cancel", {1000, 1000}, {900, 1000}, {1100, 1000}, {911, 910}},
    {"clamped into the map", {1000, 64}, {1000, 250}, BWAPI::Positions::None, {1000, 0}},
};

class EscapePoint : public MutaliskStrikesTest, public testing::WithParamInterface<EscapeCase>
{
};

TEST_P(EscapePoint, FliesAwayFromThreatsAndStaysOnTheMap)
{
    const EscapeCase& c = GetParam();
    if (c.turret != BWAPI::Positions::None)
        unit(enemy, UnitTypes::Terran_Missile_Turret, c.turret);
    // The storm's frame is set 50 ahead of the current one, so it has not run out when
    // escapePoint() looks at it.
    if (c.storm != BWAPI::Positions::None)
        micro.pendingStorms.push_back({nullptr, game.frame + 50, c.storm});
    EXPECT_EQ(escapePoint(c.p, 16), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Mutalisks, EscapePoint, testing::ValuesIn(escapeCases), support::CaseName());

TEST_F(MutaliskStrikesTest, BunkerFiresItsMarinesRiflesAtTheMarinesPace)
{
    auto& bunker = unit(enemy, UnitTypes::Terran_Bunker, {1000, 1000});
    const AntiAirShooter shooter = describeShooter(&bunker, 160);
    // The Bunker type has no weapon of its own, so its interval must come from the Marine's
    // weapon. An interval of 0 would break any rate worked out by dividing by it.
    EXPECT_EQ(shooter.interval, UnitTypes::Terran_Marine.airWeapon().damageCooldown());
    EXPECT_DOUBLE_EQ(shooter.volleyDamage, 4 * 6.0);  // a full Bunker, four rifles

    // Two Mutalisks weigh a strike past it without dividing by zero: the way in costs, so no strike.
    auto pair = flock(2, {1000, 1300}, spacingForGap(0));
    auto& marine = unit(enemy, UnitTypes::Terran_Marine, {1000, 1050});
    // Copies the group, since the vector returned by mutaliskGroups() is gone at the end of this
    // statement and a pointer to its element would dangle.
    const MutaliskGroup group = mutaliskGroups(micro.mutalisks).front();
    const std::vector<AntiAirShooter> shooters = {shooter};
    // The goal is the Marine's own position, so distance from the goal cannot be the reason the
    // strike is refused.
    const StrikeContext context = strikeContext(group, shooters, marine.position);
    EXPECT_FALSE(evaluateStrike(context, &marine).has_value());
    EXPECT_EQ(pair.size(), 2u);
}

struct KindCase
{
    const char* name;
    UnitType type;
    bool completed;
    int goalDistance;  // from the target's centre, east
    int kind;          // 0: dropped
};

// Kinds 1 to 3 are accepted with the goal 1000 px away. The Zergling shows the rule for the rest
// of the army: 100 px from the goal it is kind 4, at 300 px it is dropped.
const KindCase kindCases[] = {
    {"unfinished spore colony", UnitTypes::Zerg_Spore_Colony, false, 1000, 1},
    {"drone", UnitTypes::Zerg_Drone, true, 1000, 2},
    {"hydralisk", UnitTypes::Zerg_Hydralisk, true, 1000, 3},
    {"zergling near the goal", UnitTypes::Zerg_Zergling, true, 100, 4},
    {"zergling far from the goal", UnitTypes::Zerg_Zergling, true, 300, 0},
    {"overlord near the goal", UnitTypes::Zerg_Overlord, true, 100, 5},
    {"larva near the goal", UnitTypes::Zerg_Larva, true, 100, 6},
};

class StrikeKind : public MutaliskStrikesTest, public testing::WithParamInterface<KindCase>
{
};

TEST_P(StrikeKind, FreeDefencesFirstThenWorkersThenAntiAirThenArmyNearTheGoal)
{
    const KindCase& c = GetParam();
    flock(3, {1000, 1000}, spacingForGap(0));
    auto& target = unit(enemy, c.type, {1100, 1200});
    target.completed = c.completed;
    const MutaliskGroup group = mutaliskGroups(micro.mutalisks).front();
    // With no shooters listed, not even the Hydralisk's own fire is passed in, so the kind depends
    // on the target and its distance from the goal.
    const std::vector<AntiAirShooter> shooters;
    const StrikeContext context = strikeContext(group, shooters, Position(1100 + c.goalDistance, 1200));

    const auto candidate = evaluateStrike(context, &target);
    // An empty result stands for a dropped target and is compared as 0, a value no accepted row
    // uses.
    EXPECT_EQ(candidate ? candidate->kind : 0, c.kind);
}

INSTANTIATE_TEST_SUITE_P(Mutalisks, StrikeKind, testing::ValuesIn(kindCases), support::CaseName());

TEST_F(MutaliskStrikesTest, StrikesFromNinetySixPixelsShortOfTheTarget)
{
    auto& mutalisk = *flock(1, {1000, 1000}, 0).front();
    auto& drone = unit(enemy, UnitTypes::Zerg_Drone, {1300, 1000});
    const MutaliskGroup group = mutaliskGroups(micro.mutalisks).front();
    const std::vector<AntiAirShooter> shooters;
    const StrikeContext context = strikeContext(group, shooters, BWAPI::Positions::None);

    const auto candidate = evaluateStrike(context, &drone);
    ASSERT_TRUE(candidate.has_value());
    // Measured between box edges, not centres: (1300 - 11) - (1000 + 21) - 1 = 267 px. The flight
    // to the firing point is therefore 267 - 96 = 171 px.
    const int gap = (drone.position.x - UnitTypes::Zerg_Drone.dimensionLeft()) -
                    (mutalisk.position.x + kMutalisk.dimensionRight()) - 1;
    EXPECT_EQ(candidate->nearestDistance, gap - 96);
}

struct DefenceCase
{
    const char* name;
    bool defending;
    int armyAndDefence;
    int armySupply;
    int nearOffence;
    int threatSupply;
    bool next;
};

// Comparisons are strict: an offence of 21 against an army of 20 switches on, 20 does not. Once
// on, half the army is the measure, so 16 against 30 keeps the mode and 15 ends it. That lower bar
// stops the mode from flickering. An army of 21 when off, or 40 when on, rules it out even against
// a larger offence.
const DefenceCase defenceCases[] = {
    {"offence above a small army switches on", false, 20, 20, 21, 0, true},
    {"offence at a small army stays off", false, 20, 20, 20, 0, false},
    {"a larger army stays off", false, 21, 21, 40, 0, false},
    {"intruders beyond the army switch on", false, 100, 10, 0, 11, true},
    {"offence above half the army keeps it on", true, 30, 30, 16, 0, true},
    {"offence at half the army switches off", true, 30, 30, 15, 0, false},
    {"intruders above half the army keep it on", true, 30, 30, 0, 16, true},
    {"a strong army switches off", true, 40, 40, 100, 0, false},
};

class MutaliskDefenceMode : public MutaliskStrikesTest, public testing::WithParamInterface<DefenceCase>
{
};

TEST_P(MutaliskDefenceMode, SwitchesWithHysteresis)
{
    const DefenceCase& c = GetParam();
    EXPECT_EQ(nextMutaliskDefence(c.defending, c.armyAndDefence, c.armySupply, c.nearOffence, c.threatSupply), c.next);
}

INSTANTIATE_TEST_SUITE_P(Mutalisks, MutaliskDefenceMode, testing::ValuesIn(defenceCases), support::CaseName());

TEST_F(MutaliskStrikesTest, DefenceModeEndsWhenMutalisksOutOfTheTalliesLeaveNoArmy)
{
    // Four Mutalisks in Stasis count as made but not in the army tallies.
    TrainingManager::instance().unitCounts[kMutalisk].completed = 4;
    tactics.ownArmyAndDefence = 0;
    tactics.ownArmySupply = 0;
    tactics.enemyNearOffence = 0;
    // No Mutalisk is on the manager's list here, so controlMutalisks() has to settle the mode even
    // with nothing to command. Returning early would leave the flag set.
    micro.mutaliskDefence = true;
    micro.controlMutalisks();
    EXPECT_FALSE(micro.mutaliskDefence);
}

TEST_F(MutaliskStrikesTest, IntrudersStayWhileInsideEvenOnceAColonyCoversThem)
{
    auto& zergling = unit(enemy, UnitTypes::Zerg_Zergling, {1000, 1000});
    auto& outside = unit(enemy, UnitTypes::Zerg_Zergling, {1500, 1000});
    // 200 px beyond the border keeps this Zergling out of the intruders, although no colony covers
    // it.
    recordOf(outside).borderDistance = 200;
    micro.controlMutalisks();
    EXPECT_EQ(micro.intruders, (MicroManager::UnitSet{&zergling}));

    // Cover matters on entry only: the known intruder stays in the set, while the newcomer beside
    // it is not added.
    unit(self, UnitTypes::Zerg_Sunken_Colony, {1000, 1100});
    unit(enemy, UnitTypes::Zerg_Zergling, {1010, 1000});  // covered from the start
    micro.controlMutalisks();
    EXPECT_EQ(micro.intruders, (MicroManager::UnitSet{&zergling}));

    // The colony still stands, so leaving the border is the one change that removes the Zergling
    // from the set.
    recordOf(zergling).borderDistance = 50;
    micro.controlMutalisks();
    EXPECT_TRUE(micro.intruders.empty());
}

TEST_F(MutaliskStrikesTest, FiveMutalisksKillWorkersOneAfterAnother)
{
    unit(enemy, UnitTypes::Zerg_Hatchery, {1800, 1800});  // the attack position
    // Centres 4 px apart overlap, so the flock counts as gathered and can strike in the first
    // frame.
    auto five = flock(5, {1000, 1000}, 4);
    auto& near = unit(enemy, UnitTypes::Zerg_Drone, {1000, 1150});
    auto& far = unit(enemy, UnitTypes::Zerg_Drone, {1100, 1200});

    micro.controlMutalisks();
    for (MicroUnit* mutalisk : five)
    {
        EXPECT_EQ(micro.mutaliskStrikes.at(mutalisk).target, &near);
        const UnitCommand command = onlyCommand(*mutalisk);
        // Either order serves the strike: attack the Drone, or fly to its position first.
        EXPECT_TRUE(command.getType() == UnitCommandTypes::Attack_Unit || command.getTargetPosition() == near.position);
        // onlyCommand() expects at most one command, so the list is emptied before the next frame
        // adds to it.
        mutalisk->commands.clear();
        mutalisk->airCooldown = 30;  // fired
    }

    // The first Drone dies; the weapons cool down before the next strike.
    kill(near);
    ++game.frame;
    micro.controlMutalisks();
    EXPECT_TRUE(micro.mutaliskStrikes.empty());
    for (MicroUnit* mutalisk : five)
    {
        EXPECT_FALSE(gotAttack(*mutalisk));
        mutalisk->commands.clear();
        // With the weapons ready again, the next call may assign the remaining Drone.
        mutalisk->airCooldown = 0;
    }

    ++game.frame;
    micro.controlMutalisks();
    for (MicroUnit* mutalisk : five)
        EXPECT_EQ(micro.mutaliskStrikes.at(mutalisk).target, &far);
}

TEST_F(MutaliskStrikesTest, TwoMutalisksKeepOffAMissileTurret)
{
    auto two = flock(2, {1000, 1000}, spacingForGap(0));
    // The turret stands within 60 px or so of both SCVs, so a strike on either worker leads into
    // its range.
    auto& turret = unit(enemy, UnitTypes::Terran_Missile_Turret, {1250, 1000});
    unit(enemy, UnitTypes::Terran_SCV, {1200, 1060});
    unit(enemy, UnitTypes::Terran_SCV, {1200, 940});

    micro.controlMutalisks();

    EXPECT_TRUE(micro.mutaliskStrikes.empty());
    for (MicroUnit* mutalisk : two)
    {
        const UnitCommand command = onlyCommand(*mutalisk);
        EXPECT_EQ(command.getType(), UnitCommandTypes::Move);
        // Each unit is compared with its own distance, since the two start 250 and 206 px from the
        // turret.
        EXPECT_GT(command.getTargetPosition().getDistance(turret.position), mutalisk->position.getDistance(turret.position));
    }
}

TEST_F(MutaliskStrikesTest, SpreadGroupGathersBeforeItStrikes)
{
    // A gap of 20 px is below the 32 px limit, so this is still one group, but its centres stretch
    // from x = 1000 to 1256. The centroid is (1128, 1000), and even the middle unit, already
    // there, gets the move.
    auto five = flock(5, {1000, 1000}, spacingForGap(20));
    unit(enemy, UnitTypes::Zerg_Drone, {1200, 1150});
    const Position centroid = mutaliskGroups(micro.mutalisks).front().centroid;

    micro.controlMutalisks();

    EXPECT_TRUE(micro.mutaliskStrikes.empty());
    for (MicroUnit* mutalisk : five)
        EXPECT_EQ(onlyCommand(*mutalisk), UnitCommand::move(mutalisk, centroid));
}

TEST_F(MutaliskStrikesTest, IrradiatedMutaliskLeavesTheFlock)
{
    auto two = flock(2, {1000, 1000}, spacingForGap(0));
    two[0]->irradiateTimer = 100;
    unit(enemy, UnitTypes::Zerg_Drone, {1000, 1150});

    micro.controlMutalisks();

    // The irradiated unit is sent to the map's corner, away from its neighbour, while the healthy
    // one still gets a strike on its own.
    EXPECT_EQ(onlyCommand(*two[0]), UnitCommand::move(two[0], {0, 0}));
    EXPECT_FALSE(micro.mutaliskStrikes.contains(two[0]));
    EXPECT_TRUE(micro.mutaliskStrikes.contains(two[1]));
}
}
