/*
 * Checks how a unit is steered by a potential, a function that adds to a value at a given spot.
 * moveByPotential climbs in small steps towards higher values and orders one Move to where it
 * ends, or returns false and orders nothing. Some tests run that climb and read the recorded
 * command; others fill in a UnitPotential by hand and look at what a single term adds, where a
 * negative value repels. The storm tests put their storms in the shared micro state and clear it
 * again.
 */
#include "combat/UnitPotential.h"

#include "combat/CombatFixture.h"
#include "combat/Potentials.h"

#include <cstdlib>

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

class UnitPotentialTest : public CombatFixture
{
protected:
    // Reads the target of the newest command. ASSERT macros work only in functions returning void,
    // so an empty list is reported by EXPECT and then left by a plain return, before back() could
    // be called on it.
    static Position lastMove(const fake::FakeUnit& unit)
    {
        EXPECT_FALSE(unit.commands.empty());
        if (unit.commands.empty())
            return BWAPI::Positions::None;
        EXPECT_EQ(unit.commands.back().getType(), UnitCommandTypes::Move);
        return unit.commands.back().getTargetPosition();
    }
};

TEST_F(UnitPotentialTest, FlatOrEmptyPotentialLeavesTheUnitWithoutCommand)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    // A function that adds nothing and an empty Potential are treated alike: there is no higher
    // spot, so no command is given.
    EXPECT_FALSE(moveByPotential(&zealot, [](UnitPotential&) {}));
    EXPECT_FALSE(moveByPotential(&zealot, Potential{}));
    EXPECT_TRUE(zealot.commands.empty());
}

TEST_F(UnitPotentialTest, ClimbStopsAfterSixteenStepsOfFourPixelsOnGroundAndEightInTheAir)
{
    // The value rises to the right without end, so only the step limit stops the climb: 16 * 4 =
    // 64 px on the ground and 16 * 8 = 128 px in the air.
    const auto towardsRight = [](UnitPotential& potential) { potential.value += potential.position.x; };
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    EXPECT_TRUE(moveByPotential(&zealot, towardsRight));
    EXPECT_EQ(lastMove(zealot), Position(640 + 64, 640));

    auto& overlord = place(self, UnitTypes::Zerg_Overlord, Position(640, 1000));
    EXPECT_TRUE(moveByPotential(&overlord, towardsRight));
    EXPECT_EQ(lastMove(overlord), Position(640 + 128, 1000));
}

TEST_F(UnitPotentialTest, ClimbNeverStepsOntoUnwalkableGround)
{
    // Each character is a tile of 32 px. Column 21 becomes a wall over the full height, so there
    // is no way round it, and a free climb to 704 would cross it.
    std::vector<std::string> rows(64, std::string(64, '.'));
    for (auto& row : rows)
        row[21] = '#'; // pixels 672-703
    drawTerrain(rows);
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    moveByPotential(&zealot, [](UnitPotential& potential) { potential.value += potential.position.x; });
    const Position end = lastMove(zealot);
    // The right edge of the Zealot has to stay clear of the wall, not just its centre.
    EXPECT_LE(end.x + UnitTypes::Protoss_Zealot.dimensionRight(), 671);
}

// A Mutalisk halts within ~85 px, so a move 40 px away would never start: it is pushed to 87 px.
TEST_F(UnitPotentialTest, FlyerTargetWithinHaltingDistanceIsPushedOut)
{
    // haltDistance counts in 1/256 px. If a Mutalisk could halt within 40 px, the push tested here
    // would not occur.
    ASSERT_GT(UnitTypes::Zerg_Mutalisk.haltDistance(), 40 * 256);
    // The value is minus the distance to x, so it is highest there and the climb stops by itself
    // on reaching it.
    const auto peakAt = [](int x) {
        return [x](UnitPotential& potential) { potential.value -= std::abs(potential.position.x - x); };
    };
    auto& near = place(self, UnitTypes::Zerg_Mutalisk, Position(640, 640));
    EXPECT_TRUE(moveByPotential(&near, peakAt(680)));
    // The offset of 40 is stretched by the halting distance plus 2 percent, divided by the 40 px
    // it has now, so both 40s cancel. Adding 0.5 before the cut to int rounds to the nearest
    // pixel, which turns about 85 px into 87.
    const int pushed = int(40 * (UnitTypes::Zerg_Mutalisk.haltDistance() * 1.02 / 256) / 40 + 0.5);
    EXPECT_EQ(lastMove(near), Position(640 + pushed, 640));

    // The peak is 104 px away. That is beyond the 87 px, so the target stays as it is, and within
    // the 128 px a flyer can climb.
    auto& far = place(self, UnitTypes::Zerg_Mutalisk, Position(640, 1280));
    EXPECT_TRUE(moveByPotential(&far, peakAt(744)));
    EXPECT_EQ(lastMove(far), Position(744, 1280));
}

TEST_F(UnitPotentialTest, ThreatsRepelOnlyWithinTheirReach)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(800, 640));
    auto& overlord = place(enemy, UnitTypes::Zerg_Overlord, Position(700, 640)); // no weapon: no threat
    UnitPotential potential{&zealot, Position(640, 640), Position(640, 640), 0.0};
    // The value adds up over calls. It must still be 0 after the Overlord for the next check to
    // show the Marine's share alone.
    potential.repelFromThreats(1.0, {&overlord}, 0);
    EXPECT_EQ(potential.value, 0.0);

    // Marine range 128 + 24 for a unit that moves: the boxes 160 px apart are inside that reach.
    potential.repelFromThreats(1.0, {&marine}, 0);
    EXPECT_LT(potential.value, 0.0);

    // The spot is 340 px left of where the Zealot really stands. Terms are judged from the
    // position in the UnitPotential, not from the unit's own.
    UnitPotential far{&zealot, Position(300, 640), Position(300, 640), 0.0};
    far.repelFromThreats(1.0, {&marine}, 0);
    EXPECT_EQ(far.value, 0.0);
}

TEST_F(UnitPotentialTest, ThreatsPushTheUnitAway)
{
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(640, 640));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(760, 640));
    const std::vector<BWAPI::Unit> threats{&marine};
    // Repulsion is the only term, so the climb can gain just by leading away from the Marine,
    // which is to the left.
    EXPECT_TRUE(moveByPotential(&dragoon, [&threats](UnitPotential& p) { p.repelFromThreats(1.0, threats, 0); }));
    EXPECT_LT(lastMove(dragoon).x, 640);
}

// The Marine's reach (128 + 24 px) ends some 28 px ahead of the Zealot: out of reach where the
// climb starts, it must still stop the climb at its edge.
TEST_F(UnitPotentialTest, ThreatJustBeyondTheStartStillStopsTheClimb)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(840, 640));
    const std::vector<BWAPI::Unit> threats{&marine};
    // Confirms the premise first: the threat is not felt at the start, so whatever stops the climb
    // has to be found on the way.
    UnitPotential atStart{&zealot, Position(640, 640), Position(640, 640), 0.0};
    atStart.repelFromThreats(1.0, threats, 0);
    ASSERT_EQ(atStart.value, 0.0);

    // One step to the right gains 4, and the weight of 1000 makes even a slight entry into the
    // reach cost more than that.
    EXPECT_TRUE(moveByPotential(&zealot, [&threats](UnitPotential& p) {
        p.value += p.position.x;
        p.repelFromThreats(1000.0, threats, 0);
    }));
    const Position end = lastMove(zealot);
    // The climb must start but end before its full 64 px, and the spot it ends on must itself
    // still be free of the threat.
    EXPECT_GT(end.x, 640);
    EXPECT_LT(end.x, 640 + 64);
    UnitPotential atEnd{&zealot, end, end, 0.0};
    atEnd.repelFromThreats(1.0, threats, 0);
    EXPECT_EQ(atEnd.value, 0.0);
}

// A sieged tank cannot fire inside 64 px: close enough, the unit is drawn in under it.
TEST_F(UnitPotentialTest, KitePullsUnderMinimumRangeOnlyWhenNearerToIt)
{
    auto& zealot = place(self, UnitTypes::Protoss_Dragoon, Position(640, 640));
    auto& tank = place(enemy, UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(740, 640));
    const std::vector<BWAPI::Unit> enemies{&tank};
    UnitPotential potential{&zealot, Position(640, 640), Position(640, 640), 0.0};
    potential.kite(enemies);
    EXPECT_LT(potential.value, 0.0); // attraction adds minus the distance
    // Only the position differs, 80 px from the tank instead of 100. A higher value there means
    // that climbing leads towards the tank.
    UnitPotential closer = potential;
    closer.value = 0.0;
    closer.position = Position(660, 640);
    closer.kite(enemies);
    EXPECT_GT(closer.value, potential.value);
}

TEST_F(UnitPotentialTest, BuildingsRepelGroundUnitsOnly)
{
    // Both units share one spot beside the depot, so only the layer they move in can explain the
    // different results.
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    auto& overlord = place(self, UnitTypes::Zerg_Overlord, Position(640, 640));
    place(enemy, UnitTypes::Terran_Supply_Depot, Position(680, 640));
    UnitPotential ground{&zealot, Position(640, 640), Position(640, 640), 0.0};
    ground.avoidBuildings();
    EXPECT_LT(ground.value, 0.0);
    UnitPotential air{&overlord, Position(640, 640), Position(640, 640), 0.0};
    air.avoidBuildings();
    EXPECT_EQ(air.value, 0.0);
}

TEST_F(UnitPotentialTest, PendingStormRepelsWithinEightyPixels)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(640, 640));
    // The storm is 60 px from the first spot and 200 px from the second, one on each side of the
    // 80 px limit.
    micro.pendingStorms = {{nullptr, 100, Position(700, 640)}};
    UnitPotential inside{&zealot, Position(640, 640), Position(640, 640), 0.0};
    inside.avoidStorms();
    UnitPotential outside{&zealot, Position(500, 640), Position(500, 640), 0.0};
    outside.avoidStorms();
    // Cleared before the checks, because micro is shared and a storm left behind would act on
    // later tests.
    micro.pendingStorms.clear();
    EXPECT_LT(inside.value, 0.0);
    EXPECT_EQ(outside.value, 0.0);
}

// A unit is left out of the storm climb only where no spot of the climb feels a storm: the cut-off
// lies beyond the farthest storm that still moves it, on the ground and in the air, straight and
// diagonally, and a storm ten tiles away is left out.
TEST_F(UnitPotentialTest, StormsBeyondTheClimbNeverMoveTheUnit)
{
    struct Climber
    {
        BWAPI::UnitType type;
        Position at;
    };
    const Climber climbers[] = {{UnitTypes::Protoss_Zealot, Position(1000, 1000)},
                                {UnitTypes::Zerg_Mutalisk, Position(1000, 1400)}};
    // These are steps, not unit vectors: at 320, (1, 1) puts the storm about 452 px away and (-1,
    // 2) about 715. The last storm in each direction is thus at least ten tiles off.
    const Position directions[] = {Position(1, 0), Position(0, -1), Position(1, 1), Position(-1, 2)};
    for (const auto& [type, at] : climbers)
    {
        auto& unit = place(self, type, at);
        // Guards against a test that passes because nothing ever moves. A step above 80 also shows
        // that the climb meets storms not felt where it starts.
        int movedFarthest = 0;
        for (const Position direction : directions)
            for (int step = 0; step <= 320; step += 4)
            {
                const Position storm = at + Position(direction.x * step, direction.y * step);
                micro.pendingStorms = {{nullptr, game.frame + 100, storm}};
                const bool within = isStormWithinClimb(&unit, micro.getStormPositions());
                const bool moved = moveByPotential(&unit, stormAvoidPotential());
                if (moved)
                    movedFarthest = std::max(movedFarthest, step);
                // Only one direction is required: a storm that moves the unit must be within the
                // climb. One that is within it may still leave the unit alone.
                EXPECT_TRUE(within || !moved) << type.getName() << " storm at " << storm.x << ", " << storm.y;
                if (step == 320)
                {
                    EXPECT_FALSE(within) << type.getName() << " storm at " << storm.x << ", " << storm.y;
                }
            }
        EXPECT_GT(movedFarthest, 80) << type.getName();
    }
    micro.pendingStorms.clear();
}
}
