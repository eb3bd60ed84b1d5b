/*
 * Places fake units on a map, builds a UnitCluster from records of enemy units and checks what its
 * constructor worked out: the gap of each own unit, the gaps in sorted order, the engaged units,
 * the strength sums of both sides and the front. A gap is the distance between the edges of two
 * units less the range of the enemy's weapon, and it decides who counts as engaged. The sums then
 * feed isWinnableFor, which the table of strengths tests apart from any placement by writing the
 * fields directly. Own units are gathered while a cluster is built, so they have to be placed
 * before it.
 */
#include "combat/UnitCluster.h"

#include "combat/CombatFixture.h"
#include "core/Util.h"
#include "support/CaseName.h"

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <stdexcept>

// The gaps held, compared with a map of unit to gap (which keeps the same id order).
bool operator==(const UnitGaps& gaps, const std::map<BWAPI::Unit, int, UnitIdLess>& expected)
{
    // With both ends given, std::equal also fails on different lengths. Pairs are compared place
    // by place, which works only because both sides run in the same id order.
    return std::equal(gaps.begin(), gaps.end(), expected.begin(), expected.end(),
                      [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

// One row of input for isWinnableFor. The sums are copied into the cluster as they are, so they
// need not agree with each other or with the placed unit.
struct StrengthCase
{
    const char* name;
    UnitType ownType;
    double ownTotal, ownGround, ownAirToGround, ownAirToAir;
    double enemyArmy, enemyAntiAir, enemyFlyingAntiAir, enemyFlying;
    // A gap of 32 still counts as touching and 33 does not. With 7 against 8, a gap of 32 lowers
    // the enemy to 8 * 0.8 = 6.4 and the fight is won; at 33 the enemy stays at 8 and it is lost.
    int firstGap; // -1: no own unit has a gap
    bool winnable;
};

// Strengths set by hand: the comparisons are strict, an enemy of exactly 0 is always beaten, and
// the enemy counts at 0.8 once we touch it.
const StrengthCase strengthCases[] = {
    {"equal strength is a loss", UnitTypes::Protoss_Zealot, 8, 8, 0, 0, 8, 0, 0, 0, 100, false},
    {"no enemy army is a win", UnitTypes::Protoss_Zealot, 0, 0, 0, 0, 0, 0, 0, 0, 100, true},
    {"touching scales the enemy", UnitTypes::Protoss_Zealot, 7, 7, 0, 0, 8, 0, 0, 0, 32, true},
    {"just out of touch", UnitTypes::Protoss_Zealot, 7, 7, 0, 0, 8, 0, 0, 0, 33, false},
    {"ground ignores flying anti-air", UnitTypes::Protoss_Zealot, 5, 5, 0, 0, 10, 6, 6, 6, 100, true},
    {"air hitting ground beats anti-air", UnitTypes::Zerg_Mutalisk, 1, 0, 5, 0, 20, 4, 0, 0, 100, true},
    {"air against no anti-air", UnitTypes::Zerg_Mutalisk, 1, 0, 1, 0, 20, 0, 0, 0, 100, true},
    {"air-to-air beyond enemy flyers is discounted", UnitTypes::Protoss_Corsair, 10, 0, 0, 6, 8, 8, 0, 2, 100, false},
    {"scourge weighs anti-air only", UnitTypes::Zerg_Scourge, 4, 0, 0, 4, 30, 3, 0, 4, 100, true},
};

// CombatFixture already brings testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class ClusterStrengthTest : public CombatFixture, public testing::WithParamInterface<StrengthCase>
{
};

TEST_P(ClusterStrengthTest, WinnableFollowsStrengths)
{
    const StrengthCase& c = GetParam();
    // The type matters as much as the numbers: it decides which of the own sums are weighed. The
    // Mutalisk rows win with an ownTotal of only 1 because their air-to-ground strength exceeds
    // the anti-air.
    auto& own = place(self, c.ownType, Position(640, 640));
    UnitCluster cluster;
    cluster.ownTotal = c.ownTotal;
    cluster.ownGround = c.ownGround;
    cluster.ownAirToGround = c.ownAirToGround;
    cluster.ownAirToAir = c.ownAirToAir;
    cluster.enemyArmy = c.enemyArmy;
    cluster.enemyAntiAir = c.enemyAntiAir;
    cluster.enemyFlyingAntiAir = c.enemyFlyingAntiAir;
    cluster.enemyFlying = c.enemyFlying;
    // gapByUnit stays empty here, so whether we touch the enemy can only be judged from
    // sortedGaps.
    if (c.firstGap >= 0)
        cluster.sortedGaps.push_back({&own, c.firstGap});
    EXPECT_EQ(cluster.isWinnableFor(&own), c.winnable);
    // forceEngage overrides the sums, so even the losing rows must now answer true. It is set
    // after the first check because the same cluster serves both.
    cluster.forceEngage = true;
    EXPECT_TRUE(cluster.isWinnableFor(&own));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClusterStrengthTest, testing::ValuesIn(strengthCases), support::CaseName());

// Fixture for the clusters that are built from placed units rather than filled in by hand.
class UnitClusterTest : public CombatFixture
{
protected:
    // The x at which a unit of the type stands `gap` px beyond the Marine's range, on its row.
    static int xAtGap(UnitType type, Position marine, int gap)
    {
        // Walks left from the Marine one pixel at a time, so the first hit is the x closest to it.
        // 128 is the Marine's range in pixels: for a gap of 10 the search stops where the edges
        // are 138 px apart. The result is -1 if no such x is left before the map's edge.
        for (int x = marine.x - 1; x > 0; --x)
        {
            if (edgeDistance(type, Position(x, marine.y), UnitTypes::Terran_Marine, marine) == 128 + gap)
                return x;
        }
        return -1;
    }
};

TEST_F(UnitClusterTest, GapsBandsAndNearness)
{
    const Position marinePosition(1200, 640);
    auto& marine = place(enemy, UnitTypes::Terran_Marine, marinePosition);
    auto& at223 = place(self, UnitTypes::Protoss_Dragoon, Position(xAtGap(UnitTypes::Protoss_Dragoon, marinePosition, 223), 640));
    // The x was found on the Marine's own row, yet the unit stands 60 px below it. The check for
    // exactly 224 further down relies on so small a sideways shift leaving the distance unchanged.
    auto& at224 = place(self, UnitTypes::Protoss_Dragoon, Position(xAtGap(UnitTypes::Protoss_Dragoon, marinePosition, 224), 700));
    auto& at255 = place(self, UnitTypes::Protoss_Dragoon, Position(xAtGap(UnitTypes::Protoss_Dragoon, marinePosition, 255), 580));
    auto& at256 = place(self, UnitTypes::Protoss_Dragoon, Position(xAtGap(UnitTypes::Protoss_Dragoon, marinePosition, 256), 760));
    auto& overlord = place(self, UnitTypes::Zerg_Overlord, Position(1200, 900)); // hit by the Marine's air weapon
    // Only the Marine is passed in. The constructor finds the own units itself, which is why all
    // of them are placed by now.
    const UnitCluster cluster(records({&marine}));

    EXPECT_EQ(cluster.gapByUnit.at(&at224), 224);
    // These four checks pin both ends of the outer band, 224 to 255 with both included. Nearness
    // ends at the same 255.
    EXPECT_FALSE(cluster.isInOuterBand(&at223));
    EXPECT_TRUE(cluster.isInOuterBand(&at224));
    EXPECT_TRUE(cluster.isInOuterBand(&at255));
    EXPECT_FALSE(cluster.isInOuterBand(&at256));
    EXPECT_TRUE(cluster.isNear(&at255));
    EXPECT_FALSE(cluster.isNear(&at256));
    EXPECT_TRUE(cluster.gapByUnit.contains(&overlord));
    // An assertion that stops the test, because front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(cluster.sortedGaps.empty());
    EXPECT_LE(cluster.sortedGaps.front().second, cluster.sortedGaps.back().second);
}

TEST_F(UnitClusterTest, NearestUnitBeyond255SelectsNobody)
{
    const Position marinePosition(1200, 640);
    auto& marine = place(enemy, UnitTypes::Terran_Marine, marinePosition);
    const UnitType hydralisk = UnitTypes::Zerg_Hydralisk;
    // One pixel too far for the unit that comes first in gap order, so nobody is engaged and no
    // strength is summed.
    place(self, hydralisk, Position(xAtGap(hydralisk, marinePosition, 256), 640));
    const UnitCluster far(records({&marine}));
    EXPECT_TRUE(far.engagedUnits.empty());
    EXPECT_EQ(far.ownTotal, 0.0);

    // The limit of 255 holds for the first unit only. Once this one meets it, the Hydralisk at 256
    // joins as well, being just 1 px behind, although it was left out when it stood alone.
    auto& nearest = place(self, hydralisk, Position(xAtGap(hydralisk, marinePosition, 255), 700));
    const UnitCluster near(records({&marine}));
    EXPECT_TRUE(near.engagedUnits.contains(&nearest));
    EXPECT_EQ(near.engagedUnits.size(), 2u); // the other one is within 64 px behind
    EXPECT_DOUBLE_EQ(near.ownTotal, 4.0);     // two Hydralisks of 2 half supply at full health
    EXPECT_DOUBLE_EQ(near.ownRangedGround, 4.0);
    // The sums overlap: the one Marine counts its 2 in the army, in the ranged ground strength and
    // in the anti-air.
    EXPECT_DOUBLE_EQ(near.enemyArmy, 2.0);
    EXPECT_DOUBLE_EQ(near.enemyRangedGround, 2.0);
    EXPECT_DOUBLE_EQ(near.enemyAntiAir, 2.0);
}

// The allowance behind the first unit grows by 32 px per unit: 64, 96, 128 ... and a unit that
// passes draws in every unit before it.
TEST_F(UnitClusterTest, StragglersJoinWithinTheGrowingAllowance)
{
    const Position marinePosition(1800, 1000);
    auto& marine = place(enemy, UnitTypes::Terran_Marine, marinePosition);
    const UnitType dragoon = UnitTypes::Protoss_Dragoon;
    auto& first = place(self, dragoon, Position(xAtGap(dragoon, marinePosition, 10), 1000));
    // Its gap of 107 is 97 px behind the first unit's 10, one pixel more than the 96 allowed to
    // the second in order.
    auto& straggler = place(self, dragoon, Position(xAtGap(dragoon, marinePosition, 10 + 97), 900));
    const UnitCluster alone(records({&marine}));
    EXPECT_TRUE(alone.engagedUnits.contains(&first));
    EXPECT_FALSE(alone.engagedUnits.contains(&straggler)); // 97 > 64 + 32 at its index

    // As third in order it may be 128 px behind and is only 120. The straggler before it still
    // fails its own limit, so the selection must not stop at the first unit that fails.
    auto& last = place(self, dragoon, Position(xAtGap(dragoon, marinePosition, 10 + 120), 1100));
    const UnitCluster chained(records({&marine}));
    EXPECT_TRUE(chained.engagedUnits.contains(&straggler));
    EXPECT_TRUE(chained.engagedUnits.contains(&last)); // 120 <= 64 + 64
}

TEST_F(UnitClusterTest, UndetectedDarkTemplarWithoutDetectorZeroesOurSide)
{
    // No detector is placed on our side, which is the condition for the zeroed sums below.
    auto& templar = place(enemy, UnitTypes::Protoss_Dark_Templar, Position(1200, 640));
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(1100, 640));
    const UnitCluster cluster(records({&templar}));
    // The Dragoon stays engaged; only the strength is zeroed. The fight is then lost because 0
    // does not exceed the Templar's strength.
    EXPECT_TRUE(cluster.engagedUnits.contains(&dragoon));
    EXPECT_EQ(cluster.ownTotal, 0.0);
    EXPECT_EQ(cluster.ownGround, 0.0);
    EXPECT_FALSE(cluster.isWinnableFor(&dragoon));
}

TEST_F(UnitClusterTest, EnemyStaticDefenceCountsBesideSupply)
{
    // A cannon takes no supply, so a sum of supply alone would give 0. It has to be added as a
    // value of its own, here 6 in the same half-supply units as the armies.
    auto& cannon = place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(1200, 640));
    const UnitCluster cluster(records({&cannon}));
    // No forward defence to break without a known enemy start: the full 6.
    EXPECT_DOUBLE_EQ(cluster.enemyArmy, 6.0);
    EXPECT_DOUBLE_EQ(cluster.enemyAntiAir, 6.0);
}

TEST_F(UnitClusterTest, OwnArmedBuildingCountsOnlyWhileActiveDefence)
{
    auto& zergling = place(enemy, UnitTypes::Zerg_Zergling, Position(1200, 640));
    auto& cannon = place(self, UnitTypes::Zerg_Sunken_Colony, Position(1100, 640));
    auto& hydralisk = place(self, UnitTypes::Zerg_Hydralisk, Position(1100, 720));
    // Both own units stand close to the Zergling, so distance cannot be what keeps the building
    // out.
    const UnitCluster idle(records({&zergling}));
    EXPECT_FALSE(idle.engagedUnits.contains(&cannon));
    EXPECT_TRUE(idle.engagedUnits.contains(&hydralisk));

    tactics.activeDefences.insert(&cannon);
    const UnitCluster active(records({&zergling}));
    // The set is read while the cluster is built and can be emptied right after. It is shared
    // state and holds a pointer to a unit of this test, so it must not keep it for the next one.
    tactics.activeDefences.clear();
    EXPECT_TRUE(active.engagedUnits.contains(&cannon));
    // Taking the idle total as the base leaves the Hydralisk out of the comparison and shows the
    // building's 6 alone.
    EXPECT_DOUBLE_EQ(active.ownTotal, idle.ownTotal + 6.0);
}

TEST_F(UnitClusterTest, FrontIsTheMemberNearestOurArmedGroundUnits)
{
    auto& nearMarine = place(enemy, UnitTypes::Terran_Marine, Position(1000, 640));
    auto& farMarine = place(enemy, UnitTypes::Terran_Marine, Position(1300, 640));
    place(self, UnitTypes::Protoss_Zealot, Position(700, 640));
    // The farther Marine is listed first, so taking the first member would give the wrong front.
    // The Zealot is 300 px from the nearer one and 600 px from the other.
    const UnitCluster cluster(records({&farMarine, &nearMarine}));
    EXPECT_EQ(cluster.frontPosition, Position(1000, 640));
}
// Members spread over the map, some out of reach of a layer, and own units near, among and far from
// them: every gap, their order and the front are those of comparing each own unit with every member.
TEST_F(UnitClusterTest, GapsAndFrontMatchAComparisonWithEveryMember)
{
    // The mix covers weapons for both layers, a Zergling that cannot hit flyers and an Overlord
    // that hits nothing.
    const UnitType enemyTypes[] = {UnitTypes::Terran_Marine, UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Mutalisk,
                                   UnitTypes::Terran_Goliath, UnitTypes::Zerg_Overlord};
    const UnitType ownTypes[] = {UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Corsair,
                                 UnitTypes::Protoss_Observer, UnitTypes::Protoss_Probe};
    // The constant seed repeats the layout from run to run. The standard leaves the distribution's
    // method and the order of the two coordinate draws to the implementation, so another toolchain
    // may see other positions; the comparison has to hold for those too.
    std::mt19937 random(19);
    std::uniform_int_distribution<int> coordinate(40, 2000);
    // Pointers to records are kept while more units are being placed, so the records must not move
    // in memory meanwhile.
    std::vector<const UnitInfo*> members;
    for (int i = 0; i < 60; ++i)
        members.push_back(&recordOf(place(enemy, enemyTypes[i % 5], Position(coordinate(random), coordinate(random)))));
    for (int i = 0; i < 40; ++i)
        place(self, ownTypes[i % 5], Position(coordinate(random), coordinate(random)));
    // The cluster and the loop below work on the same list in the same order; the order of equal
    // gaps depends on that.
    const auto own = UnitCluster::gatherOwnUnits();
    const UnitCluster cluster(members, own);

    std::map<BWAPI::Unit, int, UnitIdLess> gaps;
    std::vector<std::pair<BWAPI::Unit, int>> sorted;
    Position front = BWAPI::Positions::None;
    int frontGap = INT_MAX;
    for (const OwnCombatant& ownUnit : own)
    {
        int best = INT_MAX;
        for (const UnitInfo* member : members)
        {
            // The range depends on the layer of the own unit, and a negative one means that this
            // member cannot hit it.
            const int range = unitTypeRange(member->player, member->type, ownUnit.air);
            if (range < 0)
                continue;
            // A unit already in range gets 0 and not a negative gap: edges 100 px apart under a
            // range of 128 would give -28.
            const int gap = std::max(0, edgeDistance(ownUnit.type, ownUnit.position, member->type, member->position) - range);
            best = std::min(best, gap);
            // Only armed ground units of ours and members on the ground decide the front. The
            // strict comparison keeps the earlier member on a tie.
            if (!ownUnit.air && ownUnit.armed && !member->flying && gap < frontGap)
            {
                frontGap = gap;
                front = member->position;
            }
        }
        // A unit that no member can hit gets no entry at all, rather than a huge gap.
        if (best != INT_MAX)
        {
            gaps[ownUnit.unit] = best;
            sorted.emplace_back(ownUnit.unit, best);
        }
    }
    // Many gaps can be 0 at once. The stable sort leaves equal ones in gathering order, where
    // std::sort could swap them and break the comparison.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Marines, Mutalisks and Goliaths hit both layers, so each of the 40 own units must have a
    // gap.
    ASSERT_EQ(gaps.size(), 40u);
    EXPECT_EQ(cluster.gapByUnit, gaps);
    EXPECT_EQ(cluster.sortedGaps, sorted);
    EXPECT_EQ(cluster.frontPosition, front);
}

// Two Marines as near to the Zealot as each other: the one recorded first is the front.
TEST_F(UnitClusterTest, FrontTieGoesToTheMemberRecordedFirst)
{
    place(self, UnitTypes::Protoss_Zealot, Position(700, 1000));
    auto& right = place(enemy, UnitTypes::Terran_Marine, Position(1000, 1000));
    auto& left = place(enemy, UnitTypes::Terran_Marine, Position(400, 1000));
    const UnitCluster cluster(records({&right, &left}));
    EXPECT_EQ(cluster.frontPosition, Position(1000, 1000));
    // The same units with the list turned round give the other front, so the tie is settled by the
    // order of the records passed in, not by when a unit was placed.
    const UnitCluster swapped(records({&left, &right}));
    EXPECT_EQ(swapped.frontPosition, Position(400, 1000));
}
}

namespace
{
// Gaps set one by one in any order are kept in unit id order and found again by unit.
TEST_F(UnitClusterTest, GapsSetOutOfOrderStayInIdOrder)
{
    auto& first = place(self, UnitTypes::Protoss_Zealot, Position(100, 100));
    auto& second = place(self, UnitTypes::Protoss_Zealot, Position(200, 100));
    auto& third = place(self, UnitTypes::Protoss_Zealot, Position(300, 100));
    auto& absent = place(self, UnitTypes::Protoss_Zealot, Position(400, 100));
    UnitGaps gaps;
    gaps[&third] = 30;
    gaps[&first] = 10;
    gaps[&second] = 20;
    // Writing to a unit already held replaces its gap. The expected map has three entries, with 11
    // and not 10 for this unit.
    gaps[&first] = 11;

    const std::map<BWAPI::Unit, int, UnitIdLess> expected{{&first, 11}, {&second, 20}, {&third, 30}};
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(gaps.at(&second), 20);
    EXPECT_FALSE(gaps.contains(&absent));
    EXPECT_EQ(gaps.find(&absent), gaps.end());
    // Unlike operator[], at() must not add a missing unit but throws.
    EXPECT_THROW(gaps.at(&absent), std::out_of_range);
}
} // namespace
