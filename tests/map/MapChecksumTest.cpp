/*
 * Guards the terrain analysis against unintended changes by comparing one number per map with a
 * recorded one. analysisChecksum() loads or generates a map, runs the analysis and passes a single
 * Checksum through the add functions, which feed it terrain, neutrals, areas and chokepoints in
 * turn. The order of these calls and of the fields within them is part of the recorded numbers:
 * adding, dropping or moving one changes every expected value, even when the analysis itself is
 * unchanged.
 */
#include "host/MapReader.h"
#include "support/TestGame.h"

#include "map/terrain/MapImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>

// The whole analysis of each map folds into one number, so any change of a result (an altitude,
// an area's tiles, a chokepoint's ends, a base's resources, a distance) shows up, whatever made it.
namespace
{
namespace fs = std::filesystem;

// FNV-1a over the integers given, in order.
class Checksum
{
public:
    // Always takes eight bytes, lowest first, so the result depends neither on the caller's
    // integer type nor on the machine's byte order. A negative value is sign-extended: -1 feeds
    // eight bytes of 0xff.
    void add(long long value)
    {
        for (int i = 0; i < 8; ++i)
        {
            hash_ ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xff;
            hash_ *= 0x100000001b3ULL;
        }
    }
    void add(BWAPI::WalkPosition p) { add(p.x), add(p.y); }
    void add(BWAPI::TilePosition p) { add(p.x), add(p.y); }
    void add(BWAPI::Position p) { add(p.x), add(p.y); }
    // Objects enter by id or index, never by address, because addresses differ between runs. A
    // null pointer enters as -1.
    void add(const Terrain::Neutral* n) { add(n ? n->Unit()->getID() : -1); }
    void add(const Terrain::Area* a) { add(a ? a->Id() : -1); }
    void add(const Terrain::ChokePoint* cp) { add(cp ? cp->Index() : -1); }
    template <class T>
    void addAll(const T& list)
    {
        // The size goes in first to mark where a list ends: {1}, {2, 3} feeds 1, 1, 2, 2, 3 while
        // {1, 2}, {3} feeds 2, 1, 2, 1, 3. An empty list still adds a 0.
        add(static_cast<long long>(list.size()));
        for (const auto& item : list) add(item);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void addTerrain(Checksum& sum, const Terrain::Map& map)
{
    sum.add(map.MaxAltitude());
    // Walk cells come before build tiles, each grid row by row; swapping the loops would give
    // another number for the same terrain.
    for (int y = 0; y < map.WalkSize().y; ++y)
        for (int x = 0; x < map.WalkSize().x; ++x)
        {
            const Terrain::MiniTile& cell = map.GetMiniTile({x, y});
            sum.add(cell.Altitude());
            sum.add(cell.AreaId());
        }
    for (int y = 0; y < map.Size().y; ++y)
        for (int x = 0; x < map.Size().x; ++x)
        {
            const Terrain::Tile& tile = map.GetTile({x, y});
            sum.add(tile.AreaId());
            sum.add(tile.MinAltitude());
            sum.add(tile.Buildable());
            sum.add(tile.GroundHeight());
            sum.add(tile.Doodad());
            sum.add(tile.GetNeutral());
        }
}

void addNeutrals(Checksum& sum, const Terrain::Map& map)
{
    // One lambda serves all three kinds through their common base. The link to the next stacked
    // neutral is included, so a change in stacking order shows even if the positions stay the
    // same.
    auto addNeutral = [&](const Terrain::Neutral* n) {
        sum.add(n);
        sum.add(n->TopLeft());
        sum.add(n->NextStacked());
        sum.addAll(n->DoorPositions());
    };
    for (const Terrain::Mineral* m : map.Minerals()) addNeutral(m);
    for (const Terrain::Geyser* g : map.Geysers()) addNeutral(g);
    for (const Terrain::StaticBuilding* b : map.StaticBuildings()) addNeutral(b);
}

void addAreas(Checksum& sum, const Terrain::Map& map)
{
    // Entries, like the lists below, are taken in the order the analysis produced them, so the
    // same items in another order also count as a change.
    for (const Terrain::FrontierEntry& entry : map.Frontier())
    {
        sum.add(entry.first), sum.add(entry.second);
        sum.add(entry.position);
    }
    for (const Terrain::Area& area : map.Areas())
    {
        sum.add(area.Id()), sum.add(area.GroupId());
        sum.add(area.Top()), sum.add(area.TopLeft()), sum.add(area.BottomRight());
        sum.add(area.MaxAltitude()), sum.add(area.MiniTiles()), sum.add(area.TileCount());
        sum.add(area.BuildableTileCount()), sum.add(area.HighGroundTileCount());
        sum.add(area.VeryHighGroundTileCount());
        // The neighbour is added before its chokepoints, so a chokepoint filed under the wrong
        // area changes the sum.
        for (const auto& [neighbour, chokePoints] : area.ChokePointsByArea())
        {
            sum.add(neighbour);
            sum.addAll(chokePoints);
        }
        sum.addAll(area.AccessibleNeighbours());
        sum.addAll(area.ChokePoints());
        sum.addAll(area.Minerals());
        sum.addAll(area.Geysers());
        for (const Terrain::Base& base : area.Bases())
        {
            sum.add(base.Location()), sum.add(base.Center()), sum.add(base.Starting());
            sum.addAll(base.Minerals());
            sum.addAll(base.Geysers());
            sum.addAll(base.BlockingMinerals());
        }
    }
}

void addChokePoints(Checksum& sum, const Terrain::detail::MapImpl& map)
{
    const Terrain::Graph& graph = map.GetGraph();
    for (const Terrain::ChokePoint* cp : graph.ChokePoints())
    {
        sum.add(cp), sum.add(cp->IsPseudo());
        sum.add(cp->GetAreas().first), sum.add(cp->GetAreas().second);
        // For each node the position on the frontier is followed by its counterpart in both areas,
        // in the order GetAreas() gives them, so swapping the two areas is also noticed.
        for (auto node : {Terrain::ChokePoint::end1, Terrain::ChokePoint::middle, Terrain::ChokePoint::end2})
        {
            sum.add(cp->Pos(node));
            sum.add(cp->PosInArea(node, cp->GetAreas().first));
            sum.add(cp->PosInArea(node, cp->GetAreas().second));
        }
        sum.addAll(cp->Geometry());
        sum.add(cp->Blocked());
        sum.add(cp->BlockingNeutral());
    }
    // Goes over ordered pairs, including a chokepoint with itself: three chokepoints give nine
    // distances and nine paths. An error in only one direction is therefore caught too.
    for (const Terrain::ChokePoint* a : graph.ChokePoints())
        for (const Terrain::ChokePoint* b : graph.ChokePoints())
        {
            sum.add(graph.Distance(a, b));
            sum.addAll(graph.Path(a, b));
        }
}

// The argument is either the path of a map or a "gen:" specification, and both go through the same
// reader.
std::uint64_t analysisChecksum(const fs::path& path)
{
    // Declared before the map so that it is destroyed after it, since the map is initialised from
    // a pointer to this game's view.
    support::TestGame game(host::MapReader::readPath(path), {.startingUnits = false});
    Terrain::detail::MapImpl map;
    map.Initialize(&game.view());
    Checksum sum;
    sum.add(map.Size());
    sum.addAll(map.StartingLocations());
    sum.add(map.BaseCount());
    addTerrain(sum, map);
    addNeutrals(sum, map);
    addAreas(sum, map);
    addChokePoints(sum, map);
    return sum.value();
}

// The analysis as it stood before its cost was cut; a new map gets its line here.
const std::map<std::string, std::uint64_t> kExpected = {
    {"duel-ridge.qmap", 0x20187876f34e6f0dULL},
    {"fighting-spirit", 0xbe0b7437beee01c3ULL},
    {"great-expanse.qmap", 0x52f481fb56ce8a11ULL},
    {"quad-crossing.qmap", 0x45a31198c1074bcfULL},
};

TEST(MapChecksum, EveryShippedMapAnalysesAsBefore)
{
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUORVEX_SOURCE_DIR) / "maps"))
    {
        // A map is either a .qmap file or a folder with an info.txt in it; other entries are
        // passed over.
        if (entry.path().extension() != ".qmap" && !fs::exists(entry.path() / "info.txt")) continue;
        const std::string name = entry.path().filename().string();
        const std::uint64_t sum = analysisChecksum(entry.path());
        const auto expected = kExpected.find(name);
        if (expected == kExpected.end())
        {
            // A map without a recorded number fails the test but does not stop it, and the message
            // holds the value to enter in the table.
            ADD_FAILURE() << name << " has no checksum yet; it gives 0x" << std::hex << sum;
            continue;
        }
        EXPECT_EQ(sum, expected->second) << name << " gives 0x" << std::hex << sum;
        // Counts maps found in the table, whether or not their sum matched, so a wrong sum is
        // reported once and not again by the count below.
        ++checked;
    }
    // Catches the opposite gap: a table entry whose map is no longer in the folder would otherwise
    // go unnoticed.
    EXPECT_EQ(checked, static_cast<int>(kExpected.size()));
}
}

// Generated maps of both sizes and of two and four players, by seed, as they analysed before the cost was cut;
// gen:11 has areas of more than 16 chokepoints, whose distances the sweeps find.
TEST(MapChecksum, GeneratedMapsAnalyseAsBefore)
{
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"gen:1:size=128x128", 0x0cfa2960ee6222efULL},
        {"gen:2:size=128x128,players=4", 0xe55e8e39b1c23a12ULL},
        {"gen:3:size=256x256", 0x908127f8e9d48c5dULL},
        {"gen:4:size=256x256,players=4", 0x96199e3ae5c1fccaULL},
        {"gen:11", 0x74adb5e9866546a7ULL},
        // One wide open area: the highest altitudes of any generated map.
        {"gen:44:players=4,size=256", 0x2fb84067d3ca2a24ULL},
    };
    for (const auto& [spec, expected] : cases)
    {
        const std::uint64_t sum = analysisChecksum(spec);
        // A mismatch does not end the loop, so one run prints the new values of all the
        // specifications that changed.
        EXPECT_EQ(sum, expected) << spec << " gives 0x" << std::hex << sum;
    }
}
