/*
 * Checks two parts of the Protoss strategy: the text shown for each mode number, and how the
 * reactive fast expand mode hands over to the main plan. The expansion tests write bases and
 * request counts straight into the shared BaseState and BuildingManager singletons, run one
 * strategy update at a time, then read back the depot requests and the mode.
 */
#include "core/GameFixture.h"

#include "economy/BuildingManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "support/CaseName.h"

namespace
{
using namespace BWAPI;

TEST(ProtossModes, NameEveryModeAndNothingElse)
{
    // The last two rows lie just outside the named range 0 to 8, one on each side, and must both
    // give the fallback text.
    const std::pair<int, std::string> names[] = {
        {0, "Opening"},
        {1, "Defend fast pool"},
        {2, "Defend fast pool (FFE)"},
        {3, "Defend proxy gate"},
        {4, "Defend cannon rush"},
        {5, "Defend four gate goon"},
        {6, "Defend three hatch ling (FFE)"},
        {7, "Reactive fast expand"},
        {8, "Main"},
        {9, "?"},
        {-1, "?"},
    };
    ProtossStrategy strategy;
    for (const auto& [mode, name] : names)
    {
        strategy.mode = mode;
        EXPECT_EQ(strategy.getModeName(), name) << mode;
    }
}

class ReactiveFastExpand : public GameFixture
{
protected:
    ProtossStrategy strategy;
    BaseState& bases = BaseState::instance();
    BuildingManager& buildings = BuildingManager::instance();
    // BaseState is given pointers to these two bases, so they are fixture members that last
    // through the whole test body.
    Terrain::Base main{nullptr, TilePosition(4, 4), {}, {}};
    Terrain::Base natural{nullptr, TilePosition(20, 4), {}, {}};

    ReactiveFastExpand()
    {
        strategy.mode = ProtossStrategy::ReactiveFastExpand;
        bases.plannedBases = {&main};
        bases.nextExpansions = {&natural};
    }
};

TEST_F(ReactiveFastExpand, GoesToTheMainPlanAtOnceWithNoExpansionLeft)
{
    bases.nextExpansions.clear();
    strategy.update();
    EXPECT_EQ(strategy.mode, ProtossStrategy::Main);
    EXPECT_TRUE(buildings.depotRequests.empty());
}

TEST_F(ReactiveFastExpand, RequestsTheNaturalUntilTwoNexusStand)
{
    strategy.update();
    EXPECT_TRUE(buildings.depotRequests.contains(&natural));
    EXPECT_EQ(strategy.mode, ProtossStrategy::ReactiveFastExpand);

    // Planned but not yet started: no second request, and still waiting for the Nexus.
    buildings.depotRequests.clear();
    bases.plannedBases.insert(&natural);
    strategy.update();
    EXPECT_TRUE(buildings.depotRequests.empty());
    EXPECT_EQ(strategy.mode, ProtossStrategy::ReactiveFastExpand);

    // One finished Nexus and one under construction count as two, so the mode ends without waiting
    // for the second to complete.
    buildings.buildingRequests[UnitTypes::Protoss_Nexus].completed = 1;
    buildings.buildingRequests[UnitTypes::Protoss_Nexus].incomplete = 1;
    strategy.update();
    EXPECT_EQ(strategy.mode, ProtossStrategy::Main);
}
} // namespace
