#include "combat/MicroManager.h"

#include "combat/CombatFixture.h"
#include "combat/TargetScoring.h"
#include "core/Util.h"
#include "map/MapFixture.h"
#include "support/CaseName.h"
#include "support/MapBuilder.h"

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

// Two shores of a water channel: nothing on the far shore can be walked to.
class ReaverOnMapTest : public MapFixture
{
protected:
    ReaverOnMapTest()
    {
        start(support::MapBuilder(64, 64)
                  .fill(28, 0, 35, 63, support::Terrain::Water)
                  .base({8, 6}, support::Side::Left, true)
                  .base({52, 50}, support::Side::Right, true)
                  .build("channel.qmap"));
    }
};

TEST_F(ReaverOnMapTest, ReaverIgnoresWhatItCannotWalkTo)
{
    const BWAPI::Unit reaver = addUnit(game->self(), UnitTypes::Protoss_Reaver, Position(27 * 32, 30 * 32));
    const BWAPI::Unit acrossWater = addUnit(game->enemy(), UnitTypes::Protoss_Zealot, Position(36 * 32 + 16, 30 * 32));
    const BWAPI::Unit onOurShore = addUnit(game->enemy(), UnitTypes::Protoss_Zealot, Position(18 * 32, 30 * 32));
    nextFrame();
    // Both in sight, neither in range.
    ASSERT_LT(groundDistance(reaver->getPosition(), acrossWater->getPosition()), 0);
    ASSERT_GT(groundDistance(reaver->getPosition(), onOurShore->getPosition()), 0);

    auto& micro = MicroManager::instance();
    EXPECT_EQ(micro.chooseReaverTarget(reaver, {acrossWater, onOurShore}), onOurShore);
    EXPECT_EQ(micro.chooseReaverTarget(reaver, {acrossWater}), nullptr);
}

TEST_F(ReaverOnMapTest, ReaverFiresWhereTheScarabKillsMost)
{
    const Position here(15 * 32, 30 * 32);
    const BWAPI::Unit reaver = addUnit(game->self(), UnitTypes::Protoss_Reaver, here);
    // A Zealot it cannot kill with one Scarab, and three Zerglings in a row: the spot by the last
    // one catches all three.
    std::vector<BWAPI::Unit> candidates{addUnit(game->enemy(), UnitTypes::Protoss_Zealot, here + Position(0, 150))};
    for (int dx : {140, 160, 180})
        candidates.push_back(addUnit(game->enemy(), UnitTypes::Zerg_Zergling, here + Position(dx, 0)));
    nextFrame();

    EXPECT_EQ(MicroManager::instance().chooseReaverTarget(reaver, candidates), candidates.back());
}

// A Zealot at an offset from a Reaver on open ground: whether a Scarab launched now would reach
// it. Its walk is followed 256 px out in 8 px steps, so targets at the edge of the Reaver's range
// on each side and on the diagonals tell whether every hit spot near the walk's edge is found.
struct ScarabReachCase
{
    const char* name;
    Position offset;
    bool hit;
};

const ScarabReachCase scarabReachCases[] = {
    {"ahead", {120, 0}, true},
    {"right at the range", {260, 0}, true},
    {"left at the range", {-260, 0}, true},
    {"above at the range", {0, -270}, true},
    {"below beyond the range", {0, 300}, false},
    {"diagonal inside", {180, 170}, true},
    {"diagonal at the range", {-205, -205}, true},
    {"diagonal beyond the range", {215, 215}, false},
};

class ScarabReachTest : public ReaverOnMapTest, public testing::WithParamInterface<ScarabReachCase>
{
};

TEST_P(ScarabReachTest, ScarabReachesTargetsItCanWalkTo)
{
    const ScarabReachCase& c = GetParam();
    const Position here(13 * 32, 30 * 32);
    const BWAPI::Unit reaver = addUnit(game->self(), UnitTypes::Protoss_Reaver, here);
    const BWAPI::Unit zealot = addUnit(game->enemy(), UnitTypes::Protoss_Zealot, here + c.offset);
    nextFrame();

    auto& micro = MicroManager::instance();
    micro.attackableEnemyUnits = {zealot};
    EXPECT_EQ(micro.canScarabHit(reaver), c.hit);
    micro.attackableEnemyUnits.clear();
}

INSTANTIATE_TEST_SUITE_P(Offsets, ScarabReachTest, testing::ValuesIn(scarabReachCases), support::CaseName());

// One Scarab's hit, full or split by distance: kills count the supply (and defence value) they
// take, other hits the damage they deal.
struct ScarabHitCase
{
    const char* name;
    UnitType victim;
    int hitPoints;
    int divisor;
    int killValue;
    int damage;
};

const ScarabHitCase scarabHitCases[] = {
    {"zergling killed", UnitTypes::Zerg_Zergling, 35, 1, 1, 0},
    {"zergling at a quarter", UnitTypes::Zerg_Zergling, 35, 4, 0, 25},
    {"marine at half", UnitTypes::Terran_Marine, 40, 2, 2, 0},
    {"cannon killed", UnitTypes::Protoss_Photon_Cannon, 10, 1, 6, 0},
    {"bunker killed", UnitTypes::Terran_Bunker, 10, 1, 12, 0},
    {"pylon killed is only damage", UnitTypes::Protoss_Pylon, 10, 1, 0, 100},
};

class ScarabHitTest : public CombatFixture, public testing::WithParamInterface<ScarabHitCase>
{
};

TEST_P(ScarabHitTest, ScarabHitAddsKillsOrDamage)
{
    const ScarabHitCase& c = GetParam();
    auto& reaver = place(self, UnitTypes::Protoss_Reaver, Position(500, 500));
    auto& victim = place(enemy, c.victim, Position(600, 500));
    victim.hitPoints = c.hitPoints;
    ScarabSpot spot{&victim, victim.position, 40, 0, 0};
    addScarabHit(spot, &reaver, &victim, c.divisor);
    EXPECT_EQ(spot.killValue, c.killValue);
    EXPECT_EQ(spot.damage, c.damage);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScarabHitTest, testing::ValuesIn(scarabHitCases), support::CaseName());

} // namespace
