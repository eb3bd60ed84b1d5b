/*
 * Checks the speed, price and end of an SCV's repair. Patient sets up a game with a unit at one
 * hit point and an SCV already ordered to mend it, so a test only has to step the world and read
 * hit points, money and the SCV's order. One set of cases has ample money and runs to full health;
 * the other test runs out of minerals on the way.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

struct RepairCase
{
    const char* name;
    UnitType type;
};

// A full repair takes about the unit's build time and costs a third of its price.
const RepairCase kRepairs[] = {
    {"bunker", UnitTypes::Terran_Bunker},
    {"siege tank", UnitTypes::Terran_Siege_Tank_Tank_Mode},
    {"goliath", UnitTypes::Terran_Goliath},
};

class Repairing : public testing::TestWithParam<RepairCase> {};

// An SCV beside a `type` of the first player left with a single hit point.
struct Patient
{
    RulesWorld game{Races::Terran, Races::Zerg};
    int scv = host::kNoUnit;
    int unit = host::kNoUnit;

    // The unit must exist before the SCV is commanded, since its id is the target of the order.
    explicit Patient(UnitType type, int minerals, int gas)
    {
        game.world.startGame();
        game.world.player(game.first).minerals = minerals;
        game.world.player(game.first).gas = gas;
        unit = game.world.createUnit(game.first, type, Position(1000, 1000));
        game.world.unit(unit).hitPoints = 1;
        // The SCV's centre lies 12 pixels below the unit's lower edge and its box reaches 11 up,
        // so the two stand side by side without overlap and hardly any time goes on walking.
        scv = game.world.createUnit(game.first, UnitTypes::Terran_SCV,
                                    Position(1000, 1000 + type.dimensionDown() + 12));
        game.command(scv, UnitCommandTypes::Repair, unit);
    }
};

TEST_P(Repairing, FullRepairTakesTheBuildTimeAndAThirdOfThePrice)
{
    const auto type = GetParam().type;
    Patient patient(type, 1000, 1000);
    auto& game = patient.game;
    game.steps(type.buildTime() / 2);
    const int halfway = game.world.unit(patient.unit).hitPoints;
    // The tolerance is a tenth of full health. A Bunker with 350 points must be within 35 of 175.
    EXPECT_NEAR(halfway, type.maxHitPoints() / 2, type.maxHitPoints() / 10) << "half the points in half the time";
    EXPECT_EQ(game.world.unit(patient.scv).order, Orders::Repair);
    // The 20 extra frames absorb the start delay and the rounding of the halved build time.
    game.steps(type.buildTime() / 2 + 20);
    EXPECT_EQ(game.world.unit(patient.unit).hitPoints, type.maxHitPoints());
    // A Bunker costs 100 minerals, so the bill must be within 2 of 33.
    EXPECT_NEAR(1000 - game.world.player(game.first).minerals, type.mineralPrice() / 3, 2);
    EXPECT_NEAR(1000 - game.world.player(game.first).gas, type.gasPrice() / 3, 2);
    EXPECT_EQ(game.world.unit(patient.scv).order, Orders::PlayerGuard) << "idle once the unit is whole";
}

INSTANTIATE_TEST_SUITE_P(Construction, Repairing, testing::ValuesIn(kRepairs), support::CaseName());

TEST(Repairing, StopsWhenThePlayerCannotPay)
{
    Patient patient(UnitTypes::Terran_Bunker, 5, 0);
    auto& game = patient.game;
    // Far longer than five minerals last, so the repair has ended for lack of money by the time it
    // is checked.
    game.steps(300);
    const int mended = game.world.unit(patient.unit).hitPoints - 1;
    EXPECT_EQ(game.world.player(game.first).minerals, 0);
    // Five minerals buy five hundredths of a third of the Bunker's points.
    EXPECT_NEAR(mended, 5 * 3 * UnitTypes::Terran_Bunker.maxHitPoints() / 100, 2);
    EXPECT_NE(game.world.unit(patient.scv).order, Orders::Repair);
}

}
