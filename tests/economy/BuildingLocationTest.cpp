/*
 * Checks which tiles the placement code picks for Pylons, production buildings and base defences
 * on the maps duel-ridge and great-expanse. Each test starts a map with startPlacement, then
 * queries the placement and compares the answer with its per-base spot lists, the terrain or the
 * buildings already there. After putting a building down, the tests call refresh before the next
 * query. Some of them edit the lists, such as storedTiles or pylonTiles, to force a situation that
 * the map alone would not give.
 */
#include "economy/BuildingPlacementManager.h"

#include "economy/PlacementMapFixture.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace TilePositions = BWAPI::TilePositions;
namespace UnitTypes = BWAPI::UnitTypes;

constexpr int kZerg = 0;

class BuildingLocation : public PlacementMapFixture
{
protected:
    // Looks at the terrain alone, because the false passed to isBuildable leaves buildings out.
    // Overlaps with other buildings therefore need their own check. The assert on the map border
    // ends just this helper, and the calling test goes on.
    void expectBuildable(UnitType type, TilePosition tile)
    {
        ASSERT_TRUE(isFootprintOnMap(type, tile.x, tile.y)) << type.getName();
        for (int y = tile.y; y < tile.y + type.tileHeight(); ++y)
            for (int x = tile.x; x < tile.x + type.tileWidth(); ++x)
                EXPECT_TRUE(BWAPI::Broodwar->isBuildable(x, y, false)) << type.getName() << " at " << x << "," << y;
    }

    // Tiles between the footprint and the nearest resource footprint of the main.
    int tilesToResources(UnitType type, TilePosition tile) const
    {
        // Larger than any distance on a map, so the first mineral field replaces it. It is also
        // the result for a base without mineral fields.
        int nearest = 1000;
        // Free tiles between two inclusive ranges on one axis. For 10 to 13 and 16 to 17 it gives
        // 16 - 13 - 1 = 2; ranges that touch or overlap give 0.
        auto gap = [](int a0, int a1, int b0, int b1) { return std::max({0, b0 - a1 - 1, a0 - b1 - 1}); };
        for (const Terrain::Mineral* mineral : baseState.mainBase->Minerals())
        {
            const TilePosition m = mineral->TopLeft();
            // A mineral field is two tiles wide and one high. The larger of the two axis gaps
            // counts, so a building 3 columns and 1 row away is at distance 3. Geysers are not
            // part of this loop.
            nearest = std::min(nearest, std::max(gap(tile.x, tile.x + type.tileWidth() - 1, m.x, m.x + 1),
                                                 gap(tile.y, tile.y + type.tileHeight() - 1, m.y, m.y)));
        }
        return nearest;
    }
};

TEST_F(BuildingLocation, FirstPylonTakesTheMainsPylonSpot)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    const TilePosition spot = placement.pylonTiles[baseState.mainBase];
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Protoss_Pylon), spot);
}

TEST_F(BuildingLocation, PsiBuildingsWaitForACompletedPylon)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    const TilePosition unfinished = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
    ASSERT_NE(unfinished, TilePositions::None);
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, unfinished, false);
    refresh();
    // A Pylon still under construction gives no power, so there is no tile for a Gateway yet.
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Protoss_Gateway), TilePositions::None);

    // The unfinished Pylon stays on the map, so this one gets another tile, and the Gateway below
    // has to avoid both.
    const TilePosition finished = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
    ASSERT_NE(finished, TilePositions::None);
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, finished);
    refresh();
    const TilePosition gateway = placement.getBuildingLocation(UnitTypes::Protoss_Gateway);
    ASSERT_NE(gateway, TilePositions::None);
    expectBuildable(UnitTypes::Protoss_Gateway, gateway);
    // Names the finished Pylon as the source of power, since the unfinished one cannot be it.
    EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Gateway, finished, gateway));
    EXPECT_FALSE(overlaps(gateway, UnitTypes::Protoss_Gateway, finished, UnitTypes::Protoss_Pylon));
    EXPECT_FALSE(overlaps(gateway, UnitTypes::Protoss_Gateway, unfinished, UnitTypes::Protoss_Pylon));
}

TEST_F(BuildingLocation, SecondPylonKeepsItsDistanceFromTheFirst)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    const TilePosition first = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, first, false);
    refresh();
    const TilePosition second = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
    ASSERT_NE(second, TilePositions::None);
    expectBuildable(UnitTypes::Protoss_Pylon, second);
    // Being far enough on one axis is sufficient: an offset of (6, 0) or (0, 5) passes, while (5,
    // 4) fails.
    EXPECT_TRUE(std::abs(second.x - first.x) >= 6 || std::abs(second.y - first.y) >= 5);
}

TEST_F(BuildingLocation, BuildingsOtherThanDepotsKeepAwayFromResources)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    // Each building stays on the map for the next round, so the later types must find room beside
    // the earlier ones.
    for (const UnitType type : {UnitTypes::Terran_Barracks, UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Factory})
    {
        const TilePosition tile = placement.getBuildingLocation(type);
        ASSERT_NE(tile, TilePositions::None) << type.getName();
        expectBuildable(type, tile);
        EXPECT_GE(tilesToResources(type, tile), 2) << type.getName();
        // Keeping away from the minerals must not push a building out of the main's own area.
        EXPECT_EQ(Terrain::Map::Instance().GetArea(tile), baseState.mainBase->GetArea());
        addBuilding(game->self(), type, tile);
        refresh();
    }
}

TEST_F(BuildingLocation, StoredTilesComeFirstWhileTheyFit)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    const TilePosition first = placement.getBuildingLocation(UnitTypes::Terran_Barracks);
    // A Barracks is 3 tiles high, so 4 rows down leaves one free row between the two stored tiles
    // and building on the first does not block the second.
    const TilePosition stored = first + TilePosition(0, 4);
    placement.storedTiles[UnitTypes::Terran_Barracks] = {first, stored};
    // The list is used in its order: the first tile while it is free, and the second once a
    // Barracks stands on the first.
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Terran_Barracks), first);
    addBuilding(game->self(), UnitTypes::Terran_Barracks, first);
    refresh();
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Terran_Barracks), stored);
    // Stored tiles of one type are kept free of every other type.
    const TilePosition depot = placement.getBuildingLocation(UnitTypes::Terran_Supply_Depot);
    EXPECT_FALSE(overlaps(depot, UnitTypes::Terran_Supply_Depot, stored, UnitTypes::Terran_Barracks));
}

TEST_F(BuildingLocation, TurretGoesToTheBaseWithFewestFreeSpots)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    const Terrain::Base* natural = baseState.naturalBase;
    ASSERT_NE(natural, nullptr);
    // Only these two bases keep spots; the main loses one of its three.
    placement.turretTiles = {{main, placement.turretTiles[main]}, {natural, placement.turretTiles[natural]}};
    const TilePosition taken = placement.turretTiles[main][0];
    addBuilding(game->self(), UnitTypes::Terran_Missile_Turret, taken);
    refresh();
    // With spot 0 built over, the main has the fewest free spots, and its next free one is spot 1.
    // The query for any base and the query for the main must agree on it.
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Terran_Missile_Turret), placement.turretTiles[main][1]);
    EXPECT_EQ(placement.getTurretLocation(main), placement.turretTiles[main][1]);
}

TEST_F(BuildingLocation, BaseWithoutSpotsHasNoDefenceTiles)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    placement.pylonTiles.erase(main);
    placement.cannonTiles.erase(main);
    EXPECT_EQ(placement.getCannonPylonLocation(main), TilePositions::None);
    EXPECT_EQ(placement.getCannonLocation(main), TilePositions::None);
    // No turret or creep colony spots were erased above; for this Protoss start the main is
    // expected to have none to offer.
    EXPECT_EQ(placement.getTurretLocation(main), TilePositions::None);
    EXPECT_EQ(placement.getCreepColonyLocation(main), TilePositions::None);
    // Without a pylon spot the search starts from the base's own location.
    EXPECT_EQ(placement.pylonSearchStart(main), main->Location());
    EXPECT_FALSE(placement.pylonTiles.contains(main)) << "a lookup adds no (0, 0) spot";
}

// With the main gone, a Pylon is sought at the natural, whose pylon spot may be a wall Pylon's tile
// in the chokepoint (no area) or lie in a neighbouring area.
TEST_F(BuildingLocation, PylonAtABaseKeepsToItsAreaWhateverItsSpot)
{
    startPlacement(mapFile("great-expanse.qmap"), BWAPI::Races::Protoss, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    const Terrain::Base* natural = baseState.naturalBase;
    ASSERT_NE(natural, nullptr);
    const auto& map = Terrain::Map::Instance();
    // Tests all four tiles of a Pylon's footprint against the terrain, since a buildable corner
    // tile says nothing about the other three.
    auto buildableSpot = [](TilePosition tile) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (!BWAPI::Broodwar->isBuildable(tile.x + dx, tile.y + dy, false))
                    return false;
        return true;
    };
    // The nearest buildable tile around the natural that has no area: a chokepoint tile.
    TilePosition noArea = TilePositions::None;
    // Searches squares of growing radius around the natural, so the hit has the smallest possible
    // radius. Inner tiles are visited again, which changes nothing because they have already
    // failed. The break leaves only the innermost loop; the conditions on noArea end the other
    // two.
    for (int radius = 1; radius < 40 && noArea == TilePositions::None; ++radius)
        for (int dy = -radius; dy <= radius && noArea == TilePositions::None; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
            {
                const TilePosition tile = natural->Location() + TilePosition(dx, dy);
                if (isFootprintOnMap(UnitTypes::Protoss_Pylon, tile.x, tile.y) && !map.GetArea(tile) &&
                    buildableSpot(tile))
                {
                    noArea = tile;
                    break;
                }
            }
    ASSERT_NE(noArea, TilePositions::None);

    // A copy of the set, so that killing units cannot change it while the loop walks over it.
    const BWAPI::Unitset own = BWAPI::Broodwar->self()->getUnits();
    for (const BWAPI::Unit unit : own)
        if (unit->getType().isResourceDepot())
            game->world().killUnit(unit->getID());
    addBuilding(game->self(), UnitTypes::Protoss_Nexus, natural->Location());
    // The step lets the kill and the new Nexus take effect in the game before refresh reads it.
    game->step();
    refresh();
    // Confirms the premise: the main is no longer a planned base, so the Pylon query below has to
    // turn to the natural.
    ASSERT_FALSE(baseState.plannedBases.contains(main));

    const struct
    {
        const char* name;
        TilePosition spot;
    } cases[] = {{"spot without an area", noArea}, {"spot in the main", placement.pylonTiles[main]}};
    for (const auto& c : cases)
    {
        // Replaces the natural's spot in each round. No Pylon is built in between, so both cases
        // search the same map.
        placement.pylonTiles[natural] = c.spot;
        const TilePosition pylon = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
        ASSERT_NE(pylon, TilePositions::None) << c.name;
        expectBuildable(UnitTypes::Protoss_Pylon, pylon);
        // Neither spot lies in the natural's area, yet the answer must, so the spot may guide the
        // search but not decide the area.
        EXPECT_EQ(map.GetArea(pylon), natural->GetArea()) << c.name;
    }
}

TEST_F(BuildingLocation, CannonsNeedThePylonOfTheirGroup)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    const TilePosition pylonSpot = placement.getCannonPylonLocation(main);
    EXPECT_EQ(pylonSpot, placement.pylonTiles[main]);
    // The cannon tiles are already listed, but none is offered until a finished Pylon stands on
    // the group's spot.
    EXPECT_EQ(placement.getCannonLocation(main), TilePositions::None);
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, pylonSpot);
    refresh();
    // Once powered, the first tile of the list comes first, both for the query about this base and
    // for the general one.
    EXPECT_EQ(placement.getCannonLocation(main), placement.cannonTiles[main][0]);
    EXPECT_EQ(placement.getBuildingLocation(UnitTypes::Protoss_Photon_Cannon), placement.cannonTiles[main][0]);
}
} // namespace
