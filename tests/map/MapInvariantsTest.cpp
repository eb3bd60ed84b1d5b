#include "host/MapReader.h"
#include "support/TestGame.h"

#include "map/terrain/MapImpl.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{
namespace fs = std::filesystem;

// Every map of the project: the text files and the folders of grids.
std::vector<std::string> mapNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUORVEX_SOURCE_DIR) / "maps"))
        if (entry.path().extension() == ".qmap" || fs::exists(entry.path() / "info.txt"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class EveryMap : public testing::TestWithParam<std::string>
{
protected:
    EveryMap() : game(host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / GetParam()), {.startingUnits = false})
    {
        map.Initialize(&game.view());
    }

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

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, testing::ValuesIn(mapNames()),
                         [](const auto& info) { return support::testName(info.param); });
}
