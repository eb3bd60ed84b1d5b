/*
 * Runs the placement searches that serve one special purpose each, such as proxies, chokepoint
 * defence, creep colonies and extra depots, on real maps. Each test starts the bot with
 * startPlacement, calls a search and reads its result from the return value, the reserved tiles or
 * storedTiles. The searches append to storedTiles, so repeated calls and their order show in the
 * lists. The tests check rules rather than exact tiles (power, overlap, area, distance to the
 * exit), apart from one suite that pins the tiles themselves. Where a search depends on buildings
 * or creep, these are added to the host's world and refresh() is called before searching again.
 */
#include "economy/BuildingPlacementManager.h"

#include "core/Util.h"
#include "core/util/Geometry.h"
#include "economy/PlacementMapFixture.h"
#include "economy/PlacementScan.h"
#include "host/rules/Creep.h"
#include "map/AreaBorder.h"
#include "map/terrain/Base.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
using BWAPI::UnitType;
namespace TilePositions = BWAPI::TilePositions;
namespace UnitTypes = BWAPI::UnitTypes;

// The enemy's race as BWAPI numbers it, passed as the last argument of startPlacement.
constexpr int kZerg = 0;

class SpecialPlacements : public PlacementMapFixture
{
protected:
    // Looking up a type with no tiles adds an empty list for it, so tests that check for absence
    // ask storedTiles itself. The reference shows later changes; a test that needs the earlier
    // list takes a copy.
    const std::vector<TilePosition>& stored(UnitType type) { return placement.storedTiles[type]; }

    // Turns the top left tile of a footprint into its centre in pixels: 32 per tile plus half of
    // 32 for each tile of size. A Gateway, 4 x 3 tiles, at (16, 17) has its centre at (512 + 64,
    // 544 + 48) = (576, 592).
    static Position centreAt(UnitType type, TilePosition tile)
    {
        return Position(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight());
    }

    // Gives Positions::None when singleBorderChokePoint has no exit to offer; a distance measured
    // to that value means nothing.
    Position mainChokepoint() const
    {
        const Terrain::ChokePoint* exit = singleBorderChokePoint(homeBase());
        return exit ? chokepointCenter(exit) : BWAPI::Positions::None;
    }

    // Counts the start areas of both sides, our own included.
    bool inStartingArea(TilePosition tile) const
    {
        for (const Terrain::Base* base : baseState.allBases)
            if (base->Starting() && Terrain::Map::Instance().GetArea(tile) == base->GetArea())
                return true;
        return false;
    }
};

TEST_F(SpecialPlacements, ProxyGatewaysStandTogetherAwayFromTheStarts)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    const TilePosition pylon = placement.findProxyGatewayTiles();
    ASSERT_NE(pylon, TilePositions::None);
    EXPECT_EQ(placement.reservedPylonTile, pylon);
    ASSERT_EQ(stored(UnitTypes::Protoss_Pylon), std::vector<TilePosition>{pylon});
    // The sizes are asserted, not merely expected, because the lines below index into the list and
    // a short one must stop the test here.
    ASSERT_EQ(stored(UnitTypes::Protoss_Gateway).size(), 2u);
    const TilePosition first = stored(UnitTypes::Protoss_Gateway)[0], second = stored(UnitTypes::Protoss_Gateway)[1];
    EXPECT_FALSE(overlaps(first, UnitTypes::Protoss_Gateway, second, UnitTypes::Protoss_Gateway));
    EXPECT_FALSE(overlaps(first, UnitTypes::Protoss_Gateway, pylon, UnitTypes::Protoss_Pylon));
    EXPECT_FALSE(overlaps(second, UnitTypes::Protoss_Gateway, pylon, UnitTypes::Protoss_Pylon));
    EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Gateway, pylon, first));
    EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Gateway, pylon, second));
    EXPECT_FALSE(inStartingArea(pylon));
}

// The proxy searches read whether a building fits off running sums: over a whole real map, with the
// footprint partly off it too, they must answer as canPlaceWithMargin.
TEST_F(SpecialPlacements, FitSumsAnswerAsCanPlaceWithMarginOverAMap)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    // Both answers are drawn from this one grid, so a difference can only come from the way the
    // sums are read.
    const PlacementGrid grid = proxyGrid();
    const FitSums sums(grid);
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    int fits = 0, mismatches = 0;
    for (const UnitType type : {UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Gateway, UnitTypes::Terran_Barracks})
        for (int margin = 0; margin <= 2; ++margin)
            for (int y = -2; y < height; ++y)
                for (int x = -2; x < width; ++x)
                {
                    const bool expected = canPlaceWithMargin(type, grid, margin, x, y);
                    // Adds 1 for each fit. The check that fits is above 0 keeps the test from
                    // passing when both sides refuse every tile.
                    fits += expected;
                    // The count goes up only when the answers differ, and it goes up for each
                    // difference, while only the first five are printed so that a broken sum does
                    // not flood the log.
                    if (sums.canPlaceWithMargin(type, margin, x, y) != expected && ++mismatches <= 5)
                        ADD_FAILURE() << type.getName() << " at " << x << "," << y << " margin " << margin;
                }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(fits, 0);
}

TEST_F(SpecialPlacements, NoProxyWithoutAPossibleEnemyStart)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    // These are the starts where the enemy may still be. With none left the search has nothing to
    // aim at and must leave neither a stored tile nor a reservation behind.
    baseState.unseenStartBases.clear();
    EXPECT_EQ(placement.findProxyGatewayTiles(), TilePositions::None);
    // Asked of the map itself, as stored() would add an entry.
    EXPECT_TRUE(placement.storedTiles.empty());
    EXPECT_EQ(placement.reservedPylonTile, TilePositions::None);
}

TEST_F(SpecialPlacements, MainGatewayAtTheChokepointWithItsPylon)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    ASSERT_NE(mainChokepoint(), BWAPI::Positions::None) << "the main of this map has one exit";
    placement.findMainGatewayTiles();
    ASSERT_EQ(stored(UnitTypes::Protoss_Gateway).size(), 1u);
    ASSERT_EQ(stored(UnitTypes::Protoss_Pylon).size(), 1u);
    const TilePosition gateway = stored(UnitTypes::Protoss_Gateway)[0];
    EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Gateway, stored(UnitTypes::Protoss_Pylon)[0], gateway));
    // The exit must be less than 384 pixels, twelve tiles, from the Gateway's footprint.
    EXPECT_LT(distanceToBox(UnitTypes::Protoss_Gateway, centreAt(UnitTypes::Protoss_Gateway, gateway), mainChokepoint()),
              12 * 32);
}

TEST_F(SpecialPlacements, GatewaysAndCannonKeepClearOfTheChokepoint)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    // With true the search adds a cannon to its pylon and two Gateways; with false, as further
    // down, it adds the Gateways and no cannon.
    placement.findGatewayCannonTiles(true);
    ASSERT_EQ(stored(UnitTypes::Protoss_Gateway).size(), 2u);
    ASSERT_EQ(stored(UnitTypes::Protoss_Photon_Cannon).size(), 1u);
    const TilePosition pylon = stored(UnitTypes::Protoss_Pylon)[0];
    const TilePosition cannon = stored(UnitTypes::Protoss_Photon_Cannon)[0];
    EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Photon_Cannon, pylon, cannon));
    for (const TilePosition gateway : stored(UnitTypes::Protoss_Gateway))
    {
        // 128 pixels are four tiles, kept free between the building and the exit so that units can
        // still pass.
        EXPECT_GE(distanceToBox(UnitTypes::Protoss_Gateway, centreAt(UnitTypes::Protoss_Gateway, gateway), mainChokepoint()), 128);
        EXPECT_FALSE(overlaps(cannon, UnitTypes::Protoss_Photon_Cannon, gateway, UnitTypes::Protoss_Gateway));
    }
    EXPECT_GE(distanceToBox(UnitTypes::Protoss_Photon_Cannon, centreAt(UnitTypes::Protoss_Photon_Cannon, cannon),
                            mainChokepoint()),
              128);

    placement.findGatewayCannonTiles(false);
    // Two Gateways from each call make four. The earlier tiles are kept, not replaced, and the
    // cannon count stays at one.
    EXPECT_EQ(stored(UnitTypes::Protoss_Gateway).size(), 4u) << "a second call appends a second set";
    EXPECT_EQ(stored(UnitTypes::Protoss_Photon_Cannon).size(), 1u);
}

// The chokepoint searches scan only the planned areas and try the dear cannon spot from the best
// score up; the tiles they keep must stay those a scan of the whole map in order keeps.
struct PinnedCase
{
    const char* name;
    const char* map;
    // Each list is in the order in which the searches appended to it, duplicates included.
    std::vector<TilePosition> pylons, gateways, cannons;
};

// gtest finds this overload through the type's namespace. Without it a failing case is printed as
// raw bytes, which include the pointers inside the vectors and say nothing to a reader.
void PrintTo(const PinnedCase& c, std::ostream* out)
{
    *out << c.name;
}

// In duel_ridge the two cannon searches both choose the pylon (20, 17) with Gateways (16, 17) and
// (22, 17), so these appear twice. The last pylon (15, 14) and the last Gateway (19, 17) come from
// the main Gateway search, and the single cannon from the call with true.
const PinnedCase pinnedCases[] = {
    {"duel_ridge", "duel-ridge.qmap", {{20, 17}, {20, 17}, {15, 14}}, {{16, 17}, {22, 17}, {16, 17}, {22, 17}, {19, 17}}, {{20, 15}}},
    {"quad_crossing", "quad-crossing.qmap", {{20, 17}, {20, 17}, {15, 14}}, {{16, 17}, {22, 17}, {16, 17}, {22, 17}, {19, 17}}, {{20, 15}}},
    {"great_expanse", "great-expanse.qmap", {{45, 39}, {45, 39}, {37, 36}}, {{41, 39}, {47, 39}, {41, 39}, {47, 39}, {41, 39}}, {{45, 42}}},
};

class ChokepointSearches : public SpecialPlacements, public testing::WithParamInterface<PinnedCase>
{
};

TEST_P(ChokepointSearches, KeepTheTilesOfAWholeMapScanInOrder)
{
    const PinnedCase& c = GetParam();
    startPlacement(mapFile(c.map), BWAPI::Races::Protoss, kZerg);
    // The three calls must keep this order, because the pinned lists record what each one appended
    // and are compared element by element.
    placement.findGatewayCannonTiles(true);
    placement.findGatewayCannonTiles(false);
    placement.findMainGatewayTiles();
    EXPECT_EQ(stored(UnitTypes::Protoss_Pylon), c.pylons);
    EXPECT_EQ(stored(UnitTypes::Protoss_Gateway), c.gateways);
    EXPECT_EQ(stored(UnitTypes::Protoss_Photon_Cannon), c.cannons);
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ChokepointSearches, testing::ValuesIn(pinnedCases), support::CaseName());

TEST_F(SpecialPlacements, ShieldBatteryNeedsACompletedPylon)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Protoss, kZerg);
    // No Pylon stands yet, so nothing could power the battery and no tile may be stored.
    placement.findShieldBatteryTile();
    EXPECT_TRUE(stored(UnitTypes::Protoss_Shield_Battery).empty());
    const TilePosition pylon = placement.getBuildingLocation(UnitTypes::Protoss_Pylon);
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, pylon);
    // The Pylon was added to the host's world; the bot has to take it in before it can search
    // around it.
    refresh();
    placement.findShieldBatteryTile();
    ASSERT_EQ(stored(UnitTypes::Protoss_Shield_Battery).size(), 1u);
    EXPECT_TRUE(placement.isPoweredBy(UnitTypes::Protoss_Shield_Battery, pylon, stored(UnitTypes::Protoss_Shield_Battery)[0]));
}

TEST_F(SpecialPlacements, CreepColoniesLineUpTowardsTheExit)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Zerg, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    // Asking for none must also store none: the size check below would count any tile left by this
    // call.
    EXPECT_EQ(placement.findCreepColonyTiles(main, 0), 0);
    const int placed = placement.findCreepColonyTiles(main, 2);
    ASSERT_EQ(stored(UnitTypes::Zerg_Creep_Colony).size(), static_cast<std::size_t>(placed));
    ASSERT_EQ(placed, 2);
    const auto first = stored(UnitTypes::Zerg_Creep_Colony);
    EXPECT_FALSE(overlaps(first[0], UnitTypes::Zerg_Creep_Colony, first[1], UnitTypes::Zerg_Creep_Colony));
    for (const TilePosition tile : first)
    {
        EXPECT_TRUE(BWAPI::Broodwar->hasCreep(tile));
        const Position centre = centreAt(UnitTypes::Zerg_Creep_Colony, tile);
        // At least four tiles from the centre of the main's depot, measured with BWAPI's
        // approximate distance.
        EXPECT_GE(centre.getApproxDistance(main->Center()), 128);
        EXPECT_EQ(Terrain::Map::Instance().GetArea(tile), main->GetArea());
    }
    // The second search must find two further tiles although no colony has been built on the first
    // two.
    EXPECT_EQ(placement.findCreepColonyTiles(main, 2), 2);
    const auto all = stored(UnitTypes::Zerg_Creep_Colony);
    ASSERT_EQ(all.size(), 4u);
    // Starts at the third tile, as the first pair was compared above. Each new tile is held
    // against all before it: 2 with 0 and 1, then 3 with 0, 1 and 2.
    for (std::size_t i = 2; i < all.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(overlaps(all[i], UnitTypes::Zerg_Creep_Colony, all[j], UnitTypes::Zerg_Creep_Colony))
                << "a second search leaves the stored tiles to their colonies";
}

// The widest chokepoint from the natural's area to an area outside the territory: where attackers come in.
const Terrain::ChokePoint* naturalEntrance(const Terrain::Base* natural, const BaseState::AreaSet& territory)
{
    // Stays null when every chokepoint is blocked or leads into the territory, so the caller has
    // to check. Of two equally wide ones the first met is kept, because the comparison is strict.
    const Terrain::ChokePoint* widest = nullptr;
    for (const auto& [neighbour, chokepoints] : natural->GetArea()->ChokePointsByArea())
        for (const Terrain::ChokePoint* chokepoint : chokepoints)
            if (!territory.contains(neighbour) && !chokepoint->Blocked() &&
                (!widest || chokepointWidth(chokepoint) > chokepointWidth(widest)))
                widest = chokepoint;
    return widest;
}

struct NaturalColonyCase
{
    const char* name;
    const char* map;
    // Whether plannedAreas is expected to hold the natural's area. The test asserts it, so a map
    // that stops making its case fails there and does not quietly test another one.
    bool naturalInTerritory;
    // The answer expected from coloniesReachWayToMain for the natural once its creep has spread.
    bool reachesWayToMain;
};

void PrintTo(const NaturalColonyCase& c, std::ostream* out)
{
    *out << c.name;
}

const NaturalColonyCase naturalColonyCases[] = {
    // The way from the natural's entrance up to the main passes a dozen tiles from its Hatchery.
    {"duel_ridge", "duel-ridge.qmap", true, true},
    {"quad_crossing", "quad-crossing.qmap", true, true},
    // The natural lies on open ground outside the territory, and the way up to the main passes 30
    // tiles from its Hatchery, beyond any colony on its creep: the colonies still face its entrance.
    {"great_expanse", "great-expanse.qmap", false, false},
};

class NaturalColonies : public SpecialPlacements, public testing::WithParamInterface<NaturalColonyCase>
{
};

// Colonies next to the natural's Hatchery never fire on attackers walking past it to the main.
TEST_P(NaturalColonies, CoverTheWayFromTheEntranceToTheMain)
{
    startPlacement(mapFile(GetParam().map), BWAPI::Races::Zerg, kZerg);
    const Terrain::Base* natural = baseState.naturalBase;
    ASSERT_NE(natural, nullptr);
    // For the main itself the answer is true on each of these maps.
    EXPECT_TRUE(placement.coloniesReachWayToMain(baseState.mainBase));
    // Before there is creep no colony tile can be judged, and the answer defaults to true, even on
    // the map where it later becomes false.
    EXPECT_TRUE(placement.coloniesReachWayToMain(natural)) << "no creep yet to tell";
    const BWAPI::Unit hatchery = addBuilding(game->self(), UnitTypes::Zerg_Hatchery, natural->Location());
    // Colonies need creep, so it is spread by the host's own rule right after the Hatchery is
    // placed. The step and the refresh then have to follow in this order, or the bot would search
    // without it.
    host::Creep::spread(game->world(), game->world().unit(hatchery->getID()));
    game->step();
    refresh();
    ASSERT_NE(natural->GetArea(), baseState.mainBase->GetArea());
    ASSERT_EQ(baseState.plannedAreas.contains(natural->GetArea()), GetParam().naturalInTerritory)
        << "the case this map makes";

    const Terrain::ChokePoint* entrance = naturalEntrance(natural, baseState.plannedAreas);
    ASSERT_NE(entrance, nullptr);
    const auto& path = Terrain::Map::Instance().GetPath(natural->Center(), baseState.mainBase->Center());
    // path.front() is read next and needs a path with at least one chokepoint.
    ASSERT_FALSE(path.empty());
    // The way is taken as the straight line from the entrance to the first chokepoint on the path
    // to the main.
    const Position entranceCentre = chokepointCenter(entrance), towardsMain = chokepointCenter(path.front());
    EXPECT_EQ(placement.coloniesReachWayToMain(natural), GetParam().reachesWayToMain);

    ASSERT_EQ(placement.findCreepColonyTiles(natural, 2), 2);
    for (const TilePosition tile : stored(UnitTypes::Zerg_Creep_Colony))
    {
        const Position centre = centreAt(UnitTypes::Zerg_Creep_Colony, tile);
        // Where the way is out of reach only this distance is skipped; creep, area, room around
        // the depot and the side facing the entrance are still checked.
        if (GetParam().reachesWayToMain)
        {
            // Each colony stands at most seven tiles, 224 pixels, from the line that attackers
            // walk.
            EXPECT_LE(distanceToSegment(entranceCentre, towardsMain, centre), 7 * 32) << tile;
        }
        EXPECT_TRUE(BWAPI::Broodwar->hasCreep(tile));
        EXPECT_GE(centre.getApproxDistance(natural->Center()), 128);
        // Nearer to the entrance than the Hatchery's centre is, which puts the colony on the
        // entrance's side of the base.
        EXPECT_LT(centre.getApproxDistance(entranceCentre), entranceCentre.getApproxDistance(natural->Center()));
        EXPECT_EQ(Terrain::Map::Instance().GetArea(tile), natural->GetArea());
    }

    // Colonies standing on the tiles do not turn the answer: they are the ones that reach the way.
    for (const TilePosition tile : stored(UnitTypes::Zerg_Creep_Colony))
        addBuilding(game->self(), UnitTypes::Zerg_Creep_Colony, tile);
    refresh();
    EXPECT_EQ(placement.coloniesReachWayToMain(natural), GetParam().reachesWayToMain);
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, NaturalColonies, testing::ValuesIn(naturalColonyCases), support::CaseName());

TEST_F(SpecialPlacements, CreepColonySearchCountsOnlyNewTilesAndRestsWhenNothingFits)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Zerg, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    int total = 0;
    // Asks for four at a time until a call returns fewer, the sign that the base is full. The
    // limit of 100 calls ends the test should the search never run out.
    for (int call = 0; call < 100; ++call)
    {
        const int placed = placement.findCreepColonyTiles(main, 4);
        total += placed;
        if (placed < 4)
            break;
    }
    // The returned counts add up to the number of stored tiles, so a call reports what it added
    // and not what the list holds.
    ASSERT_EQ(stored(UnitTypes::Zerg_Creep_Colony).size(), static_cast<std::size_t>(total));
    ASSERT_EQ(placement.findCreepColonyTiles(main, 1), 0) << "the base's room is used up";

    // Room opens, but the base is not searched again within 25 frames.
    const auto tiles = stored(UnitTypes::Zerg_Creep_Colony);
    // Removes the last tile. The source is the copy taken above, since a vector must not be
    // assigned from its own iterators.
    placement.storedTiles[UnitTypes::Zerg_Creep_Colony].assign(tiles.begin(), tiles.end() - 1);
    game->step(24);
    // 24 frames after the failed search the base still rests, although one colony would now fit.
    EXPECT_EQ(placement.findCreepColonyTiles(main, 1), 0);
    // Frame 25 ends the rest. The call just before must not have started it again, or this search
    // would return 0 as well.
    game->step(1);
    EXPECT_EQ(placement.findCreepColonyTiles(main, 1), 1);
}

TEST_F(SpecialPlacements, ExtraHatcheryInTheBaseAreaOffTheExit)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Zerg, kZerg);
    const Terrain::Base* main = baseState.mainBase;
    placement.findHatcheryTile(main);
    ASSERT_EQ(stored(UnitTypes::Zerg_Hatchery).size(), 1u);
    const TilePosition tile = stored(UnitTypes::Zerg_Hatchery)[0];
    EXPECT_EQ(Terrain::Map::Instance().GetArea(tile), main->GetArea());
    // The main's own depot is measured with a Hatchery's footprint, which all Zerg depots share.
    EXPECT_FALSE(overlaps(tile, UnitTypes::Zerg_Hatchery, main->Location(), UnitTypes::Zerg_Hatchery));
    placement.clearPositions(UnitTypes::Zerg_Hatchery);
    // Clearing removes the entry itself and does not leave an empty list; stored() would put one
    // back, hence the direct question.
    EXPECT_FALSE(placement.storedTiles.contains(UnitTypes::Zerg_Hatchery));
}

TEST_F(SpecialPlacements, ProxyBarracksReserveTwoTilesThenStop)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    const TilePosition first = placement.findProxyBarracksTiles();
    ASSERT_NE(first, TilePositions::None);
    // The reservations fill from the first free slot: the first call takes slot 0, the second slot
    // 1.
    EXPECT_EQ(placement.reservedBarracksTiles[0], first);
    const TilePosition second = placement.findProxyBarracksTiles();
    ASSERT_NE(second, TilePositions::None);
    EXPECT_EQ(placement.reservedBarracksTiles[1], second);
    EXPECT_FALSE(overlaps(first, UnitTypes::Terran_Barracks, second, UnitTypes::Terran_Barracks));
    // With both slots taken the search gives None, and the size check that follows shows that it
    // stored nothing either.
    EXPECT_EQ(placement.findProxyBarracksTiles(), TilePositions::None);
    EXPECT_EQ(stored(UnitTypes::Terran_Barracks).size(), 2u);

    // The first reservation freed, the next tile must still keep off the second.
    placement.reservedBarracksTiles[0] = TilePositions::None;
    const TilePosition third = placement.findProxyBarracksTiles();
    ASSERT_NE(third, TilePositions::None);
    // The tile goes into the freed slot 0, and slot 1 keeps its reservation.
    EXPECT_EQ(placement.reservedBarracksTiles[0], third);
    EXPECT_FALSE(overlaps(third, UnitTypes::Terran_Barracks, second, UnitTypes::Terran_Barracks));
}

TEST_F(SpecialPlacements, BunkerAndTurretCoverTheWidestExit)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    const Position exit = mainChokepoint();
    ASSERT_NE(exit, BWAPI::Positions::None);
    for (const UnitType type : {UnitTypes::Terran_Bunker, UnitTypes::Terran_Missile_Turret})
    {
        const TilePosition tile =
            type == UnitTypes::Terran_Bunker ? placement.findBunkerTile(false) : placement.findTurretTiles();
        ASSERT_NE(tile, TilePositions::None) << type.getName();
        // The whole list is compared, so the search must have stored this one tile and no other.
        EXPECT_EQ(stored(type), std::vector<TilePosition>{tile});
        const int distance = distanceToBox(type, centreAt(type, tile), exit);
        // Between one and a half and ten tiles from the exit: close enough to cover it without
        // standing in it.
        EXPECT_GE(distance, 48) << type.getName();
        EXPECT_LE(distance, 320) << type.getName();
    }
}

TEST_F(SpecialPlacements, DefensiveBunkerAndBarracksInTheMain)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    // Called without a bunker and a Barracks to go by, the search has no landing tile to give.
    EXPECT_EQ(placement.findDefensiveBarracksTile(), TilePositions::None);
    const TilePosition bunker = placement.findDefensiveBunkerTile();
    ASSERT_NE(bunker, TilePositions::None);
    EXPECT_EQ(Terrain::Map::Instance().GetArea(bunker), baseState.mainBase->GetArea());

    // Only a tile is needed here; no Barracks is built, and the search works from the two tiles it
    // is given.
    const TilePosition barracks = placement.getBuildingLocation(UnitTypes::Terran_Barracks);
    ASSERT_NE(barracks, TilePositions::None);
    const TilePosition landing = placement.findDefensiveBarracksTile(bunker, barracks);
    ASSERT_NE(landing, TilePositions::None);
    // Measured from the bunker's footprint to the centre of the Barracks where it stands now. The
    // landing tile may not lie farther from that centre than this, so the move never goes past the
    // bunker's distance.
    const int reach = distanceToBox(UnitTypes::Terran_Bunker, centreAt(UnitTypes::Terran_Bunker, bunker),
                                    centreAt(UnitTypes::Terran_Barracks, barracks));
    EXPECT_LE(centreAt(UnitTypes::Terran_Barracks, landing).getApproxDistance(centreAt(UnitTypes::Terran_Barracks, barracks)),
              reach);
}

TEST_F(SpecialPlacements, CommandCenterInsideKeepsClearOfTheExits)
{
    startPlacement(mapFile("duel-ridge.qmap"), BWAPI::Races::Terran, kZerg);
    const TilePosition tile = placement.findCommandCenterTile();
    ASSERT_NE(tile, TilePositions::None);
    EXPECT_TRUE(baseState.controlledAreas.contains(Terrain::Map::Instance().GetArea(tile)));
    // The exits are worked out afresh from the planned areas that can be reached from the main, so
    // the check covers each exit of that region and not only the main's own.
    const AreaBorder border(reachableAreasWithin(baseState.mainBase->GetArea(), baseState.plannedAreas));
    for (const Terrain::ChokePoint* exit : border.chokePoints)
        EXPECT_GE(distanceToBox(UnitTypes::Terran_Command_Center, centreAt(UnitTypes::Terran_Command_Center, tile),
                                chokepointCenter(exit)),
                  128);
}
} // namespace
