/*
 * Checks the bookkeeping behind building requests: what counts as standing or planned, and what a
 * request adds to that. The counting passes fill the request records from the units on the board
 * and the orders of workers; the request methods then compare a wish with those records and note
 * only what is missing. Counting therefore comes before planning, and tests that skip it write the
 * counts into the records by hand. Several tests repeat a request to show that a weaker one does
 * not undo a stronger one.
 */
#include "economy/EconomyFixture.h"

#include "economy/BuildingPlacementManager.h"
#include "map/BaseState.h"
#include "support/CaseName.h"

using namespace BWAPI;

namespace
{
// Requests never look inside a base, so tokens stand in for the map's bases.
const Terrain::Base* baseToken(int i)
{
    // Static storage gives four distinct addresses that stay the same for the whole run, which is
    // all a map key needs. The index must be 0 to 3, and the pointer must not be dereferenced.
    static const int tokens[4] = {};
    return reinterpret_cast<const Terrain::Base*>(&tokens[i]);
}

using BuildingCountsTest = EconomyTest;

TEST_F(BuildingCountsTest, AMorphingHiveCountsAsTheLairAndHatcheryItGrewFrom)
{
    // A Hive is morphed from a Lair and a Lair from a Hatchery, so one unfinished unit yields
    // three records. Without the two completed ones, anything that requires a Lair or Hatchery
    // would look unavailable during the morph.
    add(UnitTypes::Zerg_Hive, {400, 400}, false);
    buildings.countBuildings();
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Zerg_Hive].pending, 1);
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Zerg_Hive].incomplete, 1);
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Zerg_Lair].completed, 1);
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Zerg_Hatchery].completed, 1);
}

TEST_F(BuildingCountsTest, ABuildOrderWhoseBuildingStandsCountsOnce)
{
    const Unit gateway = add(UnitTypes::Protoss_Gateway, {400, 400}, false);
    // This order names the tile the Gateway already stands on, so it must not be added to it; the
    // order at (30, 30) has no building yet. That makes 1 + 1 = 2 pending, where plain adding
    // would give 3.
    addPlannedBuild(UnitTypes::Protoss_Gateway, gateway->getTilePosition());
    addPlannedBuild(UnitTypes::Protoss_Gateway, {30, 30});
    buildings.countBuildings();
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Gateway].pending, 2);
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Gateway].incomplete, 1);
    // Existing includes the unfinished Gateway but not the bare order; the count with planned ones
    // adds that order.
    EXPECT_EQ(buildings.countExisting(UnitTypes::Protoss_Gateway), 1);
    EXPECT_EQ(buildings.countWithPlanned(UnitTypes::Protoss_Gateway), 2);
}

TEST_F(BuildingCountsTest, CountingATypeNeverRequestedLeavesAZeroRecord)
{
    buildings.countBuildings();
    // The query itself inserts the record, so finding a type in buildingRequests does not prove
    // that anyone asked for it.
    EXPECT_EQ(buildings.countWithPlanned(UnitTypes::Protoss_Stargate), 0);
    EXPECT_TRUE(buildings.buildingRequests.contains(UnitTypes::Protoss_Stargate));
}

TEST_F(BuildingCountsTest, CannonsAndTheirPylonAreCountedOnTheBaseSpots)
{
    auto& placement = BuildingPlacementManager::instance();
    // Each offset leads from a Pylon's tile to a cannon tile it powers. Taken from the spots below
    // they all give the same Pylon: (20, 20) - (2, 2), (22, 20) - (4, 2) and (20, 22) - (2, 4) are
    // each (18, 18).
    placement.powerOffsets2x2 = {{2, 2}, {4, 2}, {2, 4}};
    // Positions are centers, and a 2 x 2 building's center lies 32 pixels from its top left
    // corner, so this is tile (20, 20) and the Pylon below is on tile (18, 18).
    const Unit cannon = add(UnitTypes::Protoss_Photon_Cannon, {20 * 32 + 32, 20 * 32 + 32});
    addPlannedBuild(UnitTypes::Protoss_Photon_Cannon, {22, 20});
    add(UnitTypes::Protoss_Pylon, {18 * 32 + 32, 18 * 32 + 32}, false);
    placement.cannonTiles[baseToken(0)] = {cannon->getTilePosition(), {22, 20}, {20, 22}};
    placement.cannonTiles[baseToken(1)] = {{40, 40}};
    buildings.countDefences();
    const DefenceRequest& counted = buildings.defenceRequests.at(baseToken(0));
    EXPECT_EQ(counted.cannonsExisting, 1);
    EXPECT_EQ(counted.cannonsPlanned, 1);
    // The Pylon is still under construction, so it gives no power yet and counts as planned rather
    // than existing.
    EXPECT_FALSE(counted.pylonExists);
    EXPECT_TRUE(counted.pylonPlanned);
    // Nothing counted at the other base, so it has no record.
    EXPECT_FALSE(buildings.defenceRequests.contains(baseToken(1)));
}

struct CannonRequestCase
{
    const char* name;
    int existing;
    int planned;
    int alreadyWanted;
    int requested;
    int wanted;
};

// The result is requested - existing - planned, but not below zero nor below what was already
// wanted. Row three gives max(2, 1 - 0 - 0) = 2, and row four 1 - 3 = -2, which becomes 0.
const CannonRequestCase cannonCases[] = {
    {"two wanted, one stands and one is planned", 1, 1, 0, 2, 0},
    {"two wanted, none there", 0, 0, 0, 2, 2},
    {"a smaller request does not lower the count", 0, 0, 2, 1, 2},
    {"fewer wanted than stand", 3, 0, 0, 1, 0},
};

class CannonRequests : public EconomyTest, public testing::WithParamInterface<CannonRequestCase>
{
};

TEST_P(CannonRequests, AskForTheCannonsStillMissing)
{
    const CannonRequestCase& c = GetParam();
    DefenceRequest& request = buildings.defenceRequests[baseToken(0)];
    request.cannonsExisting = c.existing;
    request.cannonsPlanned = c.planned;
    request.cannonsWanted = c.alreadyWanted;
    buildings.requestCannonsAt(baseToken(0), c.requested);
    EXPECT_EQ(buildings.defenceRequests[baseToken(0)].cannonsWanted, c.wanted);
    // The record for the type must appear even when no cannon is missing, as in the first and last
    // rows.
    EXPECT_TRUE(buildings.buildingRequests.contains(UnitTypes::Protoss_Photon_Cannon));
}

INSTANTIATE_TEST_SUITE_P(BuildingRequests, CannonRequests, testing::ValuesIn(cannonCases), support::CaseName());

TEST_F(BuildingCountsTest, ASunkenIsAskedForOnlyWhereNoneStandsAndItsColonyOnlyWhereNoneStands)
{
    // The three bases cover the stages of a Sunken Colony, which is morphed from a Creep Colony:
    // finished, colony only, and nothing. The third has no record beforehand, so the request has
    // to create it.
    DefenceRequest& withSunken = buildings.defenceRequests[baseToken(0)];
    withSunken.sunkenExists = withSunken.creepExists = true;
    DefenceRequest& withColony = buildings.defenceRequests[baseToken(1)];
    withColony.creepExists = true;
    buildings.requestSunkenAt(baseToken(0));
    buildings.requestSunkenAt(baseToken(1));
    buildings.requestSunkenAt(baseToken(2));
    EXPECT_FALSE(buildings.defenceRequests[baseToken(0)].sunkenWanted);
    EXPECT_FALSE(buildings.defenceRequests[baseToken(0)].creepWanted);
    EXPECT_TRUE(buildings.defenceRequests[baseToken(1)].sunkenWanted);
    EXPECT_FALSE(buildings.defenceRequests[baseToken(1)].creepWanted);
    EXPECT_TRUE(buildings.defenceRequests[baseToken(2)].sunkenWanted);
    EXPECT_TRUE(buildings.defenceRequests[baseToken(2)].creepWanted);
}

TEST_F(BuildingCountsTest, ExpandingAsksForADepotAtTheNextExpansionWhileBasesAreFew)
{
    auto& baseState = BaseState::instance();
    // With no expansion listed there is nowhere to go, and the answer is false.
    EXPECT_FALSE(buildings.expandIfFewerBases(3));
    baseState.nextExpansions = {baseToken(2), baseToken(3)};
    baseState.plannedBases = {baseToken(0), baseToken(1)};
    // Two bases are planned and two are enough, so the answer is true although nothing is
    // requested: true does not promise a new request.
    EXPECT_TRUE(buildings.expandIfFewerBases(2));
    EXPECT_TRUE(buildings.depotRequests.empty());
    EXPECT_TRUE(buildings.expandIfFewerBases(3));
    EXPECT_EQ(buildings.depotRequests.at(baseToken(2)).type, UnitTypes::Protoss_Nexus);
    EXPECT_FALSE(buildings.depotRequests.at(baseToken(2)).priority);

    // The plain request from above is raised to priority, and the plain one that follows must not
    // lower it again.
    buildings.requestDepotAtBase(baseToken(2), true);
    buildings.requestDepotAtBase(baseToken(2), false);
    EXPECT_TRUE(buildings.depotRequests.at(baseToken(2)).priority);
    // This base is already among the planned ones, so even a priority request for it is dropped.
    buildings.requestDepotAtBase(baseToken(0), true);
    EXPECT_FALSE(buildings.depotRequests.contains(baseToken(0)));
}

TEST_F(BuildingCountsTest, AnExpansionWaitsWhileADepotIsPending)
{
    BaseState::instance().nextExpansions = {baseToken(2)};
    buildings.buildingRequests[UnitTypes::Protoss_Nexus].pending = 1;
    // True again without a new request: the pending Nexus already serves as the expansion, and
    // passing true does not override the wait.
    EXPECT_TRUE(buildings.requestExpansion(true));
    EXPECT_TRUE(buildings.depotRequests.empty());
}

TEST_F(BuildingCountsTest, APriorityRequestStaysOneForTheFrame)
{
    // An entry in the map means requested and its value means priority, so a plain request still
    // leaves an entry, holding false.
    buildings.requestUpgrade(UpgradeTypes::Protoss_Ground_Weapons, true);
    buildings.requestUpgrade(UpgradeTypes::Protoss_Ground_Weapons, false);
    buildings.requestResearch(TechTypes::Psionic_Storm, false);
    EXPECT_TRUE(buildings.upgradeRequests.at(UpgradeTypes::Protoss_Ground_Weapons));
    EXPECT_FALSE(buildings.researchRequests.at(TechTypes::Psionic_Storm));
}
} // namespace

namespace
{
struct SupplyCase
{
    const char* name;
    int used; // half units
    int total;
    bool pylonPending;
    int wanted;
};

// With no unit mix and no worker training the projected rate is zero: only a full supply asks.
const SupplyCase supplyCases[] = {
    {"room left asks for nothing", 16, 18, false, 0},
    {"a full supply asks for one pylon", 18, 18, false, 1},
    {"a full supply with one pylon coming asks for no more", 18, 18, true, 0},
};

class SupplyPlanning : public EconomyTest, public testing::WithParamInterface<SupplyCase>
{
};

TEST_P(SupplyPlanning, ProvidersAreAskedForBeforeTheSupplyStaysBlocked)
{
    const SupplyCase& c = GetParam();
    if (c.pylonPending)
        addPlannedBuild(UnitTypes::Protoss_Pylon, {30, 30});
    // Has to follow the planned Pylon and precede the planning, which learns of the coming Pylon
    // from these counts. Otherwise the third case would ask for a second one.
    buildings.countBuildings();
    setSupply(Races::Protoss, c.used, c.total);
    buildings.autoSupply = true;
    buildings.planSupplyProviders();
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Pylon].wanted, c.wanted);
    // The whole request is a priority one, so both numbers match in every case.
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Pylon].wantedPriority, c.wanted);
}

INSTANTIATE_TEST_SUITE_P(BuildingRequests, SupplyPlanning, testing::ValuesIn(supplyCases), support::CaseName());
} // namespace
