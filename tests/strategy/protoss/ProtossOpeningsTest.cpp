/*
 * Plays scripted Protoss openings one frame at a time and checks what the strategy decides. A row
 * or a test lays out the matchup, the opening, the supply and the counts of buildings and units,
 * and play brings the strategy to its decision. The checks then read the building requests, the
 * Gateway mix and the mode, where Main means the opening has handed over. Tests that look at a
 * second frame change the fixture's state by hand and call update again, so the strategy keeps
 * what it remembered. The cannon and Forge tests call a single strategy step directly instead of
 * playing an opening.
 */
#include "strategy/protoss/ProtossPlanFixture.h"

#include "map/UnitGrid.h"
#include "support/CaseName.h"

#include <set>
#include <vector>

namespace
{
using namespace BWAPI;

// The three ids follow BWAPI's own race numbering, so they must not be reordered.
constexpr int kZerg = 0;
constexpr int kTerran = 1;
constexpr int kProtoss = 2;

using Count = PlanCount;
using RowCase = OpeningRow; // its trained types: what the Gateways train this frame

class OpeningFrame : public OpeningTest<ProtossStrategy>
{
protected:
    // The base fixture is built first, so outweighEverything already finds the Protoss player and
    // the managers in place.
    OpeningFrame() : OpeningTest(Races::Protoss, 0) { outweighEverything(); }

    // The Forge expansion flag has to be set before the base play, because the decision is made in
    // there. It is written on every call, so a row that leaves it out also clears what an earlier
    // play had set.
    void play(const RowCase& c)
    {
        strategy.fastExpandDone = c.forgeExpansionDone;
        OpeningTest::play(c);
    }

    // Returns a set, so the comparison looks only at which types are trained. Their order and
    // their weights do not matter here.
    std::set<UnitType> gatewayUnits() const { return trainedBy({&training.gatewayMix}); }
};

class OpeningRows : public OpeningFrame, public testing::WithParamInterface<RowCase>
{
};

// The checks do not stop at the first failure, so one run shows whether the buildings, the units
// or the mode went wrong.
TEST_P(OpeningRows, WantBuildingsTrainUnitsAndChooseTheNextMode)
{
    const RowCase& c = GetParam();
    play(c);
    expectWanted(c.wanted);
    // Once the opening hands over, the main plan chooses what the Gateways train.
    if (c.mode != ProtossStrategy::Main)
    {
        // A row that ends in Main may still fill in its trained types, but they are not compared.
        EXPECT_EQ(gatewayUnits(), c.trained);
    }
    EXPECT_EQ(strategy.mode, c.mode);
}

constexpr int None = EnemyOpening::None;
constexpr auto Opening = ProtossStrategy::Opening;
constexpr auto Main = ProtossStrategy::Main;
// The numbers are the finished ones and then those on the way. The difference matters: at 10
// supply this finished Pylon lets 10/12gate ask for a Gateway, while {Pylon, 0, 1} does not.
const Count pylonDone{UnitTypes::Protoss_Pylon, 1};
// An Assimilator that is only on the way is enough for the gas openings: 4gategoon at 10 supply
// stays in its opening with this entry and goes to the main plan without it.
const Count gasOrdered{UnitTypes::Protoss_Assimilator, 0, 1};

// Each row reads: name, opening, enemy race, enemy opening seen, supply, own buildings, own units,
// buildings wanted, types trained, mode afterwards and the Forge expansion flag, which is false
// when left out. The wanted numbers come on top of what is already there: 4gategoon at 31 supply
// has one Gateway and wants 3, which makes its four. A wanted 0 states that the building must not
// be asked for yet.
const RowCase rows[] = {
    // Gateways at 10 and 12 supply, Zealots from 13, then the main plan.
    {"10_12gate nothing before 10", "PvT_10/12gate", kTerran, None, 9, {pylonDone}, {}, {{UnitTypes::Protoss_Gateway, 0}}, {}, Opening},
    {"10_12gate first Gateway at 10", "PvT_10/12gate", kTerran, None, 10, {pylonDone}, {}, {{UnitTypes::Protoss_Gateway, 1}}, {}, Opening},
    {"10_12gate waits for the Pylon", "PvT_10/12gate", kTerran, None, 10, {{UnitTypes::Protoss_Pylon, 0, 1}}, {}, {{UnitTypes::Protoss_Gateway, 0}}, {},
     Opening},
    {"10_12gate second Gateway at 12", "PvZ_10/12gate", kZerg, None, 12, {pylonDone, {UnitTypes::Protoss_Gateway, 1}}, {},
     {{UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Pylon, 0}}, {}, Opening},
    {"10_12gate Zealots first at 17", "PvP_10/12gate", kProtoss, None, 17, {{UnitTypes::Protoss_Pylon, 2}, {UnitTypes::Protoss_Gateway, 2}},
     {{UnitTypes::Protoss_Zealot, 1, 1}}, {{UnitTypes::Protoss_Pylon, 0}}, {UnitTypes::Protoss_Zealot}, Opening},
    {"10_12gate hands over with its buildings", "PvU_10/12gate", 8, None, 21, {{UnitTypes::Protoss_Pylon, 2, 1}, {UnitTypes::Protoss_Gateway, 1, 1}},
     {{UnitTypes::Protoss_Zealot, 3}}, {}, {}, Main},
    {"10_12gate against a fast pool", "PvZ_10/12gate", kZerg, EnemyOpening::Z_9pool, 12, {pylonDone}, {},
     {{UnitTypes::Protoss_Gateway, 0}}, {}, ProtossStrategy::DefendFastPool},
    {"10_12gate against a forge expansion", "PvP_10/12gate", kProtoss, EnemyOpening::P_ffe, 12, {pylonDone}, {},
     {}, {}, ProtossStrategy::ReactiveFastExpand},
    {"10_12gate against a cannon rush", "PvP_10/12gate", kProtoss, EnemyOpening::P_cannonrush, 12, {pylonDone}, {},
     {}, {}, ProtossStrategy::DefendCannonRush},

    // Both Gateways at 9, Zealots without workers from 11, out at four Zealots.
    {"9_9gate two Gateways at 9", "PvT_9/9gate", kTerran, None, 9, {pylonDone}, {}, {{UnitTypes::Protoss_Gateway, 2}}, {}, Opening},
    {"9_9gate Zealots only from 11", "PvT_9/9gate", kTerran, None, 11, {pylonDone, {UnitTypes::Protoss_Gateway, 2}}, {}, {}, {UnitTypes::Protoss_Zealot},
     Opening},
    {"9_9gate attacks with four Zealots", "PvZ_9/9gate", kZerg, None, 14, {{UnitTypes::Protoss_Pylon, 2}, {UnitTypes::Protoss_Gateway, 2}}, {{UnitTypes::Protoss_Zealot, 4}},
     {}, {UnitTypes::Protoss_Zealot}, Main},

    // Four Gateways of Dragoons.
    {"4gategoon no gas anywhere", "PvP_4gategoon", kProtoss, None, 10, {pylonDone}, {}, {}, {}, Main},
    {"4gategoon Gateway at 10", "PvP_4gategoon", kProtoss, None, 10, {pylonDone, gasOrdered}, {}, {{UnitTypes::Protoss_Gateway, 1}},
     {}, Opening},
    {"4gategoon four Gateways at 31 train Dragoons only", "PvP_4gategoon", kProtoss, None, 31,
     {{UnitTypes::Protoss_Pylon, 3}, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}}, {{UnitTypes::Protoss_Zealot, 2}, {UnitTypes::Protoss_Dragoon, 3}},
     {{UnitTypes::Protoss_Gateway, 3}, {UnitTypes::Protoss_Pylon, 0}}, {}, Opening},
    {"4gategoon against a Terran expansion", "PvT_4gategoon", kTerran, EnemyOpening::T_fastexpand, 20,
     {pylonDone, gasOrdered}, {}, {}, {}, ProtossStrategy::ReactiveFastExpand},
    {"4gategoon against a proxy gate", "PvP_4gategoon", kProtoss, EnemyOpening::P_proxygate, 12,
     {pylonDone, gasOrdered}, {}, {}, {}, ProtossStrategy::DefendProxyGate},

    // Openings of one matchup.
    {"sairdt to the main plan once the Core stands", "PvZ_sairdt", kZerg, None, 14,
     {pylonDone, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 0, 1}}, {{UnitTypes::Protoss_Zealot, 1}}, {}, {UnitTypes::Protoss_Zealot}, Main},
    {"2gatedt Dark Templar from the Archives", "PvT_2gatedt", kTerran, None, 30,
     {{UnitTypes::Protoss_Pylon, 3}, {UnitTypes::Protoss_Gateway, 2}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Citadel_of_Adun, 1}, {UnitTypes::Protoss_Templar_Archives, 1}},
     {{UnitTypes::Protoss_Zealot, 1}, {UnitTypes::Protoss_Dragoon, 2}}, {{UnitTypes::Protoss_Templar_Archives, 0}}, {UnitTypes::Protoss_Dark_Templar}, Opening},
    {"2gatedt Barracks rush ends it", "PvT_2gatedt", kTerran, EnemyOpening::T_bbs, 14, {pylonDone, gasOrdered}, {},
     {}, {}, Main},
    {"12nexus no expansion left", "PvT_12nexus", kTerran, None, 10, {pylonDone, gasOrdered}, {}, {}, {}, Main},
    {"3gaterobo the first Observer ends it", "PvP_3gaterobo", kProtoss, None, 32,
     {{UnitTypes::Protoss_Pylon, 4}, {UnitTypes::Protoss_Gateway, 3}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Robotics_Facility, 1}, {UnitTypes::Protoss_Observatory, 1}},
     {{UnitTypes::Protoss_Zealot, 1}, {UnitTypes::Protoss_Dragoon, 3}, {UnitTypes::Protoss_Observer, 1}}, {}, {}, Main},
    {"3gatespeedzeal Zealot speed with the third Gateway", "PvP_3gatespeedzeal", kProtoss, None, 28,
     {{UnitTypes::Protoss_Pylon, 3}, {UnitTypes::Protoss_Gateway, 2, 1}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Citadel_of_Adun, 0, 1}}, {{UnitTypes::Protoss_Zealot, 5}}, {{UnitTypes::Protoss_Gateway, 0}},
     {UnitTypes::Protoss_Zealot}, Opening},
    {"4gate2archon Templar from exactly four Gateways", "PvZ_4gate2archon", kZerg, None, 40,
     {{UnitTypes::Protoss_Pylon, 4}, {UnitTypes::Protoss_Gateway, 4}, {UnitTypes::Protoss_Forge, 1}, {UnitTypes::Protoss_Assimilator, 2}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Stargate, 1}, {UnitTypes::Protoss_Citadel_of_Adun, 1}, {UnitTypes::Protoss_Templar_Archives, 1},
      {UnitTypes::Protoss_Photon_Cannon, 1}, {UnitTypes::Protoss_Nexus, 2}},
     {{UnitTypes::Protoss_Zealot, 1}, {UnitTypes::Protoss_Dragoon, 1}, {UnitTypes::Protoss_Corsair, 1}}, {}, {UnitTypes::Protoss_High_Templar}, Opening, true},
    {"4gate2archon no Templar from a fifth Gateway", "PvZ_4gate2archon", kZerg, None, 40,
     {{UnitTypes::Protoss_Pylon, 4}, {UnitTypes::Protoss_Gateway, 5}, {UnitTypes::Protoss_Forge, 1}, {UnitTypes::Protoss_Assimilator, 2}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Stargate, 1}, {UnitTypes::Protoss_Citadel_of_Adun, 1}, {UnitTypes::Protoss_Templar_Archives, 1},
      {UnitTypes::Protoss_Photon_Cannon, 1}, {UnitTypes::Protoss_Nexus, 2}},
     {{UnitTypes::Protoss_Zealot, 1}, {UnitTypes::Protoss_Dragoon, 1}, {UnitTypes::Protoss_Corsair, 1}}, {}, {UnitTypes::Protoss_Zealot}, Opening, true},
};

// Makes one test of each row. googletest needs the generated names to be unique within a suite, so
// two rows must not share a name.
INSTANTIATE_TEST_SUITE_P(Protoss, OpeningRows, testing::ValuesIn(rows), support::CaseName());

// A natural to expand to, as the early-expansion openings need it.
class ExpansionFrame : public OpeningFrame
{
protected:
    // Places the main and the natural before a test body runs. A test that needs a map without one
    // of them takes it away again before it calls the strategy.
    ExpansionFrame()
    {
        bases.mainBase = &main;
        bases.naturalBase = &natural;
        bases.plannedBases = {&main, &natural};
        // This list is what the 12nexus opening depends on: when it is empty the opening goes
        // straight to the main plan.
        bases.nextExpansions = {&natural};
    }
};

// Five Zealots wait at the natural; they attack only an opponent that opened with one Gateway.
TEST_F(ExpansionFrame, TwelveNexusAgainstProtossAttacksOnlyAOneGateCore)
{
    // Pairs the enemy opening with whether the attack is expected.
    const std::pair<int, bool> cases[] = {
        {EnemyOpening::P_1gatecore, true},
        {EnemyOpening::P_2gate, false},
        {EnemyOpening::P_4gategoon, false},
    };
    for (const auto& [enemyOpening, attacks] : cases)
    {
        // The first case launches the attack. A new strategy keeps that flag and the mode from
        // reaching the two cases that expect no attack.
        strategy = ProtossStrategy();
        // The name stays empty because it only serves to label table rows, and the mode at the end
        // is not compared by this test.
        play({"", "PvP_12nexus", kProtoss, enemyOpening, 20,
              {{UnitTypes::Protoss_Pylon, 2}, {UnitTypes::Protoss_Nexus, 2}, {UnitTypes::Protoss_Gateway, 2}, {UnitTypes::Protoss_Assimilator, 1}}, {{UnitTypes::Protoss_Zealot, 5}}, {}, {}, Opening});
        EXPECT_EQ(strategy.attackLaunched, attacks) << enemyOpening;
        EXPECT_EQ(strategy.attacking, attacks) << enemyOpening;
        // The Zealots count as ready in all three cases, so it is the enemy opening and not their
        // number that decides about the attack.
        EXPECT_TRUE(strategy.zealotsReady);
    }
}

// Against a Barracks rush the Core waits for the first Zealot; one in training is enough.
TEST_F(ExpansionFrame, TwelveNexusRushBranchKeepsItsCoreWhileAZealotTrains)
{
    // There is no Zealot in this row, neither finished nor in training, which is what holds the
    // Core back.
    const RowCase rushed{"", "PvT_12nexus", kTerran, EnemyOpening::T_bbs, 17,
                         {{UnitTypes::Protoss_Pylon, 1}, {UnitTypes::Protoss_Nexus, 1, 1}, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Assimilator, 1}}, {}, {}, {}, Opening};
    play(rushed);
    // With the Core held back, the Gateway trains Zealots alone, so the condition for the Core can
    // be met.
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Cybernetics_Core].wanted, 0);
    EXPECT_EQ(gatewayUnits(), std::set<UnitType>{UnitTypes::Protoss_Zealot});

    // Now one Zealot is in training and none is finished.
    training.unitCounts[UnitTypes::Protoss_Zealot] = {0, 1, 0};
    // Cleared by hand so that the 1 expected below can only come from the second update.
    buildings.buildingRequests[UnitTypes::Protoss_Cybernetics_Core].wanted = 0;
    // Calls update and not play, so the row is not laid out again over the count just changed and
    // the strategy goes on from its first frame.
    strategy.update();
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Cybernetics_Core].wanted, 1);
    // Unlike 2gatedt, which a Barracks rush sends to the main plan, 12nexus answers the rush from
    // within its opening.
    EXPECT_EQ(strategy.mode, Opening);
}

TEST_F(ExpansionFrame, TwelveNexusGoesToTheMainPlanWithNoExpansionLeft)
{
    // Takes away the natural that the fixture offered. This must come before play, since the mode
    // is decided during that call.
    bases.nextExpansions.clear();
    play({"", "PvT_12nexus", kTerran, None, 10, {pylonDone, gasOrdered}, {}, {{UnitTypes::Protoss_Nexus, 0}}, {}, Main});
    EXPECT_EQ(strategy.mode, Main);
}

// The supply lost in fights counts towards the steps, so losses do not hold the build back.
TEST_F(OpeningFrame, ThirtyTwoNexusCountsHalfTheLostSupply)
{
    const RowCase atTwenty{"", "PvT_32nexus", kTerran, None, 20, {{UnitTypes::Protoss_Pylon, 2}, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Assimilator, 1}},
                           {{UnitTypes::Protoss_Zealot, 2}}, {}, {}, Opening};
    play(atTwenty);
    // The starting point for the comparison: at 20 supply with two Pylons, no further Pylon is
    // asked for.
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Pylon].wanted, 0);

    training.supplyLost = 8; // four Zealots' worth in half units
    strategy.update();
    // Supply, buildings and units are the same as in the first update, so the new Pylon comes from
    // the lost supply alone.
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Pylon].wanted, 1);
}

// The first Dragoon goes before the workers only until one is on its way.
TEST_F(OpeningFrame, SairGoonTrainsTheFirstDragoonBeforeWorkersUntilOneIsInProduction)
{
    // The Stargate is still being built and the Forge expansion is marked as done, which puts the
    // opening at the step where the first Dragoon is due.
    const RowCase withStargate{"", "PvZ_sairgoon", kZerg, None, 22,
                               {{UnitTypes::Protoss_Pylon, 2}, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Forge, 1}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Stargate, 0, 1},
                                {UnitTypes::Protoss_Nexus, 2}, {UnitTypes::Protoss_Photon_Cannon, 2}},
                               {{UnitTypes::Protoss_Zealot, 1}}, {}, {}, Opening, true};
    play(withStargate);
    // Going before the workers means that worker training is switched off for this frame, not
    // merely that the Dragoon gets a large weight.
    EXPECT_FALSE(training.workerTraining);
    EXPECT_EQ(training.gatewayMix.getWeight(UnitTypes::Protoss_Dragoon), 1.0);

    // The first update switched the workers off. They are switched on again by hand so that the
    // last check shows whether the second update leaves them alone.
    training.workerTraining = true;
    training.gatewayMix.weights.clear();
    // None finished and one in production already counts as the first Dragoon.
    training.unitCounts[UnitTypes::Protoss_Dragoon] = {0, 1, 0};
    strategy.update();
    EXPECT_TRUE(training.workerTraining);
}

struct GasCase
{
    // All gas mined so far, including what has been spent, so it does not fall when something is
    // bought.
    int gathered;
    // The gas worker limit expected after the frame. A 5 means that the limit set by the test was
    // left alone.
    int limit;
};

// Zealot speed needs 150 gas beyond the Core's; the gas workers leave as the last of it comes in.
TEST_F(OpeningFrame, ThreeGateSpeedZealotsStopsMiningGasNearTwoHundredAndFifty)
{
    // From 234 on the limits fit (250 - gathered) / 8, rounded towards zero, where 8 is the gas of
    // one trip. 234 leaves 16, so 2 workers; 235 leaves 15 and 242 leaves 8, so 1; 243 leaves 7
    // and 257 is 7 over, so both give 0. 258 is 8 over and gives -1, and 400 shows that it goes no
    // lower. At 233 the limit is not touched yet.
    const GasCase cases[] = {{233, 5}, {234, 2}, {235, 1}, {242, 1}, {243, 0}, {257, 0}, {258, -1}, {400, -1}};
    for (const auto& c : cases)
    {
        self.gasGathered = c.gathered;
        // Set again for each case, since the play before has lowered it and a row that expects 5
        // would read the old value.
        WorkerManager::instance().gasWorkerLimit = 5;
        play({"", "PvP_3gatespeedzeal", kProtoss, None, 30,
              {{UnitTypes::Protoss_Pylon, 3}, {UnitTypes::Protoss_Gateway, 3}, {UnitTypes::Protoss_Assimilator, 1}, {UnitTypes::Protoss_Cybernetics_Core, 1}, {UnitTypes::Protoss_Citadel_of_Adun, 1}}, {{UnitTypes::Protoss_Zealot, 6}}, {}, {}, Opening});
        EXPECT_EQ(WorkerManager::instance().gasWorkerLimit, c.limit) << c.gathered;
    }
}

// Leaving the proxy opening early gives the proxy pylon tile back, unless our Pylon stands there.
TEST_F(OpeningFrame, ProxyGateFreesItsPylonTileWhenLeavingWithoutAPylonThere)
{
    auto& placement = BuildingPlacementManager::instance();
    const TilePosition proxy(40, 40);
    // The tile may be unset, or set with nothing standing on it. The reservation must be given
    // back either way.
    const TilePosition cases[] = {TilePositions::None, proxy};
    for (const auto tile : cases)
    {
        // The play before ended in the main plan, so the second case needs a strategy that is
        // still in its opening.
        strategy = ProtossStrategy();
        strategy.proxyTile = tile;
        // Reserved again for each case, because the check below expects the play before to have
        // cleared it.
        placement.reservedPylonTile = proxy;
        WorkerManager::instance().lostWorkers = 2;
        play({"", "PvZ_9/9proxygate", kZerg, None, 9, {}, {}, {}, {}, Main});
        EXPECT_EQ(placement.reservedPylonTile, TilePositions::None);
        EXPECT_EQ(strategy.mode, Main);
    }

    UnitInfo pylon;
    // Both the owner and the type are filled in, because only our own Pylon on the tile keeps the
    // reservation.
    pylon.player = &self;
    pylon.type = UnitTypes::Protoss_Pylon;
    // The grid holds the address of the local record, so the entry must be taken out before the
    // test ends.
    UnitGrid::instance().buildingOccupants.set(proxy.x, proxy.y, &pylon);
    strategy = ProtossStrategy();
    strategy.proxyTile = proxy;
    placement.reservedPylonTile = proxy;
    play({"", "PvZ_9/9proxygate", kZerg, None, 9, {}, {}, {}, {}, Main});
    EXPECT_EQ(placement.reservedPylonTile, proxy);
    // The grid outlives this test. Left in place, the entry would point to a record that no longer
    // exists.
    UnitGrid::instance().buildingOccupants.set(proxy.x, proxy.y, nullptr);
}

struct NaturalCannonCase
{
    const char* name;
    // When false, the test sets the natural base to null.
    bool natural;
    // The natural lies behind the main, so the enemy reaches the main first.
    bool enclosed;
    int cannonsExisting; // overall
    // Must not be less than the existing ones, because the test takes the difference as the
    // pending count.
    int cannonsPlanned;  // overall, with the existing ones
    // Cannons requested at that base as a total, with 0 also standing for no request at all.
    int wantedAtMain;
    int wantedAtNatural;
};

// googletest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const NaturalCannonCase& c, std::ostream* out)
{
    *out << c.name;
}

class NaturalCannons : public ExpansionFrame, public testing::WithParamInterface<NaturalCannonCase>
{
};

// The step is called by itself, so no opening and no supply play a part. What it decides is read
// from the defence requests of the two bases.
TEST_P(NaturalCannons, GoToTheBaseTheEnemyReachesFirst)
{
    const auto& c = GetParam();
    if (!c.natural)
        bases.naturalBase = nullptr;
    bases.naturalEnclosed = c.enclosed;
    auto& request = buildings.buildingRequests[UnitTypes::Protoss_Photon_Cannon];
    request.completed = c.cannonsExisting;
    // One cannon existing and one planned gives 0 pending, while none existing and two planned
    // gives 2 pending. The second case already meets the target of 2 passed below, so nothing is
    // requested.
    request.pending = c.cannonsPlanned - c.cannonsExisting;
    strategy.cannonsAtNatural(2);
    // Looks the base up with find, because indexing the map would add an entry for every base that
    // is asked about.
    const auto wantedAt = [&](const Terrain::Base* base) {
        const auto found = buildings.defenceRequests.find(base);
        return found == buildings.defenceRequests.end() ? 0 : found->second.cannonsWanted;
    };
    EXPECT_EQ(wantedAt(&main), c.wantedAtMain);
    EXPECT_EQ(wantedAt(&natural), c.wantedAtNatural);
    // With no natural the base pointer is null, and no request may be filed under it.
    EXPECT_EQ(wantedAt(nullptr), 0);
}

// The requested number is one above the cannons that stand: none standing asks for 1 and one
// standing asks for 2. So the second cannon is asked for only when the first is finished.
const NaturalCannonCase naturalCannonCases[] = {
    {"first cannon at the natural", true, false, 0, 0, 0, 1},
    {"second cannon once the first stands", true, false, 1, 1, 0, 2},
    {"enough planned", true, false, 0, 2, 0, 0},
    {"natural behind the main fortifies the main", true, true, 0, 0, 1, 0},
    {"no natural no cannons", false, false, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Protoss, NaturalCannons, testing::ValuesIn(naturalCannonCases), support::CaseName());

// The reservation grows with the Forge's progress and is added once a frame however many steps ask.
TEST_F(OpeningFrame, ForgeReserveIsAddedOnceAFrame)
{
    auto& forge = addUnit(self, UnitTypes::Protoss_Forge, {300, 300});
    UnitInfo record;
    record.unit = &forge;
    record.player = &self;
    record.type = UnitTypes::Protoss_Forge;
    // First seen at frame 0, so the frame numbers below are also the age of the Forge.
    record.firstSeenFrame = 0;
    InformationManager::instance().myUnits = {&record};
    buildings.buildingRequests[UnitTypes::Protoss_Forge].incomplete = 1;
    auto& spending = SpendingManager::instance();

    game.frame = 336;
    strategy.forgeReserve();
    strategy.forgeReserve();
    // 75 is half of the 150 minerals a Photon Cannon costs, at frame 336 of 672. A second call
    // that counted would have made it 150.
    EXPECT_EQ(spending.reservedMinerals, 75);

    // The step adds to this sum, so it is cleared before each new measurement. The frame has to
    // move on as well, or the call would count as a repeat.
    spending.reservedMinerals = 0;
    game.frame = 672;
    strategy.forgeReserve();
    EXPECT_EQ(spending.reservedMinerals, 150);

    spending.reservedMinerals = 0;
    // A finished Forge ends the reservation, even though the request still lists one as
    // incomplete.
    buildings.buildingRequests[UnitTypes::Protoss_Forge].completed = 1;
    game.frame = 700;
    strategy.forgeReserve();
    EXPECT_EQ(spending.reservedMinerals, 0);
    // The list holds the address of the local record and outlives the test, so it must be emptied
    // here.
    InformationManager::instance().myUnits.clear();
}
} // namespace
