/*
 * Tests the Lurker and Siege Tank routines on fake units, one decision at a time: when a burrowed
 * Lurker shoots or comes up, when a tank sieges, what it shoots and when it unsieges. Most tests
 * set a unit's record and state, call the control routine and read the commands it left; target
 * scoring, tie-breaking and the safety check are called directly. The walk to a defence position
 * is remembered in micro.siegeApproaches as a position and a deadline frame, and several tests
 * read that entry or plant one.
 */
#include "combat/LurkersAndTanks.h"

#include "combat/MicroUnitFixture.h"
#include "combat/UnitCluster.h"
#include "support/CaseName.h"

#include <algorithm>

namespace
{
using BWAPI::Position;
using BWAPI::UnitCommand;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

// Searches the whole list because a walking tank may get movement commands too, and because the
// list keeps growing over repeated calls.
bool gotCommand(const fake::FakeUnit& unit, BWAPI::UnitCommandType type)
{
    return std::any_of(unit.commands.begin(), unit.commands.end(),
                       [type](const UnitCommand& command) { return command.getType() == type; });
}

class LurkersAndTanksTest : public MicroUnitFixture
{
protected:
    LurkersAndTanksTest()
    {
        self.race = BWAPI::Races::Terran;
        self.researchedTechs = {BWAPI::TechTypes::Tank_Siege_Mode};
        // Well above zero, so that a planted deadline such as frame 900 already lies in the past.
        game.frame = 1000;
    }

    // A point east of the unit whose box-to-point distance from it is the given one.
    static Position pointEastOf(const fake::FakeUnit& unit, int distance)
    {
        // The box includes its right edge pixel, so distance 0 is the first pixel beyond it; hence
        // the added 1.
        return Position(unit.position.x + unit.type.dimensionRight() + 1 + distance, unit.position.y);
    }
};

// The Marine stands to the east and the Firebat to the south at the given offsets, so the row
// alone decides which one is nearer.
struct BurrowedCase
{
    const char* name;
    bool underAttack;
    int marineOffset;
    int firebatOffset;
    BWAPI::UnitCommandType command;
    bool attacksFirebat;
};

const BurrowedCase burrowedCases[] = {
    {"attacks the nearest in range", false, 150, 100, UnitCommandTypes::Attack_Unit, true},
    {"unburrows under attack", true, 150, 100, UnitCommandTypes::Unburrow, false},
    {"unburrows with nothing in range", false, 400, 450, UnitCommandTypes::Unburrow, false},
};

class BurrowedLurkerWithoutTarget : public LurkersAndTanksTest, public testing::WithParamInterface<BurrowedCase>
{
};

// In the first two rows the Firebat at 100 px is nearer than the Marine at 150, though the Marine
// was created first, so creation order cannot explain the choice. The rows differ in underAttack
// alone: being hit makes the Lurker come up even with targets in range. In the last row both stand
// beyond its range.
TEST_P(BurrowedLurkerWithoutTarget, ShootsWhatIsInRangeUnlessHit)
{
    const BurrowedCase& c = GetParam();
    auto& lurker = listed(micro.lurkers, UnitTypes::Zerg_Lurker, {1000, 1000});
    lurker.burrowed = true;
    lurker.underAttack = c.underAttack;
    auto& marine = unit(enemy, UnitTypes::Terran_Marine, {1000 + c.marineOffset, 1000});
    auto& firebat = unit(enemy, UnitTypes::Terran_Firebat, {1000, 1000 + c.firebatOffset});
    // Outside our territory, and the Lurker has no orders to seek them out: no target to choose.
    recordOf(marine).borderDistance = 500;
    recordOf(firebat).borderDistance = 500;

    micro.controlLurkers();

    const UnitCommand command = onlyCommand(lurker);
    EXPECT_EQ(command.getType(), c.command);
    EXPECT_EQ(command.getTarget() == &firebat, c.attacksFirebat);
}

INSTANTIATE_TEST_SUITE_P(Lurkers, BurrowedLurkerWithoutTarget, testing::ValuesIn(burrowedCases), support::CaseName());

// The deadline replaces a check for arrival: a tank held up on the way sieges where it stands when
// the time is up. The test moves the tank and the clock by hand and follows the stored frame.
TEST_F(LurkersAndTanksTest, TankSiegesAtItsDefencePositionOnceTheWalkShouldBeOver)
{
    auto& tank = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Tank_Mode, {1000, 1000});
    const Position defence = pointEastOf(tank, 200);
    micro.unitRecords[&tank].defencePosition = defence;

    // 200 px at 4 px a frame, with half again for the way around: 75 frames.
    micro.controlSiegeTanks();
    EXPECT_FALSE(gotCommand(tank, UnitCommandTypes::Siege));
    EXPECT_EQ(micro.siegeApproaches[&tank].position, defence);
    EXPECT_EQ(micro.siegeApproaches[&tank].frame, 1075);

    // Nearer, the deadline comes earlier; farther again, it does not move back.
    tank.position.x = defence.x - 100 - UnitTypes::Terran_Siege_Tank_Tank_Mode.dimensionRight() - 1;
    // 100 px at 4 px a frame take 25 frames, with half again 37.5, counted as 38: 1010 + 38 =
    // 1048, earlier than 1075, so it replaces it.
    game.frame = 1010;
    micro.controlSiegeTanks();
    EXPECT_EQ(micro.siegeApproaches[&tank].frame, 1048);
    tank.position.x = defence.x - 200 - UnitTypes::Terran_Siege_Tank_Tank_Mode.dimensionRight() - 1;
    game.frame = 1020;
    micro.controlSiegeTanks();
    // From 200 px away a fresh estimate would be 1020 + 75 = 1095. The earlier deadline is kept;
    // otherwise a tank pushed back and forth would put off sieging for ever.
    EXPECT_EQ(micro.siegeApproaches[&tank].frame, 1048);
    EXPECT_FALSE(gotCommand(tank, UnitCommandTypes::Siege));

    // The tank is still 200 px short of the position, so it is the deadline that triggers the
    // siege here.
    game.frame = 1048;
    micro.controlSiegeTanks();
    EXPECT_EQ(tank.commands.back().getType(), UnitCommandTypes::Siege);
}

// Covers two separate obstacles: a distance that is too great, and siege mode not being
// researched.
TEST_F(LurkersAndTanksTest, TankFarFromItsDefencePositionOrWithoutSiegeOnlyWalks)
{
    auto& far = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Tank_Mode, {400, 400});
    micro.unitRecords[&far].defencePosition = pointEastOf(far, 256);
    // A deadline that has already passed. If the distance were not checked first, the tank would
    // siege at once; instead the entry is reset, so that the next approach gets a deadline of its
    // own.
    micro.siegeApproaches[&far] = {pointEastOf(far, 256), 900};
    micro.controlSiegeTanks();
    EXPECT_FALSE(gotCommand(far, UnitCommandTypes::Siege));
    EXPECT_EQ(micro.siegeApproaches[&far].position, BWAPI::Positions::None);

    self.researchedTechs.clear();
    // Only 10 px away, where distance is no obstacle, so the missing research alone keeps the tank
    // from sieging.
    micro.unitRecords[&far].defencePosition = pointEastOf(far, 10);
    micro.controlSiegeTanks();
    EXPECT_FALSE(gotCommand(far, UnitCommandTypes::Siege));
}

// The lone Marine and the grouped one both stand 300 px from the tank by their centres, so splash
// on the two Zerglings, 18 px to either side, has to make the difference.
TEST_F(LurkersAndTanksTest, SiegedTankShootsTheClumpNotTheLoneMarine)
{
    auto& tank = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Siege_Mode, {1000, 1000});
    auto& lone = unit(enemy, UnitTypes::Terran_Marine, {1300, 1000});
    auto& grouped = unit(enemy, UnitTypes::Terran_Marine, {1000, 1300});
    auto& left = unit(enemy, UnitTypes::Zerg_Zergling, {982, 1300});
    auto& right = unit(enemy, UnitTypes::Zerg_Zergling, {1018, 1300});

    // The result keeps the order of the enemy list, which is why the lone Marine is at index 0 and
    // the grouped one at index 1.
    const std::vector<SiegeTarget> targets = siegeTargets(&tank, micro.attackableEnemyUnits);
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].target, &lone);
    EXPECT_GT(targets[1].score, targets[0].score);  // the splash shares of the Zerglings

    micro.controlSiegeTanks();
    const UnitCommand shot = onlyCommand(tank);
    EXPECT_EQ(shot.getType(), UnitCommandTypes::Attack_Unit);
    // Any of the three will do, as the splash reaches the whole clump whichever one is aimed at.
    EXPECT_TRUE(shot.getTarget() == &grouped || shot.getTarget() == &left || shot.getTarget() == &right);
}

TEST_F(LurkersAndTanksTest, SiegedTankNeverAimsUnderItsMinimumRange)
{
    auto& tank = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Siege_Mode, {1000, 1000});
    // The point becomes the Marine's centre; the added 8 makes up for its half width, which leaves
    // 40 px between the boxes.
    unit(enemy, UnitTypes::Terran_Marine, pointEastOf(tank, 40 + 8));
    EXPECT_TRUE(siegeTargets(&tank, micro.attackableEnemyUnits).empty());
}

// First refers to the Marine with the lower id, second to the one with the higher id; chosen is 0
// or 1 in that order.
struct TieCase
{
    const char* name;
    double firstScore;
    int firstDistance;
    double secondScore;
    int secondDistance;
    int chosen;  // index
};

// Each row removes one criterion: the scores differ, then they tie and distance decides, then both
// tie and the id is left.
const TieCase tieCases[] = {
    {"higher score though farther", 6.0, 300, 5.0, 100, 0},
    {"equal scores go to the nearer", 5.0, 200, 5.0, 150, 1},
    {"equal scores and distances go to the lower id", 5.0, 200, 5.0, 200, 0},
};

class SiegeTargetTie : public LurkersAndTanksTest, public testing::WithParamInterface<TieCase>
{
};

TEST_P(SiegeTargetTie, HighestScoreThenNearestThenLowestId)
{
    const TieCase& c = GetParam();
    auto& lower = unit(enemy, UnitTypes::Terran_Marine, {100, 100});
    // Where the Marines stand plays no part, because the distances are handed over in the
    // SiegeTarget entries.
    auto& higher = unit(enemy, UnitTypes::Terran_Marine, {200, 100});
    // Listed highest id first, so the list order cannot decide the last case.
    const std::vector<SiegeTarget> targets = {{&higher, c.secondDistance, c.secondScore},
                                              {&lower, c.firstDistance, c.firstScore}};
    const SiegeTarget* best = bestSiegeTarget(targets);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->target, c.chosen == 0 ? &lower : &higher);
    // With no targets the result is null, so a caller has to check before using it.
    EXPECT_EQ(bestSiegeTarget({}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tanks, SiegeTargetTie, testing::ValuesIn(tieCases), support::CaseName());

// The flags describe where the tank could go and whether it is already sieged for its defence
// position; the enemy is out of range in all rows.
struct NothingToShootCase
{
    const char* name;
    bool attackPosition;
    bool defencePosition;
    bool siegedAtDefence;
    bool idle;
    BWAPI::UnitCommandType command;  // None: no command
};

const NothingToShootCase nothingCases[] = {
    {"unsieges to go to its attack position", true, false, false, false, UnitCommandTypes::Unsiege},
    {"unsieges to go back to its defence position", false, true, false, false, UnitCommandTypes::Unsiege},
    {"stays sieged at its defence position", false, true, true, false, UnitCommandTypes::Stop},
    {"stops without anywhere to go", false, false, false, false, UnitCommandTypes::Stop},
    {"is left alone when idle", false, false, false, true, UnitCommandTypes::None},
};

class SiegedTankWithNothingToShoot : public LurkersAndTanksTest,
                                     public testing::WithParamInterface<NothingToShootCase>
{
};

TEST_P(SiegedTankWithNothingToShoot, UnsiegesOnlyWithSomewhereToGo)
{
    const NothingToShootCase& c = GetParam();
    const Position defence(600, 600);
    auto& tank = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Siege_Mode, {1000, 1000},
                        c.attackPosition ? Position(1800, 1800) : BWAPI::Positions::None,
                        c.defencePosition ? defence : BWAPI::Positions::None);
    tank.idle = c.idle;
    // The tank stands at (1000, 1000) and the defence position is (600, 600), far away in this row
    // too. What keeps it sieged is the remembered approach matching that position, not its actual
    // distance. The row before differs in this entry alone and unsieges.
    if (c.siegedAtDefence)
        micro.siegeApproaches[&tank] = {defence, 900};
    unit(enemy, UnitTypes::Terran_Marine, pointEastOf(tank, 500));  // out of range

    micro.controlSiegeTanks();

    const UnitCommand command = onlyCommand(tank);
    EXPECT_EQ(command.getType(), c.command);
    // Unsieging must also forget the approach; a stale entry would make the tank believe it has
    // already settled there.
    if (c.command == UnitCommandTypes::Unsiege)
    {
        EXPECT_EQ(micro.siegeApproaches[&tank].position, BWAPI::Positions::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Tanks, SiegedTankWithNothingToShoot, testing::ValuesIn(nothingCases), support::CaseName());

// A Marine stays in range throughout, so each silence has one cause: first a gun still cooling
// down, then an attack command given so recently that it has not taken effect.
TEST_F(LurkersAndTanksTest, SiegedTankWaitsForItsGunAndForAnAttackOnItsWay)
{
    auto& tank = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Siege_Mode, {1000, 1000});
    unit(enemy, UnitTypes::Terran_Marine, pointEastOf(tank, 200));

    tank.groundCooldown = 5;
    micro.controlSiegeTanks();
    EXPECT_TRUE(tank.commands.empty());

    tank.groundCooldown = 0;
    tank.lastCommand = UnitCommand::attack(&tank, &tank);
    tank.lastCommandFrame = game.frame;
    // With a latency of 2, the command from the current frame counts as under way until two frames
    // have passed; a repeat before that is held back.
    game.latency = 2;
    micro.controlSiegeTanks();
    EXPECT_TRUE(tank.commands.empty());

    game.frame += 2;
    micro.controlSiegeTanks();
    EXPECT_EQ(onlyCommand(tank).getType(), UnitCommandTypes::Attack_Unit);
}

// Each row sets one enemy east of a tank in tank mode and states whether sieging there is
// acceptable.
struct SafetyCase
{
    const char* name;
    UnitType enemyType;
    int edgeDistance;  // from the tank's box to the enemy's centre, east
    bool burrowed;
    double ownTotalNearby;  // a cluster near the tank with this own strength; 0: none
    bool safe;
};

// Distance alone does not decide. A Zergling, or a Drone close by, forbids sieging, while an
// Overlord or a Larva at short range does not. The Wraith matters at 150 px, from where it can hit
// the tank, but not at 400. Against the single Zergling, a friendly strength of 20 is not enough
// cover and 30 is.
const SafetyCase safetyCases[] = {
    {"zergling under the minimum range", UnitTypes::Zerg_Zergling, 50, false, 0.0, false},
    {"zergling under the minimum range, army of twenty", UnitTypes::Zerg_Zergling, 50, false, 20.0, false},
    {"zergling under the minimum range, army of thirty", UnitTypes::Zerg_Zergling, 50, false, 30.0, true},
    {"wraith reaching the tank", UnitTypes::Terran_Wraith, 150, false, 0.0, false},
    {"wraith out of reach", UnitTypes::Terran_Wraith, 400, false, 0.0, true},
    {"overlord above", UnitTypes::Zerg_Overlord, 20, false, 0.0, true},
    {"drone touching", UnitTypes::Zerg_Drone, 20, false, 0.0, false},
    {"drone beyond the minimum range", UnitTypes::Zerg_Drone, 100, false, 0.0, true},
    {"burrowed lurker beyond the minimum range", UnitTypes::Zerg_Lurker, 100, true, 0.0, true},
    {"larva under the minimum range", UnitTypes::Zerg_Larva, 30, false, 0.0, true},
};

class SiegeSafety : public LurkersAndTanksTest, public testing::WithParamInterface<SafetyCase>
{
};

TEST_P(SiegeSafety, NoEnemyGetsUnderTheGunUnlessOurArmyCovers)
{
    const SafetyCase& c = GetParam();
    auto& tank = listed(micro.siegeTanks, UnitTypes::Terran_Siege_Tank_Tank_Mode, {1000, 1000});
    // Moving the centre east by the enemy's half width puts its near box edge, not its centre, at
    // edgeDistance from the tank's box. Large and small enemies are thus compared by the same gap.
    const int left = c.enemyType.dimensionLeft();
    auto& threat = unit(enemy, c.enemyType, Position(pointEastOf(tank, c.edgeDistance).x + left, 1000));
    // Burrowing is set in the information record and not on the fake unit, so it is the record
    // that the check has to consult.
    recordOf(threat).burrowed = c.burrowed;
    if (c.ownTotalNearby > 0.0)
    {
        UnitCluster& cluster = tactics.clusters.emplace_back();
        // The entry makes the tank a member of the cluster's surroundings at gap 0; ownTotal is
        // then the strength that counts as its cover. In rows with 0 no cluster is added at all.
        cluster.gapByUnit[&tank] = 0;
        cluster.ownTotal = c.ownTotalNearby;
    }
    EXPECT_EQ(isSafeToSiege(&tank), c.safe);
}

INSTANTIATE_TEST_SUITE_P(Tanks, SiegeSafety, testing::ValuesIn(safetyCases), support::CaseName());
}
