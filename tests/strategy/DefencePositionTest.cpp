/*
 * Plays a real map far enough to have a chokepoint, places units around it and checks where the
 * strategy makes its stand. assessChokepoint answers whether the chokepoint can be held,
 * defendedBase and baseDefencePosition give the place at a base, and updatePositions hands each
 * listed combat unit its defence position and its part in the line. Tests call startAs first,
 * since the chokepoint and the three reference points come from there. Newly placed units need a
 * nextFrame before the bot's data reflects them.
 */
#include "map/MapFixture.h"

#include "combat/MicroManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "strategy/DefencePosition.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "support/CaseName.h"

#include <cmath>

namespace
{
using namespace BWAPI;

// Our main on Duel Ridge against Zerg, with the chokepoint out of the main chosen.
class DefencePositionTest : public MapFixture
{
protected:
    ProtossStrategy strategy;
    InformationManager& information = InformationManager::instance();
    MicroManager& micro = MicroManager::instance();
    Position centre;  // the chokepoint's centre
    Position outside; // just beyond it, out of our territory
    Position inside;  // in our main, near its depot

    // Brings the map data up in the order it is needed: the game, the walkability grid, one frame,
    // and then the choice of the chokepoint from which the test's positions are measured. It
    // returns void because ASSERT macros leave the function by a plain return.
    void startAs(Race race)
    {
        start(mapFile("duel-ridge.qmap"), {race, Races::Zerg});
        // 0 is the id of Zerg, matching the enemy race given to start.
        OpponentModel::instance().enemyRace = 0;
        WalkabilityGrid::instance().initialize();
        nextFrame();
        WalkabilityGrid::instance().update();
        strategy.chooseChokepoint();
        ASSERT_NE(strategy.chokepoint, nullptr);
        centre = chokepointCenter(strategy.chokepoint);
        const Position main = baseState.mainBase->Center();
        // pointTowards takes a distance, a start and a goal; a negative distance leads away from
        // the goal. So outside lies 96 pixels, three tiles, beyond the chokepoint as seen from the
        // main, and inside five tiles from the depot towards it.
        outside = pointTowards(-96, centre, main);
        inside = pointTowards(160, main, centre);
        // The cases rest on these two points lying on different sides of the territory's border,
        // so a map change that breaks this fails here and not in some later check.
        ASSERT_FALSE(strategy.territoryAreas.contains(areaAt(outside)));
        ASSERT_TRUE(strategy.territoryAreas.contains(areaAt(inside)));
    }

    // The records are keyed by units of this test's game, and one test enters a building request;
    // both live in singletons and would reach the next test.
    ~DefencePositionTest() override
    {
        micro.unitRecords.clear();
        BuildingManager::instance().buildingRequests.clear();
    }

    // An own unit at the chokepoint, so that the enemy there is seen.
    void watchChokepoint()
    {
        addUnit(game->self(), Broodwar->self()->getRace().getWorker(), centre);
    }

    // Makes the unit known to MicroManager, so that updatePositions gives it a place. Listing a
    // unit twice does no harm, as the key is the unit.
    void listCombatUnit(Unit unit) { micro.unitRecords[unit].unit = unit; }
};

enum class Where { Inside, Outside };

struct AssessCase
{
    const char* name;
    Race self;
    std::vector<std::pair<UnitType, Where>> enemies;
    // 1 when the chokepoint is to be held, 0 when it is given up.
    int expected;
};

// The rows come in pairs around a limit. Two workers inside are tolerated, a third is not; a
// Zergling outside is held off by Protoss but not by Terran; and for Protoss the same Zergling
// counts as a threat once it is inside.
const AssessCase assessCases[] = {
    {"nobody_about", Races::Protoss, {}, 1},
    {"a_lone_scv_outside", Races::Protoss, {{UnitTypes::Terran_SCV, Where::Outside}}, 1},
    {"two_workers_inside", Races::Protoss, {{UnitTypes::Zerg_Drone, Where::Inside}, {UnitTypes::Zerg_Drone, Where::Inside}}, 1},
    {"a_third_worker_inside",
     Races::Protoss,
     {{UnitTypes::Zerg_Drone, Where::Inside}, {UnitTypes::Zerg_Drone, Where::Inside}, {UnitTypes::Zerg_Drone, Where::Inside}},
     0},
    {"zerglings_against_protoss", Races::Protoss, {{UnitTypes::Zerg_Zergling, Where::Outside}}, 1},
    {"zerglings_against_terran", Races::Terran, {{UnitTypes::Zerg_Zergling, Where::Outside}}, 0},
    {"a_hydralisk_outside", Races::Protoss, {{UnitTypes::Zerg_Hydralisk, Where::Outside}}, 0},
    {"a_zergling_inside", Races::Protoss, {{UnitTypes::Zerg_Zergling, Where::Inside}}, 0},
};

// Takes the parameter through WithParamInterface, because the fixture already brings in
// testing::Test and TestWithParam would add it a second time.
class AssessChokepoint : public DefencePositionTest, public testing::WithParamInterface<AssessCase>
{
};

TEST_P(AssessChokepoint, HoldsUnlessAThreatReachesIt)
{
    const AssessCase& c = GetParam();
    startAs(c.self);
    watchChokepoint();
    // An own worker inside gives sight there, as the one at the chokepoint does for the enemies
    // outside.
    addUnit(game->self(), c.self.getWorker(), inside);
    for (const auto& [type, where] : c.enemies)
        addUnit(game->enemy(), type, where == Where::Inside ? inside : outside);
    nextFrame();
    EXPECT_EQ(assessChokepoint(strategy.territoryAreas, strategy.chokepoint), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AssessChokepoint, testing::ValuesIn(assessCases), support::CaseName());

TEST_F(DefencePositionTest, CannonsWithoutObserversGiveUpTheChokepointToCloakedUnitsUnlessTheyCoverIt)
{
    startAs(Races::Protoss);
    // Claims a finished Cannon while none stands on the map, so the first assessment finds the
    // chokepoint uncovered.
    BuildingManager::instance().buildingRequests[UnitTypes::Protoss_Photon_Cannon].completed = 1;
    // A Lurker seen once on its way beside our worker, then gone far out of sight.
    watchChokepoint();
    const Unit lurker = addUnit(game->enemy(), UnitTypes::Zerg_Lurker, outside);
    nextFrame();
    // The recount happens while the Lurker is in sight. The assertion makes sure it is on record,
    // since the 0 below must come from the knowledge of it and not from an enemy nearby.
    information.recountEnemies();
    ASSERT_TRUE(information.enemyExists(UnitTypes::Zerg_Lurker));
    game->world().setPosition(lurker->getID(), Position(32, 32));
    nextFrame();
    EXPECT_EQ(assessChokepoint(strategy.territoryAreas, strategy.chokepoint), 0);

    const Position cannon = pointTowards(64, centre, baseState.mainBase->Center());
    // The Pylon goes first because a Cannon needs its power. It stands 64 pixels behind the
    // Cannon, which is itself 64 behind the centre, so both are on our side.
    addUnit(game->self(), UnitTypes::Protoss_Pylon, pointTowards(-64, cannon, centre));
    addUnit(game->self(), UnitTypes::Protoss_Photon_Cannon, cannon);
    nextFrame();
    EXPECT_TRUE(isStaticDetectionCovering(centre));
    EXPECT_EQ(assessChokepoint(strategy.territoryAreas, strategy.chokepoint), 1);
}

TEST_F(DefencePositionTest, DefendsTheControlledBaseFarthestFromTheCentre)
{
    startAs(Races::Protoss);
    ASSERT_EQ(defendedBase(), baseState.mainBase);

    // The map size is in tiles of 32 pixels, so 16 per tile gives the middle in pixels.
    const Position mapCentre(Broodwar->mapWidth() * 16, Broodwar->mapHeight() * 16);
    std::vector<const Terrain::Base*> others;
    for (const Terrain::Base* base : baseState.allBases)
        if (base != baseState.mainBase)
            others.push_back(base);
    ASSERT_GE(others.size(), 2u);
    const Terrain::Base* near = others[0];
    const Terrain::Base* far = others[1];
    // The order of allBases says nothing about distance, so the two are swapped where needed.
    if (near->Center().getApproxDistance(mapCentre) > far->Center().getApproxDistance(mapCentre))
        std::swap(near, far);
    // The main is left out, so the answer has to change from the one checked at the start. With no
    // base left the answer is null, which callers must expect.
    baseState.controlledBases = {near, far};
    EXPECT_EQ(defendedBase(), far);
    baseState.controlledBases.clear();
    EXPECT_EQ(defendedBase(), nullptr);
}

TEST_F(DefencePositionTest, BasePositionStandsBetweenTheDepotAndTheMinerals)
{
    startAs(Races::Protoss);
    const Terrain::Base* main = baseState.mainBase;
    const Position position = baseDefencePosition(main);
    ASSERT_TRUE(position.isValid());
    // The grid is indexed by tile, hence the division by 32.
    EXPECT_TRUE(WalkabilityGrid::instance().isTerrainWalkable(position.x / 32, position.y / 32));
    Position minerals(0, 0);
    for (const auto mineral : main->Minerals())
        minerals += mineral->Pos();
    // The mean of the mineral positions. The size is cast to int to keep the division signed.
    minerals = Position(minerals.x / int(main->Minerals().size()), minerals.y / int(main->Minerals().size()));
    // Together the two checks describe the place: nearer to the minerals than the depot is, yet
    // less than five tiles from the depot.
    EXPECT_LT(position.getApproxDistance(minerals), main->Center().getApproxDistance(minerals));
    EXPECT_LT(position.getApproxDistance(main->Center()), 160);
}

// The army at the chokepoint: who forms the line across it, and who stands behind.
class ChokepointBlock : public DefencePositionTest
{
protected:
    std::vector<Unit> zealots, dragoons;

    void SetUp() override
    {
        startAs(Races::Protoss);
        watchChokepoint();
    }

    // Puts the Zealots 48 pixels behind the centre in a column 24 apart, so three stand at -24, 0
    // and 24. The Dragoons start 96 behind, side by side 40 apart.
    void army(int zealotCount, int dragoonCount)
    {
        const Position behind = pointTowards(48, centre, baseState.mainBase->Center());
        for (int i = 0; i < zealotCount; ++i)
            zealots.push_back(addUnit(game->self(), UnitTypes::Protoss_Zealot, behind + Position(0, 24 * i - 24)));
        for (int i = 0; i < dragoonCount; ++i)
            dragoons.push_back(addUnit(game->self(), UnitTypes::Protoss_Dragoon, pointTowards(96, centre, baseState.mainBase->Center()) + Position(40 * i, 0)));
    }

    // Lists the units before updatePositions runs, because that is what fills in the records the
    // tests read. Call it after army and after placing enemies.
    void update()
    {
        nextFrame();
        for (const Unit unit : zealots)
            listCombatUnit(unit);
        for (const Unit unit : dragoons)
            listCombatUnit(unit);
        strategy.updatePositions();
    }

    // Looking up a unit that was never listed would create an empty record, so use this after
    // update.
    const MicroUnitRecord& record(Unit unit) { return micro.unitRecords[unit]; }
    int inFormation(const std::vector<Unit>& units)
    {
        return int(std::count_if(units.begin(), units.end(), [&](Unit u) { return record(u).inFormation; }));
    }
};

TEST_F(ChokepointBlock, NoEnemyNearTheLineLeavesEveryoneAtTheDefencePosition)
{
    army(3, 2);
    update();
    ASSERT_EQ(strategy.defenceKind, AtChokepoint);
    for (const Unit unit : zealots)
        EXPECT_EQ(record(unit).defencePosition, strategy.defencePosition);
    EXPECT_EQ(inFormation(zealots) + inFormation(dragoons), 0);
}

TEST_F(ChokepointBlock, ZealotsFormTheLineAndDragoonsStandBehind)
{
    army(4, 2);
    addUnit(game->enemy(), UnitTypes::Zerg_Zergling, outside);
    update();
    ASSERT_EQ(strategy.defenceKind, AtChokepoint);
    // Not every Zealot has to find a place in the line, so the test asks for at least one and then
    // checks those that did.
    EXPECT_GT(inFormation(zealots), 0);
    EXPECT_EQ(inFormation(dragoons), 0);
    for (const Unit unit : zealots)
    {
        if (record(unit).inFormation)
        {
            EXPECT_LE(record(unit).defencePosition.getApproxDistance(centre), 96);
        }
    }
    // Without a place in the line the Dragoon still gets a spot of its own, different from the
    // common defence position and within the planned areas.
    const Position behind = record(dragoons[0]).defencePosition;
    EXPECT_NE(behind, strategy.defencePosition);
    EXPECT_TRUE(baseState.plannedAreas.contains(areaAt(behind)));
}

TEST_F(ChokepointBlock, RangedUnitsAloneFormNoLine)
{
    army(0, 3);
    addUnit(game->enemy(), UnitTypes::Zerg_Zergling, outside);
    update();
    EXPECT_EQ(inFormation(dragoons), 0);
}

TEST_F(ChokepointBlock, ATypeWithAnOverrideNeverJoinsTheLine)
{
    army(3, 1);
    addUnit(game->enemy(), UnitTypes::Zerg_Zergling, outside);
    const Position elsewhere = baseState.mainBase->Center();
    // An override is kept per unit type and wins over the line: even with an enemy at the
    // chokepoint the Zealots are sent to the main.
    strategy.defenceOverrides[UnitTypes::Protoss_Zealot] = elsewhere;
    update();
    EXPECT_EQ(inFormation(zealots), 0);
    for (const Unit unit : zealots)
        EXPECT_EQ(record(unit).defencePosition, elsewhere);
}

} // namespace
