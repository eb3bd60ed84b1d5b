/*
 * These tests check the geometry helpers and border distances on a real map, where terrain is
 * irregular and most expected values are bounds or recomputed results rather than fixed numbers.
 * The fixture builds a game without starting units and analyses its terrain into the shared map
 * before each test body runs. Border tests then write planned areas into the shared base state and
 * rebuild the border from them, because the two are separate fields that have to be set together.
 * The last test follows the same data one stage further, into the records that the information
 * update keeps.
 */
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "core/Util.h"
#include "host/MapReader.h"
#include "map/AreaBorder.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

using namespace BWAPI;

namespace
{
// The real terrain of (4)Fighting Spirit, analysed as at a game start.
class GeometryOnFightingSpirit : public testing::Test
{
protected:
    // The map reference is bound before this body runs, and the game it reads exists by then, so
    // the analysis can start at once from the game's view.
    GeometryOnFightingSpirit()
        : game(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / "fighting-spirit"),
               {.startingUnits = false})
    {
        map.Initialize(&game.view());
    }

    // A start is the top-left tile of the 4 by 3 Nexus footprint, so each centre lies 64 pixels
    // right of and 48 below that tile's corner.
    std::vector<Position> mainCentres() const
    {
        std::vector<Position> centres;
        for (TilePosition start : map.StartingLocations())
            centres.push_back(buildingCenter(UnitTypes::Protoss_Nexus, start));
        return centres;
    }

    support::TestGame game;
    Terrain::Map& map = Terrain::Map::Instance();
};

TEST_F(GeometryOnFightingSpirit, ChokepointHelpersDescribeEveryChokepoint)
{
    // A chokepoint is counted once for each area that lists it, so this is a number of visits, not
    // of distinct chokepoints.
    int chokepoints = 0;
    for (const Terrain::Area& area : map.Areas())
    {
        for (const Terrain::ChokePoint* chokepoint : area.ChokePoints())
        {
            ++chokepoints;
            const WalkPosition middle = chokepoint->Center();
            // A walk cell is 8 pixels wide, and the 4 moves from its corner to its middle: cell 10
            // gives pixel 84.
            EXPECT_EQ(chokepointCenter(chokepoint), Position(middle.x * 8 + 4, middle.y * 8 + 4));
            EXPECT_NE(areaAt(chokepointCenter(chokepoint)), nullptr);

            // The helper returns ends stepped outward from the raw ones, so both versions are
            // fetched to compare them.
            const auto [end1, end2] = chokepointEnds(chokepoint);
            const WalkPosition raw1 = chokepoint->Pos(Terrain::ChokePoint::end1);
            const WalkPosition raw2 = chokepoint->Pos(Terrain::ChokePoint::end2);
            // Each end moves at most one cell, never toward the other end.
            EXPECT_LE(std::abs(end1.x - raw1.x), 1);
            EXPECT_LE(std::abs(end1.y - raw1.y), 1);
            EXPECT_GE(end1.getApproxDistance(end2), raw1.getApproxDistance(raw2));
            // Width is measured between the raw ends, not the stepped ones, so stepping outward
            // doesn't widen a chokepoint.
            EXPECT_EQ(chokepointWidth(chokepoint),
                      Position(raw1.x * 8, raw1.y * 8).getApproxDistance(Position(raw2.x * 8, raw2.y * 8)));
        }
    }
    // Without this check the test would pass with nothing compared if the analysis found no
    // chokepoints.
    EXPECT_GT(chokepoints, 0);
}

TEST_F(GeometryOnFightingSpirit, GroundDistancesBetweenTheMains)
{
    const std::vector<Position> mains = mainCentres();
    ASSERT_EQ(mains.size(), 4u);
    for (Position main : mains)
    {
        EXPECT_NE(areaAt(main), nullptr);
        EXPECT_GT(altitudeAt(main), 0);
    }
    for (std::size_t i = 1; i < mains.size(); ++i)
    {
        const int ground = groundDistance(mains[0], mains[i]);
        // The ground path winds down ramps: never shorter than the straight line.
        EXPECT_GE(ground, static_cast<int>(mains[0].getDistance(mains[i])) - 32) << i;
        // The ring starts 96 pixels nearer to the goal at best, so the result may fall below the
        // full path by that much, plus 32 pixels of slack for measuring.
        const int ring = groundDistanceFromRing(96, mains[0], mains[i]);
        EXPECT_LE(ring, ground) << i;
        EXPECT_GE(ring, ground - 96 - 32) << i;
    }
}
}

namespace
{
TEST_F(GeometryOnFightingSpirit, BorderDistanceMeasuresToTheSteppedChokepointEnds)
{
    const TilePosition start = map.StartingLocations().front();
    // The tile two right and one down from the start holds the Nexus centre, since pixel offset
    // (64, 48) divided by 32 gives (2, 1).
    const Terrain::Area* main = map.GetArea(TilePosition(start.x + 2, start.y + 1));
    ASSERT_NE(main, nullptr);
    BaseState& bases = BaseState::instance();
    bases.plannedAreas = {main};
    bases.border = AreaBorder(bases.plannedAreas);
    // An empty border would leave the expected minimum below at INT_MAX and make the comparison
    // meaningless.
    ASSERT_FALSE(bases.border.chokePoints.empty());

    UnitInfo inside;
    inside.type = UnitTypes::Protoss_Zealot;
    inside.position = buildingCenter(UnitTypes::Protoss_Nexus, start);
    inside.area = areaAt(inside.position);
    // A position in a planned area counts as distance 0, however far the nearest chokepoint is.
    EXPECT_EQ(inside.computeBorderDistance(), 0);

    UnitInfo outside;
    outside.type = UnitTypes::Protoss_Zealot;
    outside.position = Position(64 * 32, 64 * 32);
    outside.area = areaAt(outside.position);
    // The expected value is found by brute force: the smallest distance from the unit to any
    // border chokepoint, taken as a segment between its stepped ends.
    int expected = INT_MAX;
    for (const Terrain::ChokePoint* chokepoint : bases.border.chokePoints)
    {
        const auto [end1, end2] = chokepointEnds(chokepoint);
        expected = std::min(expected, distanceToSegment(Position(end1.x * 8 + 4, end1.y * 8 + 4),
                                                        Position(end2.x * 8 + 4, end2.y * 8 + 4), outside.position));
    }
    EXPECT_EQ(outside.computeBorderDistance(), expected);
    EXPECT_GT(expected, 0);

    // A border changed within the frame is measured afresh.
    bases.border = AreaBorder();
    // The unit's area is still not planned, and with no chokepoint left to measure to, the
    // distance is INT_MAX.
    EXPECT_EQ(outside.computeBorderDistance(), INT_MAX);
}
}

namespace
{
TEST_F(GeometryOnFightingSpirit, RecordsOfStandingUnitsFollowTerritoryChanges)
{
    const TilePosition start = map.StartingLocations().front();
    const Terrain::Area* main = map.GetArea(TilePosition(start.x + 2, start.y + 1));
    ASSERT_NE(main, nullptr);
    // The Zealot is given no orders, so what changes in its record between the checks comes from
    // the territory.
    const Unit zealot = game.addUnit(game.self(), UnitTypes::Protoss_Zealot, Position(64 * 32, 64 * 32));
    BaseState& bases = BaseState::instance();
    InformationManager& information = InformationManager::instance();
    // The record must read as a record made afresh from the unit under the territory of the moment.
    auto expectFreshlyLocated = [&](const char* when) {
        // The comparison record is built from nothing on each call, so it can't carry over an area
        // or distance from earlier territory.
        UnitInfo fresh;
        fresh.update(zealot);
        const UnitInfo& kept = information.allUnits.at(zealot);
        EXPECT_EQ(kept.area, fresh.area) << when;
        EXPECT_EQ(kept.borderDistance, fresh.borderDistance) << when;
        return kept.borderDistance;
    };

    bases.plannedAreas = {main};
    bases.border = AreaBorder(bases.plannedAreas);
    information.update();
    const int outside = expectFreshlyLocated("outside the main");
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, INT_MAX);

    // A null area must not get into the planned set, so this is checked before the insertion.
    ASSERT_NE(areaAt(zealot->getPosition()), nullptr);
    bases.plannedAreas.insert(areaAt(zealot->getPosition()));
    bases.border = AreaBorder(bases.plannedAreas);
    // The game moves on a frame before each later update, so the kept record is refreshed in a new
    // frame.
    game.step();
    information.update();
    EXPECT_EQ(expectFreshlyLocated("inside the grown territory"), 0);

    // The Zealot's area leaves the set again and the border is emptied, so its distance has to go
    // from 0 to INT_MAX and not stay at the old value.
    bases.plannedAreas = {main};
    bases.border = AreaBorder();
    game.step();
    information.update();
    EXPECT_EQ(expectFreshlyLocated("without border chokepoints"), INT_MAX);
}
}
