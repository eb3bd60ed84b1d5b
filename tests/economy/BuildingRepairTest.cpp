/*
 * Checks which buildings the manager sends SCVs to repair or to finish, and how many. A test puts
 * damaged or unfinished buildings into a Terran start, runs a frame, calls the pass under test
 * directly and reads the outcome from the orders held in the worker records. The managers and the
 * threat grid are singletons, so whatever a test needs from them has to be in place before the
 * pass runs.
 */
#include "economy/WorkerFixture.h"

#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/orders/IdleWorkerOrder.h"
#include "economy/orders/RepairWorkerOrder.h"
#include "host/rules/HostRules.h"
#include "map/ThreatGrid.h"
#include "support/CaseName.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace BWAPI;

// Our Terran main on Duel Ridge with its four SCVs idle.
class BuildingRepairTest : public WorkerFixture
{
protected:
    BuildingManager& buildings = BuildingManager::instance();

    void SetUp() override
    {
        startGame(Races::Terran);
        ThreatGrid::instance().nonWorkerGroundThreat.fill(0);
    }

    // A completed building below the command center, at the given hit points.
    Unit addDamaged(UnitType type, Position offset, int hitPoints)
    {
        const Unit building = addUnit(game->self(), type, homeCentre() + offset);
        // The amount is absolute and is not clamped here, so callers choose it against the type's
        // maximum: 166 of a depot's 500 is 33.2 percent.
        game->world().unit(building->getID()).hitPoints = hitPoints;
        return building;
    }

    // Counts orders, not SCVs at work, so one still on its way to the building is included. Every
    // record must hold an order.
    int repairersOf(Unit building)
    {
        return static_cast<int>(std::count_if(manager.workers.begin(), manager.workers.end(), [building](auto& entry) {
            return entry.second.order->repairTarget() == building;
        }));
    }
};

struct RepairCase
{
    const char* name;
    UnitType type;
    int hitPoints;
    bool threatAround; // an enemy ground army reaches the ring of tiles around the building
    int repairers;
};

// The depot rows lie on either side of a third of 500, about 166.7: 166 qualifies, 200 does not.
// For the Bunker a single missing hit point out of 350 is enough, and the turret at 150 of 200 is
// repaired in spite of the threat.
const RepairCase repairCases[] = {
    {"a depot at forty percent is left alone", UnitTypes::Terran_Supply_Depot, 200, false, 0},
    {"a depot at a third gets one", UnitTypes::Terran_Supply_Depot, 166, false, 1},
    {"a depot at a third with a threat around is left alone", UnitTypes::Terran_Supply_Depot, 166, true, 0},
    {"a barely scratched bunker gets one", UnitTypes::Terran_Bunker, 349, false, 1},
    {"a bunker at full hit points gets none", UnitTypes::Terran_Bunker, 350, false, 0},
    {"a damaged turret gets one whatever threatens it", UnitTypes::Terran_Missile_Turret, 150, true, 1},
};

class RepairCandidates : public BuildingRepairTest, public testing::WithParamInterface<RepairCase>
{
};

TEST_P(RepairCandidates, WallBuildingsAtAnyDamageOthersAtAThirdAwayFromDanger)
{
    const RepairCase& c = GetParam();
    const Unit building = addDamaged(c.type, Position(0, 192), c.hitPoints);
    if (c.threatAround)
    {
        // A depot covers 3 x 2 tiles, so from (x, y) it reaches x + 2 and y + 1. The tile marked
        // below is then (x - 1, y + 2), which touches it only at a corner: looking along the four
        // sides alone would miss this threat.
        const TilePosition tile = building->getTilePosition();
        ThreatGrid::instance().nonWorkerGroundThreat.set(tile.x - 1, tile.y + c.type.tileHeight(), 1);
    }
    frame();
    buildings.repairBuildings();
    EXPECT_EQ(repairersOf(building), c.repairers);
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, RepairCandidates, testing::ValuesIn(repairCases), support::CaseName());

struct WallCase
{
    const char* name;
    bool depotStands;
    int repairers;
};

const WallCase wallCases[] = {
    {"a complete wall has its barracks repaired at any damage", true, 1},
    {"an unfinished wall has its barracks treated like any building", false, 0},
};

class MainWallRepair : public BuildingRepairTest, public testing::WithParamInterface<WallCase>
{
};

TEST_P(MainWallRepair, ABarracksOnTheWallTileIsAWallBuildingOnlyOnceTheWallStands)
{
    const WallCase& c = GetParam();
    // 900 of 1000 hit points is far above a third, so only the rule for wall buildings can send an
    // SCV here.
    const Unit barracks = addDamaged(UnitTypes::Terran_Barracks, Position(0, 192), 900);
    MainWallSolution wall;
    wall.barracks = barracks->getTilePosition();
    // A Barracks is four tiles wide, so five tiles to the right leaves one free column before the
    // depot. The planned tile is the same in both cases; only the depot standing on it differs.
    wall.depot = barracks->getTilePosition() + TilePosition(5, 0);
    if (c.depotStands)
        addBuilding(game->self(), UnitTypes::Terran_Supply_Depot, wall.depot);
    BuildingPlacementManager::instance().terranMainWall = wall;
    frame();
    buildings.repairBuildings();
    EXPECT_EQ(repairersOf(barracks), c.repairers);
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, MainWallRepair, testing::ValuesIn(wallCases), support::CaseName());

// An enemy Bunker with nothing seen inside is assumed full; our own empty Bunker must not stand
// in for its load, or the incoming fire would read as nothing and one SCV would be sent.
TEST_F(BuildingRepairTest, ABunkerUnderFireGetsTheSCVsTheDamageNeedsCountingThoseAlreadyThere)
{
    // The Bunker's armor takes a Marine's 6 damage down to 5. The load is then 20 / 15 = 1.33 hit
    // points a frame against 0.70 restored by one SCV, a ratio of 1.9 that rounds up to two.
    const Unit bunker = addDamaged(UnitTypes::Terran_Bunker, Position(0, 192), 300);
    // The centers are 160 pixels apart and a Bunker is 96 wide, so about 64 pixels separate the
    // two, well inside a Marine's range of 128.
    addUnit(game->enemy(), UnitTypes::Terran_Bunker, bunker->getPosition() + Position(160, 0));
    frame();
    // Four Marines deal 4 x 5 / 15 hit points a frame; one SCV restores 180 / 256: two are needed.
    buildings.repairBuildings();
    EXPECT_EQ(repairersOf(bunker), 2);
    // A second pass without a frame between finds the same damage and must count the two SCVs
    // already ordered instead of adding two more.
    buildings.repairBuildings();
    EXPECT_EQ(repairersOf(bunker), 2);
}

// The most damaged first; between equal ratios the lower unit id.
TEST_F(BuildingRepairTest, FewSCVsGoToTheMostDamagedBuildingsFirst)
{
    // Ratios of 0.3, 0.2 and 0.3 all lie below a third, so each depot qualifies. The worst one is
    // added second, so going by creation order would not give the expected result.
    const Unit first = addDamaged(UnitTypes::Terran_Supply_Depot, Position(-96, 192), 150);
    const Unit worst = addDamaged(UnitTypes::Terran_Supply_Depot, Position(0, 192), 100);
    const Unit last = addDamaged(UnitTypes::Terran_Supply_Depot, Position(96, 192), 150);
    frame();
    // Two SCVs to go round.
    for (int i = 2; i < 4; ++i)
        manager.workers.erase(records()[2]->worker);
    // The loop removes whichever record stands third, twice, which turns four SCVs into two. With
    // three or more left, every depot could get one and the preference would not show.
    ASSERT_EQ(manager.workers.size(), 2u);
    buildings.repairBuildings();
    EXPECT_EQ(repairersOf(worst), 1);
    EXPECT_EQ(repairersOf(first), 1);
    EXPECT_EQ(repairersOf(last), 0);
}

// The SCV repairs until the building is whole; then its order ends and nobody else is sent.
TEST_F(BuildingRepairTest, RepairStopsOnceTheBuildingIsWhole)
{
    // Here hit points have to rise as frames pass, not just orders be handed out, so the host's
    // rules are installed before the first frame.
    host::HostRules::install(game->world());
    // Ten hit points are missing; at 180 / 256 a frame that is about 15 frames of repair, so most
    // of the 400 allowed below are left for the walk.
    const Unit bunker = addDamaged(UnitTypes::Terran_Bunker, Position(0, 160), 340);
    frame();
    buildings.repairBuildings();
    ASSERT_EQ(repairersOf(bunker), 1);
    // Cannot stay null past the loop, because the assertion above has found exactly one order for
    // this Bunker.
    WorkerRecord* repairer = nullptr;
    for (WorkerRecord* record : records())
        if (record->order->repairTarget() == bunker)
            repairer = record;
    // The test drives this one order itself. The limit turns an order that never ends into failed
    // expectations rather than a hang.
    for (int i = 0; i < 400 && !repairer->order->isDone(); ++i)
    {
        // Applied before the frame, so that a command given now can take effect in the frame that
        // follows.
        repairer->order->apply();
        frame();
    }
    EXPECT_EQ(bunker->getHitPoints(), UnitTypes::Terran_Bunker.maxHitPoints());
    EXPECT_TRUE(repairer->order->isDone());
    // Frees the SCV and drops the finished order, which could still name the Bunker. A count of
    // zero after the next pass then means that nobody was sent, not that nobody was available.
    repairer->replaceOrder<IdleWorkerOrder>();
    buildings.repairBuildings();
    EXPECT_EQ(repairersOf(bunker), 0);
}

struct ResumeCase
{
    const char* name;
    UnitType type;
    int resumers;
};

// A Terran add-on is put up by its parent building, so there is no work in it for an SCV to take
// over.
const ResumeCase resumeCases[] = {
    {"a depot left by its builder gets one SCV", UnitTypes::Terran_Supply_Depot, 1},
    {"an add-on is never resumed", UnitTypes::Terran_Comsat_Station, 0},
};

class ResumedConstruction : public BuildingRepairTest, public testing::WithParamInterface<ResumeCase>
{
};

TEST_P(ResumedConstruction, OneSCVPerUnfinishedBuildingWithoutABuilder)
{
    const ResumeCase& c = GetParam();
    // The last argument leaves the building incomplete, and no worker holds an order for it, which
    // is the state left behind when a builder is lost.
    const Unit building = addUnit(game->self(), c.type, homeCentre() + Position(0, 192), false);
    frame();
    buildings.continueUnfinishedBuildings();
    // The repeated call must recognize the SCV sent by the first one, or the depot would end up
    // with two.
    buildings.continueUnfinishedBuildings();
    // Looks at buildingUnit() rather than repairTarget(): a resumed construction is tied to the
    // unit that already stands, not to a tile still to be built on.
    const int resumers = static_cast<int>(std::count_if(manager.workers.begin(), manager.workers.end(),
                                                        [building](auto& entry) {
                                                            return entry.second.order->buildingUnit() == building;
                                                        }));
    EXPECT_EQ(resumers, c.resumers);
}

INSTANTIATE_TEST_SUITE_P(BuildingManager, ResumedConstruction, testing::ValuesIn(resumeCases), support::CaseName());
} // namespace
