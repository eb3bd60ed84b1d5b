#include "core/util/UnitBoxes.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "map/MapFixture.h"
#include "map/terrain/Base.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

using namespace BWAPI;

// The walls the searches plan on Duel Ridge, raised on the host, where buildings block ground units
// by their dimension boxes and units by their bodies: units walk up to them and the test watches
// where they get.
namespace
{
// Duel Ridge, top-left start: the natural lies below the main's ramp, and its only way out on the
// ground (a mineral line closes the back passage) is the chokepoint at its bottom.
const Position kBelowTheNatural(32 * 29, 32 * 56);
const Position kInTheNatural(32 * 15, 32 * 38);
const Position kInTheMain(32 * 20, 32 * 6);
const Position kBelowTheRamp(32 * 23, 32 * 30);

// Long enough to cross the map's corner twice over.
constexpr int kWalkFrames = 900;

struct Walk
{
    std::string name;
    UnitType type;
    Position from;
    Position to;

    friend void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }
};

class WallHoldsTest : public MapFixture
{
protected:
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();
    std::vector<UnitBox> wallBoxes;

    void startAs(Race race)
    {
        start(mapFile("duel-ridge.qmap"), {.race = race, .enemyRace = Races::Zerg});
        placement.initializePowerOffsets();
    }

    host::World& world() { return game->world(); }

    // A completed building of the bot's; `inWall` when the wall's chain runs through it.
    void raise(UnitType type, TilePosition tile, bool inWall = true)
    {
        if (!tile.isValid())
            return;
        const Position centre(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight());
        world().createUnit(game->self(), type, centre);
        if (inWall)
            wallBoxes.push_back(unitBox(type, centre));
    }

    void raiseForgeWall(const FfeWallSolution& wall)
    {
        host::HostRules::install(world());
        // The cannons behind are left out: they would fight, and the wall holds without them.
        raise(UnitTypes::Protoss_Nexus, wall.base->Location(), false);
        raise(UnitTypes::Protoss_Gateway, wall.gateway);
        raise(UnitTypes::Protoss_Forge, wall.forge);
        raise(UnitTypes::Protoss_Pylon, wall.pylon, wall.pylonInWall);
    }

    void raiseMainWall(const MainWallSolution& wall, bool withBarracks)
    {
        host::HostRules::install(world());
        if (withBarracks)
            raise(UnitTypes::Terran_Barracks, wall.barracks);
        raise(UnitTypes::Terran_Supply_Depot, wall.depot);
        raise(UnitTypes::Terran_Supply_Depot, wall.secondDepot);
        raise(UnitTypes::Terran_Factory, wall.factory);
    }

    // Zealots of the walker's side hold the wall's gaps where the search would put them, so they
    // neither fight the walker nor step aside for it.
    void plugGaps(const FfeWallSolution& wall)
    {
        for (const Gap& gap : wall.gaps)
            for (const Position at : gap.blockingPositions(UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling))
                order(world().createUnit(game->enemy(), UnitTypes::Protoss_Zealot, at), UnitCommandTypes::Hold_Position);
    }

    void order(int unit, UnitCommandType type, Position at = Positions::None)
    {
        host::Command command;
        command.player = world().unit(unit).player;
        command.unit = unit;
        command.type = type;
        command.position = at;
        world().queueCommand(command);
    }

    // Sends a unit of the enemy's on the walk; `seen` gets its position every frame.
    template <typename Seen>
    Position walk(const Walk& walk, Seen seen)
    {
        const int unit = world().createUnit(game->enemy(), walk.type, walk.from);
        order(unit, UnitCommandTypes::Move, walk.to);
        for (int frame = 0; frame < kWalkFrames; ++frame)
        {
            world().step();
            seen(world().unit(unit).position);
        }
        return world().unit(unit).position;
    }

    // How near the walker came to its goal, against how far the goal lies behind the wall: a walker
    // held at the wall (pressed into the corners beside its ends) never gets halfway from the wall
    // to its goal, where one that got through walks all the way.
    void expectHeldBack(const Walk& walk)
    {
        int nearest = INT_MAX;
        this->walk(walk, [&](Position at) { nearest = std::min(nearest, at.getApproxDistance(walk.to)); });
        int wallDistance = INT_MAX;
        for (const UnitBox& box : wallBoxes)
            wallDistance = std::min(wallDistance, edgeDistance(box, walk.to));
        ASSERT_GE(wallDistance, 256) << "the goal lies just behind the wall";
        EXPECT_GT(nearest, wallDistance / 2) << walk.name << " got through the wall";
    }
};

class ForgeWallHoldsTest : public WallHoldsTest, public testing::WithParamInterface<Walk>
{
};

// Two Zealots standing in the two gaps the wall leaves make it whole against Zerglings.
TEST_P(ForgeWallHoldsTest, ZealotsInItsGapsCloseTheForgeWallToZerglings)
{
    startAs(Races::Protoss);
    ASSERT_TRUE(findFfePositioning());
    const FfeWallSolution wall = *placement.ffeWall;
    ASSERT_GE(wall.gapUnits, 1);
    raiseForgeWall(wall);
    plugGaps(wall);
    expectHeldBack(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, ForgeWallHoldsTest,
    testing::Values(Walk{"into_the_natural", UnitTypes::Zerg_Zergling, kBelowTheNatural, kInTheNatural},
                    Walk{"out_of_the_natural", UnitTypes::Zerg_Zergling, kInTheNatural, kBelowTheNatural}),
    support::CaseName{});

class ForgeWallGapTest : public WallHoldsTest, public testing::WithParamInterface<Walk>
{
};

// The gaps left open on purpose: a Dragoon walks out (and in) between the buildings, and so does a
// Zealot going to stand in one; so does a Zergling while no Zealot stands there.
TEST_P(ForgeWallGapTest, UnpluggedGapLetsTheUnitThrough)
{
    startAs(Races::Protoss);
    ASSERT_TRUE(findFfePositioning());
    const FfeWallSolution wall = *placement.ffeWall;
    raiseForgeWall(wall);
    bool inAGap = false;
    const Position end = walk(GetParam(), [&](Position at) {
        for (const Gap& gap : wall.gaps)
            inAGap = inAGap || (at.x >= std::min(gap.x1, gap.x2) && at.x <= std::max(gap.x1, gap.x2) &&
                                at.y >= std::min(gap.y1, gap.y2) && at.y <= std::max(gap.y1, gap.y2));
    });
    EXPECT_LE(end.getApproxDistance(GetParam().to), 16) << "stopped at " << end.x << "," << end.y;
    EXPECT_TRUE(inAGap) << "never passed through a gap the search left";
}

INSTANTIATE_TEST_SUITE_P(
    Units, ForgeWallGapTest,
    testing::Values(Walk{"dragoon_out", UnitTypes::Protoss_Dragoon, kInTheNatural, kBelowTheNatural},
                    Walk{"dragoon_in", UnitTypes::Protoss_Dragoon, kBelowTheNatural, kInTheNatural},
                    Walk{"zealot_in", UnitTypes::Protoss_Zealot, kBelowTheNatural, kInTheNatural},
                    Walk{"zergling_in", UnitTypes::Zerg_Zergling, kBelowTheNatural, kInTheNatural}),
    support::CaseName{});

class TerranMainWallHoldsTest : public WallHoldsTest, public testing::WithParamInterface<Walk>
{
};

// A Barracks and Supply Depots the search calls closed keep Zerglings off the ramp's top.
TEST_P(TerranMainWallHoldsTest, BarracksAndDepotsCloseTheRampToZerglings)
{
    startAs(Races::Terran);
    ASSERT_TRUE(findTerranMainWall(UnitTypes::Zerg_Zergling, false));
    const MainWallSolution wall = *placement.terranMainWall;
    raiseMainWall(wall, true);
    expectHeldBack(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, TerranMainWallHoldsTest,
    testing::Values(Walk{"into_the_main", UnitTypes::Zerg_Zergling, kBelowTheRamp, kInTheMain},
                    Walk{"out_of_the_main", UnitTypes::Zerg_Zergling, kInTheMain, kBelowTheRamp}),
    support::CaseName{});

// Lifting the Barracks opens the ramp: without it a Dragoon walks up into the main.
TEST_F(WallHoldsTest, WithoutItsBarracksTheMainWallLetsADragoonIn)
{
    startAs(Races::Terran);
    ASSERT_TRUE(findTerranMainWall(UnitTypes::Zerg_Zergling, false));
    const MainWallSolution wall = *placement.terranMainWall;
    raiseMainWall(wall, false);
    const Position end = walk(Walk{"dragoon_in", UnitTypes::Protoss_Dragoon, kBelowTheRamp, kInTheMain}, [](Position) {});
    EXPECT_LE(end.getApproxDistance(kInTheMain), 16) << "stopped at " << end.x << "," << end.y;
}
} // namespace
