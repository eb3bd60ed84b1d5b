/*
 * Checks generated maps by what they allow on the ground, not by their exact drawing. A spec
 * string or a seed becomes a map, and groundGroups floods its tiles to tell which start locations
 * are joined; the connected and the island tests read the same result in opposite ways. The other
 * tests cover repeatability, refused specs and the spread of mineral counts over a run of seeds.
 */
#include "host/MapGenerator.h"
#include "host/MapReader.h"

#include <gtest/gtest.h>

#include <queue>
#include <set>
#include <vector>

namespace
{
using host::MapData;
using host::MapGenerator;
using host::MapGenOptions;

// Which start locations each start reaches on the ground, resources and neutral buildings in the way.
std::vector<int> groundGroups(const MapData& map)
{
    // One flag per tile, row by row: tile (x, y) is at y * width + x, the same layout that group
    // uses below.
    std::vector<int> blocked(static_cast<std::size_t>(map.width * map.height), 0);
    for (const host::NeutralPlacement& n : map.neutrals)
        for (int y = 0; y < n.type.tileHeight(); ++y)
            for (int x = 0; x < n.type.tileWidth(); ++x)
                blocked[static_cast<std::size_t>((n.tile.y + y) * map.width + n.tile.x + x)] = 1;
    auto open = [&](int x, int y) {
        // The bounds come first because the index would otherwise be wrong: x = -1 in row 1 would
        // land on the last tile of row 0.
        if (x < 0 || y < 0 || x >= map.width || y >= map.height || blocked[static_cast<std::size_t>(y * map.width + x)])
            return false;
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx)
                if (!map.walkable.at(4 * x + cx, 4 * y + cy))
                    return false;
        return true;
    };
    // -1 means not reached yet. The flood writes a group number here, so this also serves as its
    // visited mark.
    std::vector<int> group(blocked.size(), -1);
    std::vector<int> groups;
    for (const BWAPI::TilePosition& start : map.startLocations) {
        const std::size_t first = static_cast<std::size_t>(start.y * map.width + start.x);
        // A start that an earlier flood has reached already has its number and needs no flood of
        // its own.
        if (group[first] < 0) {
            std::queue<BWAPI::TilePosition> queue;
            queue.push(start);
            // groups holds one entry for each start handled so far, so a new group takes the index
            // of its first start. With starts 0 and 2 joined and start 1 apart, the result is {0,
            // 1, 0}.
            group[first] = static_cast<int>(groups.size());
            while (!queue.empty()) {
                const BWAPI::TilePosition t = queue.front();
                queue.pop();
                for (const BWAPI::TilePosition step : {BWAPI::TilePosition(1, 0), BWAPI::TilePosition(-1, 0),
                                                       BWAPI::TilePosition(0, 1), BWAPI::TilePosition(0, -1)}) {
                    const BWAPI::TilePosition next = t + step;
                    // open has to run first, since it keeps a tile off the map from being used as
                    // an index into group.
                    if (!open(next.x, next.y) || group[static_cast<std::size_t>(next.y * map.width + next.x)] >= 0)
                        continue;
                    group[static_cast<std::size_t>(next.y * map.width + next.x)] = group[first];
                    queue.push(next);
                }
            }
        }
        groups.push_back(group[first]);
    }
    return groups;
}

TEST(MapGenerator, SameSeedAndOptionsGiveTheSameMap)
{
    const MapData a = MapGenerator::fromSpec("gen:11:players=3");
    const MapData b = MapGenerator::fromSpec("gen:11:players=3");
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_NE(a.hash, MapGenerator::fromSpec("gen:12:players=3").hash);
    // Read through the host's map path like a file.
    EXPECT_EQ(host::MapReader::readPath("gen:11:players=3").hash, a.hash);
}

TEST(MapGenerator, HonoursTheOptionsAndEveryStartReachesEveryOther)
{
    struct Case
    {
        const char* spec;
        int players, width, height;
    };
    const Case cases[] = {
        {"gen:1:players=2,size=96", 2, 96, 96},
        {"gen:2:players=3,size=128,levels=1", 3, 128, 128},
        {"gen:3:players=4,size=128x160,levels=3", 4, 128, 160},
        {"gen:4:players=4,size=256,levels=2", 4, 256, 256},
        {"gen:5:players=2,size=192x128", 2, 192, 128},
    };
    for (const Case& c : cases) {
        const MapData map = MapGenerator::fromSpec(c.spec);
        EXPECT_EQ(static_cast<int>(map.startLocations.size()), c.players) << c.spec;
        EXPECT_EQ(map.width, c.width) << c.spec;
        EXPECT_EQ(map.height, c.height) << c.spec;
        const std::vector<int> groups = groundGroups(map);
        // One distinct number means that a single flood reached all the starts.
        EXPECT_EQ(std::set<int>(groups.begin(), groups.end()).size(), 1u) << c.spec;
    }
}

TEST(MapGenerator, IslandsLeaveEveryStartAlone)
{
    for (const char* spec : {"gen:6:players=2,islands", "gen:7:players=4,size=160,islands"}) {
        const std::vector<int> groups = groundGroups(MapGenerator::fromSpec(spec));
        // As many distinct numbers as starts means that no two of them are joined.
        EXPECT_EQ(std::set<int>(groups.begin(), groups.end()).size(), groups.size()) << spec;
    }
}

TEST(MapGenerator, RejectsWhatItCannotDraw)
{
    // Covers a seed that is not a number, values out of range, an unknown option and a value given
    // to islands, which is a bare word in the specs above.
    for (const char* spec : {"gen:x", "gen:1:players=5", "gen:1:size=64", "gen:1:size=128x300", "gen:1:levels=0",
                             "gen:1:water=2", "gen:1:islands=1"})
        EXPECT_THROW(MapGenerator::fromSpec(spec), host::MapError) << spec;
}

TEST(MapGenerator, VariesMineralLinesAndChokePoints)
{
    // Over a handful of seeds: mains of 6 to 10 fields, and neutral buildings in chokepoints.
    std::set<int> fieldCounts;
    bool neutralBuilding = false;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const MapData map = MapGenerator::generate(seed, {});
        std::vector<const host::NeutralPlacement*> fields;
        for (const host::NeutralPlacement& n : map.neutrals) {
            // Fields with 100 minerals or less are left out, so they do not count towards a main.
            if (n.type == BWAPI::UnitTypes::Resource_Mineral_Field && n.resources > 100)
                fields.push_back(&n);
            else if (n.type == BWAPI::UnitTypes::Special_Power_Generator)
                neutralBuilding = true;
        }
        for (const BWAPI::TilePosition& start : map.startLocations) {
            int near = 0;
            // Adds 1 for each field whose tile is at most 9 tiles from the start on both axes:
            // offsets (9, -9) count, (10, 0) does not.
            for (const host::NeutralPlacement* f : fields)
                near += std::abs(f->tile.x - start.x) <= 9 && std::abs(f->tile.y - start.y) <= 9;
            fieldCounts.insert(near);
        }
    }
    // The set keeps each count once and in order, so its size shows the variety, its first entry
    // the poorest main and its last the richest.
    EXPECT_GE(fieldCounts.size(), 3u);
    EXPECT_GE(*fieldCounts.begin(), 6);
    EXPECT_LE(*fieldCounts.rbegin(), 10);
    EXPECT_TRUE(neutralBuilding);
}
}
