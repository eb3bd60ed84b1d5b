/*
 * Checks where Creep Colonies are placed and how many become Sunkens, on real maps with the real
 * placement instead of made-up counts. Tiles are found by the placement, stored there, and
 * credited to a base by the strategy. A building added to the game is seen by the managers only
 * after refresh(), so that call stands between a change and the next question. One fixture works
 * at the main of a single map; the other takes the map as a parameter, since the terrain decides
 * between natural and main.
 */
#include "strategy/zerg/ZergStrategy.h"

#include "economy/BuildingManager.h"
#include "economy/PlacementMapFixture.h"
#include "economy/TrainingManager.h"
#include "host/rules/Creep.h"
#include "map/terrain/Map.h"
#include "map/terrain/Base.h"

#include <gtest/gtest.h>

namespace
{
using namespace BWAPI;

// Sunken Colonies at the main of Duel Ridge, the only base and so a border base.
class SunkensAtBorderBases : public PlacementMapFixture
{
protected:
    ZergStrategy strategy;
    BuildingManager& buildings = BuildingManager::instance();
    TrainingManager& training = TrainingManager::instance();
    const Terrain::Base* main = nullptr;

    void SetUp() override
    {
        startPlacement(mapFile("duel-ridge.qmap"), Races::Zerg, 0);
        main = baseState.mainBase;
        // The Sunken requests go through the border bases, so without a controlled main the tests
        // would pass or fail for no reason of their own.
        ASSERT_TRUE(baseState.controlledBases.contains(main));
    }

    std::vector<TilePosition>& stored() { return placement.storedTiles[UnitTypes::Zerg_Creep_Colony]; }

    // Tiles the placement would offer first, forgotten again.
    std::vector<TilePosition> freshTiles(int n)
    {
        placement.findCreepColonyTiles(main, n);
        std::vector<TilePosition> tiles = stored();
        // The copy is taken first; clearing leaves the placement as if it had not been asked, so a
        // test can build on such a tile itself.
        placement.storedTiles.clear();
        return tiles;
    }

    void setDrones(int n) { training.unitCounts[UnitTypes::Zerg_Drone] = {n, n, 0}; }
};

TEST_F(SunkensAtBorderBases, StandingColonyCountsAsATileOfItsBase)
{
    const TilePosition colony = freshTiles(1).at(0);
    addBuilding(game->self(), UnitTypes::Zerg_Creep_Colony, colony);
    refresh();

    // Two per base are asked for and the standing colony is one of them, so a single new tile is
    // searched for.
    strategy.requestSunkens(2);

    EXPECT_EQ(strategy.creepTilesByBase[main], 2);
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[0], colony);
    EXPECT_NE(stored()[1], colony) << "one more tile was asked for";

    // Asking again must not pile up tiles: the base is already credited with two.
    strategy.requestSunkens(2);
    EXPECT_EQ(stored().size(), 2u) << "the base has its two";
}

TEST_F(SunkensAtBorderBases, UsableTilesBecomeSunkensWhileTenDronesRemain)
{
    ASSERT_EQ(placement.findCreepColonyTiles(main, 3), 3);
    buildings.buildingRequests[UnitTypes::Zerg_Sunken_Colony].completed = 1;
    setDrones(12);

    strategy.requestSunkens(0);

    EXPECT_EQ(stored().size(), 3u) << "no new tiles with zero per base";
    // One standing plus min(3 usable, 12 Drones - 10).
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Zerg_Sunken_Colony].wanted, 2);
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Zerg_Sunken_Colony].wantedPriority, 2);
}

TEST_F(SunkensAtBorderBases, TileUnderAFinishedSunkenIsUsedUp)
{
    ASSERT_EQ(placement.findCreepColonyTiles(main, 2), 2);
    EXPECT_EQ(strategy.usableColonyTiles(), 2);

    // The last argument tells whether the building is finished. Until it is, its tile is still
    // reckoned with.
    addBuilding(game->self(), UnitTypes::Zerg_Sunken_Colony, stored()[0], false);
    refresh();
    EXPECT_EQ(strategy.usableColonyTiles(), 2) << "an unfinished Sunken still counts its tile";

    // The second tile gets a finished Sunken while the first is still under construction, so 2 - 1
    // = 1 remains.
    addBuilding(game->self(), UnitTypes::Zerg_Sunken_Colony, stored()[1], true);
    refresh();
    EXPECT_EQ(strategy.usableColonyTiles(), 1);
}

TEST_F(SunkensAtBorderBases, NoNaturalGrantsNoTiles)
{
    baseState.naturalBase = nullptr;
    EXPECT_EQ(strategy.requestCreepTiles(nullptr, 2), 0);
    // The once-only search has to record its 0 as well, as that is how later frames know that it
    // has run.
    strategy.naturalCreepTilesOnce(2);
    EXPECT_EQ(strategy.openingCreepTiles, 0);
    EXPECT_TRUE(strategy.creepTilesByBase.empty());
    strategy.requestSunkens(1) ;
    // The main may have an entry by now, so this asks for the null key instead of an empty map.
    EXPECT_FALSE(strategy.creepTilesByBase.contains(nullptr));
}

// The opening's colonies "at the natural" guard the way into the main: where the natural's creep lies
// too far off that way (Great Expanse), they stand in the main.
class OpeningColonies : public PlacementMapFixture, public testing::WithParamInterface<std::pair<const char*, bool>>
{
protected:
    ZergStrategy strategy;
};

TEST_P(OpeningColonies, StandWhereTheyGuardTheWayIntoTheMain)
{
    const auto [map, atNatural] = GetParam();
    startPlacement(mapFile(map), Races::Zerg, 0);
    const Terrain::Base* natural = baseState.naturalBase;
    // Stops here if the map yields no natural, as the next lines read its location.
    ASSERT_NE(natural, nullptr);
    const Unit hatchery = addBuilding(game->self(), UnitTypes::Zerg_Hatchery, natural->Location());
    // Lays the creep at once instead of waiting for it to grow. The step then lets the game take
    // it in and the refresh hands it to the managers; in another order the search would find no
    // creep at the natural.
    host::Creep::spread(game->world(), game->world().unit(hatchery->getID()));
    game->step();
    refresh();

    const Terrain::Base* expected = atNatural ? natural : baseState.mainBase;
    EXPECT_EQ(strategy.naturalColonyBase(), expected);
    strategy.naturalCreepTilesOnce(2);
    EXPECT_EQ(strategy.openingCreepTiles, 2);
    // The tiles are credited to the base they stand at, even where the opening speaks of the
    // natural and gets the main.
    EXPECT_EQ(strategy.creepTilesByBase[expected], 2);
    for (const TilePosition tile : placement.storedTiles[UnitTypes::Zerg_Creep_Colony])
        EXPECT_EQ(Terrain::Map::Instance().GetArea(tile), expected->GetArea()) << tile;
}

// The file names hold hyphens and a dot, which GoogleTest does not accept in test names, hence the
// names by index. A third map would need a name of its own here.
INSTANTIATE_TEST_SUITE_P(ShippedMaps, OpeningColonies,
                         testing::Values(std::pair{"duel-ridge.qmap", true}, std::pair{"great-expanse.qmap", false}),
                         [](const auto& info) { return info.index == 0 ? "duel_ridge" : "great_expanse"; });
} // namespace
