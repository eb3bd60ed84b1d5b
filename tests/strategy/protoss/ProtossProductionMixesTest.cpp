/*
 * Checks what the Gateways, the Stargates and the Robotics Facilities are told to train in the
 * main plan. Each test writes a game state into the fixture (resources, buildings, units, enemies
 * seen, army strength), calls one step of the strategy and reads the weights left in that
 * building's mix. The state has to be complete before the call, since the step decides from it at
 * once. Most checks ask only whether a type has a weight above 0, and the income table is where
 * exact weights are compared. Some steps also set values outside the mix, such as the Dark Archons
 * wanted or armyFirst, and these are checked along with it.
 */
#include "strategy/protoss/ProtossPlanFixture.h"

#include "core/UnitInfo.h"
#include "support/CaseName.h"

#include <vector>

namespace
{
using namespace BWAPI;

// Weights of the four Gateway units, 0 for a type the mix leaves out.
struct GatewayWeights
{
    // Weights are relative shares and need not add up to 1, as in {3.32, 1.0, 0.2, 0.4}.
    double zealot;
    double dragoon;
    double highTemplar;
    double darkTemplar;
};

// The enemy is Terran here, as set by the base fixture, unless a test names another race.
class ProtossMixes : public ProtossPlanTest
{
protected:
    ProtossMixes()
    {
        // A mid-game army that is neither weak nor outmatched unless a case says so.
        tactics.ownArmySupply = 100;
        // The own army has to stay well above this. The Stargate cases set both numbers again,
        // because there army strength is what they vary.
        tactics.maxEnemyArmySupply = 60;
    }

    // A type missing from the mix reads as 0, so this also catches a unit that should have been
    // left out. The small tolerance is for weights that come out of divisions.
    void expectGateway(const GatewayWeights& expected)
    {
        EXPECT_NEAR(gatewayWeight(UnitTypes::Protoss_Zealot), expected.zealot, 1e-9);
        EXPECT_NEAR(gatewayWeight(UnitTypes::Protoss_Dragoon), expected.dragoon, 1e-9);
        EXPECT_NEAR(gatewayWeight(UnitTypes::Protoss_High_Templar), expected.highTemplar, 1e-9);
        EXPECT_NEAR(gatewayWeight(UnitTypes::Protoss_Dark_Templar), expected.darkTemplar, 1e-9);
    }
};

struct IncomeCase
{
    const char* name;
    // The stock in hand. Minerals over gas gives the ratio in the case names, such as 500 / 100 =
    // 5.
    int minerals;
    int gas;
    int reaverFacilities; // completed Robotics Facilities making Reavers without pause
    // Which gas units the step may use. These are its arguments, not the expected result.
    bool dragoons, highTemplars, darkTemplars;
    GatewayWeights expected;
};

// The Zealot weights fit the minerals left over by the gas units, divided by 125. At ratio 5 a
// Dragoon's 50 gas goes with 250 minerals, of which it takes 125, and the other 125 give 1.0. At
// ratio 2.5 nothing is left. With all three gas units the weighted gas is 50 + 30 + 40 = 120,
// which goes with 600 minerals; the units take 125 + 10 + 50 = 185, and 415 / 125 = 3.32.
const IncomeCase incomeCases[] = {
    {"dragoons at ratio 2.5 leave no zealots", 250, 100, 0, true, false, false, {0.0, 1.0, 0, 0}},
    {"dragoons at ratio 5 share with zealots", 500, 100, 0, true, false, false, {1.0, 1.0, 0, 0}},
    {"every gas unit at ratio 5", 500, 100, 0, true, true, true, {3.32, 1.0, 0.2, 0.4}},
    {"no gas to spare", 500, 0, 0, true, true, false, {1.0, 0, 0, 0}},
    {"no gas unit allowed", 500, 100, 0, false, false, false, {1.0, 0, 0, 0}},
    // Reavers overspend both resources: the ratio of two shortfalls is no reason to make Dragoons.
    {"reavers overspend minerals and gas", 0, 0, 2, true, false, false, {1.0, 0, 0, 0}},
};

class GatewayMixByIncome : public ProtossMixes, public testing::WithParamInterface<IncomeCase>
{
};

// Calls the income step directly with the allowed units, so neither the enemy's units nor our tech
// decide which of them take part.
TEST_P(GatewayMixByIncome, WeighsGatewayUnitsBySpareMineralsPerGas)
{
    const auto& c = GetParam();
    self.mineralCount = c.minerals;
    self.gasCount = c.gas;
    // The two numbers are the finished buildings and all of them, those under construction
    // included.
    setBuildings({{UnitTypes::Protoss_Robotics_Facility, c.reaverFacilities, c.reaverFacilities}});
    // Set in every case, but it counts only where a Robotics Facility stands to make the Reavers.
    // With none, the stock alone decides.
    training.roboticsMix.setWeight(UnitTypes::Protoss_Reaver, 1.0);
    training.gatewayMix.setWeight(UnitTypes::Protoss_Archon, 1.0); // last frame's weights go

    strategy.gatewayMixByIncome(c.dragoons, c.highTemplars, c.darkTemplars);

    expectGateway(c.expected);
    // expectGateway does not look at Archons, so the old weight needs a check of its own.
    EXPECT_EQ(gatewayWeight(UnitTypes::Protoss_Archon), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GatewayMixByIncome, testing::ValuesIn(incomeCases), support::CaseName());

struct AirCase
{
    const char* name;
    std::vector<std::pair<UnitType, int>> enemies;
    int dragoons;
    // Flyers counted by weight, which for Scourge is less than their number.
    int zergAir;
    bool antiAirShort;
};

// Scourge count half, rounded up: three make 2, and a single one makes 1, which gives 5 for one of
// each kind. The results fit one and a half Dragoons per flyer: 4 flyers are met by 6 Dragoons but
// not by 5, and 5 flyers are too many for 6. A Spire with no flyer seen yet already asks for six
// Dragoons.
const AirCase airCases[] = {
    {"three scourge count two", {{UnitTypes::Zerg_Scourge, 3}}, 3, 2, false},
    {"every flyer kind", {{UnitTypes::Zerg_Scourge, 1}, {UnitTypes::Zerg_Queen, 1}, {UnitTypes::Zerg_Devourer, 1},
                          {UnitTypes::Zerg_Guardian, 1}, {UnitTypes::Zerg_Mutalisk, 1}}, 6, 5, true},
    {"four mutalisks against five dragoons", {{UnitTypes::Zerg_Mutalisk, 4}}, 5, 4, true},
    {"four mutalisks against six dragoons", {{UnitTypes::Zerg_Mutalisk, 4}}, 6, 4, false},
    {"spire unseen flyers five dragoons", {{UnitTypes::Zerg_Spire, 1}}, 5, 0, true},
    {"spire unseen flyers six dragoons", {{UnitTypes::Zerg_Spire, 1}}, 6, 0, false},
    {"greater spire six dragoons", {{UnitTypes::Zerg_Greater_Spire, 1}}, 6, 0, false},
};

class AntiAir : public ProtossMixes, public testing::WithParamInterface<AirCase>
{
};

// The flyer count and the shortage are checked side by side, so a failure shows whether the
// counting or the comparison with the Dragoons is off.
TEST_P(AntiAir, MatchesDragoonsAgainstWeightedZergFlyers)
{
    const auto& c = GetParam();
    setEnemies(c.enemies);
    setUnits({{UnitTypes::Protoss_Dragoon, c.dragoons, c.dragoons}});

    EXPECT_EQ(steps::zergAirCount(), c.zergAir);
    EXPECT_EQ(strategy.antiAirShort(), c.antiAirShort);
    // This goes one way only. Counted flyers must mean that the enemy has air, but a count of 0
    // leaves it open, as in the Spire cases.
    EXPECT_TRUE(steps::enemyHasAir() || c.zergAir == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AntiAir, testing::ValuesIn(airCases), support::CaseName());

struct RaceCase
{
    const char* name;
    Race race;
    std::vector<std::pair<UnitType, int>> enemies;
    // Corsairs already out. Three of them open the way for Dark Templar against Zerg, whose
    // Overlords would otherwise see them.
    int corsairs;
    bool empSeen;
    bool dragoons, highTemplars, darkTemplars; // which gas units get a share
    // In these cases the number follows the enemy's race and not its units: -1 for Terran, 4 for
    // Protoss and 0 for Zerg.
    int templarsToKeep;
};

// Each case adds one thing the enemy has and shows which unit drops out or comes in. A Missile
// Turret or a Photon Cannon detects, so Dark Templar go; EMP takes away High Templar. Zerg gets no
// Dragoons until Lurkers or flyers call for them, and when flyers outnumber the anti-air, Dragoons
// are the only gas unit left.
const RaceCase raceCases[] = {
    {"terran undetected", Races::Terran, {}, 0, false, true, true, true, -1},
    {"terran turret sees dark templar", Races::Terran, {{UnitTypes::Terran_Missile_Turret, 1}}, 0, false, true, true, false, -1},
    {"terran emp spoils storms", Races::Terran, {}, 0, true, true, false, true, -1},
    {"protoss cannon sees dark templar", Races::Protoss, {{UnitTypes::Protoss_Photon_Cannon, 1}}, 0, false, true, true, false, 4},
    {"zerg ground army", Races::Zerg, {}, 0, false, false, true, false, 0},
    {"zerg with three corsairs out", Races::Zerg, {}, 3, false, false, true, true, 0},
    {"zerg lurkers call for dragoons", Races::Zerg, {{UnitTypes::Zerg_Lurker, 2}}, 0, false, true, true, false, 0},
    {"zerg flyers outnumber anti air", Races::Zerg, {{UnitTypes::Zerg_Mutalisk, 6}}, 0, false, true, false, false, 0},
};

class GatewayMixByRace : public ProtossMixes, public testing::WithParamInterface<RaceCase>
{
};

TEST_P(GatewayMixByRace, ChoosesGasUnitsTheEnemyCannotAnswer)
{
    const auto& c = GetParam();
    setEnemyRace(c.race);
    setEnemies(c.enemies);
    model.empSeen = c.empSeen;
    // Ratio 5, at which the income cases give all three gas units a share. A missing share here is
    // therefore due to the enemy and not to the stock.
    self.mineralCount = 500;
    self.gasCount = 100;
    // Storm is researched in every case, so High Templar are not left out for want of it.
    self.researchedTechs = {TechTypes::Psionic_Storm};
    // These buildings allow every Gateway unit, so missing tech cannot be the reason for a missing
    // share.
    setBuildings({{UnitTypes::Protoss_Gateway, 1, 1},
                  {UnitTypes::Protoss_Cybernetics_Core, 1, 1},
                  {UnitTypes::Protoss_Templar_Archives, 1, 1}});
    setUnits({{UnitTypes::Protoss_Corsair, c.corsairs, c.corsairs}});

    strategy.chooseGatewayMix();

    // Only whether there is a share is compared. Its size is the business of the income cases.
    EXPECT_EQ(gatewayWeight(UnitTypes::Protoss_Dragoon) > 0, c.dragoons);
    EXPECT_EQ(gatewayWeight(UnitTypes::Protoss_High_Templar) > 0, c.highTemplars);
    EXPECT_EQ(gatewayWeight(UnitTypes::Protoss_Dark_Templar) > 0, c.darkTemplars);
    EXPECT_EQ(MicroManager::instance().highTemplarsToKeep, c.templarsToKeep);
}

INSTANTIATE_TEST_SUITE_P(Cases, GatewayMixByRace, testing::ValuesIn(raceCases), support::CaseName());

// All cases run in one test on the same strategy, and the quiet one comes last. That also shows
// that the answer is dropped again once no Carrier and no Fleet Beacon is counted.
TEST_F(ProtossMixes, CarriersAreAnsweredWithDarkArchonsFromEveryGateway)
{
    struct Case
    {
        int carriers;
        int fleetBeacons;
        int wantedDarkArchons;
    };
    // A Fleet Beacon alone asks for as many as a single Carrier does, so the answer starts before
    // the first Carrier is seen. Ten Carriers ask for 8, fewer than one for each.
    const Case cases[] = {{10, 0, 8}, {1, 0, 2}, {0, 1, 2}, {0, 0, 0}};
    setEnemyRace(Races::Protoss);
    self.mineralCount = 500;
    self.gasCount = 100;
    setBuildings({{UnitTypes::Protoss_Gateway, 1, 1},
                  {UnitTypes::Protoss_Cybernetics_Core, 1, 1},
                  {UnitTypes::Protoss_Templar_Archives, 1, 1}});
    // Two Dark Templar make one Dark Archon: strength 1.
    setUnits({{UnitTypes::Protoss_Dark_Templar, 2, 2}});
    for (const Case& c : cases)
    {
        // Both counts are written in every round, because the value from the round before would
        // otherwise still be there.
        information.enemyUnitCounts[UnitTypes::Protoss_Carrier] = c.carriers;
        information.enemyUnitCounts[UnitTypes::Protoss_Fleet_Beacon] = c.fleetBeacons;
        strategy.chooseGatewayMix();
        SCOPED_TRACE(testing::Message() << c.carriers << " carriers, " << c.fleetBeacons << " beacons");
        EXPECT_EQ(MicroManager::instance().wantedDarkArchons, c.wantedDarkArchons);
        // Below the wanted strength only Dark Templar come out.
        const bool answering = c.wantedDarkArchons > 1;
        // Checks both directions: Dragoons must be gone while answering and must be back when
        // there is nothing to answer. The strength of 1 is below the wanted 8 and 2, but not below
        // 0.
        EXPECT_EQ(gatewayWeight(UnitTypes::Protoss_Dragoon) == 0, answering);
        if (answering)
        {
            // The quiet case makes no claim about Dark Templar, so they are checked only while
            // answering.
            EXPECT_GT(gatewayWeight(UnitTypes::Protoss_Dark_Templar), 0);
        }
    }
}

struct StargateCase
{
    const char* name;
    Race race;
    std::vector<TypeCount> buildings;
    std::vector<TypeCount> units;
    std::vector<std::pair<UnitType, int>> enemies;
    // Compared with an enemy army of 40 in every case, so 100 stands for strong and 10 for weak.
    int ownArmy; // half supply
    // Whether Stasis Field is researched.
    bool stasis;
    // Which types are expected to get a share.
    bool corsair, arbiter, carrier;
};

// The cases come in pairs that differ in one thing, so each marks a limit. Two Corsairs get a
// third but three get no fourth, yet five still get more when nine Mutalisks are seen, even with a
// weak army: the shortage goes before both the limit and the army check. For Arbiters 37 / 8 is 4
// in whole numbers, so with three out one more is made and with four none.
const StargateCase stargateCases[] = {
    {"nothing without a stargate", Races::Zerg, {}, {}, {{UnitTypes::Zerg_Mutalisk, 9}}, 100, false, false, false, false},
    {"corsairs while short of anti air even when weak", Races::Zerg, {{UnitTypes::Protoss_Stargate, 1, 1}},
     {{UnitTypes::Protoss_Corsair, 5, 5}}, {{UnitTypes::Zerg_Mutalisk, 9}}, 10, false, true, false, false},
    {"no corsairs when weak", Races::Zerg, {{UnitTypes::Protoss_Stargate, 1, 1}}, {}, {}, 10, false, false, false, false},
    {"three corsairs when strong", Races::Zerg, {{UnitTypes::Protoss_Stargate, 1, 1}},
     {{UnitTypes::Protoss_Corsair, 2, 2}}, {}, 100, false, true, false, false},
    {"no fourth corsair", Races::Zerg, {{UnitTypes::Protoss_Stargate, 1, 1}},
     {{UnitTypes::Protoss_Corsair, 3, 3}}, {}, 100, false, false, false, false},
    {"carriers against terran when strong", Races::Terran,
     {{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Fleet_Beacon, 1, 1}}, {}, {}, 100, false, false, false, true},
    {"no carriers when weak", Races::Terran,
     {{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Fleet_Beacon, 1, 1}}, {}, {}, 10, false, false, false, false},
    {"first arbiter before stasis", Races::Terran,
     {{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Arbiter_Tribunal, 1, 1}}, {}, {}, 100, false, false, true, false},
    {"no arbiter when weak before stasis", Races::Terran,
     {{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Arbiter_Tribunal, 1, 1}}, {}, {}, 10, false, false, false, false},
    // (20 Zealots + 10 Dragoons + 7) / 8 = 4 Arbiters.
    {"fourth arbiter for thirty army units", Races::Terran,
     {{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Arbiter_Tribunal, 1, 1}},
     {{UnitTypes::Protoss_Arbiter, 3, 3}, {UnitTypes::Protoss_Zealot, 20, 20}, {UnitTypes::Protoss_Dragoon, 10, 10}},
     {}, 100, true, false, true, false},
    {"no fifth arbiter", Races::Terran,
     {{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Arbiter_Tribunal, 1, 1}},
     {{UnitTypes::Protoss_Arbiter, 4, 4}, {UnitTypes::Protoss_Zealot, 20, 20}, {UnitTypes::Protoss_Dragoon, 10, 10}},
     {}, 100, true, false, false, false},
};

class StargateMix : public ProtossMixes, public testing::WithParamInterface<StargateCase>
{
};

TEST_P(StargateMix, BuildsTheFleetTheGameCallsFor)
{
    const auto& c = GetParam();
    setEnemyRace(c.race);
    setBuildings(c.buildings);
    setUnits(c.units);
    setEnemies(c.enemies);
    tactics.ownArmySupply = c.ownArmy;
    // Replaces the 60 of the fixture, so that each case varies only its own army.
    tactics.maxEnemyArmySupply = 40;
    if (c.stasis)
        self.researchedTechs = {TechTypes::Stasis_Field};
    training.stargateMix.setWeight(UnitTypes::Protoss_Scout, 1.0); // last frame's weights go

    strategy.stargateMix();

    EXPECT_EQ(stargateWeight(UnitTypes::Protoss_Corsair) > 0, c.corsair);
    EXPECT_EQ(stargateWeight(UnitTypes::Protoss_Arbiter) > 0, c.arbiter);
    EXPECT_EQ(stargateWeight(UnitTypes::Protoss_Carrier) > 0, c.carrier);
    // No case expects Scouts, so a weight above 0 would mean that the step had added to the old
    // mix instead of starting anew.
    EXPECT_EQ(stargateWeight(UnitTypes::Protoss_Scout), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StargateMix, testing::ValuesIn(stargateCases), support::CaseName());

struct RoboticsCase
{
    const char* name;
    Race race;
    std::vector<TypeCount> buildings;
    std::vector<TypeCount> units;
    std::vector<std::pair<UnitType, int>> enemies;
    // Which types are expected to get a share. All three may be false, which leaves the Robotics
    // Facility without an order.
    bool observer, reaver, shuttle;
    // Set by the same step as the weights: the observer against Lurkers and the shuttle against a
    // thin tank line both put the army first.
    bool armyFirst;
};

// One finished building each. Leaving one out of a case takes away the units that depend on it.
const TypeCount robo{UnitTypes::Protoss_Robotics_Facility, 1, 1};
const TypeCount observatory{UnitTypes::Protoss_Observatory, 1, 1};
const TypeCount bay{UnitTypes::Protoss_Robotics_Support_Bay, 1, 1};

// With 8 Zealots two Reavers are allowed, but each needs a Shuttle. With one Shuttle and one
// Reaver the limit is min(2, 2) = 2 and a Reaver follows. With no Shuttle it is min(1, 2) = 1,
// already reached, so the Shuttle comes first. In the storm case one Observer is out and a further
// one is still asked for, while Reavers and Shuttles stop. Carriers stop all three.
const RoboticsCase roboticsCases[] = {
    {"a shuttle first against terran", Races::Terran, {robo}, {}, {}, false, false, true, false},
    {"observers before the bay", Races::Terran, {robo, observatory}, {}, {}, true, false, false, false},
    {"no observer nor blind reaver without cloaking", Races::Terran, {robo, observatory, bay}, {}, {}, false, false, false, false},
    {"lurker tech wants an observer before the army", Races::Zerg, {robo, observatory, bay}, {},
     {{UnitTypes::Zerg_Hydralisk_Den, 1}, {UnitTypes::Zerg_Lair, 1}}, true, false, false, true},
    // min(1 Shuttle + 1, (8 Zealots + 1) / 4) = 2 Reavers; the Shuttle carries the one made.
    {"second reaver for a shuttle and eight zealots", Races::Protoss, {robo, observatory, bay},
     {{UnitTypes::Protoss_Observer, 1, 1}, {UnitTypes::Protoss_Shuttle, 1, 1}, {UnitTypes::Protoss_Zealot, 8, 8},
      {UnitTypes::Protoss_Reaver, 1, 1}}, {}, false, true, false, false},
    {"a shuttle for every reaver", Races::Protoss, {robo, observatory, bay},
     {{UnitTypes::Protoss_Observer, 1, 1}, {UnitTypes::Protoss_Zealot, 8, 8}, {UnitTypes::Protoss_Reaver, 1, 1}}, {},
     false, false, true, false},
    {"storms keep reavers and shuttles home", Races::Protoss, {robo, observatory, bay},
     {{UnitTypes::Protoss_Observer, 1, 1}, {UnitTypes::Protoss_Shuttle, 1, 1}, {UnitTypes::Protoss_Zealot, 8, 8}},
     {{UnitTypes::Protoss_High_Templar, 2}}, true, false, false, false},
    {"a thin tank line calls a shuttle while the observer comes", Races::Terran, {robo, observatory, bay},
     {{UnitTypes::Protoss_Zealot, 8, 8}}, {{UnitTypes::Terran_Siege_Tank_Siege_Mode, 2}, {UnitTypes::Terran_Marine, 3},
                                            {UnitTypes::Terran_Control_Tower, 1}},
     true, false, true, true},
    {"carriers need dark archons before reavers", Races::Protoss, {robo, observatory, bay},
     {{UnitTypes::Protoss_Observer, 1, 1}, {UnitTypes::Protoss_Shuttle, 1, 1}, {UnitTypes::Protoss_Zealot, 8, 8}},
     {{UnitTypes::Protoss_Carrier, 2}}, false, false, false, false},
};

class RoboticsMix : public ProtossMixes, public testing::WithParamInterface<RoboticsCase>
{
};

// The enemy's race and units matter as much as our own here, so both sides are laid out before the
// one call.
TEST_P(RoboticsMix, BalancesObserversReaversAndShuttles)
{
    const auto& c = GetParam();
    setEnemyRace(c.race);
    setBuildings(c.buildings);
    setUnits(c.units);
    setEnemies(c.enemies);

    strategy.roboticsMix();

    EXPECT_EQ(roboticsWeight(UnitTypes::Protoss_Observer) > 0, c.observer);
    EXPECT_EQ(roboticsWeight(UnitTypes::Protoss_Reaver) > 0, c.reaver);
    EXPECT_EQ(roboticsWeight(UnitTypes::Protoss_Shuttle) > 0, c.shuttle);
    // Checked in every case, so a step that puts the army first without need fails as well.
    EXPECT_EQ(training.armyFirst, c.armyFirst);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoboticsMix, testing::ValuesIn(roboticsCases), support::CaseName());

TEST_F(ProtossMixes, ForgeReserveGrowsWhileTheFirstForgeBuildsAndCountsOnceAFrame)
{
    auto& spending = SpendingManager::instance();
    strategy.forgeReserve();
    // This call reserves nothing, and it must not use up the one reservation of the frame: the
    // calls below run in the same frame and still have to add theirs.
    EXPECT_EQ(spending.reservedMinerals, 0) << "no Forge placed yet";

    auto& forge = addUnit(self, UnitTypes::Protoss_Forge);
    UnitInfo record;
    record.unit = &forge;
    record.type = UnitTypes::Protoss_Forge;
    // Counted back from the current frame, so the Forge is 336 frames old whatever frame the
    // fixture starts at.
    record.firstSeenFrame = game.frame - 336;
    information.myUnits = {&record};
    // None finished and one in all, so the Forge is still being built.
    setBuildings({{UnitTypes::Protoss_Forge, 0, 1}});
    strategy.forgeReserve();
    strategy.forgeReserve();
    EXPECT_EQ(spending.reservedMinerals, 75) << "half the build, half a cannon, once";

    spending.reservedMinerals = 0;
    // In the same frame the call would be skipped as a repeat and the 0 would prove nothing. In a
    // new frame it can only come from the finished Forge.
    ++game.frame;
    setBuildings({{UnitTypes::Protoss_Forge, 1, 1}});
    strategy.forgeReserve();
    EXPECT_EQ(spending.reservedMinerals, 0) << "the Forge stands";
    // The record is local to this test, so its address must not stay in the list.
    information.myUnits.clear();
}
} // namespace
