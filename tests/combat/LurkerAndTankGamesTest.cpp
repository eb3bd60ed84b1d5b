#include "combat/HostMicroFixture.h"

#include <algorithm>
#include <climits>
#include <vector>

// A Lurker and a Siege Tank under their routines on the host, against Marines that hold their ground.
namespace
{
using BWAPI::Position;
using BWAPI::Unit;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

class LurkerAndTankGamesTest : public HostMicroFixture
{
protected:
    LurkerAndTankGamesTest() : HostMicroFixture(BWAPI::Races::Terran) {}

    Unit holdingMarine(Position position)
    {
        const Unit marine = addEnemy(UnitTypes::Terran_Marine, position);
        orderEnemy(marine, UnitCommandTypes::Hold_Position, position);
        return marine;
    }

    bool alive(Unit unit) { return state(unit).exists; }
};

TEST_F(LurkerAndTankGamesTest, LurkerCreepsIntoRangeBurrowsKillsAndUnburrowsWhenItsNextTargetLeaves)
{
    const int range = UnitTypes::Zerg_Lurker.groundWeapon().maxRange();
    const Unit lurker = add(UnitTypes::Zerg_Lurker, {700, 1000});
    const Unit first = holdingMarine({1100, 990});
    const Unit second = holdingMarine({1100, 1030});
    revealEnemies();
    collect(lurker, Position(1100, 1000), Position(400, 1000));
    // The fight itself is not weighed here: the Lurker is sent in whatever the odds.
    micro.unitRecords[lurker].forceAttack = true;
    ASSERT_GT(gap(lurker, first), range + 100);

    int gapAtBurrow = INT_MAX;
    Unit survivor = nullptr;
    for (int frame = 0; frame < 400 && !survivor; ++frame)
    {
        play(1, [&] { micro.controlLurkers(); });
        if (gapAtBurrow == INT_MAX && state(lurker).burrowed)
            gapAtBurrow = std::min(gap(lurker, first), gap(lurker, second));
        if (alive(first) != alive(second))
            survivor = alive(first) ? first : second;
    }
    ASSERT_NE(survivor, nullptr) << "the Lurker killed no Marine";
    EXPECT_LE(gapAtBurrow, range);
    EXPECT_TRUE(state(lurker).burrowed);

    // The Marine left standing walks straight away; once it is out of range, with nothing else in
    // range, the Lurker comes up to follow it, before it is killed.
    orderEnemy(survivor, UnitCommandTypes::Move, Position(1900, 1000));
    int gapAtUnburrow = -1;
    for (int frame = 0; frame < 120 && gapAtUnburrow < 0; ++frame)
    {
        play(1, [&] { micro.controlLurkers(); });
        if (!state(lurker).burrowed)
            gapAtUnburrow = gap(lurker, survivor);
    }
    ASSERT_GE(gapAtUnburrow, 0) << "the Lurker stayed burrowed";
    EXPECT_GT(gapAtUnburrow, range);
    EXPECT_TRUE(alive(survivor));
}

TEST_F(LurkerAndTankGamesTest, TankSiegesAtItsDefencePositionAndItsFirstShotPicksTheClump)
{
    research(BWAPI::TechTypes::Tank_Siege_Mode);
    const Position defence(1000, 1000);
    const Unit tank = add(UnitTypes::Terran_Siege_Tank_Tank_Mode, defence);
    // Far enough that no Marine could walk under the minimum range while the tank sieges, near
    // enough to be shot once it has: the lone Marine stands nearer, the three abreast share the splash.
    holdingMarine({1396, 1000});
    const std::vector<Unit> clump = {holdingMarine({978, 1402}), holdingMarine({1000, 1402}),
                                     holdingMarine({1022, 1402})};
    // Observers spot for the tank, whose own sight is shorter than its reach.
    add(UnitTypes::Protoss_Observer, {1396, 1100});
    add(UnitTypes::Protoss_Observer, {1000, 1500});
    revealEnemies();
    collect(tank, BWAPI::Positions::None, defence);

    Position siegedAt = BWAPI::Positions::None;
    int firstTarget = host::kNoUnit;
    play(240, [&] { micro.controlSiegeTanks(); }, [&] {
        if (!siegedAt.isValid() && state(tank).type == UnitTypes::Terran_Siege_Tank_Siege_Mode)
            siegedAt = state(tank).position;
        const bool fires = lastCommand(tank).type == UnitCommandTypes::Attack_Unit;
        if (firstTarget == host::kNoUnit && siegedAt.isValid() && fires)
            firstTarget = lastCommand(tank).target;
    });
    ASSERT_TRUE(siegedAt.isValid()) << "the tank never sieged";
    EXPECT_LE(siegedAt.getApproxDistance(defence), 48);
    ASSERT_NE(firstTarget, host::kNoUnit) << "the sieged tank never fired";
    EXPECT_TRUE(std::any_of(clump.begin(), clump.end(), [&](Unit marine) { return marine->getID() == firstTarget; }));
}
} // namespace
