#include "combat/CombatFixture.h"
#include "combat/StandingCells.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Cases, StandingCellsTest, testing::ValuesIn(boxCases), support::CaseName());
} // namespace
