/*
 * Runs PathFinder on real maps and checks where it sends units, which shared waypoint it picks and
 * which chokepoints it closes. A fixture first builds the game, terrain and bases, and the tests
 * then drive the PathFinder singleton directly. Results are read back from return values, a unit's
 * last command, and the Blocked flags and group ids of the terrain map. The closing tests also
 * write the unit counts of TrainingManager, which are process-wide like the terrain map.
 */
#include "map/PathFinder.h"

#include "core/Util.h"
#include "economy/Gap.h"
#include "economy/TrainingManager.h"
#include "map/MapFixture.h"

#include <map>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
namespace UnitTypes = BWAPI::UnitTypes;

// A tile is 32 pixels wide, so tile (2, 3) gives (80, 112).
Position tileCenter(TilePosition tile) { return Position(32 * tile.x + 16, 32 * tile.y + 16); }

// Duel Ridge with no starting units, so nothing is in sight but what a test places.
class PathFinderTest : public MapFixture
{
protected:
    PathFinder& pathFinder = PathFinder::instance();
    const Terrain::ChokePoint* mainRamp = nullptr;
    TilePosition rampTile;

    void SetUp() override
    {
        // start must run before the ramp analysis and the loop below, which need the terrain and
        // baseState.mainBase.
        support::TestGameSetup setup;
        setup.startingUnits = false;
        start(mapFile("duel-ridge.qmap"), setup);
        pathFinder.analyseChokepoints();
        // The main may be on either side of a chokepoint's area pair, so both are compared.
        for (const auto& [chokePoint, tile] : pathFinder.rampTiles)
            if (chokePoint->GetAreas().first == baseState.mainBase->GetArea() ||
                chokePoint->GetAreas().second == baseState.mainBase->GetArea())
            {
                mainRamp = chokePoint;
                rampTile = tile;
            }
        // A fatal failure here keeps the test body from running, so the tests may dereference
        // mainRamp.
        ASSERT_NE(mainRamp, nullptr);
    }

    // A flyer over the ramp's top puts the tiles around it in sight.
    void lookAtRampTop()
    {
        addUnit(game->self(), UnitTypes::Protoss_Observer, tileCenter(rampTile));
        // Only the game advances here: InformationManager and baseState are not updated, unlike in
        // nextFrame.
        game->step();
    }
};

// Top is in walk cells, four to a tile: cell 10 lies in tile 2. The height of that one tile stands
// for the whole area.
int heightOf(const Terrain::Area* area) { return BWAPI::Broodwar->getGroundHeight(area->Top().x / 4, area->Top().y / 4); }

TEST_F(PathFinderTest, RampTileIsHighGroundNextToTheRampsLowEdge)
{
    for (const auto& [chokePoint, tile] : pathFinder.rampTiles)
    {
        // The pair is not ordered by height, so the upper and lower sides are sorted out here.
        const int high = std::max(heightOf(chokePoint->GetAreas().first), heightOf(chokePoint->GetAreas().second));
        const int low = std::min(heightOf(chokePoint->GetAreas().first), heightOf(chokePoint->GetAreas().second));
        ASSERT_LT(low, high);
        // Less than four tiles of 32 pixels.
        EXPECT_LT(chokepointWidth(chokePoint), 128);
        EXPECT_EQ(BWAPI::Broodwar->getGroundHeight(tile), high);
        // Only the four straight neighbours count; low ground touching at a corner is not enough.
        bool besideLowGround = false;
        for (const TilePosition side : {TilePosition(1, 0), TilePosition(-1, 0), TilePosition(0, 1), TilePosition(0, -1)})
            besideLowGround |= BWAPI::Broodwar->getGroundHeight(tile + side) == low;
        EXPECT_TRUE(besideLowGround) << tile.x << "," << tile.y;
        EXPECT_LE(tileCenter(tile).getApproxDistance(chokepointCenter(chokePoint)), 96);
    }
    // Also keeps the loop above from passing on an empty list.
    EXPECT_EQ(pathFinder.rampTiles.size(), 2u) << "one ramp up to each main";
}

// What one call of moveUnit does: the move it issues, or whether it runs the caller's last step.
struct MoveCase
{
    const char* name;
    BWAPI::UnitType type;
    enum Place { Natural, RampChokePoint } from;
    enum Target { Main, Island } to;
    // Set to add an observer for this case; false adds none, but does not remove an earlier one.
    bool rampTopInSight;
    enum Expect { ToRampTile, ToChokePoint, LastStep, NoPath } expect;
};

// The order matters: the case that needs the ramp top out of sight comes before those that put an
// observer there.
const MoveCase moveCases[] = {
    {"below the ramp, target up out of sight", UnitTypes::Protoss_Zealot, MoveCase::Natural, MoveCase::Main, false,
     MoveCase::ToRampTile},
    {"ramp top in sight: on to the far chokepoint", UnitTypes::Protoss_Zealot, MoveCase::Natural, MoveCase::Main, true,
     MoveCase::ToChokePoint},
    {"standing on the only chokepoint", UnitTypes::Protoss_Zealot, MoveCase::RampChokePoint, MoveCase::Main, true,
     MoveCase::LastStep},
    {"target in another ground group", UnitTypes::Protoss_Zealot, MoveCase::Natural, MoveCase::Island, false,
     MoveCase::NoPath},
    {"a flyer goes straight", UnitTypes::Protoss_Shuttle, MoveCase::Natural, MoveCase::Island, false,
     MoveCase::LastStep},
};

TEST_F(PathFinderTest, MoveUnitDecisions)
{
    // The centre of tile (63, 63), ground that no walking unit can reach from the bases.
    const Position island(63 * 32 + 16, 63 * 32 + 16);
    for (const MoveCase& c : moveCases)
    {
        SCOPED_TRACE(c.name);
        if (c.rampTopInSight)
            lookAtRampTop();
        const Position from = c.from == MoveCase::Natural ? baseState.naturalBase->Center() : chokepointCenter(mainRamp);
        const Position target = c.to == MoveCase::Main ? baseState.mainBase->Center() : island;
        BWAPI::Unit unit = addUnit(game->self(), c.type, from);
        bool lastStepRan = false;
        // The callback only sets a flag and gives no order, so a command found on the unit
        // afterwards came from moveUnit itself.
        const bool moved = pathFinder.moveUnit(unit, target, [&] { lastStepRan = true; });

        // True covers both outcomes, a move issued and the last step run; only a missing path
        // gives false.
        EXPECT_EQ(moved, c.expect != MoveCase::NoPath);
        EXPECT_EQ(lastStepRan, c.expect == MoveCase::LastStep);
        const BWAPI::UnitCommand command = unit->getLastCommand();
        if (c.expect == MoveCase::ToRampTile || c.expect == MoveCase::ToChokePoint)
        {
            EXPECT_EQ(command.type, BWAPI::UnitCommandTypes::Move);
            const Position expected = c.expect == MoveCase::ToRampTile ? tileCenter(rampTile) : chokepointCenter(mainRamp);
            EXPECT_EQ(Position(command.x, command.y), expected);
        }
        else
        {
            EXPECT_EQ(command.type, BWAPI::UnitCommandTypes::None);
        }
        // Removed so that the next case does not place its unit on top of this one.
        game->world().killUnit(unit->getID());
    }
}

TEST_F(PathFinderTest, EmptyLastStepIsRefused)
{
    BWAPI::Unit zealot = addUnit(game->self(), UnitTypes::Protoss_Zealot, baseState.mainBase->Center());
    // The target is 40 pixels away in the same main, so no chokepoint lies between and only the
    // missing last step could finish the move.
    EXPECT_FALSE(pathFinder.moveUnit(zealot, baseState.mainBase->Center() + Position(40, 0), {}));
    EXPECT_EQ(zealot->getLastCommand().type, BWAPI::UnitCommandTypes::None);
}

TEST_F(PathFinderTest, CommonWaypointIsTheLastSharedChokepoint)
{
    const Position main = baseState.mainBase->Center();
    const Position natural = baseState.naturalBase->Center();
    // Tile (114, 115) plus half a depot of 4 by 3 tiles, 64 by 48 pixels.
    const Position enemyMain = BWAPI::Position(114 * 32 + 64, 115 * 32 + 48);
    // With no targets there is nothing to share, and the start itself comes back.
    EXPECT_EQ(pathFinder.commonWaypoint(main, {}), main);
    EXPECT_EQ(pathFinder.commonWaypoint(main, {natural}), chokepointCenter(mainRamp));
    // The route to the natural ends after the ramp, so a farther second target cannot move the
    // shared point beyond it.
    EXPECT_EQ(pathFinder.commonWaypoint(main, {natural, enemyMain}), chokepointCenter(mainRamp));
    // One target without a ground path leaves no common chokepoint, so the answer falls back to
    // the start.
    EXPECT_EQ(pathFinder.commonWaypoint(main, {natural, Position(63 * 32 + 16, 63 * 32 + 16)}), main);
}

TEST_F(PathFinderTest, ChokepointsCloseOnceTheFirstLargeUnitIsDone)
{
    auto& counts = TrainingManager::instance().unitCounts;
    pathFinder.closeNarrowChokepoints();
    EXPECT_FALSE(pathFinder.chokepointsClosed);

    // The count is written by hand; no Dragoon exists in this game.
    counts[UnitTypes::Protoss_Dragoon].completed = 1;
    pathFinder.closeNarrowChokepoints();
    EXPECT_TRUE(pathFinder.chokepointsClosed);
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
        for (const Terrain::ChokePoint* chokePoint : area.ChokePoints())
        {
            // Whatever stays open must let both large ground units through.
            if (!chokePoint->Blocked())
            {
                const Gap gap = Gap::fromChokePoint(chokePoint);
                EXPECT_TRUE(gap.isPassable(UnitTypes::Protoss_Dragoon) && gap.isPassable(UnitTypes::Protoss_Reaver));
            }
        }
    EXPECT_FALSE(mainRamp->Blocked());
}

// A generated map whose mains are left by ramps one tile wide: too narrow for a Dragoon by the
// gap's measure, yet the only way out, so closing them would leave every unit in a main without a path.
class NarrowRampPathFinderTest : public MapFixture
{
protected:
    PathFinder& pathFinder = PathFinder::instance();

    void SetUp() override
    {
        support::TestGameSetup setup;
        setup.startingUnits = false;
        start(host::MapReader::readPath("gen:8"), setup);
    }
};

TEST_F(NarrowRampPathFinderTest, ClosingNarrowChokepointsCutsNoAreaOff)
{
    const auto& mainChokePoints = baseState.mainBase->GetArea()->ChokePoints();
    ASSERT_EQ(mainChokePoints.size(), 1u) << "the ramp is the main's only way out";
    const Terrain::ChokePoint* ramp = mainChokePoints.front();
    // Makes the ramp a candidate for closing by width; otherwise its staying open would prove
    // nothing.
    ASSERT_FALSE(Gap::fromChokePoint(ramp).isPassable(UnitTypes::Protoss_Dragoon));

    std::map<const Terrain::Area*, int> groupBefore;
    int blockedBefore = 0;
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
    {
        groupBefore[&area] = area.GroupId();
        // A chokepoint listed by both its areas counts twice, here and in the later sum alike, so
        // the two stay comparable.
        for (const Terrain::ChokePoint* chokePoint : area.ChokePoints())
            blockedBefore += chokePoint->Blocked();
    }

    TrainingManager::instance().unitCounts[UnitTypes::Protoss_Dragoon].completed = 1;
    pathFinder.closeNarrowChokepoints();
    ASSERT_TRUE(pathFinder.chokepointsClosed);

    EXPECT_FALSE(ramp->Blocked());
    int blockedAfter = 0;
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
    {
        for (const Terrain::ChokePoint* chokePoint : area.ChokePoints())
            blockedAfter += chokePoint->Blocked();
        // Group ids are compared in pairs, not by value, since closing may renumber them: groups
        // 1, 1, 2 turning into 3, 3, 5 pass, but 1, 2, 2 fail.
        for (const Terrain::Area& other : Terrain::Map::Instance().Areas())
            EXPECT_EQ(area.GroupId() == other.GroupId(), groupBefore[&area] == groupBefore[&other])
                << "areas " << area.Id() << " and " << other.Id();
    }
    EXPECT_GT(blockedAfter, blockedBefore) << "a narrow chokepoint with a way round it still closes";

    // GetPath reports -1 for unreachable, so a cut route fails the check below.
    int length = -1;
    Terrain::Map::Instance().GetPath(baseState.mainBase->Center(), baseState.naturalBase->Center(), &length);
    EXPECT_GT(length, 0);
}
} // namespace
