#include "map/RoomGrid.h"

#include "host/MapReader.h"
#include "map/terrain/Map.h"
#include "support/MapBuilder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <utility>

namespace
{
int altitude(int x, int y) { return Terrain::Map::Instance().GetMiniTile(BWAPI::WalkPosition(x, y)).Altitude(); }

// One cut across a corridor, from walk cell `first` to `last` at `along` on the other axis: the
// pass across gives every cell twice the peak altitude of the cut, the pass along gives each cell
// twice its own altitude, and the smaller estimate stands.
void expectSmallerEstimateAcross(const RoomGrid& grid, int along, int first, int last, bool upright)
{
    const auto cell = [&](int across) { return upright ? std::pair{across, along} : std::pair{along, across}; };
    int peak = 0;
    for (int i = first; i <= last; ++i)
        peak = std::max(peak, altitude(cell(i).first, cell(i).second));
    ASSERT_GT(peak, 0);
    for (int i = first; i <= last; ++i)
    {
        const auto [x, y] = cell(i);
        EXPECT_EQ(grid.rooms.at(x, y), std::min(2 * peak, 2 * altitude(x, y))) << x << "," << y;
        if (altitude(x, y) == peak)
        {
            EXPECT_EQ(grid.rooms.at(x, y), 2 * peak);
        }
    }
}

// A square map of solid rock with one corridor carved through it and a start at each end.
host::MapData rockWithCorridor(int size, int x0, int y0, int x1, int y1, BWAPI::TilePosition first,
                               BWAPI::TilePosition second)
{
    return support::MapBuilder(size, size)
        .fill(0, 0, size - 1, size - 1, support::Terrain::Wall)
        .carve(x0, y0, x1, y1)
        .start(first)
        .start(second)
        .build("corridor.qmap");
}

const support::TestGameSetup kNoUnits{BWAPI::Races::Protoss, BWAPI::Races::Zerg, false};

// Solid rock crossed by one corridor four tiles high (walk rows 40 to 55) from edge to edge.
class RoomGridTest : public testing::Test
{
protected:
    support::TestGame game{rockWithCorridor(32, 0, 10, 31, 13, {2, 11}, {26, 11}), kNoUnits};
    RoomGrid& grid = RoomGrid::instance();

    RoomGridTest()
    {
        Terrain::Map::Instance().Initialize(BWAPI::BroodwarPtr);
        grid.initialize();
    }
};

// Across the corridor the altitude rises to a peak p and falls: the column pass gives every cell
// 2p. Along it the altitude stays level, so the row pass gives each cell twice its own altitude,
// and the smaller estimate stands: 2p on the middle rows, less towards the walls.
TEST_F(RoomGridTest, CellsTakeTheSmallerOfTheEstimatesAcrossAndAlongTheCorridor)
{
    for (const int x : {20, 60, 100})
        expectSmallerEstimateAcross(grid, x, 40, 55, false);
}

// The same corridor turned upright on a map whose walk columns do not fill whole blocks of the
// column pass: it crosses from one block into the last, narrower one.
TEST(RoomGridUprightTest, CellsTakeTheSmallerOfTheEstimatesAlongAnUprightCorridor)
{
    support::TestGame game{rockWithCorridor(30, 25, 0, 28, 29, {25, 2}, {25, 26}), kNoUnits};
    Terrain::Map::Instance().Initialize(BWAPI::BroodwarPtr);
    RoomGrid& grid = RoomGrid::instance();
    grid.initialize();
    for (const int y : {20, 60, 100})
    {
        expectSmallerEstimateAcross(grid, y, 100, 115, true);
        EXPECT_EQ(grid.rooms.at(50, y), INT_MAX) << "rock left of the corridor";
    }
}

TEST_F(RoomGridTest, RockBeforeTheFirstWalkableCellKeepsNoEstimate)
{
    EXPECT_EQ(grid.rooms.at(50, 0), INT_MAX);
    EXPECT_EQ(grid.rooms.at(50, 39), INT_MAX);
    EXPECT_EQ(grid.rooms.at(200, 50), 0) << "off the map";
}

// The estimate of every walk cell folded into one number (FNV-1a), on the shipped maps and on
// generated maps of both sizes, as the estimate stood before its cost was cut.
TEST(RoomGridChecksum, MapsMeasureAsBefore)
{
    const std::pair<std::string, std::uint64_t> cases[] = {
        {"duel-ridge.qmap", 0x613c731e9cf8b887ULL},
        {"quad-crossing.qmap", 0xc4349a3fff94660bULL},
        {"great-expanse.qmap", 0xe5f5eb571813d6a7ULL},
        {"gen:8", 0xa26a754d3b9e4a2dULL},
        {"gen:3:size=256x256", 0xc7b1b91e61874ab9ULL},
    };
    for (const auto& [map, expected] : cases)
    {
        const auto path = map.starts_with("gen:") ? std::filesystem::path(map)
                                                  : std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / map;
        support::TestGame game(host::MapReader::readPath(path), kNoUnits);
        Terrain::Map::Instance().Initialize(BWAPI::BroodwarPtr);
        RoomGrid& grid = RoomGrid::instance();
        grid.initialize();
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (int y = 0; y < 4 * BWAPI::Broodwar->mapHeight(); ++y)
            for (int x = 0; x < 4 * BWAPI::Broodwar->mapWidth(); ++x)
            {
                hash ^= static_cast<std::uint32_t>(grid.rooms.at(x, y));
                hash *= 0x100000001b3ULL;
            }
        EXPECT_EQ(hash, expected) << map << " gives 0x" << std::hex << hash;
    }
}
} // namespace
