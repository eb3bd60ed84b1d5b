/*
 * Checks which enemy static defences count as forward, when attackers beat them and where a spider
 * mine may be laid. The tests place units through the fixture and then edit units, records or
 * pending mines by hand. A unit and its record hold separate positions, so a test that moves one
 * moves the other too.
 */
#include "combat/StaticDefence.h"

#include "combat/CombatFixture.h"
#include "core/Util.h"
#include "map/BaseState.h"

namespace
{
using BWAPI::Position;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class StaticDefenceTest : public CombatFixture
{
protected:
    const Position enemyStart{1800, 1800};

    // The mine test puts a pointer to a hand-made record in this list; emptying it keeps that
    // record out of later tests.
    ~StaticDefenceTest() override { information.neutralUnits.clear(); }
};

TEST_F(StaticDefenceTest, LoneDefenceCountsOnlyOutOfReachOfTheEnemyStart)
{
    auto& cannon = place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(1800, 1700));
    EXPECT_TRUE(forwardStaticDefences(enemyStart).empty()); // covers the depot spot
    cannon.position = Position(1000, 1000);
    recordOf(cannon).position = cannon.position;
    EXPECT_EQ(forwardStaticDefences(enemyStart), (std::vector<BWAPI::Unit>{&cannon}));
}

// At 100 pixels between centres the two colonies reach each other; at 300 neither does, and then
// not even one of them is listed.
TEST_F(StaticDefenceTest, PairCountsOnlyWhenTheyCoverEachOther)
{
    auto& first = place(enemy, UnitTypes::Zerg_Sunken_Colony, Position(800, 800));
    auto& second = place(enemy, UnitTypes::Zerg_Sunken_Colony, Position(900, 800));
    EXPECT_EQ(forwardStaticDefences(enemyStart), (std::vector<BWAPI::Unit>{&first, &second}));
    second.position = Position(1100, 800);
    recordOf(second).position = second.position;
    EXPECT_TRUE(forwardStaticDefences(enemyStart).empty());
}

TEST_F(StaticDefenceTest, ThreeDefencesOrAMixedPairNeverCount)
{
    place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(800, 800));
    place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(880, 800));
    place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(960, 800));
    EXPECT_TRUE(forwardStaticDefences(enemyStart).empty());
    // Two records 80 pixels apart are left, so distance cannot rule the pair out; only the type,
    // changed in the record alone, makes it mixed.
    information.enemyUnits.pop_back();
    information.enemyUnits.back()->type = UnitTypes::Zerg_Sunken_Colony;
    EXPECT_TRUE(forwardStaticDefences(enemyStart).empty());
}

TEST_F(StaticDefenceTest, AttackersRaceThroughTheFire)
{
    auto& cannon = place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(1000, 1000));
    std::set<BWAPI::Unit, UnitIdLess> attackers;
    // With no attackers at all the answer is a loss, not a win by default.
    EXPECT_FALSE(winsAgainstDefences({&cannon}, attackers));
    attackers.insert(&place(self, UnitTypes::Zerg_Zergling, Position(100, 100)));
    EXPECT_FALSE(winsAgainstDefences({&cannon}, attackers)); // one Zergling melts
    for (int i = 0; i < 30; ++i)
        attackers.insert(&place(self, UnitTypes::Zerg_Zergling, Position(100 + 10 * i, 200)));
    EXPECT_TRUE(winsAgainstDefences({&cannon}, attackers));
}

TEST_F(StaticDefenceTest, MineSpotsKeepAwayFromMinesAndResources)
{
    auto& mineral = addUnit(self, UnitTypes::Resource_Mineral_Field, Position(1000, 1000));
    UnitInfo& info = information.allUnits[&mineral];
    info.unit = &mineral;
    info.type = UnitTypes::Resource_Mineral_Field;
    info.position = Position(1000, 1000);
    information.neutralUnits.push_back(&info);
    const UnitType mine = UnitTypes::Terran_Vulture_Spider_Mine;
    // Steps right from the mineral's centre one pixel at a time until the gap between the edges is
    // exactly the one asked for, so the checks don't depend on unit sizes.
    const auto spotAt = [&](int gap) {
        for (int x = 1000; x < 1300; ++x)
        {
            if (edgeDistance(info.type, info.position, mine, Position(x, 1000)) == gap)
                return Position(x, 1000);
        }
        return BWAPI::Positions::None;
    };
    MineSpotTest test;
    EXPECT_FALSE(test.accepts(0, spotAt(30)));
    EXPECT_TRUE(test.accepts(0, spotAt(64)));

    // The pending mine rejects a spot 40 pixels away and allows one 200 away.
    micro.pendingMines = {{nullptr, 100, Position(400, 400)}};
    MineSpotTest withMine;
    EXPECT_FALSE(withMine.accepts(64, Position(440, 400)));
    EXPECT_TRUE(withMine.accepts(64, Position(600, 400)));
    micro.pendingMines.clear();
}
}
