/*
 * Checks what a unit record works out from a few observations: hit points while out of sight,
 * start and completion frames, detection range and stasis. Most tests place a unit in a small
 * world, advance the frame, call update and compare the derived values. An own unit is put beside
 * each enemy so that it is visible when update reads it. Changes made directly to a unit's state
 * are followed by touch() before the next update.
 */
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "core/HelperWorld.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
// A record of a unit out of sight, last seen `unseenFrames` ago.
UnitInfo unseenRecord(UnitType type, int hitPoints, int unseenFrames)
{
    // No unit is set, so the record counts as out of sight. The last seen frame may be negative,
    // as only its difference from the current frame matters.
    UnitInfo info;
    info.type = type;
    info.hitPoints = hitPoints;
    info.lastSeenFrame = Broodwar->getFrameCount() - unseenFrames;
    return info;
}

struct HitPointCase
{
    const char* name;
    UnitType type;
    int hitPoints;
    int unseenFrames;
    int estimate;
};

// For the Drone, 640 * 4 / 256 = 10 gives 30, 639 frames give 9.98, cut to 9, and 10000 frames
// would add 156 but stop at the maximum of 40. The Bunker ignores its last value and returns its
// full 350.
const HitPointCase kHitPointCases[] = {
    {"zerg regenerates 4/256 a frame", UnitTypes::Zerg_Drone, 20, 640, 30},
    {"regeneration rounds down", UnitTypes::Zerg_Drone, 20, 639, 29},
    {"regeneration stops at the maximum", UnitTypes::Zerg_Drone, 20, 10000, 40},
    {"eggs do not regenerate", UnitTypes::Zerg_Egg, 20, 640, 20},
    {"cocoons do not regenerate", UnitTypes::Zerg_Cocoon, 20, 640, 20},
    {"an unseen bunker is taken as whole", UnitTypes::Terran_Bunker, 100, 10, 350},
    {"others keep their last hit points", UnitTypes::Terran_Marine, 20, 640, 20},
};

TEST(UnitInfo, EstimatedHitPointsOfUnseenUnits)
{
    HelperWorld world;
    for (const HitPointCase& c : kHitPointCases)
        EXPECT_EQ(unseenRecord(c.type, c.hitPoints, c.unseenFrames).estimatedHitPoints(), c.estimate) << c.name;
}

// A building that is already finished when first seen is treated as finished at that moment, so
// its start lies the build time plus the Protoss delay of 72 earlier. That frame can be negative.
TEST(UnitInfo, CompletedBuildingStartsOneBuildTimeAndDelayBeforeFirstSight)
{
    HelperWorld world;
    world.step(50);
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1150});  // keeps the spot in sight
    const Unit gateway = world.add(world.enemy, UnitTypes::Protoss_Gateway, {1000, 1000});
    UnitInfo info;
    info.update(gateway);
    const int buildTime = UnitTypes::Protoss_Gateway.buildTime();
    EXPECT_EQ(info.startFrame, 50 - buildTime - 72);
    EXPECT_EQ(info.completionFrame(), 50);
    EXPECT_EQ(info.firstSeenFrame, 50);
}

TEST(UnitInfo, BuildingUnderConstructionStartsByItsProgress)
{
    HelperWorld world;
    world.step(30);
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1150});
    const Unit barracks = world.add(world.enemy, UnitTypes::Terran_Barracks, {1000, 1000}, false);
    // 55% of the hit points: half way from the tenth it starts with.
    world.state(barracks).hitPoints = UnitTypes::Terran_Barracks.maxHitPoints() * 55 / 100;
    world.world.touch();
    UnitInfo info;
    info.update(barracks);
    const int buildTime = UnitTypes::Terran_Barracks.buildTime();
    // Adding 0.5 before the cast rounds the elapsed time to the nearest frame.
    EXPECT_EQ(info.startFrame, 30 - static_cast<int>(buildTime * 0.5 + 0.5));
    EXPECT_EQ(info.completionFrame(), info.startFrame + buildTime + 2);
    EXPECT_FALSE(info.isCompleted());
}

// The start must move when the type changes, and only then: the second update sees the same Lair
// and has to keep frame 100, or the morph would never seem to progress.
TEST(UnitInfo, MorphRestartsTheStartFrame)
{
    HelperWorld world(HelperWorld::openMap(), Races::Zerg);
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1150});
    const Unit hatchery = world.add(world.enemy, UnitTypes::Zerg_Hatchery, {1000, 1000});
    UnitInfo info;
    info.update(hatchery);
    const int hatcheryStart = info.startFrame;
    world.step(100);
    world.world.morphUnit(world.view->unitIdOf(hatchery), UnitTypes::Zerg_Lair);
    // The Lair has to count as unfinished, since a finished building would get a start frame
    // reckoned back from now.
    world.state(hatchery).completed = false;
    world.world.touch();
    info.update(hatchery);
    EXPECT_NE(info.startFrame, hatcheryStart);
    EXPECT_EQ(info.startFrame, 100);
    info.update(hatchery);
    EXPECT_EQ(info.startFrame, 100);
}

TEST(UnitInfo, NonBuildingCountsAsJustMade)
{
    HelperWorld world;
    world.step(40);
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1100});
    const Unit marine = world.add(world.enemy, UnitTypes::Terran_Marine, {1000, 1000});
    UnitInfo info;
    info.update(marine);
    EXPECT_EQ(info.startFrame, 40 - UnitTypes::Terran_Marine.buildTime());
    // For a unit that is not a building the completion frame is simply the start frame, without
    // build time or delay.
    EXPECT_EQ(info.completionFrame(), info.startFrame);
    // The tile is that of the top left corner, not of the centre: (1000 - 16) / 32 gives 30, while
    // 1000 / 32 would give 31.
    EXPECT_EQ(info.tilePosition(), TilePosition(30, 30));
}

TEST(UnitInfo, ObserverDetectionRangeWithSensorArray)
{
    HelperWorld world;
    const Unit observer = world.add(world.self, UnitTypes::Protoss_Observer, {1000, 1000});
    UnitInfo info;
    info.update(observer);
    EXPECT_EQ(info.detectionRange(), 288);
    // The level is read from the manager under the unit's owner at each call, so the range grows
    // from 9 to 11 tiles without another update.
    InformationManager::instance().upgradeLevels[world.player(world.self)][UpgradeTypes::Sensor_Array] = 1;
    EXPECT_EQ(info.detectionRange(), 352);

    const Unit cannon = world.add(world.self, UnitTypes::Protoss_Photon_Cannon, {1200, 1000});
    info.update(cannon);
    EXPECT_EQ(info.detectionRange(), 224);
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1200, 1200});
    info.update(zealot);
    // -1 marks a unit that cannot detect, so it must not be used as a distance.
    EXPECT_EQ(info.detectionRange(), -1);
}

// update notes when the stasis will end, so the record can answer without the unit: it is still
// disabled at frame 99 and free at frame 100.
TEST(UnitInfo, StasisOutlastsSight)
{
    HelperWorld world;
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1100});
    const Unit zealot = world.add(world.enemy, UnitTypes::Protoss_Zealot, {1000, 1000});
    world.state(zealot).stasisTimer = 100;
    world.world.touch();
    UnitInfo info;
    info.update(zealot);
    EXPECT_TRUE(info.isDisabled());

    info.unit = nullptr;  // out of sight from now on
    world.step(99);
    EXPECT_TRUE(info.isDisabled());
    world.step(1);
    EXPECT_FALSE(info.isDisabled());
}

// completionFrame adds this delay to a building's build time. It depends on the race, and units
// that are not buildings have none, as the Zergling shows.
TEST(UnitInfo, CompletionDelayByRace)
{
    EXPECT_EQ(completionDelay(UnitTypes::Terran_Barracks), 2);
    EXPECT_EQ(completionDelay(UnitTypes::Protoss_Gateway), 72);
    EXPECT_EQ(completionDelay(UnitTypes::Zerg_Spawning_Pool), 9);
    EXPECT_EQ(completionDelay(UnitTypes::Zerg_Zergling), 0);
}
}
