/*
 * These tests drive the information manager frame by frame and check what it remembers about units
 * that are seen, hidden, changed or gone. Each test sets up a small world, often by writing unit
 * state directly, then runs frames that advance the game before refreshing the records. Sight
 * matters throughout: a unit of ours is placed to reveal a spot, and what happens to a record
 * depends on whether that spot stays visible. Bunker tests add bullets that have no shooter, from
 * which the manager estimates how many Marines are inside.
 */
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "core/HelperWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace BWAPI;

namespace
{
class InformationManagerTest : public testing::Test
{
protected:
    // One frame of the update stage as far as unit information goes.
    void frame()
    {
        // The world moves first, so that the refresh reads the new frame. The counts, samples and
        // upgrade detection follow the refresh of the records.
        world.step();
        information.update();
        information.recountEnemies();
        information.updateUpgradeLevels();
        information.updateBullets();
        information.updateBunkerSamples();
        information.detectMarineRangeUpgrade();
    }

    // A missing record makes at() throw, so tests that expect a record to be erased ask contains()
    // instead.
    const UnitInfo& record(Unit unit) { return information.allUnits.at(unit); }

    // An enemy Lurker seen burrowing beside a Zealot of ours.
    Unit seenBurrowingLurker()
    {
        // The Zealot gives sight of the Lurker, and one frame must pass so that a record exists
        // before the Lurker burrows.
        world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
        const Unit lurker = world.add(world.enemy, UnitTypes::Zerg_Lurker, {1060, 1000});
        frame();
        world.state(lurker).burrowed = true;
        world.world.touch();
        // The record is marked by hand as well. Once the Lurker is hidden its state can't be read
        // again, and the record has to know that it burrowed for its position to be kept.
        information.allUnits.at(lurker).burrowed = true;
        return lurker;
    }

    // The bullet names its owner and target but no source unit, so the shooter is unknown, as with
    // a Marine firing from inside a Bunker.
    int hiddenRifleHit(Unit target, Position at)
    {
        host::BulletState bullet;
        bullet.type = BulletTypes::Gauss_Rifle_Hit;
        bullet.player = world.enemy;
        bullet.target = world.view->unitIdOf(target);
        bullet.position = at;
        return world.world.createBullet(bullet);
    }

    HelperWorld world;
    InformationManager& information = InformationManager::instance();
};

TEST_F(InformationManagerTest, SortsRecordsIntoOwnNeutralAndEnemyLists)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {200, 200});
    const Unit marine = world.add(world.enemy, UnitTypes::Terran_Marine, {260, 200});
    world.add(world.world.neutralPlayer(), UnitTypes::Resource_Mineral_Field, {200, 300});
    frame();
    // Lists hold pointers to records, so membership is decided by the unit handle inside each one.
    auto holds = [](const std::vector<UnitInfo*>& list, Unit unit) {
        return std::any_of(list.begin(), list.end(), [unit](const UnitInfo* info) { return info->unit == unit; });
    };
    EXPECT_TRUE(holds(information.myUnits, zealot));
    EXPECT_TRUE(holds(information.enemyUnits, marine));
    EXPECT_FALSE(information.neutralUnits.empty());
    // Each list is ordered by unit ID, which gives the same order whatever order the records are
    // stored in.
    for (const auto* list : {&information.myUnits, &information.neutralUnits, &information.enemyUnits})
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end(), [](const UnitInfo* a, const UnitInfo* b) {
            return a->unit->getID() < b->unit->getID();
        }));
    EXPECT_EQ(information.enemyCount(UnitTypes::Terran_Marine), 1);
    EXPECT_TRUE(information.enemyCompletedExists(UnitTypes::Terran_Marine));
    // A type that was never met counts as zero and is not an error.
    EXPECT_EQ(information.enemyCount(UnitTypes::Terran_Firebat), 0);
}

TEST_F(InformationManagerTest, ForgetsACloakedUnitOnceItsSpotIsSeenEmpty)
{
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit marine = world.add(world.enemy, UnitTypes::Terran_Marine, {1060, 1000});
    frame();
    // Only the world's state changes here. The record still says the Marine isn't burrowed, so an
    // empty visible spot means that it has left.
    world.state(marine).burrowed = true; // gone from sight while its spot stays visible
    world.world.touch();
    frame();
    // The three location fields have to change together: an area or border distance kept beside an
    // unknown position would describe a place the unit has left.
    EXPECT_EQ(record(marine).position, Positions::Unknown);
    EXPECT_EQ(record(marine).area, nullptr);
    EXPECT_EQ(record(marine).borderDistance, INT_MAX);
    // Still counted: the unit may be anywhere.
    EXPECT_EQ(information.enemyCount(UnitTypes::Terran_Marine), 1);
}

TEST_F(InformationManagerTest, KeepsAnUndetectedBurrowedUnitWhereItWas)
{
    const Unit lurker = seenBurrowingLurker();
    // One hundred frames is well past the 60 that apply once a detector covers the spot, and the
    // Zealot watching here is no detector.
    for (int i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(record(lurker).position, Position(1060, 1000));
    // INT_MAX means that no expiry is running.
    EXPECT_EQ(record(lurker).positionExpiryFrame, INT_MAX);
}

TEST_F(InformationManagerTest, ForgetsABurrowedUnitSixtyFramesAfterADetectorCoversIt)
{
    const Unit lurker = seenBurrowingLurker();
    frame();
    // It has left unseen; an Observer now watches the spot it was remembered at.
    world.world.setPosition(world.view->unitIdOf(lurker), {1900, 300});
    // The Observer is about 117 pixels from the remembered spot. As a detector it would show a
    // burrowed unit there, so seeing none starts the expiry.
    world.add(world.self, UnitTypes::Protoss_Observer, {1000, 900});
    frame();
    const int coveredFrame = Broodwar->getFrameCount();
    EXPECT_EQ(record(lurker).positionExpiryFrame, coveredFrame + 60);
    // The loop stops one frame before the expiry, where the position must still be known. The
    // single frame after it reaches the expiry, and the position is lost: covered at frame 10, it
    // is kept through 69 and gone at 70.
    while (Broodwar->getFrameCount() < coveredFrame + 59)
        frame();
    EXPECT_EQ(record(lurker).position, Position(1060, 1000));
    frame();
    EXPECT_EQ(record(lurker).position, Positions::Unknown);
}

TEST_F(InformationManagerTest, ErasesABuildingGoneFromAVisibleFootprint)
{
    world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit depot = world.add(world.enemy, UnitTypes::Terran_Supply_Depot, {1100, 1000});
    frame();
    ASSERT_TRUE(information.allUnits.contains(depot));
    // No destruction event is passed on, so it is the refresh itself that has to notice the empty
    // footprint. A building can't have walked away, so its record is erased, while a mobile unit's
    // record stays with an unknown position.
    world.world.killUnit(world.view->unitIdOf(depot));
    frame();
    EXPECT_FALSE(information.allUnits.contains(depot));
    EXPECT_EQ(information.enemyCount(UnitTypes::Terran_Supply_Depot), 0);
}

TEST_F(InformationManagerTest, ErasesAScannerSweepAfterItsDuration)
{
    const Unit sweep = world.add(world.enemy, UnitTypes::Spell_Scanner_Sweep, {300, 300});
    frame();
    // The age is counted from the frame in which the sweep was first seen, not from the last sight
    // of it.
    const int seen = record(sweep).firstSeenFrame;
    world.state(sweep).exists = false;  // out of our sight for the rest of its life
    world.world.touch();
    // At 261 frames of age the record is still there, and one frame later it is gone, which fixes
    // the limit to the exact frame.
    while (Broodwar->getFrameCount() < seen + 261)
        frame();
    EXPECT_TRUE(information.allUnits.contains(sweep));
    frame();
    EXPECT_FALSE(information.allUnits.contains(sweep));
}

TEST_F(InformationManagerTest, CountsAMorphingUnitOnceUnderEachType)
{
    // The enemy has to be Zerg for this test, so it plays in a second world, and the local step
    // drives that one instead of the fixture's.
    HelperWorld zerg(HelperWorld::openMap(), Races::Zerg);
    zerg.add(zerg.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit hydralisk = zerg.add(zerg.enemy, UnitTypes::Zerg_Hydralisk, {1060, 1000});
    const int id = zerg.view->unitIdOf(hydralisk);
    auto step = [&] {
        zerg.step();
        information.update();
        information.recountEnemies();
    };
    step();
    step();
    zerg.world.morphUnit(id, UnitTypes::Zerg_Lurker_Egg);
    // A frame is run after each change of type, otherwise the egg would never be observed and
    // couldn't be counted.
    step();
    zerg.world.morphUnit(id, UnitTypes::Zerg_Lurker);
    step();
    // Seen counts are totals that outlast the type: each of the three stays at 1 after the unit
    // has moved on. The current count of Hydralisks falls to 0, since that same unit is now a
    // Lurker.
    EXPECT_EQ(information.enemySeenCount(UnitTypes::Zerg_Hydralisk), 1);
    EXPECT_EQ(information.enemySeenCount(UnitTypes::Zerg_Lurker_Egg), 1);
    EXPECT_EQ(information.enemySeenCount(UnitTypes::Zerg_Lurker), 1);
    EXPECT_TRUE(information.enemyTypeSeen(UnitTypes::Zerg_Hydralisk));
    EXPECT_EQ(information.enemyCount(UnitTypes::Zerg_Hydralisk), 0);
}

TEST_F(InformationManagerTest, RemembersTheHighestUpgradeLevel)
{
    const int weapons = UpgradeTypes::Protoss_Ground_Weapons.getID();
    world.playerState(world.self).upgradeLevels[weapons] = 2;
    world.world.touch();
    frame();
    // The level drops from 2 to 0 in the world, and the manager must keep the higher value it has
    // already stored.
    world.playerState(world.self).upgradeLevels[weapons] = 0;
    world.world.touch();
    frame();
    EXPECT_EQ(information.upgradeLevel(world.player(world.self), UpgradeTypes::Protoss_Ground_Weapons), 2);
    // The upgrade belongs to us, so the question about the enemy must still be answered with no.
    EXPECT_FALSE(information.enemyHasUpgrade(UpgradeTypes::Protoss_Ground_Weapons));
    // A null player is accepted and has level 0.
    EXPECT_EQ(information.upgradeLevel(nullptr, UpgradeTypes::U_238_Shells), 0);

    // The stored level is written directly, as no enemy upgrade is researched in this world.
    information.upgradeLevels[world.player(world.enemy)][UpgradeTypes::U_238_Shells] = 1;
    EXPECT_TRUE(information.enemyHasUpgrade(UpgradeTypes::U_238_Shells));
}

TEST_F(InformationManagerTest, CreditsAtMostFourHiddenRifleHitsToOneBunker)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit nearBunker = world.add(world.enemy, UnitTypes::Terran_Bunker, {1000, 1100});
    const Unit farBunker = world.add(world.enemy, UnitTypes::Terran_Bunker, {1000, 1200});
    // A Bunker holds four Marines, so five hits in one frame can't all come from the same one. The
    // hits lie 80 pixels from the centre of the nearer Bunker and 180 from the other; the nearer
    // is credited with 4 and the fifth passes to the farther.
    for (int i = 0; i < 5; ++i)
        hiddenRifleHit(zealot, {1000, 1020});
    frame();
    EXPECT_EQ(information.bunkerMarineSamples.at(nearBunker).samples[0], 4);
    EXPECT_EQ(information.bunkerMarineSamples.at(farBunker).samples[0], 1);
    EXPECT_EQ(information.bunkerMarineCount(nearBunker), 4);
    EXPECT_EQ(information.bunkerMarineCount(farBunker), 1);
}

TEST_F(InformationManagerTest, PausesSamplingWhileMarinesUnload)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit bunker = world.add(world.enemy, UnitTypes::Terran_Bunker, {1000, 1100});
    // A running unload timer stops the hit from being sampled, so no sample entry is made at all.
    information.bunkerUnloadFrames[bunker] = 100;
    hiddenRifleHit(zealot, {1000, 1020});
    frame();
    EXPECT_FALSE(information.bunkerMarineSamples.contains(bunker));
    // With no samples to go by, the Bunker is taken to be full.
    EXPECT_EQ(information.bunkerMarineCount(bunker), 4);
}

TEST_F(InformationManagerTest, OwnBunkerCountsItsLoadedUnits)
{
    const Unit bunker = world.add(world.self, UnitTypes::Terran_Bunker, {600, 600});
    for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Terran_Marine, UnitTypes::Terran_SCV})
    {
        // Loading is recorded on both sides, the Bunker's list and the passenger's transport, to
        // keep the state consistent.
        const Unit passenger = world.add(world.self, type, {700, 600});
        world.state(bunker).loadedUnits.push_back(world.view->unitIdOf(passenger));
        world.state(passenger).transport = world.view->unitIdOf(bunker);
    }
    world.world.touch();
    // The count for our own Bunker comes from its passengers, without samples or a frame being
    // run. The SCV is included, so the result is 3 and not 2.
    EXPECT_EQ(information.bunkerMarineCount(bunker), 3);
}

TEST_F(InformationManagerTest, MarineVanishingBesideABunkerRaisesItsSamples)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit bunker = world.add(world.enemy, UnitTypes::Terran_Bunker, {1000, 1100});
    // One hit sets the estimate to 1 first, so that the later rise to 2 can be put down to the
    // Marine.
    hiddenRifleHit(zealot, {1000, 1020});
    frame();
    ASSERT_EQ(information.bunkerMarineCount(bunker), 1);

    const UnitType b = UnitTypes::Terran_Bunker;
    const UnitType m = UnitTypes::Terran_Marine;
    // Adding the Bunker's right half, the Marine's left half and 1 places the two boxes side by
    // side with a gap of one pixel.
    const Unit marine = world.add(world.enemy, m, {1000 + b.dimensionRight() + m.dimensionLeft() + 1, 1100});
    frame();
    // The event is delivered by hand after a frame has given the Marine a record. Disappearing
    // this close to a Bunker counts as entering it.
    information.onUnitEvade(marine);
    EXPECT_EQ(information.bunkerMarineCount(bunker), 2);
    // The raise shows in slot 5 as well, although only two frames have run since the Bunker
    // appeared.
    EXPECT_EQ(information.bunkerMarineSamples.at(bunker).samples[5], 1);
}

TEST_F(InformationManagerTest, RifleHitFromBeyondBunkerReachRevealsU238)
{
    // The last check reads printed text, so drawing is switched on first.
    Configuration::instance().draw = true;
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    world.add(world.enemy, UnitTypes::Terran_Bunker, {1000, 1400});
    world.add(world.self, UnitTypes::Protoss_Probe, {1200, 1400});  // keeps the Bunker in sight
    frame();
    // 230 pixels below the Marine box at the Bunker's centre.
    const Position hit(1000, 1400 - UnitTypes::Terran_Marine.dimensionUp() - 230);
    // The reach is measured from a Marine-sized box at the Bunker's centre, since that is where
    // the hidden shooter is assumed to be. Checking the distance first keeps a wrong placement
    // from looking like a failed detection.
    ASSERT_EQ(distanceToBox(UnitTypes::Terran_Marine, {1000, 1400}, hit), 230);
    hiddenRifleHit(zealot, hit);
    frame();
    // The hit is not judged in the frame it appears in: the level is still 0 now and becomes 1 in
    // the following frame.
    EXPECT_EQ(information.upgradeLevel(world.player(world.enemy), UpgradeTypes::U_238_Shells), 0);
    frame();
    EXPECT_EQ(information.upgradeLevel(world.player(world.enemy), UpgradeTypes::U_238_Shells), 1);
    // A second hit of the same kind must not announce the upgrade again, so the message count
    // stays at 1.
    hiddenRifleHit(zealot, hit);
    frame();
    frame();
    const auto& printed = world.view->printed();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), "Detected U238 (bunker marine range)"), 1);
}

TEST(InformationManagerAllies, AlliedUnitsStayOutOfTheLists)
{
    // The usual test world has only two players, so this one is built by hand with three starts,
    // one each for us, the ally and the enemy.
    host::World world(support::MapBuilder(64, 64).start({2, 2}).start({58, 58}).start({2, 58}).build());
    const int self = world.addPlayer({"bot", Races::Protoss});
    const int ally = world.addPlayer({"ally", Races::Terran});
    world.addPlayer({"enemy", Races::Zerg});
    world.makeAllies(self, ally);
    world.startGame();
    host::PlayerView view(world, self);
    // The global game pointer has to be set before the manager runs, because it reads the game
    // through it. It is cleared at the end, before the view it points to is destroyed.
    BroodwarPtr = &view;
    const int marine = world.createUnit(ally, UnitTypes::Terran_Marine, {500, 500});
    world.step();
    InformationManager& information = InformationManager::instance();
    information.update();
    const Unit handle = view.unitHandle(marine);
    // The ally's unit does get a record; it is only kept out of the three lists.
    EXPECT_TRUE(information.allUnits.contains(handle));
    for (const auto* list : {&information.myUnits, &information.neutralUnits, &information.enemyUnits})
        for (const UnitInfo* info : *list)
            EXPECT_NE(info->unit, handle);
    BroodwarPtr = nullptr;
}
}

namespace
{
TEST_F(InformationManagerTest, DrawsWhatIsRememberedButNotSeen)
{
    const Unit zealot = world.add(world.self, UnitTypes::Protoss_Zealot, {1000, 1000});
    const Unit depot = world.add(world.enemy, UnitTypes::Terran_Supply_Depot, {1100, 1000});
    world.add(world.enemy, UnitTypes::Terran_Marine, {1000, 1100});
    // This frame creates the records while the Zealot can still see both enemies.
    frame();
    // The Zealot walks off: both enemies are remembered where they were last seen.
    world.world.setPosition(world.view->unitIdOf(zealot), {300, 1500});
    world.view->beginFrame();
    frame();
    information.draw();

    const auto& drawings = world.view->drawings();
    // The search gives the first box of a colour, or end() if there is none, so each result is
    // checked before it is dereferenced.
    auto boxOf = [&drawings](int colour) {
        return std::find_if(drawings.begin(), drawings.end(), [colour](const host::Drawing& d) {
            return d.kind == host::Drawing::Kind::Box && d.color == Color(colour);
        });
    };
    // The tile comes from the record, since the depot itself is out of sight by now.
    const TilePosition depotTile = information.allUnits.at(depot).tilePosition();
    const auto depotBox = boxOf(156);
    ASSERT_NE(depotBox, drawings.end());
    // A building's box follows its tiles: the left edge is the tile's column times 32, and the
    // bottom edge lies two rows down because a depot is two tiles high.
    EXPECT_EQ(depotBox->x1, depotTile.x * 32);
    EXPECT_EQ(depotBox->y2, (depotTile.y + 2) * 32);
    const auto marineBox = boxOf(111);
    ASSERT_NE(marineBox, drawings.end());
    // A mobile unit's box follows its pixel position instead, reaching left of the remembered x of
    // 1000 by the unit's own extent.
    EXPECT_EQ(marineBox->x1, 1000 - UnitTypes::Terran_Marine.dimensionLeft());
    EXPECT_TRUE(std::any_of(drawings.begin(), drawings.end(),
                            [](const host::Drawing& d) { return d.text == "Terran_Supply_Depot"; }));
}
}
