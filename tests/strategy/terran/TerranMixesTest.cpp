/*
 * Tests how the Terran unit mixes turn spare minerals and gas into training weights, and how the
 * plans decide whether they need anti-air, may move out or need detection. Each mix row sets the
 * bank, calls one mix function with its flags and compares the weights left in the training state.
 * The other tests put counts and sightings into the shared state and ask the question again after
 * a change.
 */
#include "strategy/terran/TerranPlanFixture.h"

#include "strategy/terran/TerranMixes.h"
#include "support/CaseName.h"

#include <ostream>

namespace
{
using namespace BWAPI;
using namespace TerranTypes;

struct MixCase
{
    const char* name;
    int minerals;
    int gas;
    bool barracks; // the Barracks mix, else the Factory mix
    bool first, second, third; // firebats, ghosts, medics; or tanks, goliaths
    std::vector<std::pair<UnitType, double>> weights;
};

void PrintTo(const MixCase& c, std::ostream* out)
{
    *out << c.name;
}

// The ratio in a row name is minerals over gas. A Firebat costs 50 minerals and 25 gas: at 400 to
// 100, each 25 gas comes with 100 minerals, so 50 remain for one Marine and the two weights are
// equal. At 200 to 100 nothing remains and the Marine weight is 0.
const MixCase mixCases[] = {
    {"no gas: Marines only", 400, 0, true, true, true, true, {{Marine, 1.0}, {Firebat, 0.0}}},
    {"firebats at ratio 2 leave no Marines", 200, 100, true, true, false, false, {{Marine, 0.0}, {Firebat, 1.0}}},
    {"firebats at ratio 4", 400, 100, true, true, false, false, {{Marine, 1.0}, {Firebat, 1.0}}},
    {"medics at ratio 4", 400, 100, true, false, false, true, {{Marine, 0.8}, {Medic, 1.0}, {Firebat, 0.0}}},
    {"no flag: Marines only", 400, 100, true, false, false, false, {{Marine, 1.0}, {Medic, 0.0}}},
    {"tanks and Goliaths at ratio 3", 300, 100, false, true, true, false,
     {{Vulture, 1.5125}, {Tank, 1.0}, {Goliath, 0.625}}},
    {"tanks at ratio 1 leave no Vultures", 100, 100, false, true, false, false, {{Vulture, 0.0}, {Tank, 1.0}}},
    // Two debts divide to a positive ratio; that is no reason to spend gas.
    {"short of both minerals and gas", -300, -100, false, true, true, false, {{Vulture, 1.0}, {Tank, 0.0}}},
};

class SpareResourceMix : public TerranPlanTest, public testing::WithParamInterface<MixCase>
{
};

TEST_P(SpareResourceMix, WeighsUnitsToSpendTheSpareMineralsAndGas)
{
    const MixCase& c = GetParam();
    self.mineralCount = c.minerals;
    self.gasCount = c.gas;
    if (c.barracks)
        terran::barracksMix(c.first, c.second, c.third);
    else
        terran::factoryMix(c.first, c.second);
    const UnitMix& mix = c.barracks ? training.barracksMix : training.factoryMix;
    for (const auto& [type, weight] : c.weights)
        EXPECT_NEAR(mix.getWeight(type), weight, 1e-9) << type.getName();
}

INSTANTIATE_TEST_SUITE_P(Mixes, SpareResourceMix, testing::ValuesIn(mixCases), support::CaseName());

TEST_F(TerranPlanTest, MechDoesNotCountMarinesAgainstAir)
{
    have({{Marine, 8}});
    information.enemyUnitCounts[UnitTypes::Terran_Wraith] = 3;
    EXPECT_TRUE(terran::needAntiAir(true));
    EXPECT_FALSE(terran::needAntiAir(false));
}

TEST_F(TerranPlanTest, MovingOutNeedsAnAttackOrAnExpansion)
{
    EXPECT_FALSE(terran::safeToMoveOut(strategy));
    // Each change stays in force for the checks after it: the wanted Command Center permits the
    // move, a cloaked enemy withdraws that, and a finished Comsat restores it.
    buildings.buildingRequests[CommandCenter].wanted = 1;
    EXPECT_TRUE(terran::safeToMoveOut(strategy));
    model.cloakedUnitsSeen = true;
    EXPECT_FALSE(terran::safeToMoveOut(strategy));
    have({Comsat, 1});
    EXPECT_TRUE(terran::safeToMoveOut(strategy));
}

TEST_F(TerranPlanTest, DetectionAgainstTerranCountsComsatsAndOtherwiseVessels)
{
    model.cloakedUnitsSeen = true;
    setEnemy(EnemyRace::Terran);
    // No Comsat is finished and one is under construction: enough against Terran, but not against
    // Protoss, where the finished Vessel ends the need.
    have({Comsat, 0, 1});
    EXPECT_FALSE(terran::needsDetection());
    setEnemy(EnemyRace::Protoss);
    EXPECT_TRUE(terran::needsDetection());
    have({Vessel, 1});
    EXPECT_FALSE(terran::needsDetection());
}
} // namespace
