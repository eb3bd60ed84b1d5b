/*
 * Checks the defence spots that are worked out per base when placement starts: cannons with their
 * pylon, turrets and creep colonies, and how a forge wall takes over a base's cannon group.
 * startPlacement fills the table for the bot's own race, and the enemy's race decides on which
 * side of the depot the spots lie. Small built maps with resources on a known side test the
 * direction, and a real map tests the rules that must hold at every base. The wall tests go
 * through storeFfeWall, which sets the old group aside as pending, and commitFfeCannonPositions,
 * which brings it back.
 */
#include "economy/BuildingPlacementManager.h"

#include "economy/PlacementMapFixture.h"
#include "map/terrain/Base.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
namespace UnitTypes = BWAPI::UnitTypes;

// Race numbers as BWAPI gives them and as OpponentModel::enemyRace stores them.
constexpr int kProtoss = 2;
constexpr int kTerran = 1;
constexpr int kZerg = 0;

const Terrain::Base* baseAt(const BaseState& bases, TilePosition location)
{
    return bases.baseAt(location);
}

// The sign of the offset of the spots' mean centre from the depot centre: -1, 0 or 1 per axis.
TilePosition sideOfSpots(const std::vector<TilePosition>& spots, const Terrain::Base* base)
{
    // Adds up the centres of the spots in pixels; a spot is 2 x 2 tiles, so its centre lies 32
    // past its corner both ways.
    Position sum(0, 0);
    for (const TilePosition spot : spots)
        sum += Position(32 * spot.x + 32, 32 * spot.y + 32);
    // The list must not be empty, as the sums are divided by its size.
    const int n = static_cast<int>(spots.size());
    const Position offset = Position(sum.x / n, sum.y / n) - base->Center();
    // Each comparison pair gives the sign. For a depot at (20, 20), centre (704, 688), spots at
    // (16, 18) and (16, 20) have their mean centre at (544, 640); the offset (-160, -48) becomes
    // (-1, -1).
    return TilePosition((offset.x > 0) - (offset.x < 0), (offset.y > 0) - (offset.y < 0));
}

struct SideCase
{
    const char* name;
    // The side of the depot on which builtMap lays the minerals.
    support::Side resources;
    int enemyRace;
    TilePosition cannonSide; // sign of the cannons' offset from the depot
};

// Minerals left with the geyser above; minerals right with the geyser below.
const SideCase sideCases[] = {
    {"versus zerg beside the resources on the left", support::Side::Left, kZerg, {-1, -1}},
    {"versus protoss away from the resources on the left", support::Side::Left, kProtoss, {1, 1}},
    {"unknown race as versus zerg", support::Side::Left, OpponentModel::kUnknownRace, {-1, -1}},
    {"versus zerg beside the resources on the right", support::Side::Right, kZerg, {1, 1}},
    {"versus protoss away from the resources on the right", support::Side::Right, kProtoss, {-1, -1}},
};

class CannonSpots : public PlacementMapFixture, public testing::WithParamInterface<SideCase>
{
};

TEST_P(CannonSpots, StandOnTheSideTheEnemyRaceCallsFor)
{
    const SideCase& c = GetParam();
    startPlacement(builtMap(c.resources), BWAPI::Races::Protoss, c.enemyRace);
    const Terrain::Base* base = baseAt(baseState, {20, 20});
    // The built maps have their base at tile (20, 20); a null here means that the map did not come
    // out as expected.
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(placement.cannonTiles[base].size(), 3u);
    EXPECT_EQ(sideOfSpots(placement.cannonTiles[base], base), c.cannonSide);
    for (const TilePosition spot : placement.cannonTiles[base])
        EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Photon_Cannon, placement.pylonTiles[base], spot));
    // A Protoss bot fills only the cannon and pylon tables; the other races' tables must stay
    // empty.
    EXPECT_TRUE(placement.turretTiles.empty());
    EXPECT_TRUE(placement.creepColonyTiles.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CannonSpots, testing::ValuesIn(sideCases), support::CaseName());

TEST_F(PlacementMapFixture, EveryCannonSpotIsPoweredByItsPylonSpotOnARealMap)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kTerran);
    ASSERT_FALSE(placement.cannonTiles.empty());
    for (const auto& [base, spots] : placement.cannonTiles)
    {
        // Asserted before the lookup below, because operator[] would add a default pylon tile for
        // a missing base and hide the gap.
        ASSERT_TRUE(placement.pylonTiles.contains(base));
        for (const TilePosition spot : spots)
        {
            EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Photon_Cannon, placement.pylonTiles[base], spot));
            // The depot's own footprint must stay free, whether or not a Nexus stands there yet.
            EXPECT_FALSE(overlaps(spot, UnitTypes::Protoss_Photon_Cannon, base->Location(), UnitTypes::Protoss_Nexus));
        }
    }
}

TEST_F(PlacementMapFixture, TurretSpotsKeepTheAddonSlotFreeAgainstEveryRace)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran);
    for (const int race : {kZerg, kTerran, kProtoss})
    {
        // Emptied first, so that the checks see what this race's computation stored and not the
        // spots left from the one before.
        placement.turretTiles.clear();
        OpponentModel::instance().enemyRace = race;
        placement.computeTurretSpots();
        ASSERT_FALSE(placement.turretTiles.empty());
        for (const auto& [base, spots] : placement.turretTiles)
        {
            EXPECT_EQ(spots.size(), 3u);
            // The add-on slot starts right of the 4 tile wide Command Center, one row down. The
            // Supply Depot below lends it a footprint of 3 x 2 tiles, one column wider than an
            // add-on.
            const TilePosition slot = base->Location() + TilePosition(4, 1);
            for (const TilePosition spot : spots)
            {
                EXPECT_FALSE(overlaps(spot, UnitTypes::Terran_Missile_Turret, slot, UnitTypes::Terran_Supply_Depot))
                    << "race " << race;
                EXPECT_FALSE(overlaps(spot, UnitTypes::Terran_Missile_Turret, base->Location(),
                                      UnitTypes::Terran_Command_Center));
            }
        }
    }
}

TEST_F(PlacementMapFixture, TurretsFaceTheResourcesAgainstZergAndAwayAgainstTerran)
{
    startPlacement(builtMap(support::Side::Left), BWAPI::Races::Terran, kZerg);
    const Terrain::Base* base = baseAt(baseState, {20, 20});
    // Only the x axis is compared, since the minerals lie left of the depot: -1 is beside them and
    // 1 is across from them.
    EXPECT_EQ(sideOfSpots(placement.turretTiles[base], base).x, -1);
    placement.turretTiles.clear();
    OpponentModel::instance().enemyRace = kTerran;
    // The enemy's race is read when the spots are computed, so it has to be changed before this
    // call.
    placement.computeTurretSpots();
    EXPECT_EQ(sideOfSpots(placement.turretTiles[base], base).x, 1);
}

TEST_F(PlacementMapFixture, CreepColonySpotsLieInTheBaseAreaClearOfTheLarvaRoom)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Zerg, kProtoss);
    EXPECT_TRUE(placement.cannonTiles.empty());
    ASSERT_FALSE(placement.creepColonyTiles.empty());
    for (const auto& [base, spot] : placement.creepColonyTiles)
    {
        const TilePosition depot = base->Location();
        EXPECT_TRUE(isFootprintOnMap(UnitTypes::Zerg_Creep_Colony, spot.x, spot.y));
        EXPECT_EQ(Terrain::Map::Instance().GetArea(spot), base->GetArea());
        // The depot grown by one tile left, right and below.
        const TilePosition room = depot + TilePosition(-1, 0);
        // The room is 6 x 4 tiles, the 4 x 3 depot plus one column on each side and one row below,
        // and the colony 2 x 2. They overlap only if all four comparisons hold. For a depot at
        // (20, 20) the room starts at x = 19: a colony at x = 17 ends at 19 and just touches it,
        // one at x = 18 reaches into it.
        EXPECT_FALSE(spot.x < room.x + 6 && room.x < spot.x + 2 && spot.y < room.y + 4 && room.y < spot.y + 2)
            << "colony at " << spot.x << "," << spot.y << " for depot " << depot.x << "," << depot.y;
    }
}

TEST_F(PlacementMapFixture, StoringTheForgeWallTwiceRestoresTheFirstWallsGroup)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    // When the natural is enclosed the wall belongs to the main, so despite its name this may be
    // the main base.
    const Terrain::Base* natural = baseState.naturalEnclosed ? baseState.mainBase : baseState.naturalBase;
    ASSERT_NE(natural, nullptr);
    // Copies, because storing the wall overwrites both entries for this base.
    const auto startSpots = placement.cannonTiles[natural];
    const TilePosition startPylon = placement.pylonTiles[natural];

    FfeWallSolution first;
    first.base = natural;
    first.gateway = {1, 1};
    first.forge = {5, 1};
    first.pylon = {9, 1};
    first.cannons = {{1, 5}, {3, 5}};
    // Differs from the first wall only in its pylon and cannons, the parts that make up a cannon
    // group.
    FfeWallSolution second = first;
    second.pylon = {9, 5};
    second.cannons = {{1, 9}};

    placement.storeFfeWall(first);
    EXPECT_EQ(placement.cannonTiles[natural], first.cannons);
    // The wall's cannons take the base's place in the table, and the group computed at the start
    // waits as pending.
    EXPECT_EQ(placement.pendingCannonTiles, startSpots);
    EXPECT_EQ(placement.pendingPylonTile, startPylon);
    placement.storeFfeWall(second);
    // Building tiles are appended, so both walls' pylons stay stored, while ffeWall holds the
    // latest wall only.
    EXPECT_EQ(placement.storedTiles[UnitTypes::Protoss_Pylon], (std::vector<TilePosition>{{9, 1}, {9, 5}}));
    EXPECT_EQ(placement.ffeWall->pylon, TilePosition(9, 5));

    placement.commitFfeCannonPositions();
    // The second store had put the first wall's group in the pending place, over the one from the
    // start. The commit therefore goes back one wall and not to the start spots.
    EXPECT_EQ(placement.cannonTiles[natural], first.cannons);
    EXPECT_EQ(placement.pylonTiles[natural], first.pylon);
    EXPECT_TRUE(placement.pendingCannonTiles.empty());
    // The pending group is used up by the commit, which makes a second commit harmless.
    EXPECT_EQ(placement.pendingPylonTile, BWAPI::TilePositions::None);

    placement.commitFfeCannonPositions();
    EXPECT_EQ(placement.cannonTiles[natural], first.cannons) << "nothing pending: nothing changes";
}

TEST_F(PlacementMapFixture, ForgeWallIsCompleteWhenItsBuildingsStandAtTheTerritoryEdge)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    // The tiles need not close a real gap: the check asks whether the wall's buildings stand on
    // them.
    FfeWallSolution wall;
    wall.base = baseState.mainBase;
    wall.gateway = {2, 2};
    wall.forge = {8, 2};
    wall.pylon = {12, 2};
    // Makes the Pylon part of the wall, so the Gateway and the Forge alone do not complete it.
    wall.pylonInWall = true;
    placement.storeFfeWall(wall);
    EXPECT_FALSE(placement.isFfeWallComplete());
    addBuilding(game->self(), UnitTypes::Protoss_Gateway, wall.gateway);
    addBuilding(game->self(), UnitTypes::Protoss_Forge, wall.forge);
    refresh();
    EXPECT_FALSE(placement.isFfeWallComplete()) << "the Pylon of the wall is missing";
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, wall.pylon);
    refresh();
    // With all three standing the answer rests on the territory: the wall counts as complete only
    // if its base's area is among the border's inner areas. The expected value is read from the
    // border because that depends on the map.
    EXPECT_EQ(placement.isFfeWallComplete(), baseState.border.innerAreas.contains(baseState.mainBase->GetArea()));
}
} // namespace
