/*
 * Runs the Terran strategy from a chosen mode on a made-up game state and checks what it wants
 * built, what it trains and which mode it is in afterwards. The table covers outcomes that a
 * single update can show: a row is turned into enemy, frame, supply and unit counts, the strategy
 * runs once, and the results are compared. The separate tests handle behaviour that needs several
 * updates, map tiles or worker orders, such as resuming an interrupted mode. State is set before
 * the update that should react to it, because the decisions are made inside that call.
 */
#include "strategy/terran/TerranPlanFixture.h"

#include "economy/TerranWallSolutions.h"
#include "map/UnitGrid.h"
#include "support/CaseName.h"

#include <ostream>

namespace
{
using namespace BWAPI;
using namespace TerranTypes;
using T = TerranStrategy;

// One row of the table. The defaults describe an ordinary midgame frame, so a row names only what
// matters to it. The designated initializers must follow the order of the fields here, so moving a
// field means reordering the rows that use it.
struct ModeCase
{
    const char* name;
    int mode;
    int enemyRace;
    int enemyOpening = EnemyOpening::None;
    int frame = 6000;
    // Supply as the player sees it. BWAPI counts in halves, so the fast-pool row with 9 stands for
    // 18, just past the 17 in its name.
    int supply = 30;
    std::vector<TerranCount> have = {};
    std::vector<std::pair<UnitType, int>> wants = {};
    std::vector<std::pair<UnitType, int>> priorityWants = {};
    std::set<UnitType> trained = {};
    // An empty trained set could mean that nothing is trained or that the row does not care; this
    // flag tells the two apart.
    bool checkTrained = false;
    int nextMode = -1; // the mode after the frame; -1: the same
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Several rows come in pairs around a limit. With eight Goliaths, one Tank still asks for another
// Tank, while two Tanks switch training to Goliaths. A Lurker seen at frame 9000 starts the
// defence, but at exactly 10000 it is already too late to do so. A count of 0 in the wants is a
// real check that nothing is requested; a type left out is not checked.
const ModeCase modeCases[] = {
    // Main Mech.
    {.name = "mech without Barracks wants only a Barracks", .mode = T::MainMech, .enemyRace = EnemyRace::Zerg,
     .have = {{Depot, 2}}, .wants = {{Barracks, 1}, {Factory, 0}, {MachineShop, 0}}},
    {.name = "mech tanks and Goliaths by the Goliath count", .mode = T::MainMech, .enemyRace = EnemyRace::Zerg,
     .have = {{Barracks, 1}, {Factory, 2}, {MachineShop, 1}, {Armory, 1}, {Goliath, 8}, {Tank, 1}},
     .trained = {Vulture, Tank}, .checkTrained = true},
    {.name = "mech Goliaths once two tanks stand", .mode = T::MainMech, .enemyRace = EnemyRace::Zerg,
     .have = {{Barracks, 1}, {Factory, 2}, {MachineShop, 1}, {Armory, 1}, {Goliath, 8}, {Tank, 2}},
     .trained = {Vulture, Goliath}, .checkTrained = true},
    {.name = "mech enters the cannon rush defence", .mode = T::MainMech, .enemyRace = EnemyRace::Protoss,
     .enemyOpening = EnemyOpening::P_cannonrush, .have = {{Barracks, 1}}, .nextMode = T::DefendCannonRush},
    {.name = "mech detection first: a Turret", .mode = T::MainMech, .enemyRace = EnemyRace::Zerg,
     .have = {{Barracks, 1}, {Factory, 1}}, .priorityWants = {{EngineeringBay, 1}, {Turret, 1}}},

    // Main Bio.
    {.name = "bio turrets: three at the main and two at the natural", .mode = T::MainBio,
     .enemyRace = EnemyRace::Zerg, .have = {{Barracks, 2}, {Refinery, 1}, {EngineeringBay, 1}},
     .wants = {{Academy, 1}}},
    {.name = "bio lurkers before frame 10000 start the defence", .mode = T::MainBio, .enemyRace = EnemyRace::Zerg,
     .frame = 9000, .have = {{Barracks, 1}}, .nextMode = T::DefendLurkerRush},
    {.name = "bio lurkers after frame 10000 do not", .mode = T::MainBio, .enemyRace = EnemyRace::Zerg,
     .frame = 10000, .have = {{Barracks, 1}}},
    {.name = "bio medics a quarter of the infantry", .mode = T::MainBio, .enemyRace = EnemyRace::Protoss,
     .have = {{Barracks, 2}, {Academy, 1}, {Marine, 8}, {Medic, 1}}, .trained = {Marine, Medic},
     .checkTrained = true},
    {.name = "biomech tanks from the Machine Shop", .mode = T::MainBioMech, .enemyRace = EnemyRace::Protoss,
     .have = {{Barracks, 4}, {Academy, 1}, {Factory, 1}, {MachineShop, 1}, {Marine, 4}, {Medic, 2}},
     .wants = {{Factory, 1}}, .trained = {Marine, Tank}, .checkTrained = true},

    // Defend Fast Pool.
    {.name = "fast pool depot past 17 half supply", .mode = T::DefendFastPool, .enemyRace = EnemyRace::Zerg,
     .supply = 9, .wants = {{Depot, 1}, {Barracks, 0}}},
    {.name = "fast pool Marines and a Bunker", .mode = T::DefendFastPool, .enemyRace = EnemyRace::Zerg,
     .supply = 12, .have = {{Depot, 1}, {Barracks, 1}, {SCV, 10}}, .wants = {{Bunker, 1}}, .trained = {Marine},
     .checkTrained = true},
    {.name = "fast pool ends at eight Marines", .mode = T::DefendFastPool, .enemyRace = EnemyRace::Zerg,
     .supply = 16, .have = {{Depot, 1}, {Barracks, 1}, {Marine, 8}}, .nextMode = T::MainBio},

    // Defend Cannon Rush.
    {.name = "cannon rush Barracks and gas", .mode = T::DefendCannonRush, .enemyRace = EnemyRace::Protoss,
     .supply = 11, .have = {{Depot, 1}, {Barracks, 0, 1}}, .wants = {{Barracks, 0}, {Refinery, 1}}},
    {.name = "cannon rush tanks from the Factory", .mode = T::DefendCannonRush, .enemyRace = EnemyRace::Protoss,
     .supply = 20, .have = {{Depot, 2}, {Barracks, 1}, {Refinery, 1}, {Factory, 1}, {MachineShop, 1}},
     .wants = {{EngineeringBay, 0}}, .trained = {Tank}, .checkTrained = true},
};

// The plan fixture already derives from the GoogleTest Test class, so only the parameter interface
// is added; TestWithParam would bring in a second Test base.
class TerranModes : public TerranPlanTest, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(TerranModes, RestateTheirWantsAndChangeModeWhenTheirTestHolds)
{
    const ModeCase& c = GetParam();
    setEnemy(c.enemyRace, c.enemyOpening);
    game.frame = c.frame;
    setSupply(c.supply);
    have(c.have);
    // The row name is part of the input: the word "lurkers" puts one enemy Lurker into the counts,
    // and "detection" below marks cloaked units as seen. Rewording a row can therefore change its
    // set-up, so keep these words in the rows that need them and out of the others.
    if (std::string(c.name).find("lurkers") != std::string::npos)
        information.enemyUnitCounts[UnitTypes::Zerg_Lurker] = 1;
    if (std::string(c.name).find("detection") != std::string::npos)
        model.cloakedUnitsSeen = true;
    // The 4 to 1 ratio matters as well as the amounts: it leaves minerals over after the gas
    // units, so Marines keep a weight beside Medics and Vultures beside Tanks.
    self.mineralCount = 800; // spare minerals and gas: the mixes weigh every unit they allow
    self.gasCount = 200;
    strategy.fastPoolDefenceStarted = true;
    strategy.bunkerTile = TilePositions::None; // no map to search for the fast-pool Bunker
    strategy.mode = c.mode;

    strategy.update();

    for (const auto& [type, count] : c.wants)
        EXPECT_EQ(wanted(type), count) << type.getName();
    for (const auto& [type, count] : c.priorityWants)
        EXPECT_EQ(wantedPriority(type), count) << type.getName() << " in the priority pass";
    if (c.checkTrained)
    {
        EXPECT_EQ(trained(), c.trained);
    }
    EXPECT_EQ(strategy.mode, c.nextMode == -1 ? c.mode : c.nextMode);
}

// The last argument supplies the test name for each row. GoogleTest demands unique names within a
// suite, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Modes, TerranModes, testing::ValuesIn(modeCases), support::CaseName());

TEST_F(TerranPlanTest, LurkerDefenceResumesTheModeItInterrupted)
{
    setEnemy(EnemyRace::Zerg);
    game.frame = 9000;
    have({{Barracks, 1}});
    information.enemyUnitCounts[UnitTypes::Zerg_Lurker] = 1;
    strategy.mode = T::MainBio;
    strategy.update();
    // The rest of the test is about leaving the defence, so it stops here if the defence was never
    // entered.
    ASSERT_EQ(strategy.mode, T::DefendLurkerRush);
    EXPECT_EQ(strategy.modeToResume, T::MainBio);
    strategy.update(); // no place for the Bunker on this map: the defence gives up

    // The Lurker is still counted and the frame is still 9000, so the conditions that started the
    // defence have not gone away. The flag checked next records that this rush has been dealt
    // with.
    EXPECT_EQ(strategy.mode, T::MainBio);
    EXPECT_TRUE(strategy.lurkerRushHandled);
}

// The wall Barracks stops training only while it stands landed on its wall tile.
TEST_F(TerranPlanTest, WallMixIsClearedOnlyWhileTheWallBuildingStands)
{
    setEnemy(EnemyRace::Zerg, EnemyOpening::Z_4_5pool);
    NaturalWallSolution wall;
    wall.barracks = TilePosition(20, 20);
    BuildingPlacementManager::instance().terranNaturalWall = wall;
    strategy.fastPoolDefenceStarted = true;
    strategy.bunkerTile = TilePositions::None;
    setSupply(14);
    // This only raises the Barracks count. No building record lies on the wall tile yet, so the
    // first update must treat the Barracks as an ordinary one and train Marines.
    have({{Depot, 1}, {Barracks, 1}, {SCV, 10}});
    strategy.mode = T::DefendFastPool;

    strategy.update();
    EXPECT_EQ(trained(), std::set<UnitType>{Marine}) << "no Barracks stands on the wall tile";

    // A unit position is its centre, while a tile position is the top left corner. Tile 20 starts
    // at pixel 640, and a Barracks covers 4 by 3 tiles, or 128 by 96 pixels, so its centre is at
    // (704, 688). Another offset would put the building on a different tile from the wall's.
    addRecord({.type = Barracks, .position = Position(20 * 32 + 64, 20 * 32 + 48)});
    strategy.update();
    EXPECT_TRUE(trained().empty()) << "the wall Barracks makes way before it trains";
}

TEST_F(TerranPlanTest, LeavingTheFastPoolDefenceReleasesTheCombatWorkers)
{
    setEnemy(EnemyRace::Zerg, EnemyOpening::Z_4_5pool);
    strategy.fastPoolDefenceStarted = true;
    strategy.bunkerTile = TilePositions::None;
    addWorkers(4);
    WorkerManager::instance().setCombatWorkers(4);
    const auto fighting = [](const WorkerRecord& record) { return record.order->isCombat(); };
    // Proves that four workers really fight beforehand; without it, the zero at the end could hold
    // simply because none had ever been assigned.
    ASSERT_EQ(workersWhere(fighting), 4);
    // Eight Marines are what ends the fast-pool defence, so the next update both changes the mode
    // and has to let the workers go.
    have({{Barracks, 1}, {Marine, 8}});
    strategy.mode = T::DefendFastPool;
    strategy.update();
    EXPECT_EQ(strategy.mode, T::MainBio);
    EXPECT_EQ(workersWhere(fighting), 0);
}

// A map without analysed areas has no ground to search for the fast-pool Bunker: no tile, and the
// defence goes on without one.
TEST_F(TerranPlanTest, FastPoolDefenceFindsNoBunkerTileWithoutAreas)
{
    setEnemy(EnemyRace::Zerg, EnemyOpening::Z_4_5pool);
    // The missing area is the premise of the test. Unlike the other fast-pool tests, this one
    // leaves bunkerTile unset, so the update has to settle on None by itself.
    ASSERT_EQ(bases.mainBase->GetArea(), nullptr);
    strategy.fastPoolDefenceStarted = true;
    setSupply(12);
    have({{Depot, 1}, {Barracks, 1}, {SCV, 10}});
    strategy.mode = T::DefendFastPool;
    strategy.update();
    EXPECT_EQ(strategy.bunkerTile, TilePositions::None);
    EXPECT_EQ(wanted(Bunker), 1);
}

// A Bunker standing elsewhere is not the one the lurker defence wants on its tile, and the
// Turret is wanted once, not a new one every frame.
TEST_F(TerranPlanTest, LurkerDefenceWantsItsOwnBunkerAndOneTurret)
{
    setEnemy(EnemyRace::Zerg);
    strategy.mode = T::DefendLurkerRush;
    strategy.modeToResume = T::MainBio;
    // Both tiles are fixed by hand so that the defence does not give up for want of a place, as it
    // does in the test where it resumes the old mode.
    strategy.lurkerBunkerTile = TilePosition(10, 10);
    strategy.lurkerTurretTile = TilePosition(14, 10);
    have({{Barracks, 1}, {Bunker, 1}, {EngineeringBay, 1}, {Turret, 1}});
    strategy.update();
    EXPECT_EQ(wantedPriority(Bunker), 1) << "the Bunker elsewhere does not count";
    EXPECT_EQ(wantedPriority(Turret), 0) << "no Turret before our Bunker stands on its tile";

    buildings.buildingRequests[Turret].pending = 1; // one on its way: no more
    // Reset by hand so that a want left from the first frame cannot be mistaken for a new one.
    buildings.buildingRequests[Turret].wanted = 0;
    strategy.update();
    EXPECT_EQ(wantedPriority(Turret), 0);
    EXPECT_EQ(strategy.mode, T::DefendLurkerRush);
}

TEST_F(TerranPlanTest, UpgradesStopOnceTheLevelReachesTheTarget)
{
    setEnemy(EnemyRace::Protoss);
    have({{Barracks, 1}, {Factory, 2}, {Armory, 1}});
    self.upgradeLevels[UpgradeTypes::Terran_Vehicle_Weapons] = 2; // above the target of 1 without a Science Facility
    strategy.mode = T::MainMech;
    strategy.update();
    // Level 2 is past the target, not equal to it, so a test for inequality alone would wrongly
    // ask for more. The Plating request shows that the upgrade step did run in this frame.
    EXPECT_FALSE(buildings.upgradeRequests.contains(UpgradeTypes::Terran_Vehicle_Weapons));
    EXPECT_TRUE(buildings.upgradeRequests.contains(UpgradeTypes::Terran_Vehicle_Plating));
}

// The Marines leave the Bunkers for an attack and man them again once the army is home.
TEST_F(TerranPlanTest, BunkersAreEmptiedForAnAttackAndMannedAgainAfterIt)
{
    setEnemy(EnemyRace::Zerg);
    have({{Barracks, 1}, {Bunker, 1}});
    // Held by reference so that useBunkers is read afresh after each update.
    auto& micro = MicroManager::instance();
    strategy.mode = T::MainBioMech;

    strategy.update();
    ASSERT_TRUE(strategy.attacking);
    EXPECT_FALSE(micro.useBunkers) << "emptied for the attack";

    tactics.enemyArmySupply = 400; // the enemy outgrows us: the army turns home
    strategy.update();
    ASSERT_FALSE(strategy.attacking);
    EXPECT_TRUE(micro.useBunkers) << "manned again";

    // The second attack shows that the Bunkers follow each change of the attack state and are not
    // emptied just once.
    tactics.enemyArmySupply = 0;
    strategy.update();
    ASSERT_TRUE(strategy.attacking);
    EXPECT_FALSE(micro.useBunkers) << "emptied for the next attack";
}

TEST_F(TerranPlanTest, SiegeExpandStopsTheFrameWhenItLeaves)
{
    setEnemy(EnemyRace::Protoss);
    bases.nextExpansions.clear();
    setSupply(28);
    have({{Depot, 2}, {Barracks, 1}, {Refinery, 1}, {Factory, 1}});
    // The mode is not set here: the test relies on the strategy starting in its opening mode. With
    // no expansion left to take, the build hands over to mech within this one update.
    strategy.opening = "TvP_siegeexpand";
    strategy.update();
    EXPECT_EQ(strategy.mode, T::MainMech);
    EXPECT_EQ(wanted(EngineeringBay), 0) << "nothing after the mode change";
}
} // namespace
