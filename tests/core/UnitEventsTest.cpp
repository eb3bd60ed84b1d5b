/*
 * Feeds single unit events to a bot that was never started and checks the bookkeeping in the
 * managers behind it. Completions and losses go to the training and building counters, destroyed
 * buildings free reserved tiles, and a newly seen Marine changes what is assumed about a nearby
 * Bunker. Because the managers are shared, the fixture resets the counters, and the remaining
 * tests set the manager state they depend on themselves.
 */
#include "core/GameFixture.h"

#include "core/InformationManager.h"
#include "core/Quorvex.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"

namespace
{
using namespace BWAPI;

class UnitEvents : public GameFixture
{
protected:
    Quorvex bot; // never started: the unit events run all the same
    TrainingManager& training = TrainingManager::instance();

    // The managers live for the process, which tests may share.
    UnitEvents()
    {
        // Only the counters read by these tests are reset; a test that uses another one has to add
        // it here.
        training.completedCounts.clear();
        training.countedSiegeTanks.clear();
        training.unitsLost = training.supplyLost = 0;
        training.pendingZerglings = training.pendingScourge = 0;
        BuildingManager::instance().buildingsLost = 0;
    }
};

// The same unit object changes its type and reports completion each time. The set of counted tanks
// recognises it, and the count stays under tank mode whichever form reports.
TEST_F(UnitEvents, SiegeTankCountsOnceThoughItCompletesAgainAfterSieging)
{
    auto& tank = addUnit(self, UnitTypes::Terran_Siege_Tank_Tank_Mode);
    bot.onUnitComplete(&tank);
    tank.type = UnitTypes::Terran_Siege_Tank_Siege_Mode;
    bot.onUnitComplete(&tank);
    tank.type = UnitTypes::Terran_Siege_Tank_Tank_Mode;
    bot.onUnitComplete(&tank);
    EXPECT_EQ(training.completedCounts[UnitTypes::Terran_Siege_Tank_Tank_Mode], 1);
    EXPECT_EQ(training.completedCounts[UnitTypes::Terran_Siege_Tank_Siege_Mode], 0);

    tank.type = UnitTypes::Terran_Siege_Tank_Siege_Mode;
    // Destroyed in siege mode, the tank must still leave the set, so that no pointer to a dead
    // unit stays behind.
    bot.onUnitDestroy(&tank);
    EXPECT_TRUE(training.countedSiegeTanks.empty());
}

TEST_F(UnitEvents, OnlyOwnUnitsCountAsCompleted)
{
    bot.onUnitComplete(&addUnit(self, UnitTypes::Protoss_Zealot));
    bot.onUnitComplete(&addUnit(enemy, UnitTypes::Protoss_Zealot));
    EXPECT_EQ(training.completedCounts[UnitTypes::Protoss_Zealot], 1);
}

// Only the finished Zealot counts as a lost unit. BWAPI doubles supply, so its 2 supply add 4. The
// unfinished Dragoon, the Probe and the enemy Zergling add nothing, and the Gateway goes to the
// building counter instead.
TEST_F(UnitEvents, LossesAreCountedByKind)
{
    bot.onUnitDestroy(&addUnit(self, UnitTypes::Protoss_Zealot));
    auto& unfinished = addUnit(self, UnitTypes::Protoss_Dragoon);
    unfinished.completed = false;
    bot.onUnitDestroy(&unfinished);
    bot.onUnitDestroy(&addUnit(self, UnitTypes::Protoss_Probe));
    bot.onUnitDestroy(&addUnit(self, UnitTypes::Protoss_Gateway));
    bot.onUnitDestroy(&addUnit(enemy, UnitTypes::Zerg_Zergling));
    EXPECT_EQ(training.unitsLost, 1);
    EXPECT_EQ(training.supplyLost, 4);
    EXPECT_EQ(BuildingManager::instance().buildingsLost, 1);
}

// An egg hatches two Zerglings: the first is reported as a morph, which makes the second pending,
// and the second as a creation, which settles it. One unit object stands for both here. Enemy
// morphs leave the counters alone.
TEST_F(UnitEvents, SecondZerglingOfAnEggIsExpectedUntilCreated)
{
    auto& zergling = addUnit(self, UnitTypes::Zerg_Zergling);
    bot.onUnitMorph(&zergling);
    EXPECT_EQ(training.pendingZerglings, 1);
    bot.onUnitCreate(&zergling);
    EXPECT_EQ(training.pendingZerglings, 0);
    auto& scourge = addUnit(enemy, UnitTypes::Zerg_Scourge);
    bot.onUnitMorph(&scourge);
    EXPECT_EQ(training.pendingScourge, 0);
}

TEST_F(UnitEvents, PylonDestroyedOnTheReservedTileFreesIt)
{
    auto& placement = BuildingPlacementManager::instance();
    placement.reservedPylonTile = TilePosition(10, 10);
    // A Pylon covers 2 by 2 tiles, so its centre is 32 pixels from the corner of its tile in both
    // directions.
    auto& elsewhere = addUnit(enemy, UnitTypes::Protoss_Pylon, Position(TilePosition(20, 20)) + Position(32, 32));
    bot.onUnitDestroy(&elsewhere);
    EXPECT_EQ(placement.reservedPylonTile, TilePosition(10, 10));
    // The Pylon belongs to the enemy and still frees the tile: what matters is the place, not the
    // owner.
    auto& reserved = addUnit(enemy, UnitTypes::Protoss_Pylon, Position(TilePosition(10, 10)) + Position(32, 32));
    bot.onUnitDestroy(&reserved);
    EXPECT_EQ(placement.reservedPylonTile, TilePositions::None);
}

TEST_F(UnitEvents, BarracksDestroyedFreesOnlyItsOwnReservedTile)
{
    auto& placement = BuildingPlacementManager::instance();
    // The freed slot becomes None in place, so the other reservation keeps its index.
    placement.reservedBarracksTiles = {TilePosition(10, 10), TilePosition(30, 30)};
    auto& barracks = addUnit(self, UnitTypes::Terran_Barracks, Position(TilePosition(30, 30)) + Position(64, 48));
    bot.onUnitDestroy(&barracks);
    EXPECT_EQ(placement.reservedBarracksTiles[0], TilePosition(10, 10));
    EXPECT_EQ(placement.reservedBarracksTiles[1], TilePositions::None);
}

// The Marine is taken to have left the Bunker, so each sample drops by one but not below zero: 4,
// 1, 0 become 3, 0, 0. The unload frame is set to 100 + 16 = 116.
TEST_F(UnitEvents, MarineAppearingBelowABunkerLowersItsSamples)
{
    auto& bunker = addUnit(enemy, UnitTypes::Terran_Bunker, Position(500, 500));
    auto& information = InformationManager::instance();
    // Indexing creates the entry, and the reference lets the test see the changes made by the
    // event.
    auto& samples = information.bunkerMarineSamples[&bunker];
    std::fill(std::begin(samples.samples), std::end(samples.samples), 0);
    samples.samples[0] = 4;
    samples.samples[1] = 1;
    game.frame = 100;

    bot.onUnitDiscover(&addUnit(enemy, UnitTypes::Terran_Marine, Position(550, 535)));
    EXPECT_EQ(samples.samples[0], 3);
    EXPECT_EQ(samples.samples[1], 0);
    EXPECT_EQ(samples.samples[2], 0);
    EXPECT_EQ(information.bunkerUnloadFrames[&bunker], 116);

    // At 51 pixels to the right instead of 50 the Marine is too far away to have come out, so the
    // sample stays at 3.
    bot.onUnitDiscover(&addUnit(enemy, UnitTypes::Terran_Marine, Position(551, 535)));
    EXPECT_EQ(samples.samples[0], 3);
}
} // namespace
