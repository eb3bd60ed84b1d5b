#include "map/MapFixture.h"

#include "combat/TacticsManager.h"
#include "economy/BuildingManager.h"
#include "map/terrain/Area.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "support/MapBuilder.h"

namespace
{
using namespace BWAPI;

// Our start in two areas joined by a narrow passage; the enemy start on ground of its own, reached
// over a land bridge or not at all.
host::MapData twoStarts(bool bridge)
{
    support::MapBuilder builder(64, 64);
    builder.fill(0, 0, 63, 63, support::Terrain::Wall)
        .carve(2, 2, 12, 28)
        .carve(13, 14, 15, 16)
        .carve(16, 2, 28, 28)
        .carve(38, 36, 61, 61)
        .base({6, 12}, support::Side::Left, true)
        .base({50, 48}, support::Side::Right, true);
    if (bridge)
        builder.carve(20, 29, 22, 37).carve(20, 36, 40, 38);
    return builder.build(bridge ? "bridge.qmap" : "island.qmap");
}

class FourGateGoonCannons : public MapFixture, public testing::WithParamInterface<bool>
{
};

// The cannon waits for the enemy's Dark Templar to walk over; with no ground path none is due.
TEST_P(FourGateGoonCannons, ComeWhenDarkTemplarCanWalkToOurChokepoint)
{
    const bool bridge = GetParam();
    start(twoStarts(bridge));
    nextFrame();
    auto& opponent = OpponentModel::instance();
    opponent.onStart();
    opponent.enemyRace = 2;
    auto& tactics = TacticsManager::instance();
    tactics.ownArmySupply = tactics.ownArmyAndDefence = 200;
    ASSERT_FALSE(tactics.getPossibleEnemyStartBases().empty());

    ProtossStrategy strategy;
    const auto mainArea = baseState.mainBase->GetArea();
    ASSERT_FALSE(mainArea->ChokePoints().empty());
    strategy.chokepoint = mainArea->ChokePoints().front();
    strategy.expectedDarkTemplarFrame = -100000; // long due by past games
    strategy.opening = "PvP_4gategoon";
    auto& buildings = BuildingManager::instance();
    buildings.buildingRequests[UnitTypes::Protoss_Pylon].completed = 1;
    buildings.buildingRequests[UnitTypes::Protoss_Assimilator].pending = 1;
    strategy.update();

    EXPECT_EQ(strategy.mode, ProtossStrategy::Opening);
    EXPECT_EQ(buildings.buildingRequests[UnitTypes::Protoss_Forge].wantedPriority, bridge ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Protoss, FourGateGoonCannons, testing::Bool(),
                         [](const auto& info) { return info.param ? "LandBridge" : "Island"; });
} // namespace
