/*
 * Checks the plan that ProtossStrategy follows in its Main mode: cannons where they are missing,
 * then technology, then the late game choice, and the switch to a defensive mode when a rush is
 * recognised. MainPlan provides the common starting position, and the fixtures derived from it
 * each add a table of cases. A test writes its scene into the shared managers, calls one step of
 * the strategy directly and reads the requests back from those managers. Tests that run a step
 * more than once clear the requests in between or look at something the earlier run did not touch.
 */
#include "strategy/protoss/ProtossPlanFixture.h"

#include "core/util/RandomEngine.h"
#include "support/CaseName.h"

#include <vector>

namespace
{
using namespace BWAPI;

class MainPlan : public ProtossPlanTest
{
protected:
    // GoogleTest constructs the fixture anew for each test and each table row, so all of them
    // begin from this state and change only what they are about.
    MainPlan()
    {
        strategy.mode = ProtossStrategy::Main;
        tactics.ownArmySupply = 100;
        tactics.maxEnemyArmySupply = 60;
        // The completed Cybernetics Core leaves the Dragoon range upgrade open to request, which
        // StaticDefence uses as its sign that the plan reached technology.
        setBuildings({{UnitTypes::Protoss_Nexus, 1, 1},
                      {UnitTypes::Protoss_Gateway, 2, 2},
                      {UnitTypes::Protoss_Assimilator, 1, 1},
                      {UnitTypes::Protoss_Cybernetics_Core, 1, 1}});
    }

    // Returns a reference, so a test can place a whole request for a base and later read what the
    // plan wrote into it.
    DefenceRequest& defence(const Terrain::Base* base) { return buildings.defenceRequests[base]; }

    // Everything the first technology and the Forge need against any race.
    void technologyInPlace()
    {
        setBuildings({{UnitTypes::Protoss_Robotics_Facility, 1, 1},
                      {UnitTypes::Protoss_Observatory, 1, 1},
                      {UnitTypes::Protoss_Robotics_Support_Bay, 1, 1},
                      {UnitTypes::Protoss_Citadel_of_Adun, 1, 1},
                      {UnitTypes::Protoss_Templar_Archives, 1, 1},
                      {UnitTypes::Protoss_Forge, 1, 1}});
        // Both assignments replace the whole container, so levels set earlier are lost. Call this
        // first and set single levels afterwards, as the Forge test does.
        self.upgradeLevels = {{UpgradeTypes::Singularity_Charge, 1}, {UpgradeTypes::Leg_Enhancements, 1}};
        self.researchedTechs = {TechTypes::Psionic_Storm};
    }
};

// Rows fill these fields by position. A field added in the middle can shift values between
// neighbouring bools and ints without a compile error, so the table has to change with it.
struct DefenceCase
{
    const char* name;
    bool airThreat;
    bool mainControlled;
    bool naturalPlanned;
    int defenceKind;
    bool naturalEnclosed;
    int forgesPlanned;
    // The state of the two bases before the plan runs; {} stands for a base without a Pylon.
    DefenceRequest main;
    DefenceRequest natural;
    // Expected:
    int mainCannonsWanted;
    int naturalCannonsWanted;
    bool naturalPylonWanted;
    int forgePriority;
    bool technology; // the plan went on to its technology this frame
};

// Cannons need the power of a Pylon, so the two come together here. A base given {} instead first
// gets a request for its Pylon and none for cannons.
DefenceRequest pylonAndCannons(int cannons)
{
    DefenceRequest request;
    request.pylonExists = true;
    request.cannonsExisting = cannons;
    return request;
}

// The goal is two cannons, less those that exist: with a Forge planned, 1 at the main leaves 1
// wanted. Before any Forge is planned a single cannon is enough, so the second row goes on to
// technology, while the fourth, with none, asks for 2 cannons and a Forge. One base is judged at a
// time: the natural if it is planned, not enclosed and the army holds at the chokepoint, otherwise
// the main. Cannons at the other base do not count, as the last two rows show.
const DefenceCase defenceCases[] = {
    {"no threat no cannons", false, true, false, AtBase, false, 0, {}, {}, 0, 0, false, 0, true},
    {"one cannon before any forge", true, true, false, AtBase, false, 0, pylonAndCannons(1), {}, 0, 0, false, 0, true},
    {"a second cannon once the forge is planned", true, true, false, AtBase, false, 1, pylonAndCannons(1), {}, 1, 0,
     false, 0, false},
    {"cannons and forge at the base", true, true, false, AtBase, false, 0, pylonAndCannons(0), {}, 2, 0, false, 1, false},
    // The cannons stand at the natural where the army holds: counted there, the plan goes on.
    {"natural cannons count where they stand", true, true, true, AtChokepoint, false, 1, pylonAndCannons(0),
     pylonAndCannons(2), 0, 0, false, 0, true},
    {"natural gets the cannons", true, true, true, AtChokepoint, false, 1, pylonAndCannons(2), pylonAndCannons(0), 0, 2,
     false, 0, false},
    {"natural gets its pylon first", true, true, true, AtChokepoint, false, 1, pylonAndCannons(2), {}, 0, 0, true, 0,
     false},
    {"army home keeps the cannons home", true, true, true, AtBase, false, 1, pylonAndCannons(0), pylonAndCannons(2), 2,
     0, false, 0, false},
    {"enclosed natural fortifies the main", true, true, true, AtChokepoint, true, 1, pylonAndCannons(0),
     pylonAndCannons(2), 2, 0, false, 0, false},
};

class StaticDefence : public MainPlan, public testing::WithParamInterface<DefenceCase>
{
};

TEST_P(StaticDefence, CannonsComeBeforeTechnologyWhereTheyAreMissing)
{
    const auto& c = GetParam();
    // A single Wraith is threat enough to call for cannons.
    if (c.airThreat)
        setEnemies({{UnitTypes::Terran_Wraith, 1}});
    if (!c.mainControlled)
        bases.controlledBases.clear();
    if (c.naturalPlanned)
        bases.plannedBases.insert(&natural);
    strategy.defenceKind = c.defenceKind;
    bases.naturalEnclosed = c.naturalEnclosed;
    setPlanned(UnitTypes::Protoss_Forge, c.forgesPlanned);
    // Copies whole requests, so nothing left in these two entries survives into the run.
    defence(&main) = c.main;
    defence(&natural) = c.natural;

    strategy.runMain();

    EXPECT_EQ(defence(&main).cannonsWanted, c.mainCannonsWanted);
    EXPECT_EQ(defence(&natural).cannonsWanted, c.naturalCannonsWanted);
    EXPECT_EQ(defence(&natural).pylonWanted, c.naturalPylonWanted);
    EXPECT_EQ(wantedPriority(UnitTypes::Protoss_Forge), c.forgePriority);
    // The range request marks that the plan got past its defence. While a cannon or the natural's
    // Pylon is still missing, it must not appear in the same frame.
    EXPECT_EQ(upgradeRequested(UpgradeTypes::Singularity_Charge), c.technology);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticDefence, testing::ValuesIn(defenceCases), support::CaseName());

// With no controlled base there is no place to fortify, so the need goes into the ordinary
// building requests instead, as two cannons and a Forge in the priority pass.
TEST_F(MainPlan, WithoutABaseTheCannonsGoAnywhere)
{
    setEnemies({{UnitTypes::Terran_Wraith, 1}});
    bases.controlledBases.clear();
    strategy.runMain();
    EXPECT_EQ(wantedPriority(UnitTypes::Protoss_Photon_Cannon), 2);
    EXPECT_EQ(wantedPriority(UnitTypes::Protoss_Forge), 1);

    // Drops the wants of the first run and the building counts kept with them, so that the 0 below
    // can come only from the second run.
    buildings.buildingRequests.clear();
    // None completed, one in all: a cannon still under construction already satisfies the plan.
    setBuildings({{UnitTypes::Protoss_Photon_Cannon, 0, 1}});
    strategy.runMain();
    EXPECT_EQ(wantedPriority(UnitTypes::Protoss_Photon_Cannon), 0) << "one cannon is enough before a Forge";
}

struct ReentryCase
{
    const char* name;
    const char* enemyOpening;
    // Sets the flags of the fast pool and the cannon rush, the two defences that have a row for a
    // second visit.
    bool alreadyDefended; // the matching defence ran before
    bool fastExpandDone;
    bool hydralisksSeen;
    int nextMode;
    // Stays 0 except against the cannon turtle, where the plan keeps its mode and sets only this
    // frame.
    int holdUntilFrame;
};

// The last three rows share one opening and the same crowd of Zerglings, and the two that stay in
// Main each miss one condition: our fast expansion must be done, and no Hydralisk may have been
// seen. The two Z_9pool rows differ only in the defended flag, which turns the answer from
// DefendFastPool into Main.
const ReentryCase reentryCases[] = {
    {"fast pool", "Z_9pool", false, false, false, ProtossStrategy::DefendFastPool, 0},
    {"fast pool defended before", "Z_9pool", true, false, false, ProtossStrategy::Main, 0},
    {"proxy gate", "P_proxygate", false, false, false, ProtossStrategy::DefendProxyGate, 0},
    {"cannon rush", "P_cannonrush", false, false, false, ProtossStrategy::DefendCannonRush, 0},
    {"cannon rush answered before", "P_cannonrush", true, false, false, ProtossStrategy::Main, 0},
    {"four gate goon", "P_4gategoon", false, false, false, ProtossStrategy::DefendFourGateGoon, 0},
    {"cannon turtle holds the attack", "P_cannonturtle", false, false, false, ProtossStrategy::Main, 10000},
    {"zerglings overrun the fast expansion", "Z_12hatch", false, true, false, ProtossStrategy::DefendThreeHatchLingFfe, 0},
    {"zerglings after another opening", "Z_12hatch", false, false, false, ProtossStrategy::Main, 0},
    {"zerglings with hydralisks behind", "Z_12hatch", false, true, true, ProtossStrategy::Main, 0},
};

class DefenceReentry : public MainPlan, public testing::WithParamInterface<ReentryCase>
{
};

TEST_P(DefenceReentry, AnswersEachRushOncePerGame)
{
    const auto& c = GetParam();
    const std::string opening = c.enemyOpening;
    // The first letter of the opening gives the race: Z for Zerg, and the P_ openings fall to
    // Protoss.
    setEnemyRace(opening[0] == 'Z' ? Races::Zerg : Races::Protoss);
    setEnemyOpening(opening);
    strategy.fastPoolDefended = c.alreadyDefended;
    strategy.cannonRushDefended = c.alreadyDefended;
    strategy.fastExpandDone = c.fastExpandDone;
    // Many Zerglings at the natural, and a defence that cannot hold them.
    bases.plannedBases.insert(&natural);
    bases.border.innerAreas = {natural.GetArea()};
    // Each row gets these Zerglings, even those against Protoss, so the outcome depends on the
    // fields of the row alone.
    information.enemySeenCounts[UnitTypes::Zerg_Zergling] = 9;
    // Twice the 100 that the constructor gives our own army.
    tactics.enemyNearOffence = 200;
    if (c.hydralisksSeen)
        information.enemyTypesSeen.insert(UnitTypes::Zerg_Hydralisk);

    strategy.runMain();

    EXPECT_EQ(strategy.mode, c.nextMode);
    EXPECT_EQ(strategy.holdUntilFrame, c.holdUntilFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefenceReentry, testing::ValuesIn(reentryCases), support::CaseName());

struct TechnologyCase
{
    const char* name;
    Race race;
    std::vector<TypeCount> buildings;
    // One planned Templar Archives turns the plan from the Robotics Facility to the Citadel, as
    // the second and third rows show.
    int plannedArchives;
    // Against Terran, level 0 stops the plan at the range upgrade. At level 1 it still makes that
    // request but goes on to the next building.
    int rangeLevel;
    std::vector<std::pair<UnitType, int>> enemies;
    bool enemySpeedlings;
    // Expected wants:
    bool range, robotics, bay, citadel, stargate, forge;
};

// A building that stands is not wanted again, so a row shows the next missing link. In the last
// row the Robotics Facility and Observatory are done and two enemy High Templar are known: the
// plan passes over the Support Bay and wants the Citadel. A second Nexus under way, {1, 2}, brings
// the Forge before either chain.
const TechnologyCase technologyCases[] = {
    {"dragoon range first", Races::Terran, {}, 0, 0, {}, false, true, false, false, false, false, false},
    {"reaver chain first against terran", Races::Terran, {}, 0, 1, {}, false, true, true, false, false, false, false},
    {"templar chain first once archives are planned", Races::Terran, {}, 1, 1, {}, false, true, false, false, true,
     false, false},
    {"stargate first against zerg", Races::Zerg, {}, 0, 0, {}, false, false, false, false, false, true, false},
    {"leg speed against speedlings", Races::Zerg, {}, 0, 0, {}, true, false, false, false, true, false, false},
    {"forge for the second nexus", Races::Terran, {{UnitTypes::Protoss_Nexus, 1, 2}}, 0, 1, {}, false, true, false,
     false, false, false, true},
    {"storms make the bay needless", Races::Protoss,
     {{UnitTypes::Protoss_Robotics_Facility, 1, 1}, {UnitTypes::Protoss_Observatory, 1, 1}}, 0, 1,
     {{UnitTypes::Protoss_High_Templar, 2}}, false, true, false, false, true, false, false},
};

class Technology : public MainPlan, public testing::WithParamInterface<TechnologyCase>
{
};

TEST_P(Technology, FollowsTheChainTheEnemyCallsFor)
{
    const auto& c = GetParam();
    setEnemyRace(c.race);
    setBuildings(c.buildings);
    setPlanned(UnitTypes::Protoss_Templar_Archives, c.plannedArchives);
    self.upgradeLevels[UpgradeTypes::Singularity_Charge] = c.rangeLevel;
    setEnemies(c.enemies);
    if (c.enemySpeedlings)
        information.upgradeLevels[&enemy][UpgradeTypes::Muscular_Augments] = 1;

    // Called directly rather than through runMain(), so a need for cannons cannot hold the
    // technology back.
    strategy.updateLateGameStrategy();

    EXPECT_EQ(upgradeRequested(UpgradeTypes::Singularity_Charge), c.range);
    // Only whether a building is wanted matters here, not how many.
    EXPECT_EQ(wanted(UnitTypes::Protoss_Robotics_Facility) > 0, c.robotics);
    EXPECT_EQ(wanted(UnitTypes::Protoss_Robotics_Support_Bay) > 0, c.bay);
    EXPECT_EQ(wanted(UnitTypes::Protoss_Citadel_of_Adun) > 0, c.citadel);
    EXPECT_EQ(wanted(UnitTypes::Protoss_Stargate) > 0, c.stargate);
    EXPECT_EQ(wanted(UnitTypes::Protoss_Forge) > 0, c.forge);
    // 0 means that nothing is chosen yet, which must hold while the first technology is
    // incomplete.
    EXPECT_EQ(strategy.lateGameStrategy, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Technology, testing::ValuesIn(technologyCases), support::CaseName());

// The order is weapons, armor, shields, and a track is finished at level 3. The plan asks for as
// many unfinished tracks as there are Forges: at 0 and 0 one Forge gives weapons alone, while at
// weapons 3 and armor 2 two Forges give armor and shields.
TEST_F(MainPlan, ForgeUpgradesWeaponsFirstUnlessTwoForgesWork)
{
    struct Case
    {
        int weapons, armor, forges;
        bool wantWeapons, wantArmor, wantShields;
    };
    const Case cases[] = {
        {0, 0, 1, true, false, false},
        {0, 0, 2, true, true, false},
        {3, 0, 1, false, true, false},
        {3, 2, 2, false, true, true},
        {3, 3, 1, false, false, true},
    };
    // No late game is chosen against Protoss, which keeps this test to the Forge.
    setEnemyRace(Races::Protoss);
    technologyInPlace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "weapons " << c.weapons << ", armor " << c.armor << ", forges " << c.forges);
        // Without this the weapons request of the first two cases would still stand in the third,
        // which expects none.
        buildings.upgradeRequests.clear();
        setBuildings({{UnitTypes::Protoss_Forge, c.forges, c.forges}});
        self.upgradeLevels[UpgradeTypes::Protoss_Ground_Weapons] = c.weapons;
        self.upgradeLevels[UpgradeTypes::Protoss_Ground_Armor] = c.armor;
        strategy.updateLateGameStrategy();
        EXPECT_EQ(upgradeRequested(UpgradeTypes::Protoss_Ground_Weapons), c.wantWeapons);
        EXPECT_EQ(upgradeRequested(UpgradeTypes::Protoss_Ground_Armor), c.wantArmor);
        EXPECT_EQ(upgradeRequested(UpgradeTypes::Protoss_Plasma_Shields), c.wantShields);
    }
}

// A choice of 1 means arbiters and 2 carriers. Between 384 and 512 lie 128 steps; if the odds
// shift evenly, 385 gives about 992 carriers in 1000, 448 about 500 and 511 about 8, and the
// ranges leave room for chance around these. The two ends leave none: 384 must give carriers each
// time and 512 not once.
TEST(LateGameChoice, CarriersOnNarrowMapsArbitersOnOpenOnesAndADrawBetween)
{
    // A fixed seed repeats the same draws on each run, so a count cannot slip out of its range by
    // chance now and then.
    randomEngine().seed(22);
    const std::pair<int, std::pair<int, int>> carrierRange[] = {
        // altitude, (fewest, most) carriers of 1000 choices
        {384, {1000, 1000}},
        {385, {980, 1000}},
        {448, {400, 600}},
        {511, {0, 20}},
        {512, {0, 0}},
    };
    for (const auto& [altitude, range] : carrierRange)
    {
        int carriers = 0;
        for (int i = 0; i < 1000; ++i)
        {
            const int choice = ProtossStrategy::chooseLateGameStrategy(altitude);
            // Stops at any other value, which the count below would silently take for arbiters.
            ASSERT_TRUE(choice == 1 || choice == 2);
            carriers += choice == 2 ? 1 : 0;
        }
        EXPECT_GE(carriers, range.first) << altitude;
        EXPECT_LE(carriers, range.second) << altitude;
    }
}

TEST_F(MainPlan, ChoosesTheLateGameOnceAgainstTerranAndKeepsIt)
{
    technologyInPlace();
    setBuildings({{UnitTypes::Protoss_Stargate, 1, 1}});
    // Stands for a choice made earlier. It must survive although the same position gives 2 to a
    // strategy that has yet to choose, as the second half shows.
    strategy.lateGameStrategy = 1;
    strategy.updateLateGameStrategy();
    EXPECT_EQ(strategy.lateGameStrategy, 1);
    EXPECT_GT(wanted(UnitTypes::Protoss_Arbiter_Tribunal), 0);
    // Has to be checked before the fresh strategy runs, because that one files its Fleet Beacon
    // with the same building manager.
    EXPECT_EQ(wanted(UnitTypes::Protoss_Fleet_Beacon), 0);

    // Without areas the map is as narrow as can be: carriers.
    ProtossStrategy fresh;
    fresh.updateLateGameStrategy();
    EXPECT_EQ(fresh.lateGameStrategy, 2);
    EXPECT_EQ(fresh.getLateGameStrategyName(), "carriers");
    EXPECT_GT(wanted(UnitTypes::Protoss_Fleet_Beacon), 0);
}

TEST_F(MainPlan, ACompletedTribunalCommitsToArbiters)
{
    technologyInPlace();
    setBuildings({{UnitTypes::Protoss_Stargate, 1, 1}, {UnitTypes::Protoss_Arbiter_Tribunal, 1, 1}});
    // Set against the building on purpose. The completed Tribunal brings Stasis Field and keeps
    // the Fleet Beacon away while the stored choice stays 2, so the commitment comes from the
    // building and not from this field.
    strategy.lateGameStrategy = 2;
    strategy.updateLateGameStrategy();
    EXPECT_TRUE(researchRequested(TechTypes::Stasis_Field));
    EXPECT_EQ(wanted(UnitTypes::Protoss_Fleet_Beacon), 0);
    EXPECT_EQ(strategy.lateGameStrategy, 2);
}

TEST_F(MainPlan, NoLateGameAgainstZergOrProtoss)
{
    technologyInPlace();
    setBuildings({{UnitTypes::Protoss_Stargate, 1, 1}});
    // The same strategy serves both races in turn, and its choice must still be 0 after each.
    for (const Race race : {Races::Zerg, Races::Protoss})
    {
        setEnemyRace(race);
        strategy.updateLateGameStrategy();
        EXPECT_EQ(strategy.lateGameStrategy, 0) << race.getName();
    }
}
} // namespace

namespace
{
struct CannonCase
{
    const char* name;
    bool forgeDone;
    bool naturalEnclosed;
    // If false, one base is spared: the main, or the natural instead when it is enclosed.
    bool includeMainAndNatural;
    bool spire;
    DefenceRequest main, natural, third;
    // Expected cannons wanted at each base, and whether the third base wants its Pylon.
    int mainWanted, naturalWanted, thirdWanted;
    bool thirdPylonWanted;
};

// A base that is not spared is filled up to two cannons, so 1 at the third base leaves 1 wanted,
// and a base without a Pylon gets that first. A third cannon takes a Spire and two cannons at
// every base, the spared one included: with 2 everywhere each base wants 1 more, even the main. In
// the last row the main has only 1, so nobody gets a third, and being spared it is not filled up
// either. Without a Forge nothing is wanted, not even the Pylon.
const CannonCase cannonCases[] = {
    {"nothing without a forge", false, false, false, false, pylonAndCannons(0), pylonAndCannons(0), {}, 0, 0, 0, false},
    {"every base but the main", true, false, false, false, pylonAndCannons(0), pylonAndCannons(0), {}, 0, 2, 0, true},
    {"an enclosed natural is spared instead", true, true, false, false, pylonAndCannons(0), pylonAndCannons(0), pylonAndCannons(1), 2, 0,
     1, false},
    {"main and natural too", true, false, true, false, pylonAndCannons(0), pylonAndCannons(0), pylonAndCannons(2), 2, 2, 0, false},
    {"a third cannon against a spire", true, false, false, true, pylonAndCannons(2), pylonAndCannons(2), pylonAndCannons(2), 1, 1, 1,
     false},
    {"no third while a base lacks two", true, false, false, true, pylonAndCannons(1), pylonAndCannons(2), pylonAndCannons(2), 0, 0, 0,
     false},
};

class CannonsAtBases : public MainPlan, public testing::WithParamInterface<CannonCase>
{
protected:
    // A member rather than a local, because the managers refer to the base by its address
    // throughout the test.
    Terrain::Base third{nullptr, TilePosition(40, 40), {}, {}};
};

TEST_P(CannonsAtBases, FortifiesEveryControlledBaseButTheSparedOne)
{
    const auto& c = GetParam();
    // All three bases are controlled in each row, so a base is passed over only by the rules under
    // test.
    bases.controlledBases = {&main, &natural, &third};
    bases.naturalEnclosed = c.naturalEnclosed;
    setBuildings({{UnitTypes::Protoss_Forge, c.forgeDone ? 1 : 0, c.forgeDone ? 1 : 0}});
    if (c.spire)
        setEnemies({{UnitTypes::Zerg_Spire, 1}});
    defence(&main) = c.main;
    defence(&natural) = c.natural;
    defence(&third) = c.third;

    strategy.defendBasesWithCannons(c.includeMainAndNatural);

    EXPECT_EQ(defence(&main).cannonsWanted, c.mainWanted);
    EXPECT_EQ(defence(&natural).cannonsWanted, c.naturalWanted);
    EXPECT_EQ(defence(&third).cannonsWanted, c.thirdWanted);
    EXPECT_EQ(defence(&third).pylonWanted, c.thirdPylonWanted);
}

INSTANTIATE_TEST_SUITE_P(Cases, CannonsAtBases, testing::ValuesIn(cannonCases), support::CaseName());
} // namespace
