/*
 * Tests units that bring their own smaller units or special effects: Carriers, Reavers, Spider
 * Mines and Shield Batteries. The tests build a scene by creating units and writing their counters
 * or orders directly, then step the world and compare the result. Enemy targets are put on
 * HoldPosition so that distances stay as laid out, and updateVision is called before attack orders
 * so that freshly created targets are already in sight. The mine and battery tests run from tables
 * that pair a situation with the outcome expected.
 */
#include "RulesWorld.h"
#include "host/rules/SpecialUnits.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// Counts over both players, which is enough where one side alone can own the type.
int countOf(const host::World& world, UnitType type)
{
    int count = 0;
    for (const auto& unit : world.units())
        if (unit.exists && unit.type == type)
            ++count;
    return count;
}

TEST(SpecialUnits, InterceptorsAreUnitsThatFightDieAndAreRebuilt)
{
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    const int carrier = game.world.createUnit(game.first, UnitTypes::Protoss_Carrier, Position(1000, 1000));
    // Only the number is set here; the next step turns it into four units listed in
    // `interceptors`.
    game.world.unit(carrier).interceptorCount = 4;
    game.steps(1);
    // A copy, not a reference: the ids must stay at hand after the Carrier's own list shrinks and
    // grows below.
    const auto fighters = game.world.unit(carrier).interceptors;
    ASSERT_EQ(fighters.size(), 4u);
    for (int id : fighters) {
        EXPECT_EQ(game.world.unit(id).type, UnitTypes::Protoss_Interceptor);
        EXPECT_EQ(game.world.unit(id).transport, carrier) << "docked until there is something to fight";
    }

    const int tank = game.world.createUnit(game.second, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(1200, 1000));
    game.world.unit(tank).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(carrier, UnitCommandTypes::Attack_Unit, tank);
    game.steps(30);
    int out = 0;
    // An Interceptor with no transport has left its Carrier. Thirty frames are allowed for all
    // four to launch.
    for (int id : fighters)
        out += game.world.unit(id).transport == host::kNoUnit ? 1 : 0;
    EXPECT_EQ(out, 4) << "all launched";
    game.steps(60);
    EXPECT_LT(game.world.unit(tank).hitPoints, UnitTypes::Terran_Siege_Tank_Tank_Mode.maxHitPoints())
        << "the Interceptors' shots hurt";

    // A death through combat must be noticed by the Carrier: within one step both the count and
    // the list of ids drop from 4 to 3, and they have to agree.
    game.rules->combat().die(game.world, fighters[0]);
    game.steps(1);
    EXPECT_EQ(game.world.unit(carrier).interceptorCount, 3);
    EXPECT_EQ(game.world.unit(carrier).interceptors.size(), 3u);

    game.world.player(game.first).minerals = 1000;
    game.command(carrier, UnitCommandTypes::Train, host::kNoUnit, Positions::None,
                 UnitTypes::Protoss_Interceptor);
    // The build time plus ten frames, which leaves room for the command to be taken up and for the
    // new unit to join the list.
    game.steps(UnitTypes::Protoss_Interceptor.buildTime() + 10);
    EXPECT_EQ(game.world.unit(carrier).interceptorCount, 4);
    ASSERT_EQ(game.world.unit(carrier).interceptors.size(), 4u);
    // The list's last id is looked up as a living unit, since a matching length alone could hide a
    // dead entry.
    EXPECT_TRUE(game.world.unit(game.world.unit(carrier).interceptors.back()).exists) << "a new Interceptor";

    game.rules->combat().die(game.world, carrier);
    game.steps(1);
    EXPECT_EQ(countOf(game.world, UnitTypes::Protoss_Interceptor), 0) << "they fall with their Carrier";
}

TEST(SpecialUnits, ScarabCrawlsToItsTargetAndSplashes)
{
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    const int reaver = game.world.createUnit(game.first, UnitTypes::Protoss_Reaver, Position(1000, 1000));
    // One Scarab, so a single shot has to account for both kills and leave the count at 0.
    game.world.unit(reaver).scarabCount = 1;
    const int marine = game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(1200, 1000));
    // Stands 25 pixels from the target and is not attacked itself, so only splash can kill it.
    const int neighbour = game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(1200, 1025));
    for (int id : {marine, neighbour})
        game.world.unit(id).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(reaver, UnitCommandTypes::Attack_Unit, marine);
    bool scarabSeen = false;
    // Stops as soon as the target dies or after 60 frames. On each frame that shows a Scarab on
    // the map the target must still be alive, which separates a travelling Scarab from damage
    // dealt at launch.
    for (int frame = 0; frame < 60 && game.world.unit(marine).exists; ++frame) {
        game.steps(1);
        if (countOf(game.world, UnitTypes::Protoss_Scarab) > 0) {
            scarabSeen = true;
            EXPECT_TRUE(game.world.unit(marine).exists) << "no damage before the Scarab arrives";
        }
    }
    EXPECT_TRUE(scarabSeen);
    EXPECT_FALSE(game.world.unit(marine).exists);
    EXPECT_FALSE(game.world.unit(neighbour).exists) << "caught in the blast";
    EXPECT_EQ(countOf(game.world, UnitTypes::Protoss_Scarab), 0) << "spent";
    EXPECT_EQ(game.world.unit(reaver).scarabCount, 0);
}

struct MineCase
{
    const char* name;
    UnitType passer;
    // Whether the mine goes for this unit. The table sets walking units against hovering and
    // flying ones.
    bool setsOff;
};

const MineCase kMineCases[] = {
    {"Zealot", UnitTypes::Protoss_Zealot, true},
    {"Probe", UnitTypes::Protoss_Probe, true},
    {"Vulture hovers over", UnitTypes::Terran_Vulture, false},
    {"Archon hovers over", UnitTypes::Protoss_Archon, false},
    {"Scout flies over", UnitTypes::Protoss_Scout, false},
};

class SpiderMine : public testing::TestWithParam<MineCase> {};

TEST_P(SpiderMine, ChasesGroundUnitsThatDoNotHover)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, Races::Protoss);
    game.world.startGame();
    const int mine = host::SpecialUnits::layMine(game.world, game.first, Position(1000, 1000));
    // A new mine needs time to burrow, and the passer is created after that, so it meets an armed
    // mine. It then stands 80 pixels away on hold and the mine has to come to it.
    game.steps(30);
    ASSERT_TRUE(game.world.unit(mine).burrowed) << "dug in";
    const int passer = game.world.createUnit(game.second, c.passer, Position(1080, 1000));
    game.world.unit(passer).order = Orders::HoldPosition;
    game.steps(40);
    EXPECT_EQ(!game.world.unit(mine).exists, c.setsOff);
    const auto& after = game.world.unit(passer);
    // Shields are added in because Protoss units lose them before hit points; a hit on the shields
    // alone would otherwise look like no damage.
    const bool hurt = !after.exists || after.hitPoints + after.shields < c.passer.maxHitPoints() + c.passer.maxShields();
    EXPECT_EQ(hurt, c.setsOff);
}

INSTANTIATE_TEST_SUITE_P(SpecialUnits, SpiderMine, testing::ValuesIn(kMineCases), support::CaseName());

TEST(SpecialUnits, VultureWalksToTheSpotToLayAMine)
{
    RulesWorld game(Races::Terran, Races::Protoss);
    game.world.startGame();
    // Marked as researched by hand, so no research has to be run before mines can be used.
    game.world.player(game.first).researched[TechTypes::Spider_Mines.getID()] = true;
    const int vulture = game.world.createUnit(game.first, UnitTypes::Terran_Vulture, Position(600, 1000));
    // The mines are not set by the test: these steps let the rules hand a new Vulture its three.
    game.steps(2);
    ASSERT_EQ(game.world.unit(vulture).spiderMineCount, 3);
    game.command(vulture, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(900, 1000),
                 TechTypes::Spider_Mines);
    // The spot is 300 pixels away, so the Vulture must average at least 2.5 pixels a frame to
    // arrive in time. The mine must then lie exactly on the ordered position.
    game.steps(120);
    EXPECT_EQ(game.world.unit(vulture).spiderMineCount, 2);
    const auto mines = game.unitsOf(game.first, UnitTypes::Terran_Vulture_Spider_Mine);
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(game.world.unit(mines[0]).position, Position(900, 1000));
}

struct BatteryCase
{
    const char* name;
    bool pylon; // powers the battery
    bool recharges;
};

const BatteryCase kBatteries[] = {
    {"powered by a Pylon", true, true},
    {"without power", false, false},
};

class ShieldBattery : public testing::TestWithParam<BatteryCase> {};

TEST_P(ShieldBattery, RechargesNearbyShieldsForEnergy)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    // The battery is two tiles high and covers rows 31 and 32, so a Pylon at row 34 stands close
    // below it without touching. The `powered` flag is set to agree with the Pylon's presence.
    if (c.pylon)
        game.world.createUnit(game.first, UnitTypes::Protoss_Pylon, host::centreOnTiles(UnitTypes::Protoss_Pylon, {31, 34}));
    const int battery = game.world.createUnit(game.first, UnitTypes::Protoss_Shield_Battery,
                                              host::centreOnTiles(UnitTypes::Protoss_Shield_Battery, {31, 31}));
    game.world.unit(battery).energy = 100;
    game.world.unit(battery).powered = c.pylon;
    const int dragoon = game.world.createUnit(game.first, UnitTypes::Protoss_Dragoon, Position(1060, 1000));
    game.world.unit(dragoon).shields = 0;
    game.steps(40);
    if (c.recharges) {
        EXPECT_EQ(game.world.unit(dragoon).shields, UnitTypes::Protoss_Dragoon.maxShields());
        // Two shield points cost one energy: filling a Dragoon's 80 from zero takes 40, leaving
        // about 60 of the 100. The margin of 3 allows for energy and shields that come back on
        // their own.
        EXPECT_NEAR(game.world.unit(battery).energy, 100 - UnitTypes::Protoss_Dragoon.maxShields() / 2, 3);
    } else {
        EXPECT_LT(game.world.unit(dragoon).shields, 5) << "only its own slow regeneration";
    }
}

INSTANTIATE_TEST_SUITE_P(SpecialUnits, ShieldBattery, testing::ValuesIn(kBatteries), support::CaseName());

}
