// The shortcuts of the searches kept to one area give what the plain ways give, on every area or
// base of shipped and generated maps of both sizes: the table of area tiles marks the tiles that
// the general outside-areas marking sets, and the nearest-tile search that skips distant tiles
// finds the tile a full scan finds.
#include "economy/BuildAreaTiles.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementGrid.h"
#include "economy/PlacementScan.h"
#include "map/MapFixture.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "support/CaseName.h"

#include <string>

namespace
{
struct MapCase
{
    const char* name;
    const char* map; // a file in maps/ or gen:SEED[:OPTIONS]
};

const MapCase mapCases[] = {
    {"duel_ridge", "duel-ridge.qmap"},
    {"quad_crossing", "quad-crossing.qmap"},
    {"gen_10_128", "gen:10:size=128"},
    {"gen_44_four_starts_256", "gen:44:players=4,size=256"},
};

class OneAreaSearchTest : public MapFixture, public testing::WithParamInterface<MapCase>
{
protected:
    void SetUp() override
    {
        const std::string map = GetParam().map;
        start(map.starts_with("gen:") ? host::MapReader::readPath(map) : mapFile(map));
        ASSERT_FALSE(baseState.allBases.empty());
    }
};

Smallest<BWAPI::TilePosition> nearestByFullScan(BWAPI::UnitType type, const PlacementGrid& grid, const TileBox& box,
                                                BWAPI::Position target)
{
    Smallest<BWAPI::TilePosition> best;
    forEachScanTileIn(type, box, [&](BWAPI::TilePosition tile) {
        const BWAPI::Position centre(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight());
        if (canPlaceWithMargin(type, grid, 0, tile.x, tile.y))
            best.offer(tile, centre.getApproxDistance(target));
    });
    return best;
}

TEST_P(OneAreaSearchTest, AreaTilesMarkWhatTheGeneralOutsideMarkingMarks)
{
    const BuildAreaTiles areaTiles;
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
    {
        PlacementGrid expected;
        markOutsideAreas(expected, {&area});
        PlacementGrid marked;
        areaTiles.markOutside(marked, &area);
        EXPECT_TRUE(marked.sameCells(expected)) << "area " << area.Id();
    }
}

TEST_P(OneAreaSearchTest, NearestFittingTileIsTheOneAFullScanFinds)
{
    const BWAPI::UnitType types[] = {BWAPI::UnitTypes::Zerg_Creep_Colony, BWAPI::UnitTypes::Zerg_Hatchery};
    for (const Terrain::Base* base : baseState.allBases)
    {
        PlacementGrid grid;
        markOutsideAreas(grid, {base->GetArea()});
        markBaseDepots(grid);
        const TileBox box = areasBox({base->GetArea()});
        // The depot, a corner of the area's box and a point off the map's edge.
        const BWAPI::Position targets[] = {base->Center(), BWAPI::Position(32 * box.x1, 32 * box.y2), {-100, -100}};
        for (const BWAPI::UnitType type : types)
            for (const BWAPI::Position target : targets)
            {
                const auto expected = nearestByFullScan(type, grid, box, target);
                const auto found = nearestFittingTile(type, grid, box, target);
                EXPECT_EQ(found.found, expected.found);
                EXPECT_EQ(found.best, expected.best) << type.getName() << " near " << target.x << "," << target.y;
                EXPECT_EQ(found.key, expected.key);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, OneAreaSearchTest, testing::ValuesIn(mapCases), support::CaseName());
} // namespace
