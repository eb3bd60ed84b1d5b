/*
 * Checks which bases and areas BaseState counts as ours, planned, the enemy's or open for
 * expansion, and the border it derives from them. Each test starts a game on a map, changes units,
 * the map or a reservation, and runs nextFrame so that baseState catches up before it is read.
 * Tests that expect a state to come back copy it before the change and compare it as a whole
 * afterwards.
 */
#include "map/BaseState.h"

#include "core/Util.h"
#include "economy/BuildingPlacementManager.h"
#include "map/MapFixture.h"
#include "support/MapBuilder.h"

#include <algorithm>

namespace
{
using BWAPI::TilePosition;
namespace UnitTypes = BWAPI::UnitTypes;

// Ground distance between the centres of two bases. Callers must sort out negative results before
// comparing, as these would pass for the shortest distance.
int depotDistance(const Terrain::Base* a, const Terrain::Base* b) { return groundDistance(a->Center(), b->Center()); }

class BaseStateTest : public MapFixture
{
};

TEST_F(BaseStateTest, MainAndNaturalOnDuelRidge)
{
    start(mapFile("duel-ridge.qmap"));
    ASSERT_NE(baseState.mainBase, nullptr);
    EXPECT_EQ(baseState.mainBase->Location(), BWAPI::Broodwar->self()->getStartLocation());
    ASSERT_NE(baseState.naturalBase, nullptr);
    EXPECT_FALSE(baseState.naturalBase->Starting());
    EXPECT_EQ(baseState.naturalOf(baseState.mainBase), baseState.naturalBase);
    EXPECT_EQ(baseState.naturals.size(), 2u);
    // No other base off the starts may be nearer to the main by ground than the natural; a tie is
    // allowed. Bases with a negative distance are skipped, since they would seem nearer than any
    // real one.
    for (const Terrain::Base* base : baseState.allBases)
    {
        if (!base->Starting() && depotDistance(base, baseState.mainBase) >= 0)
        {
            EXPECT_LE(depotDistance(baseState.naturalBase, baseState.mainBase), depotDistance(base, baseState.mainBase));
        }
    }
    EXPECT_TRUE(baseState.controlledBases.contains(baseState.mainBase));
    EXPECT_FALSE(baseState.islandMap);
}

TEST_F(BaseStateTest, NaturalComesFirstWhileOnlyTheMainIsPlanned)
{
    start(mapFile("duel-ridge.qmap"));
    ASSERT_FALSE(baseState.nextExpansions.empty());
    EXPECT_EQ(baseState.nextExpansions.front(), baseState.naturalBase);
    // Whatever is offered for expansion must be neither planned already nor without minerals.
    for (const Terrain::Base* base : baseState.nextExpansions)
    {
        EXPECT_FALSE(baseState.plannedBases.contains(base));
        EXPECT_FALSE(base->Minerals().empty());
    }
}

TEST_F(BaseStateTest, BorderOfOurTerritory)
{
    start(mapFile("duel-ridge.qmap"));
    const AreaBorder& border = baseState.border;
    EXPECT_TRUE(baseState.plannedAreas.contains(baseState.mainBase->GetArea()));
    ASSERT_FALSE(border.chokePoints.empty());
    for (const Terrain::Area* area : border.innerAreas)
        EXPECT_TRUE(baseState.plannedAreas.contains(area));
    for (const Terrain::Area* area : border.outerAreas)
        EXPECT_FALSE(baseState.plannedAreas.contains(area));
    for (const Terrain::ChokePoint* chokePoint : border.chokePoints)
    {
        const auto [first, second] = chokePoint->GetAreas();
        // Comparing the two memberships with EXPECT_NE demands that exactly one side is planned. A
        // chokepoint between two planned areas, or between two unplanned ones, is no border.
        EXPECT_NE(baseState.plannedAreas.contains(first), baseState.plannedAreas.contains(second));
        EXPECT_FALSE(chokePoint->Blocked());
    }
}

TEST_F(BaseStateTest, StartBehindWaterMakesAnIslandMap)
{
    // The water runs from row 0 to row 63, the map's full height, between the starts at columns 8
    // and 52, so no ground path joins them.
    start(support::MapBuilder(64, 64)
              .fill(28, 0, 35, 63, support::Terrain::Water)
              .base({8, 6}, support::Side::Left, true)
              .base({52, 50}, support::Side::Right, true)
              .build("islands.qmap"));
    ASSERT_NE(baseState.mainBase, nullptr);
    EXPECT_TRUE(baseState.islandMap);
}

TEST_F(BaseStateTest, HatcheryMorphingToLairStaysControlled)
{
    start(mapFile("duel-ridge.qmap"), {BWAPI::Races::Zerg, BWAPI::Races::Protoss});
    BWAPI::Unit hatchery = nullptr;
    for (BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
        if (unit->getType() == UnitTypes::Zerg_Hatchery)
            hatchery = unit;
    ASSERT_NE(hatchery, nullptr);
    // The main's depot becomes a Lair marked as incomplete, the state of a depot in the middle of
    // its morph. It must go on holding its base, so completeness alone cannot decide who controls
    // a base: the new Hatchery added at the natural below makes that base planned but not
    // controlled.
    game->world().morphUnit(hatchery->getID(), UnitTypes::Zerg_Lair);
    game->world().unit(hatchery->getID()).completed = false;

    const Terrain::Base* natural = baseState.naturalBase;
    addBuilding(game->self(), UnitTypes::Zerg_Hatchery, natural->Location(), false);
    nextFrame();
    EXPECT_TRUE(baseState.controlledBases.contains(baseState.mainBase));
    EXPECT_TRUE(baseState.plannedBases.contains(natural));
    EXPECT_FALSE(baseState.controlledBases.contains(natural));
    EXPECT_EQ(std::count(baseState.nextExpansions.begin(), baseState.nextExpansions.end(), natural), 0);
}

TEST_F(BaseStateTest, ProxyPylonOutsideTheTerritoryHoldsNoArea)
{
    start(mapFile("duel-ridge.qmap"));
    // A base area away from our start and the natural, where a Pylon would otherwise claim ground.
    const Terrain::Base* far = nullptr;
    // The search runs on to the end and keeps the last base that fits; the assertion after it
    // stops the test if none does.
    for (const Terrain::Base* base : baseState.allBases)
        if (!base->Starting() && base != baseState.naturalBase && base->GetArea()->MaxAltitude() < 640 &&
            !baseState.plannedAreas.contains(base->GetArea()))
            far = base;
    ASSERT_NE(far, nullptr);
    // A depot is three tiles high, so four rows down the Pylon stands clear of the depot site,
    // with one free row between them.
    const TilePosition pylonTile = far->Location() + TilePosition(0, 4);
    // The reservation names the very tile the Pylon is put on and is set before the frame runs, so
    // BaseState sees both together.
    BuildingPlacementManager::instance().reservedPylonTile = pylonTile;
    addBuilding(game->self(), UnitTypes::Protoss_Pylon, pylonTile);
    nextFrame();
    EXPECT_FALSE(baseState.plannedAreas.contains(far->GetArea()));
    EXPECT_FALSE(baseState.controlledAreas.contains(far->GetArea()));

    // The Pylon stays where it is and only the reservation goes. That the area is planned one
    // frame later shows that the reservation, not the Pylon's place, had kept it out.
    BuildingPlacementManager::instance().reservedPylonTile = BWAPI::TilePositions::None;
    nextFrame();
    EXPECT_TRUE(baseState.plannedAreas.contains(far->GetArea()));
}

// A base area away from our start and the natural that a Pylon can claim.
const Terrain::Base* farBaseToClaim(const BaseState& baseState)
{
    // Takes the first base that fits and returns null when there is none, so callers have to check
    // the result.
    for (const Terrain::Base* base : baseState.allBases)
        if (!base->Starting() && base != baseState.naturalBase && base->GetArea()->MaxAltitude() < 640 &&
            !baseState.plannedAreas.contains(base->GetArea()))
            return base;
    return nullptr;
}

// Several quiet frames in a row, then a change: the kept territory must follow it.
TEST_F(BaseStateTest, TerritoryFollowsPylonsPlacedAndDestroyed)
{
    start(mapFile("duel-ridge.qmap"));
    nextFrame();
    nextFrame();
    const Terrain::Base* far = farBaseToClaim(baseState);
    ASSERT_NE(far, nullptr);
    const Terrain::Area* area = far->GetArea();
    // These are copies, not references: baseState changes as the frames run, and the end of the
    // test needs the old values.
    const BaseState::AreaSet plannedBefore = baseState.plannedAreas;
    const AreaBorder borderBefore = baseState.border;

    BWAPI::Unit pylon = addBuilding(game->self(), UnitTypes::Protoss_Pylon, far->Location() + TilePosition(0, 4));
    nextFrame();
    EXPECT_TRUE(baseState.controlledAreas.contains(area));
    EXPECT_TRUE(baseState.plannedAreas.contains(area));
    EXPECT_TRUE(baseState.border.innerAreas.contains(area));
    EXPECT_FALSE(baseState.border.outerAreas.contains(area));

    game->world().killUnit(pylon->getID());
    nextFrame();
    nextFrame();
    EXPECT_FALSE(baseState.controlledAreas.contains(area));
    // Comparing the whole set and the whole border also catches areas or chokepoints left over
    // elsewhere, which the check of the one area would miss.
    EXPECT_EQ(baseState.plannedAreas, plannedBefore);
    EXPECT_EQ(baseState.border, borderBefore);
}

TEST_F(BaseStateTest, EnemyDepotTakesItsBaseOutOfTheExpansionsUntilItDies)
{
    start(mapFile("duel-ridge.qmap"));
    nextFrame();
    ASSERT_FALSE(baseState.nextExpansions.empty());
    const Terrain::Base* taken = baseState.nextExpansions.front();
    const std::vector<const Terrain::Base*> expansionsBefore = baseState.nextExpansions;
    // An Observer over the site keeps it in sight.
    addUnit(game->self(), UnitTypes::Protoss_Observer, taken->Center());
    BWAPI::Unit hatchery = addBuilding(game->enemy(), UnitTypes::Zerg_Hatchery, taken->Location());
    nextFrame();
    EXPECT_TRUE(baseState.opponentBases.contains(taken));
    EXPECT_EQ(std::count(baseState.nextExpansions.begin(), baseState.nextExpansions.end(), taken), 0);

    game->world().killUnit(hatchery->getID());
    nextFrame();
    nextFrame();
    EXPECT_FALSE(baseState.opponentBases.contains(taken));
    // Comparing the vectors checks the order too, so the base must return to its old place at the
    // front, not just somewhere in the list.
    EXPECT_EQ(baseState.nextExpansions, expansionsBefore);
}

TEST_F(BaseStateTest, BorderLeavesOutAChokepointClosedDuringTheGame)
{
    start(mapFile("duel-ridge.qmap"));
    nextFrame();
    ASSERT_FALSE(baseState.border.chokePoints.empty());
    // The pointer is copied out of the set before the chokepoint is blocked, so it can still be
    // looked up after the next frame has rebuilt the border.
    const Terrain::ChokePoint* closed = *baseState.border.chokePoints.begin();
    Terrain::Map::Instance().BlockChokePoints({closed});
    nextFrame();
    EXPECT_FALSE(baseState.border.chokePoints.contains(closed));
}
} // namespace
