/*
 * Checks the simulated world and the view a player gets of it: the start of a game, scenario data
 * from the map, terrain queries, sight, command latency and alliances. Most tests build a
 * TestGame, change its world directly and read the result through Broodwar or unit handles, going
 * to the world's own records for what the view hides from an opponent. The last test builds a
 * World and a PlayerView by hand because it needs three players. Sight is generally read after a
 * step, while fields of a visible unit are read back at once.
 */
#include "host/ViewUnit.h"
#include "support/MapBuilder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;

// Counts our own units of a type through the view; each comparison adds 0 or 1. It cannot count
// the opponent's units, for which the tests walk the world's records.
int countOwn(UnitType type)
{
    int count = 0;
    for (Unit unit : Broodwar->self()->getUnits())
        count += unit->getType() == type;
    return count;
}

struct StartCase
{
    const char* name;
    Race race;
    UnitType depot;
    UnitType worker;
    int overlords;
    int larvae;
    int supplyTotal; // half units
};

TEST(World, GameStartGivesEachRaceItsTownHallAndFourWorkers)
{
    // BWAPI counts supply in halves so that a Zergling can be a whole number. A Nexus gives 9
    // supply, hence 18, and a Command Center 10, hence 20. Zerg reach 18 from two units: 2 from
    // the Hatchery and 16 from the Overlord.
    const StartCase cases[] = {
        {"protoss", Races::Protoss, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Probe, 0, 0, 18},
        {"terran", Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_SCV, 0, 0, 20},
        {"zerg", Races::Zerg, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Drone, 1, 3, 18},
    };
    for (const StartCase& start : cases) {
        SCOPED_TRACE(start.name);
        // A new game for each race, so no units or resources carry over from the previous row.
        support::TestGame game(support::TestGame::smallMap(), {start.race, Races::Terran});
        Player self = Broodwar->self();
        EXPECT_EQ(countOwn(start.depot), 1);
        EXPECT_EQ(countOwn(start.worker), 4);
        EXPECT_EQ(countOwn(UnitTypes::Zerg_Overlord), start.overlords);
        EXPECT_EQ(countOwn(UnitTypes::Zerg_Larva), start.larvae);
        EXPECT_EQ(self->minerals(), 50);
        EXPECT_EQ(self->gas(), 0);
        // Four workers at 2 half units each; the Overlord and larvae add nothing.
        EXPECT_EQ(self->supplyUsed(), 8);
        EXPECT_EQ(self->supplyTotal(), start.supplyTotal);
        for (Unit unit : self->getUnits()) {
            if (unit->getType() == start.depot) {
                // A start location is the top left tile of the town hall, so it compares with the
                // tile position and not with the centre of the building.
                EXPECT_EQ(unit->getTilePosition(), self->getStartLocation());
            }
        }
        EXPECT_EQ(self->getStartLocation(), TilePosition(8, 6));
        EXPECT_EQ(Broodwar->enemy()->getStartLocation(), TilePosition(52, 50));
    }
}

TEST(World, ScenarioUnitsReplaceTheUsualStartOfTheirPlayer)
{
    host::MapData map = support::TestGame::smallMap();
    // The first number is the player's index and the last pair is in tiles. A building gets that
    // tile as its top left corner, while a Marine stands in the middle of it: tile 24 gives x = 24
    // * 32 + 16 = 784, which leaves 16 when divided by 32.
    map.units = {{0, UnitTypes::Terran_Barracks, {20, 20}},
                 {0, UnitTypes::Terran_Marine, {24, 24}},
                 {0, UnitTypes::Terran_Marine, {25, 24}}};
    support::TestGame game(map, {Races::Terran, Races::Zerg});
    EXPECT_EQ(countOwn(UnitTypes::Terran_Command_Center), 0);
    EXPECT_EQ(countOwn(UnitTypes::Terran_SCV), 0);
    EXPECT_EQ(countOwn(UnitTypes::Terran_Barracks), 1);
    EXPECT_EQ(countOwn(UnitTypes::Terran_Marine), 2);
    for (Unit unit : Broodwar->self()->getUnits()) {
        EXPECT_TRUE(unit->isCompleted());
        if (unit->getType() == UnitTypes::Terran_Barracks)
            EXPECT_EQ(unit->getTilePosition(), TilePosition(20, 20));
        else
            EXPECT_EQ(unit->getPosition().x % 32, 16);
    }
    // Two Marines at 2 half units each. The Barracks uses no supply, and no workers were created
    // to add to the sum.
    EXPECT_EQ(Broodwar->self()->supplyUsed(), 4);
    // The other player, with no units on the map, starts as usual.
    EXPECT_EQ(game.world().player(1).unitsMade, 0);
    // The other base lies outside our sight, so its Hatchery is looked up in the world's records.
    // A record can outlive its unit, which is why exists is tested along with the owner and type.
    int hatcheries = 0;
    for (const host::UnitState& unit : game.world().units())
        hatcheries += unit.exists && unit.player == 1 && unit.type == UnitTypes::Zerg_Hatchery;
    EXPECT_EQ(hatcheries, 1);
}

TEST(World, ScenarioTechsUpgradesAndBankGoToTheirPlayerOnly)
{
    host::MapData map = support::TestGame::smallMap();
    map.units = {{0, UnitTypes::Terran_Siege_Tank_Tank_Mode, {24, 24}}};
    map.techs = {{0, TechTypes::Tank_Siege_Mode}};
    map.upgrades = {{0, UpgradeTypes::Terran_Vehicle_Weapons, 2}};
    // Player index, minerals, gas. The amounts replace the usual 50 and 0 instead of being added
    // to them.
    map.resources = {{0, 45, 100}};
    support::TestGame game(map, {Races::Terran, Races::Zerg});
    EXPECT_TRUE(Broodwar->self()->hasResearched(TechTypes::Tank_Siege_Mode));
    EXPECT_EQ(Broodwar->self()->getUpgradeLevel(UpgradeTypes::Terran_Vehicle_Weapons), 2);
    EXPECT_EQ(Broodwar->self()->minerals(), 45);
    EXPECT_EQ(Broodwar->self()->gas(), 100);
    // Read from the world because the view does not show an opponent's bank. Player 1 has no
    // entries in the map's lists and so keeps the default 50 minerals and no research.
    EXPECT_FALSE(game.world().player(1).researched[TechTypes::Tank_Siege_Mode.getID()]);
    EXPECT_EQ(game.world().player(1).minerals, 50);
}

TEST(World, MapResourcesAreStaticNeutralUnits)
{
    support::TestGame game(support::TestGame::smallMap());
    // Two bases with 8 mineral fields and one geyser each: 16 + 2 = 18 static neutral units. These
    // sets hold the whole map's resources whatever is in sight, whereas getMinerals() below is
    // limited to the 8 fields we can see.
    EXPECT_EQ(Broodwar->getStaticMinerals().size(), 16u);
    EXPECT_EQ(Broodwar->getStaticGeysers().size(), 2u);
    EXPECT_EQ(Broodwar->getStaticNeutralUnits().size(), 18u);
    // The enemy's base is in the fog: its minerals are known only by their initial values.
    int visible = 0;
    for (Unit mineral : Broodwar->getStaticMinerals()) {
        EXPECT_EQ(mineral->getInitialResources(), 1500);
        EXPECT_EQ(mineral->getInitialType(), UnitTypes::Resource_Mineral_Field);
        visible += mineral->exists();
    }
    EXPECT_EQ(visible, 8);
    EXPECT_EQ(Broodwar->getMinerals().size(), 8u);
}

struct OffMapCase
{
    const char* name;
    int x, y; // tiles; walk cells are four times these
};

// The map is 64 by 64 tiles, so valid tiles run from 0 to 63 and valid walk cells from 0 to 255.
// Each row steps over one edge, and the far row is out of range on both axes, where an unchecked
// index would land well outside the terrain data.
TEST(World, TerrainQueriesAnswerNothingOffTheMap)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Zerg, Races::Zerg});
    const OffMapCase cases[] = {
        {"left", -1, 5}, {"above", 5, -1}, {"right", 64, 5}, {"below", 5, 64}, {"far", 100000, -100000},
    };
    for (const OffMapCase& off : cases) {
        SCOPED_TRACE(off.name);
        EXPECT_FALSE(Broodwar->isWalkable(off.x * 4, off.y * 4));
        EXPECT_FALSE(Broodwar->isBuildable(off.x, off.y));
        EXPECT_FALSE(Broodwar->isBuildable(off.x, off.y, true));
        EXPECT_EQ(Broodwar->getGroundHeight(off.x, off.y), 0);
        EXPECT_FALSE(Broodwar->hasCreep(off.x, off.y));
        EXPECT_FALSE(Broodwar->isVisible(off.x, off.y));
        EXPECT_FALSE(Broodwar->isExplored(off.x, off.y));
    }
    // Cell 255 is the last valid one and 256 the first beyond it, which pins the limit to the
    // exact cell. Without this positive check, a query that always said no would pass the loop
    // above.
    EXPECT_TRUE(Broodwar->isWalkable(255, 255));
    EXPECT_FALSE(Broodwar->isWalkable(256, 255));
    EXPECT_TRUE(Broodwar->hasCreep(10, 7)) << "a starting Hatchery has creep around it";
}

TEST(World, EnemyUnitsAreSeenOnlyInSight)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Protoss, Races::Terran, false});
    Unit probe = game.addUnit(game.self(), UnitTypes::Protoss_Probe, {300, 300});
    Unit marine = game.addUnit(game.enemy(), UnitTypes::Terran_Marine, {1500, 1500});
    EXPECT_TRUE(probe->exists());
    EXPECT_FALSE(marine->exists());
    // The handle stays usable while the unit is hidden, but it answers Unknown and gives away
    // neither the type nor the place.
    EXPECT_EQ(marine->getType(), UnitTypes::Unknown);
    EXPECT_EQ(marine->getPosition(), Positions::Unknown);
    EXPECT_EQ(Broodwar->getAllUnits().count(marine), 0u);
    EXPECT_EQ(Broodwar->enemy()->minerals(), 0) << "the enemy's bank is hidden";

    // Puts the Marine 100 pixels from the Probe, on tile (12, 9), since 400 / 32 and 300 / 32
    // round down to 12 and 9. The step then works out sight for the new position.
    game.world().setPosition(marine->getID(), {400, 300});
    game.step();
    EXPECT_TRUE(marine->exists());
    EXPECT_EQ(marine->getType(), UnitTypes::Terran_Marine);
    EXPECT_EQ(Broodwar->enemy()->getUnits().count(marine), 1u);
    EXPECT_TRUE(Broodwar->isVisible(12, 9));

    // This time the observer leaves and the Marine stays, so what changes is our sight of tile
    // (12, 9) and not what stands on it.
    game.world().setPosition(probe->getID(), {1800, 300});
    game.step();
    EXPECT_FALSE(marine->exists());
    EXPECT_FALSE(Broodwar->isVisible(12, 9));
    EXPECT_TRUE(Broodwar->isExplored(12, 9)) << "explored tiles stay explored";
}

// A handle must follow its unit through changes in the world: records moving in memory, a new
// position, a field edited in place and finally the loss of the unit. No frame is stepped until
// the last check, so every earlier answer has to be current within the same frame.
TEST(World, HandlesAnswerTheWorldAsItStandsAfterItGrowsAndChanges)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Protoss, Races::Terran, false});
    Unit probe = game.addUnit(game.self(), UnitTypes::Protoss_Probe, {300, 300});
    game.view().beginFrame();
    ASSERT_EQ(probe->getPosition(), Position(300, 300));

    // Enough new units that the world moves its records elsewhere in memory.
    for (int i = 0; i < 100; ++i)
        game.addUnit(game.enemy(), UnitTypes::Terran_Marine, {1500, 1500});
    // A handle that kept a pointer or reference into the old storage would read freed memory here.
    EXPECT_EQ(probe->getPosition(), Position(300, 300));
    EXPECT_EQ(probe->getType(), UnitTypes::Protoss_Probe);

    game.world().setPosition(probe->getID(), {340, 300});
    EXPECT_EQ(probe->getPosition(), Position(340, 300)) << "within the same frame";
    game.world().unit(probe->getID()).hitPoints = 7;
    EXPECT_EQ(probe->getHitPoints(), 7) << "a field changed in place";

    game.world().unit(probe->getID()).exists = false;
    // exists decides whether the unit is in view at all, so the edit is followed by touch(); the
    // hit points above were read back without it.
    game.world().touch();
    EXPECT_FALSE(probe->exists());
    EXPECT_EQ(probe->getPosition(), Position(340, 300)) << "still readable in the frame it is lost";
    // The last known values last for the frame of the loss only. After this step the handle
    // answers as it does for a hidden unit.
    game.step();
    EXPECT_EQ(probe->getPosition(), Positions::Unknown);
}

TEST(World, GroundUnitsDoNotSeeUpCliffs)
{
    host::MapData map = support::MapBuilder(32, 32)
                            .fill(0, 0, 15, 31, support::Terrain::High)
                            .base({4, 4}, support::Side::Up, true)
                            .base({24, 24}, support::Side::Down, true)
                            .build();
    support::TestGame game(std::move(map), {Races::Terran, Races::Terran, false});
    // The Marine stands in the middle of tile (16, 8), the first low column beside the high ground
    // in columns 0 to 15. Tile (15, 8) is right next to it, so height and not distance keeps it
    // dark.
    game.addUnit(game.self(), UnitTypes::Terran_Marine, {16 * 32 + 16, 8 * 32 + 16});
    EXPECT_TRUE(Broodwar->isVisible(17, 8));
    EXPECT_FALSE(Broodwar->isVisible(15, 8)) << "the high ground next to it";
    // Twelve rows below the Marine, so the high tile checked next lies beyond the Marine's sight
    // and can be lit by the Wraith alone.
    game.addUnit(game.self(), UnitTypes::Terran_Wraith, {16 * 32 + 16, 20 * 32 + 16});
    EXPECT_TRUE(Broodwar->isVisible(14, 20)) << "air units see the high ground";
}

TEST(World, GroundUnitsOnTheUpperEdgeOfARampSeeTheGroundAbove)
{
    // High ground above row 16, a ramp two rows long (rows 16 and 17), low ground below.
    host::MapData map = support::MapBuilder(32, 32)
                            .fill(0, 0, 31, 15, support::Terrain::High)
                            .fill(0, 16, 12, 17, support::Terrain::Wall)
                            .fill(17, 16, 31, 17, support::Terrain::Wall)
                            .ramp(13, 16, 16, 17, 0)
                            .base({4, 4}, support::Side::Up, true)
                            .base({24, 24}, support::Side::Down, true)
                            .build();
    support::TestGame game(std::move(map), {Races::Terran, Races::Terran, false});
    // Row 17 is the lower row of the ramp. Tile (14, 14) is three rows up, well within a Marine's
    // seven tiles of sight, so only the height difference can hide it.
    Unit marine = game.addUnit(game.self(), UnitTypes::Terran_Marine, {14 * 32 + 16, 17 * 32 + 16});
    game.step();
    EXPECT_FALSE(Broodwar->isVisible(14, 14)) << "from the foot of the ramp the high ground stays dark";
    EXPECT_TRUE(Broodwar->isVisible(14, 16)) << "the ramp itself is in sight";

    game.world().setPosition(marine->getID(), {14 * 32 + 16, 16 * 32 + 16});
    game.step();
    EXPECT_TRUE(Broodwar->isVisible(14, 14)) << "from its upper edge the ground above is in sight";
    // Four columns and four rows away, about 5.7 tiles, so sight from the edge spreads over the
    // high ground and is not limited to the column straight ahead.
    EXPECT_TRUE(Broodwar->isVisible(18, 12));
}

TEST(World, CommandsAreRecordedAtOnceAndReleasedAfterLatency)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Terran, Races::Zerg, false});
    Unit marine = game.addUnit(game.self(), UnitTypes::Terran_Marine, {300, 300});
    Unit enemy = game.addUnit(game.enemy(), UnitTypes::Zerg_Zergling, {320, 300});
    game.step(5);
    // Taken in the frame the order is given, because the frames remaining depend on when they are
    // asked for.
    const int remaining = Broodwar->getRemainingLatencyFrames();
    ASSERT_TRUE(marine->attack(enemy));
    EXPECT_EQ(marine->getLastCommandFrame(), 5);
    EXPECT_EQ(marine->getLastCommand().type, UnitCommandTypes::Attack_Unit);
    EXPECT_EQ(marine->getLastCommand().target, enemy);
    // Refused at once, and it leaves nothing behind: the queue checked at the end holds one
    // command, our attack.
    EXPECT_FALSE(enemy->move({0, 0})) << "the enemy's units take no orders from us";

    // Covers the frames before the command is due. With 3 frames remaining, frames 6 and 7 must
    // release nothing, and the single step after the loop reaches frame 8, where the attack comes
    // out.
    for (int frame = 6; frame < 5 + remaining; ++frame) {
        game.step();
        EXPECT_TRUE(game.world().dueCommands().empty()) << "frame " << frame;
    }
    game.step();
    EXPECT_EQ(Broodwar->getFrameCount(), 5 + remaining);
    ASSERT_EQ(game.world().dueCommands().size(), 1u);
    const host::Command& due = game.world().dueCommands().front();
    EXPECT_EQ(due.unit, marine->getID());
    EXPECT_EQ(due.target, enemy->getID());
    // The command keeps the frame in which it was given, not the one in which it is released.
    EXPECT_EQ(due.frameIssued, 5);
}

}

namespace {

TEST(World, AlliesShareSightAndAreNotEnemies)
{
    host::MapData map = support::MapBuilder(96, 64)
                            .base({8, 10}, support::Side::Left, true)
                            .base({80, 10}, support::Side::Right, true)
                            .base({8, 50}, support::Side::Left, true)
                            .build();
    host::World world(std::move(map));
    int self = world.addPlayer({"Quorvex", Races::Protoss});
    int friendly = world.addPlayer({"Friend", Races::Terran});
    int enemy = world.addPlayer({"Foe", Races::Zerg, PlayerTypes::Computer});
    // The alliance is set before the game starts and the view is made after it, so the first look
    // already includes the ally's sight.
    world.makeAllies(self, friendly);
    world.startGame();
    host::PlayerView view(world, self);

    EXPECT_EQ(view.allies().size(), 1u);
    EXPECT_EQ((*view.allies().begin())->getName(), "Friend");
    EXPECT_EQ(view.enemies().size(), 1u);
    EXPECT_EQ(view.enemy()->getName(), "Foe");
    EXPECT_TRUE(view.self()->isAlly(view.getPlayer(friendly)));
    EXPECT_TRUE(view.self()->isEnemy(view.getPlayer(enemy)));
    EXPECT_FALSE(view.self()->isEnemy(view.neutral()));
    EXPECT_TRUE(view.neutral()->isNeutral());
    EXPECT_EQ(view.getPlayers().size(), 4u) << "three players and the neutral one";
    // A Command Center and four SCVs, all at a base 72 tiles from ours.
    EXPECT_EQ(view.getPlayer(friendly)->getUnits().size(), 5u) << "an ally's units are in sight";
    EXPECT_TRUE(view.isVisible(81, 11)) << "through the ally's eyes";
    EXPECT_EQ(view.getPlayer(friendly)->minerals(), 50);
    // The enemy's starting units are out of sight for us and the ally alike, yet its race and
    // player type can still be read.
    EXPECT_EQ(view.getPlayer(enemy)->getUnits().size(), 0u);
    EXPECT_EQ(view.getPlayer(enemy)->getRace(), Races::Zerg);
    EXPECT_EQ(view.getPlayer(enemy)->getType(), PlayerTypes::Computer);
}

}
