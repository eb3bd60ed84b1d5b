/*
 * Checks the parts of the Zerg plan that answer air units and lifted buildings, and the test for
 * nearly finished buildings. The tests call single methods of the strategy instead of playing a
 * frame, then read the requests left with the building and training managers. Most of them move
 * one number or flag across its limit, so the two halves of a test belong together and share their
 * state.
 */
#include "strategy/zerg/ZergPlanFixture.h"

#include "core/util/Weapons.h"
#include "economy/BuildingPlacementManager.h"
#include "map/UnitGrid.h"

#include <cmath>

namespace
{
using namespace BWAPI;

using ZergStaticDefence = ZergPlanTest;

TEST_F(ZergStaticDefence, OwnMutalisksOnTheirWayAnswerTheirs)
{
    setEnemyRace(Races::Zerg);
    addRecord(false, UnitTypes::Zerg_Mutalisk);
    setBuildings({{UnitTypes::Zerg_Lair, 1, 1}});
    EXPECT_FALSE(strategy.defendAgainstMutalisks());
    EXPECT_FALSE(buildings.defenceRequests[&main].sporeWanted);

    // The return value is ignored this time; what counts is the request for the main, which stayed
    // off while the Lair stood.
    setBuildings({{UnitTypes::Zerg_Lair, 0, 0}});
    strategy.defendAgainstMutalisks();
    EXPECT_TRUE(buildings.defenceRequests[&main].sporeWanted) << "no Lair: Spores";
}

TEST_F(ZergStaticDefence, SporeSpotHeldByASunkenIsNotLacking)
{
    auto& placement = BuildingPlacementManager::instance();
    const TilePosition spot(8, 8);
    // Names the spot where the Spore would go. Nothing stands on it yet, so it counts as lacking
    // and an Evolution Chamber is asked for.
    placement.creepColonyTiles[&main] = spot;
    EXPECT_TRUE(strategy.requestSporesAtBases()) << "an empty spot lacks its Spore";
    EXPECT_EQ(wantedPriority(UnitTypes::Zerg_Evolution_Chamber), 1);

    // A unit's position is its centre. A colony is two tiles wide, so from tile 8 the centre lies
    // at 32 * 8 + 32 = 288 pixels in both directions.
    UnitInfo& sunken = addRecord(true, UnitTypes::Zerg_Sunken_Colony, Position(32 * spot.x + 32, 32 * spot.y + 32));
    UnitGrid::instance().buildingOccupants.set(spot.x, spot.y, &sunken);
    // Takes back the first request, so the priority of 0 below belongs to the second call.
    buildings.buildingRequests[UnitTypes::Zerg_Evolution_Chamber] = {};
    EXPECT_FALSE(strategy.requestSporesAtBases()) << "a Sunken stands where the Spore would go";
    EXPECT_EQ(wantedPriority(UnitTypes::Zerg_Evolution_Chamber), 0);
}

TEST_F(ZergStaticDefence, LiftedBuildingsCallForMutalisksAtTheHundredthZergling)
{
    setUnits({{UnitTypes::Zerg_Drone, 12, 12}});
    addRecord(false, UnitTypes::Terran_Barracks);
    // One short of the hundred. What counts is how many were ever finished, not how many are
    // alive.
    setEverCompleted(UnitTypes::Zerg_Zergling, 99);
    strategy.counterLiftedBuildings();
    EXPECT_EQ(wanted(UnitTypes::Zerg_Spire), 0);

    setEverCompleted(UnitTypes::Zerg_Zergling, 100);
    strategy.counterLiftedBuildings();
    EXPECT_EQ(wantedPriority(UnitTypes::Zerg_Spire), 1);
    EXPECT_EQ(wantedPriority(UnitTypes::Zerg_Lair), 1);
    EXPECT_EQ(workers.gasWorkerLimit, -1);
}

TEST_F(ZergStaticDefence, OnlyLiftedBuildingsLeftNeedFiftyZerglings)
{
    setUnits({{UnitTypes::Zerg_Drone, 12, 12}});
    setBuildings({{UnitTypes::Zerg_Spire, 1, 1}});
    UnitInfo& barracks = addRecord(false, UnitTypes::Terran_Barracks);
    // The one enemy building known is in the air, so ground units can reach nothing and half as
    // many Zerglings suffice.
    barracks.flying = true;
    EXPECT_TRUE(strategy.enemyHasOnlyLiftedBuildings());
    setEverCompleted(UnitTypes::Zerg_Zergling, 50);
    // The gas price of one Mutalisk.
    self.gasCount = 100;
    strategy.counterLiftedBuildings();
    EXPECT_EQ(training.larvaMix.getWeight(UnitTypes::Zerg_Mutalisk), 1.0);

    barracks.flying = false;
    EXPECT_FALSE(strategy.enemyHasOnlyLiftedBuildings());
}

TEST_F(ZergStaticDefence, ScourgeForAFullWraith)
{
    UnitInfo& wraith = addRecord(false, UnitTypes::Terran_Wraith);
    const auto [shieldDamage, hitPointDamage] =
        typeDamagePerFrame(&self, UnitTypes::Zerg_Scourge, UnitTypes::Terran_Wraith, &enemy, 0);
    // The half is a reserve on top of the exact need: a quotient of 1.1 becomes ceil(1.6) = 2, and
    // one of 1.6 becomes ceil(2.1) = 3.
    const int expected = static_cast<int>(std::ceil(wraith.estimatedHitPoints() / hitPointDamage + 0.5));
    EXPECT_EQ(strategy.scourgeNeeded(), expected);
    EXPECT_GT(expected, 0);
    (void)shieldDamage;
}

TEST_F(ZergStaticDefence, AlmostCompleteCountsUnfinishedBuildingsByHitPoints)
{
    auto& spire = addUnit(self, UnitTypes::Zerg_Spire);
    spire.completed = false;
    // The limit is inclusive: 349 is too few, 350 is enough.
    spire.hitPoints = 349;
    EXPECT_FALSE(strategy.almostComplete(UnitTypes::Zerg_Spire, 350));
    spire.hitPoints = 350;
    EXPECT_TRUE(strategy.almostComplete(UnitTypes::Zerg_Spire, 350));
    // A finished Spire no longer counts as almost complete, so a caller has to ask about finished
    // ones separately.
    spire.completed = true;
    EXPECT_FALSE(strategy.almostComplete(UnitTypes::Zerg_Spire, 350));
}
} // namespace
