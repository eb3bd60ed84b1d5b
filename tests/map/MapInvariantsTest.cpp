#include "host/MapGenerator.h"
#include "host/MapReader.h"
#include "support/TestGame.h"

#include "map/terrain/MapImpl.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <queue>
#include <random>
#include <set>

namespace
{
namespace fs = std::filesystem;

// Generated maps of varied shapes, by seed; see maps/README.md.
const char* const kGeneratedMaps[] = {
    "gen:8",                               // two players, 128 x 128
    "gen:1",                               // three players, 128 x 128
    "gen:21:players=2,size=96,levels=3",   // the smallest size, three heights
    "gen:33:players=4,size=128,levels=1",  // flat: mains walled in, not raised
    "gen:44:players=4,size=256",           // the largest size
    "gen:3:players=3,size=160",
    "gen:6:players=2,islands",             // mains reached only by air
    "gen:9:size=128x160",                  // oblong
};

// A map no run has drawn before: a new seed each run, or QUORVEX_MAP_SEED to replay one.
const std::string& freshMap()
{
    static const std::string spec = [] {
        const char* fixed = std::getenv("QUORVEX_MAP_SEED");
        return "gen:" + std::to_string(fixed ? std::strtoul(fixed, nullptr, 10) : std::random_device{}());
    }();
    return spec;
}

// Every map of the project (the text files and the folders of grids), the generated set, and a fresh one.
std::vector<std::string> mapNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUORVEX_SOURCE_DIR) / "maps"))
        if (entry.path().extension() == ".qmap" || fs::exists(entry.path() / "info.txt"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    names.insert(names.end(), std::begin(kGeneratedMaps), std::end(kGeneratedMaps));
    names.push_back("fresh");
    return names;
}

host::MapData readMap(const std::string& name)
{
    if (name == "fresh")
    {
        std::cout << "fresh generated map " << freshMap() << " (replay: QUORVEX_MAP_SEED="
                  << freshMap().substr(4) << ")" << std::endl;
        return host::MapReader::readPath(freshMap());
    }
    if (host::MapGenerator::isSpec(name)) return host::MapReader::readPath(name);
    return host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / name);
}

// Ground distances in pixels from a tile to each target over an area's tiles and the tiles shared
// between areas, by a plain search: 10000 a straight step, 14142 a diagonal one; 0 for a target
// never reached.
std::vector<int> plainTileDistances(const Terrain::Map& map, Terrain::areaId_t id, BWAPI::TilePosition from,
                                    const std::vector<BWAPI::TilePosition>& targets)
{
    const int width = map.Size().x, height = map.Size().y;
    std::vector<long long> cost(static_cast<std::size_t>(width) * height, LLONG_MAX);
    using Entry = std::pair<long long, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    cost[from.y * width + from.x] = 0;
    queue.push({0, from.y * width + from.x});
    while (!queue.empty())
    {
        const auto [c, i] = queue.top();
        queue.pop();
        if (c != cost[i]) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const BWAPI::TilePosition next(i % width + dx, i / width + dy);
                if ((dx == 0 && dy == 0) || !map.Valid(next)) continue;
                const Terrain::areaId_t area = map.GetTile(next).AreaId();
                if (area != id && area != -1) continue;
                const long long nextCost = c + (dx != 0 && dy != 0 ? 14142 : 10000);
                if (nextCost < cost[next.y * width + next.x])
                {
                    cost[next.y * width + next.x] = nextCost;
                    queue.push({nextCost, next.y * width + next.x});
                }
            }
    }
    std::vector<int> distances;
    for (const BWAPI::TilePosition& t : targets)
    {
        const long long c = cost[t.y * width + t.x];
        distances.push_back(c == LLONG_MAX ? 0 : static_cast<int>(c * 32.0 / 10000.0 + 0.5));
    }
    return distances;
}

class EveryMap : public testing::TestWithParam<std::string>
{
protected:
    EveryMap() : game(readMap(GetParam()), {.startingUnits = false}) { map.Initialize(&game.view()); }

    const Terrain::Graph& graph() const { return map.GetGraph(); }

    support::TestGame game;
    Terrain::detail::MapImpl map;
};

TEST_P(EveryMap, DistanceMatrixIsSymmetricWithZeroDiagonal)
{
    for (const Terrain::ChokePoint* a : graph().ChokePoints())
    {
        EXPECT_EQ(graph().Distance(a, a), 0);
        for (const Terrain::ChokePoint* b : graph().ChokePoints())
            ASSERT_EQ(graph().Distance(a, b), graph().Distance(b, a)) << a->Index() << " " << b->Index();
    }
}

TEST_P(EveryMap, PathFromSToTIsTheReverseOfTToS)
{
    for (const Terrain::ChokePoint* s : graph().ChokePoints())
        for (const Terrain::ChokePoint* t : graph().ChokePoints())
        {
            Terrain::ChokePointPath back = graph().Path(t, s);
            std::reverse(back.begin(), back.end());
            ASSERT_EQ(graph().Path(s, t), back) << s->Index() << " " << t->Index();
            if (graph().Distance(s, t) < 0) continue;
            ASSERT_FALSE(graph().Path(s, t).empty());
            EXPECT_EQ(graph().Path(s, t).front(), s);
            EXPECT_EQ(graph().Path(s, t).back(), t);
        }
}

TEST_P(EveryMap, UnblockedChokePointsOfOneGroupHaveADistance)
{
    for (const Terrain::ChokePoint* a : graph().ChokePoints())
        for (const Terrain::ChokePoint* b : graph().ChokePoints())
        {
            if (a == b || a->Blocked() || b->Blocked()) continue;
            if (a->GetAreas().first->GroupId() != b->GetAreas().first->GroupId()) continue;
            EXPECT_GT(graph().Distance(a, b), 0) << a->Index() << " " << b->Index();
        }
}

// The largest area's distances between tiles spread over it, with a tile shared between areas
// that may lie beyond its reach, and then with a tile of another area too.
TEST_P(EveryMap, AreaTileDistancesMatchAPlainSearch)
{
    auto fewerTiles = [](const Terrain::Area& a, const Terrain::Area& b) { return a.TileCount() < b.TileCount(); };
    const Terrain::Area& area = *std::max_element(map.Areas().begin(), map.Areas().end(), fewerTiles);
    std::vector<BWAPI::TilePosition> own, shared, foreign;
    for (int y = 0; y < map.Size().y; ++y)
        for (int x = 0; x < map.Size().x; ++x)
        {
            const Terrain::areaId_t id = map.GetTile({x, y}).AreaId();
            (id == area.Id() ? own : id == -1 ? shared : foreign).push_back({x, y});
        }
    std::vector<BWAPI::TilePosition> tiles;
    for (std::size_t i = 0; i < 12; ++i) tiles.push_back(own[i * own.size() / 12]);
    if (!shared.empty()) tiles.insert(tiles.begin() + 5, shared.front());
    for (const bool withForeign : {false, true})
    {
        if (withForeign && foreign.empty()) continue;
        if (withForeign) tiles.insert(tiles.begin() + 3, foreign.back());
        const std::vector<std::vector<int>> distances = area.TileDistancesToEarlier(tiles);
        ASSERT_EQ(distances.size(), tiles.size());
        for (std::size_t s = 1; s < tiles.size(); ++s)
        {
            const std::vector<BWAPI::TilePosition> earlier(tiles.begin(), tiles.begin() + s);
            EXPECT_EQ(distances[s], plainTileDistances(map, area.Id(), tiles[s], earlier)) << s << " " << withForeign;
        }
    }
}

TEST_P(EveryMap, GroupIdsMatchReachabilityOverAccessibleNeighbours)
{
    for (const Terrain::Area& start : map.Areas())
    {
        std::set<const Terrain::Area*> reached{&start};
        std::vector<const Terrain::Area*> stack{&start};
        while (!stack.empty())
        {
            const Terrain::Area* area = stack.back();
            stack.pop_back();
            for (const Terrain::Area* next : area->AccessibleNeighbours())
                if (reached.insert(next).second) stack.push_back(next);
        }
        for (const Terrain::Area& other : map.Areas())
            EXPECT_EQ(other.GroupId() == start.GroupId(), reached.count(&other) == 1) << start.Id() << " " << other.Id();
    }
}

TEST_P(EveryMap, EveryBaseDepotLiesInItsArea)
{
    int bases = 0;
    for (const Terrain::Area& area : map.Areas())
        for (const Terrain::Base& base : area.Bases())
        {
            ++bases;
            EXPECT_EQ(base.GetArea(), &area);
            EXPECT_EQ(map.GetArea(BWAPI::TilePosition(base.Center())), &area) << base.Location();
        }
    EXPECT_EQ(bases, map.BaseCount());
}

TEST_P(EveryMap, ChokePointNodesLieInTheirAreas)
{
    for (const Terrain::ChokePoint* cp : graph().ChokePoints())
        for (const Terrain::Area* area : {cp->GetAreas().first, cp->GetAreas().second})
        {
            const BWAPI::WalkPosition inside = cp->PosInArea(Terrain::ChokePoint::middle, area);
            if (cp->Blocked()) continue;
            EXPECT_EQ(map.GetArea(inside), area) << cp->Index();
        }
}

// A main is one area: no chokepoint cuts across the plateau a player starts on, or a building in
// the far corner of a main would stand in another area (a proxy, to the enemy's eyes).
TEST_P(EveryMap, EachStartPlateauIsOneArea)
{
    // Drawn maps join high ground of a main to other high ground without a ramp; generated ones never do.
    if (!host::MapGenerator::isSpec(GetParam()) && GetParam() != "fresh") GTEST_SKIP();
    for (const BWAPI::TilePosition& start : map.StartingLocations())
    {
        const int height = map.GetTile(start).GroundHeight();
        const Terrain::Area* main = map.GetArea(start + BWAPI::TilePosition(2, 1));
        ASSERT_NE(main, nullptr) << start;
        if (height == 0) continue; // flat ground: the main is not a plateau of its own
        std::set<std::pair<int, int>> seen{{start.x, start.y}};
        std::vector<BWAPI::TilePosition> stack{start};
        std::set<int> areas;
        while (!stack.empty())
        {
            const BWAPI::TilePosition t = stack.back();
            stack.pop_back();
            if (const Terrain::Area* area = map.GetArea(t)) areas.insert(area->Id());
            for (const BWAPI::TilePosition step : {BWAPI::TilePosition(1, 0), BWAPI::TilePosition(-1, 0),
                                                   BWAPI::TilePosition(0, 1), BWAPI::TilePosition(0, -1)})
            {
                const BWAPI::TilePosition next = t + step;
                if (!map.Valid(next) || !map.GetMiniTile(BWAPI::WalkPosition(next) + BWAPI::WalkPosition(1, 1)).Walkable() || map.GetTile(next).GroundHeight() != height)
                    continue;
                if (seen.insert({next.x, next.y}).second) stack.push_back(next);
            }
        }
        EXPECT_EQ(areas, std::set<int>{main->Id()}) << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, testing::ValuesIn(mapNames()),
                         [](const auto& info) { return support::testName(info.param); });
}
