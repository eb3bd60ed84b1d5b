/*
 * Loads whole maps from the source tree, runs the terrain analysis on them and checks the areas,
 * bases, chokepoints and path lengths it finds. A map name goes through readMap into a TestGame,
 * whose view is handed to MapImpl::Initialize; only after that call can areas or paths be asked
 * for. The two fixtures do this in their constructors for one fixed map, while the MineralWalls
 * tests do it in their bodies for the map named by the test parameter. Widths and distances are
 * compared in pixels, so walk cells are scaled by 8 and tiles by 32 on the way.
 */
#include "host/MapReader.h"
#include "support/CaseName.h"
#include "support/TestGame.h"

#include "map/terrain/MapImpl.h"
#include "map/terrain/PathLengths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{
namespace fs = std::filesystem;

// The name is used as it stands under the maps directory: no extension is added, so callers write
// ".qmap" themselves where the entry has one.
host::MapData readMap(const std::string& name)
{
    return host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / name);
}

// The result is in pixels, between the top-left corners of the two end cells: ends 10 walk cells
// apart in a straight row give 80. The limit of 128 used below is therefore 16 walk cells, or four
// tiles.
int chokePointWidth(const Terrain::ChokePoint* cp)
{
    const BWAPI::WalkPosition e1 = cp->Pos(Terrain::ChokePoint::end1);
    const BWAPI::WalkPosition e2 = cp->Pos(Terrain::ChokePoint::end2);
    return BWAPI::Position(e1.x * 8, e1.y * 8).getApproxDistance(BWAPI::Position(e2.x * 8, e2.y * 8));
}

// The real terrain of (4)Fighting Spirit, without resources.
class FightingSpirit : public testing::Test
{
protected:
    FightingSpirit() : game(readMap("fighting-spirit"), {.startingUnits = false}) { map.Initialize(&game.view()); }

    // A start location is the top-left tile of a depot four tiles wide and three high, so the
    // offset picks a tile inside the footprint: start (7, 6) asks for tile (9, 7). The result can
    // be null, which the first test rules out before using it.
    const Terrain::Area* mainArea(BWAPI::TilePosition start) const
    {
        return map.GetArea(start + BWAPI::TilePosition(2, 1));
    }

    // Declared before the map because members are built in this order and destroyed in reverse:
    // the game exists before its view is taken and outlives the analysis.
    support::TestGame game;
    Terrain::detail::MapImpl map;
};

TEST_F(FightingSpirit, EachStartLocationHasItsOwnAreaOnHighGround)
{
    ASSERT_EQ(map.StartingLocations().size(), 4u);
    // A set, so that two starts sharing one area would leave fewer than four entries.
    std::set<const Terrain::Area*> mains;
    for (const BWAPI::TilePosition& start : map.StartingLocations())
    {
        const Terrain::Area* area = mainArea(start);
        ASSERT_NE(area, nullptr) << start;
        mains.insert(area);
        EXPECT_GE(map.GetTile(start).GroundHeight(), 1) << start;
        // The halving rounds down: an area of 101 tiles needs at least 51 on high ground.
        EXPECT_GT(area->HighGroundTileCount(), area->TileCount() / 2) << start;
    }
    EXPECT_EQ(mains.size(), 4u);
    for (const Terrain::Area* area : mains) EXPECT_EQ(area->GroupId(), mains.begin().operator*()->GroupId());
}

TEST_F(FightingSpirit, PathFromEachMainToTheCentreLeavesThroughItsRamp)
{
    for (const BWAPI::TilePosition& start : map.StartingLocations())
    {
        // The depot's centre in pixels, half of its 128 by 96 footprint: start (10, 10) gives
        // (384, 368).
        const BWAPI::Position depot(start.x * 32 + 64, start.y * 32 + 48);
        int length = 0;
        const Terrain::ChokePointPath& path = map.GetPath(depot, map.Center(), &length);
        ASSERT_FALSE(path.empty()) << start;
        // A ground path is at least as long as the straight line, but the distances are
        // approximate, so a tenth is allowed: at 2000 pixels the path must exceed 1800.
        // Multiplying first keeps the integer division from losing precision.
        EXPECT_GT(length, depot.getApproxDistance(map.Center()) * 9 / 10) << start;

        // The path runs from the depot outwards, so its first chokepoint is the way out of the
        // main. The assertion above keeps front() off an empty path.
        const Terrain::ChokePoint* ramp = path.front();
        const Terrain::Area* main = mainArea(start);
        EXPECT_TRUE(ramp->GetAreas().first == main || ramp->GetAreas().second == main) << start;
        // A ramp: a narrow passage, unbuildable, close to the main's depot.
        EXPECT_LT(chokePointWidth(ramp), 128) << start;
        // The middle of the walk cell: cell (100, 50) gives pixel (804, 404), which lies in tile
        // (25, 12).
        const BWAPI::Position centre(ramp->Center().x * 8 + 4, ramp->Center().y * 8 + 4);
        EXPECT_FALSE(map.GetTile(BWAPI::TilePosition(centre)).Buildable()) << start;
        EXPECT_LT(depot.getApproxDistance(centre), 32 * 32) << start;
    }
}

// Two players, a main on high ground above its natural.
class DuelRidge : public testing::Test
{
protected:
    DuelRidge() : game(readMap("duel-ridge.qmap"), {.startingUnits = false})
    {
        map.Initialize(&game.view());
        map.SnapBasesToStartLocations();
    }

    // The base nearest to the main on the ground, other than the main.
    const Terrain::Base* naturalOf(const Terrain::Base& main) const
    {
        const Terrain::Base* best = nullptr;
        int bestLength = 0;
        for (const Terrain::Area& area : map.Areas())
            for (const Terrain::Base& base : area.Bases())
            {
                // The preset -1 and the test for negative lengths leave out bases with no ground
                // path. The main is recognised by address, so the argument must be a base held by
                // this same map.
                int length = -1;
                map.GetPath(main.Center(), base.Center(), &length);
                if (&base == &main || length < 0) continue;
                // Base and length change together. Only a strictly shorter path replaces the best:
                // of lengths 900, 700 and 700 the second base is kept. With no candidate the
                // result stays null.
                if (!best || length < bestLength) std::tie(best, bestLength) = std::make_pair(&base, length);
            }
        return best;
    }

    support::TestGame game;
    Terrain::detail::MapImpl map;
};

TEST_F(DuelRidge, EachMainMeetsItsNaturalAtOneRamp)
{
    std::vector<const Terrain::Base*> mains;
    for (const Terrain::Area& area : map.Areas())
        for (const Terrain::Base& base : area.Bases())
            if (base.Starting()) mains.push_back(&base);
    ASSERT_EQ(mains.size(), 2u);

    for (const Terrain::Base* main : mains)
    {
        const Terrain::Base* natural = naturalOf(*main);
        ASSERT_NE(natural, nullptr);
        ASSERT_NE(natural->GetArea(), main->GetArea());
        // Keyed by neighbouring area: a missing entry means the two areas do not touch, and the
        // size of the entry is the number of passages between them.
        const auto& byArea = main->GetArea()->ChokePointsByArea();
        const auto shared = byArea.find(natural->GetArea());
        ASSERT_NE(shared, byArea.end()) << main->Location();
        ASSERT_EQ(shared->second.size(), 1u);
        EXPECT_LT(chokePointWidth(shared->second.front()), 128);
    }
}

// The test maps close a back passage in each quarter with a wall of nearly empty mineral fields.
// Map analysis sees a wall only where a field touches open ground on both sides; a wall two fields
// thick leaves an open chokepoint there, which paths lead through and units cannot pass.
struct WallMap
{
    std::string name;
};

class MineralWalls : public testing::TestWithParam<WallMap>
{
};

TEST_P(MineralWalls, NoOpenChokepointLiesAtAWall)
{
    support::TestGame game(readMap(GetParam().name), {.startingUnits = false});
    Terrain::detail::MapImpl map;
    map.Initialize(&game.view());
    constexpr int kWallAmount = 100;
    constexpr int kClearance = 64;
    int wallFields = 0;
    for (const Terrain::Mineral* mineral : map.Minerals())
    {
        if (mineral->InitialAmount() >= kWallAmount) continue;
        ++wallFields;
        const BWAPI::Position topLeft(mineral->TopLeft());
        // The last pixel inside the field: a field of two tiles by one at tile (10, 10) spans
        // (320, 320) to (383, 351).
        const BWAPI::Position bottomRight = topLeft + BWAPI::Position(mineral->Size()) - BWAPI::Position(1, 1);
        for (const Terrain::Area& area : map.Areas())
            for (const Terrain::ChokePoint* cp : area.ChokePoints())
            {
                if (cp->Blocked()) continue;
                const BWAPI::Position centre(cp->Center().x * 8 + 4, cp->Center().y * 8 + 4);
                // Clamping gives the point of the field's rectangle closest to the chokepoint, or
                // the centre itself if it lies inside. For the field above, a centre at (404, 340)
                // gives (383, 340), 21 pixels away, which fails the clearance of 64.
                const BWAPI::Position nearest(std::clamp(centre.x, topLeft.x, bottomRight.x),
                                              std::clamp(centre.y, topLeft.y, bottomRight.y));
                EXPECT_GT(centre.getApproxDistance(nearest), kClearance)
                    << "open chokepoint at " << centre << " by the wall field at " << mineral->TopLeft();
            }
    }
    // Without this, a map holding no wall fields would pass with nothing checked.
    EXPECT_GT(wallFields, 0);
}

// Every chokepoint pair's ground distance and path, and each area's ground group.
struct GroundPaths
{
    std::vector<int> distances;
    std::vector<Terrain::ChokePointPath> paths;
    std::vector<int> groups;

    // Takes ordered pairs, (a, b) as well as (b, a), and each chokepoint with itself, so n
    // chokepoints give n * n entries. Paths are copied, so a later search does not alter an
    // earlier snapshot.
    static GroundPaths of(const Terrain::Graph& graph)
    {
        GroundPaths result;
        for (const Terrain::ChokePoint* a : graph.ChokePoints())
            for (const Terrain::ChokePoint* b : graph.ChokePoints())
            {
                result.distances.push_back(graph.Distance(a, b));
                result.paths.push_back(graph.Path(a, b));
            }
        for (const Terrain::Area& area : graph.Areas()) result.groups.push_back(area.GroupId());
        return result;
    }
    bool operator==(const GroundPaths&) const = default;
};

// Mining out a wall searches again only the areas around it: the distances must be those of a
// search over every area.
TEST_P(MineralWalls, OpeningAWallGivesTheDistancesOfAWholeSearch)
{
    support::TestGame game(readMap(GetParam().name), {.startingUnits = false});
    Terrain::detail::MapImpl map;
    map.Initialize(&game.view());
    map.EnablePathUpdate();
    // Collected first, so that the loop below does not walk map.Minerals() while the map is being
    // changed.
    std::vector<BWAPI::Unit> wall;
    for (const Terrain::Mineral* mineral : map.Minerals())
        if (mineral->Blocking()) wall.push_back(mineral->Unit());
    ASSERT_FALSE(wall.empty());

    Terrain::Graph& graph = map.GetGraph();
    for (BWAPI::Unit unit : wall)
    {
        map.OnMineralDestroyed(unit);
        // Taken before the areas are marked stale, since the whole search overwrites the graph.
        // Its results stay there, so the next field starts from fully searched distances and each
        // round checks one update alone.
        const GroundPaths updated = GroundPaths::of(graph);
        for (int id = 1; id <= graph.AreaCount(); ++id) graph.MarkAreaDistancesStale(id);
        graph.ComputeChokePointDistances();
        ASSERT_TRUE(updated == GroundPaths::of(graph)) << "after the field at " << unit->getTilePosition();
    }
}

// A search that measures many positions to one target reads the lengths off PathLengths: each must
// be GetPath's, ties and the straight line through a lone chokepoint included.
TEST_P(MineralWalls, PathLengthsToAStartAreThoseOfGetPath)
{
    support::TestGame game(readMap(GetParam().name), {.startingUnits = false});
    Terrain::detail::MapImpl map;
    map.Initialize(&game.view());
    for (const BWAPI::TilePosition start : map.StartingLocations())
    {
        const BWAPI::Position target(start * 32 + BWAPI::TilePosition(2, 1) * 32);
        const Terrain::PathLengths lengths(map, target);
        int mismatches = 0;
        for (int y = 0; y < map.Size().y; ++y)
            for (int x = 0; x < map.Size().x; ++x)
                // Two points a tile: the centre and one off it, for walk cells of other areas.
                for (const BWAPI::Position position : {BWAPI::Position(32 * x + 16, 32 * y + 16),
                                                        BWAPI::Position(32 * x + 5, 32 * y + 27)})
                {
                    int length = 0;
                    map.GetPath(position, target, &length);
                    // The count rises only on a mismatch, and only the first five are printed: a
                    // broken length table would otherwise flood the output with two lines a tile.
                    if (lengths.From(position) != length && ++mismatches <= 5)
                        ADD_FAILURE() << position << " to " << target << ": " << lengths.From(position)
                                      << " instead of " << length;
                }
        EXPECT_EQ(mismatches, 0) << "to " << target;
    }
}

// Three tests on three maps give nine cases. A map added here needs at least one field below
// kWallAmount and at least one blocking mineral, or the guards in the tests fail.
INSTANTIATE_TEST_SUITE_P(TestMaps, MineralWalls,
                         testing::Values(WallMap{"duel-ridge.qmap"}, WallMap{"quad-crossing.qmap"},
                                         WallMap{"great-expanse.qmap"}),
                         support::CaseName{});
}
