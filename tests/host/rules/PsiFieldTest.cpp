/*
 * Checks which building positions a Pylon powers, in two ways. First the host's row ranges are
 * expanded into tile offsets and compared with a table written out here, for each of three
 * building sizes. Then buildings are placed on and just past the field's edge in a running game,
 * where the unit's own state and the player's view must both give the expected answer. Offsets run
 * from the Pylon's top left tile to the building's top left tile, so the field differs by building
 * size.
 */
#include "RulesWorld.h"

#include "host/PlayerView.h"
#include "host/rules/PsiField.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace BWAPI;
using Offsets = std::set<std::pair<int, int>>;
using rulestest::RulesWorld;

// Both ends of a row are inclusive: firstDx -3 and lastDx 2 give six offsets. Using a set makes
// the comparison independent of row order.
Offsets offsetsOf(std::span<const host::PsiField::Row> rows)
{
    Offsets offsets;
    for (const auto& row : rows)
        for (int dx = row.firstDx; dx <= row.lastDx; ++dx)
            offsets.insert({dx, row.dy});
    return offsets;
}

// The field as the bot's placement tabulates it: per row dy, the inclusive dx range.
struct FieldRow
{
    int dy;
    int first2x2, last2x2, first3x2, last3x2, first4x3, last4x3;
};
// Marks a row in which a size has no powered position. It must stay outside the real dx values,
// which run from -8 to 7 in the table.
constexpr int kNone = 99;
const FieldRow kPlacementTable[] = {
    {-5, kNone, kNone, kNone, kNone, -4, 1},
    {-4, -6, 5, -6, 5, -7, 4},
    {-3, -7, 6, -7, 6, -8, 5},
    {-2, -7, 7, -8, 7, -8, 6},
    {-1, -7, 7, -8, 7, -8, 6},
    {0, -7, 7, -8, 7, -8, 6},
    {1, -7, 7, -8, 7, -8, 6},
    {2, -7, 6, -7, 6, -8, 5},
    {3, -6, 5, -6, 5, -7, 4},
    {4, -3, 2, -3, 2, -4, 1},
};

// Size 0 selects the 2x2 columns, 1 the 3x2 columns and any other value the 4x3 columns. Testing
// `first` alone is enough because the table sets both ends of an absent range to kNone.
Offsets placementOffsets(int size)
{
    Offsets offsets;
    for (const FieldRow& row : kPlacementTable) {
        const int first = size == 0 ? row.first2x2 : size == 1 ? row.first3x2 : row.first4x3;
        const int last = size == 0 ? row.last2x2 : size == 1 ? row.last3x2 : row.last4x3;
        if (first != kNone)
            for (int dx = first; dx <= last; ++dx)
                offsets.insert({dx, row.dy});
    }
    return offsets;
}

// Set equality catches both missing and extra tiles. A 1x1 footprint has no field, so its rows
// must be empty.
TEST(PsiField, HostFieldEqualsThePlacementTableTileForTile)
{
    EXPECT_EQ(offsetsOf(host::PsiField::rowsFor(2, 2)), placementOffsets(0));
    EXPECT_EQ(offsetsOf(host::PsiField::rowsFor(3, 2)), placementOffsets(1));
    EXPECT_EQ(offsetsOf(host::PsiField::rowsFor(4, 3)), placementOffsets(2));
    EXPECT_TRUE(host::PsiField::rowsFor(1, 1).empty());
}

struct PowerCase
{
    const char* name;
    UnitType type;
    TilePosition offset; // building top-left minus Pylon top-left
    bool powered;
};

class PsiPower : public testing::TestWithParam<PowerCase> {};

// Both answers are tested against the same expectation, so the simulation and the view cannot
// drift apart at the edge unnoticed.
TEST_P(PsiPower, BuildingWorksAndTheViewAgreesExactlyAtTheFieldsEdge)
{
    const PowerCase& param = GetParam();
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame(0, false);
    const TilePosition pylon(30, 30);
    game.world.createUnit(game.first, UnitTypes::Protoss_Pylon, host::centreOnTiles(UnitTypes::Protoss_Pylon, pylon));
    const TilePosition site = pylon + param.offset;
    const int building = game.world.createUnit(game.first, param.type, host::centreOnTiles(param.type, site));
    // The powered flag is read only after some frames have run, not straight after creation.
    game.steps(16);
    EXPECT_EQ(game.world.unit(building).powered, param.powered);
    host::PlayerView view(game.world, game.first);
    // The view takes the top left tile, while createUnit above takes the centre in pixels.
    EXPECT_EQ(view.hasPower(site.x, site.y, param.type), param.powered);
}

// The cases pair with table rows: the Cannon is 2x2, the Forge 3x2 and the Gateway 4x3. In row 4
// the 2x2 range ends at 2, so {2, 4} is powered and {3, 4} is not. Row -5 has a range only for
// 4x3, from -4 to 1, which rules out the Forge at {0, -5} and the Gateway at {2, -5}.
const PowerCase kPowerCases[] = {
    {"Cannon at the right edge", UnitTypes::Protoss_Photon_Cannon, {7, 0}, true},
    {"Cannon one past it", UnitTypes::Protoss_Photon_Cannon, {8, 0}, false},
    {"Cannon at the bottom corner", UnitTypes::Protoss_Photon_Cannon, {2, 4}, true},
    {"Cannon past the bottom corner", UnitTypes::Protoss_Photon_Cannon, {3, 4}, false},
    {"Forge at the left edge", UnitTypes::Protoss_Forge, {-8, 1}, true},
    {"Forge past the top", UnitTypes::Protoss_Forge, {0, -5}, false},
    {"Gateway at the top row", UnitTypes::Protoss_Gateway, {-4, -5}, true},
    {"Gateway past the top row", UnitTypes::Protoss_Gateway, {2, -5}, false},
    {"Gateway at the left edge", UnitTypes::Protoss_Gateway, {-8, 0}, true},
    {"Gateway past the left edge", UnitTypes::Protoss_Gateway, {-9, 0}, false},
};
INSTANTIATE_TEST_SUITE_P(Edges, PsiPower, testing::ValuesIn(kPowerCases), support::CaseName());

}
