#include "combat/CombatFixture.h"
#include "combat/StandingCells.h"
#include "map/UnitGrid.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace BWAPI;

namespace
{
// Rock, open ground and tiles with one blocked walk cell in their corner ('x'), so that box edges
// fall on every walk cell of a block, next to the map's edges too.
const std::vector<std::string> kMixedTerrain = {
    "..x.#...x..x....",
    ".x..x.x.#..#x...",
    "x.x..#x...x..x..",
    "...x..x..##..x.x",
    ".#..x..x.x..x...",
    "..x...#..x.x..x.",
    "x...x..x#....x..",
    ".x.x..x...x.x..x",
};

struct BoxCase
{
    const char* name;
    UnitType type;
};

const BoxCase boxCases[] = {
    {"scarab", UnitTypes::Protoss_Scarab},
    {"zealot", UnitTypes::Protoss_Zealot},
    {"dragoon", UnitTypes::Protoss_Dragoon},
    {"ultralisk", UnitTypes::Zerg_Ultralisk},
};

class StandingCellsTest : public CombatFixture, public testing::WithParamInterface<BoxCase>
{
protected:
    // The drawn map with units of every size in the way, at its edges too; the Probe searched for.
    fake::FakeUnit& placeCrowd()
    {
        drawTerrain(kMixedTerrain);
        auto& unit = place(self, UnitTypes::Protoss_Probe, Position(8 * 32, 4 * 32));
        place(self, UnitTypes::Protoss_Zealot, Position(8 * 32 + 21, 4 * 32 - 3));
        place(enemy, UnitTypes::Protoss_Dragoon, Position(3 * 32 + 5, 2 * 32 + 17));
        place(enemy, UnitTypes::Terran_Marine, Position(9, 6));
        place(enemy, UnitTypes::Zerg_Ultralisk, Position(15 * 32 + 12, 7 * 32 + 20));
        place(enemy, UnitTypes::Terran_Supply_Depot, Position(12 * 32, 3 * 32));
        UnitGrid::instance().update();
        return unit;
    }
};

// Every pixel-exact position of the box over the drawn map, the edges included, gets the answer of
// the walkable-box test that reads the map cell by cell.
TEST_P(StandingCellsTest, WalkableBoxesMatchTheMapCellByCell)
{
    drawTerrain(kMixedTerrain);
    const UnitType type = GetParam().type;
    auto& unit = place(self, UnitTypes::Protoss_Probe, Position(8 * 32, 4 * 32));
    StandingCells cells(&unit, type, unit.position, 8 * 32);
    int standable = 0;
    int blocked = 0;
    for (int y = -12; y < 8 * 32 + 12; y += 3)
        for (int x = -12; x < 16 * 32 + 12; x += 3)
        {
            const Position position(x, y);
            const bool expected = isWalkableBox(type, position);
            ASSERT_EQ(cells.canStandAt(position), expected) << "at " << x << ", " << y;
            ++(expected ? standable : blocked);
        }
    EXPECT_GT(standable, 100);
    EXPECT_GT(blocked, 100);
}

// A square of cells marked once per search answers every cell as the box test over the map and the
// recorded units does: cells near units of every size, at the map's edges, and past the cached
// tiles of a short reach.
TEST_P(StandingCellsTest, MarkedCellsMatchTheBoxTestNearUnits)
{
    const UnitType type = GetParam().type;
    auto& unit = placeCrowd();

    struct Square
    {
        Position corner;
        int reach;
    };
    const Square squares[] = {{Position(-37, -21), 8 * 32}, {Position(5, 3), 8 * 32}, {Position(61, 29), 32}};
    int freeOfUnits = 0;
    int inTheWay = 0;
    for (const auto& [corner, reach] : squares)
    {
        StandingCells cells(&unit, type, unit.position, reach);
        constexpr int side = 65;
        cells.markCells(corner, 8, side);
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
            {
                const Position position = corner + Position(8 * column, 8 * row);
                if (position.x < 0 || position.y < 0 || position.x >= 16 * 32 || position.y >= 8 * 32)
                    continue;
                const bool walkable = isWalkableBox(type, position);
                const bool free = isFreeOfUnits(&unit, 0, type, position);
                ASSERT_EQ(cells.canStandOnCell(column, row), walkable && free)
                    << "at " << position.x << ", " << position.y << " from " << corner.x << ", " << corner.y;
                if (walkable)
                    ++(free ? freeOfUnits : inTheWay);
            }
    }
    EXPECT_GT(freeOfUnits, 100);
    EXPECT_GT(inTheWay, 20);
}

// Marked only in a band around the middle cell, as a search of a short reach marks them, the cells
// still answer as the box test does: inside the band by the marks, outside it one by one.
TEST_P(StandingCellsTest, CellsMarkedInABandMatchTheBoxTestInsideAndOut)
{
    const UnitType type = GetParam().type;
    auto& unit = placeCrowd();

    constexpr int side = 41;
    constexpr int cellSize = 16;
    const Position corner = unit.position - Position(20 * cellSize, 20 * cellSize);
    int inTheWay = 0;
    for (const int band : {0, 3, 9, 20})
    {
        StandingCells cells(&unit, type, unit.position, band * cellSize);
        cells.markCells(corner, cellSize, side, band + 1);
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
            {
                const Position position = corner + Position(cellSize * column, cellSize * row);
                if (position.x < 0 || position.y < 0 || position.x >= 16 * 32 || position.y >= 8 * 32)
                    continue;
                const bool walkable = isWalkableBox(type, position);
                const bool free = isFreeOfUnits(&unit, 0, type, position);
                ASSERT_EQ(cells.canStandOnCell(column, row), walkable && free)
                    << "band " << band << " at " << position.x << ", " << position.y;
                inTheWay += walkable && !free;
            }
    }
    EXPECT_GT(inTheWay, 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandingCellsTest, testing::ValuesIn(boxCases), support::CaseName());
// Each set of buckets lists only its own items, in the order added, whatever sets came before it
// and whether they are gone or still alive.
TEST(CellBuckets, ListOnlyTheirOwnItemsWhateverCameBefore)
{
    const Position centre(400, 400);
    const auto listed = [](CellBuckets<16, 4>& buckets, Position point) {
        std::vector<int> items;
        buckets.forEachAt(point, [&](int item) { items.push_back(item); });
        return items;
    };
    {
        CellBuckets<16, 4> crowded(centre);
        for (int item = 0; item < 50; ++item)
            crowded.add(item, centre, 64);
    }
    CellBuckets<16, 4> first(centre);
    first.add(7, centre, 16);
    first.add(3, centre + Position(32, 0), 16);
    CellBuckets<16, 4> second(centre);
    second.add(9, centre, 0);
    EXPECT_EQ(listed(first, centre + Position(16, 0)), (std::vector<int>{7, 3}));
    EXPECT_EQ(listed(first, centre + Position(48, 0)), (std::vector<int>{3}));
    EXPECT_EQ(listed(first, centre - Position(32, 0)), (std::vector<int>{}));
    EXPECT_EQ(listed(second, centre), (std::vector<int>{9}));
    EXPECT_EQ(listed(second, centre + Position(16, 0)), (std::vector<int>{}));
}

// An item settled at one cell is listed at no later cell, whichever word of items it sits in; the
// others stay listed.
TEST(CellBuckets, ListNoItemOnceSettled)
{
    const Position centre(400, 400);
    CellBuckets<16, 4> buckets(centre);
    for (int item = 0; item < 70; ++item)
        buckets.add(100 + item, centre, 32);
    const std::set<int> settled{100, 163, 169};
    std::vector<int> first;
    buckets.forEachAt(centre, [&](int item) {
        first.push_back(item);
        return settled.contains(item);
    });
    std::vector<int> second;
    buckets.forEachAt(centre + Position(16, 16), [&](int item) {
        second.push_back(item);
        return false;
    });
    EXPECT_EQ(first.size(), 70u);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    EXPECT_EQ(second.size(), 67u);
    for (const int item : second)
        EXPECT_FALSE(settled.contains(item)) << item;
}

} // namespace
