/*
 * Checks Corsair control at two levels. A scenario lets the routine play against a simulated world
 * for 600 frames and judges the outcome, while the fixture tests call the helpers for grouping and
 * target choice directly on fake units with exact positions.
 */
#include "CombatFixture.h"
#include "MicroScenario.h"

#include "core/Util.h"
#include "support/CaseName.h"

#include <deque>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class CorsairScenario : public MicroScenario
{
};

// The guarded Overlord hovers 24 px from the Spore Colony, so killing it would mean entering the
// colony's range; the exposed one has no cover. Hunting must therefore kill one and spare the
// other.
TEST_F(CorsairScenario, CorsairsHuntOverlordsAndKeepOffASporeColony)
{
    startSmallMap(BWAPI::Races::Protoss, BWAPI::Races::Zerg);
    const Unit corsairs[] = {own(UnitTypes::Protoss_Corsair, {600, 600}), own(UnitTypes::Protoss_Corsair, {620, 620})};
    const Unit spore = enemy(UnitTypes::Zerg_Spore_Colony, {400, 1504});
    const Unit guarded = enemy(UnitTypes::Zerg_Overlord, {400, 1480});
    const Unit exposed = enemy(UnitTypes::Zerg_Overlord, {1100, 700});
    own(UnitTypes::Protoss_Probe, {400, 1300});  // keeps the guarded Overlord in sight

    // Gathered over all frames, since a Corsair could dip into range and be out again by the end.
    bool enteredSporeRange = false;
    play(600, [&] {
        micro.controlCorsairsValkyries();
        for (const Unit corsair : corsairs)
            enteredSporeRange |= isInWeaponRange(spore, corsair, 0);
    });

    // The world's truth: an enemy out of sight does not exist for the bot's view.
    const auto alive = [this](Unit unit) { return game->world().unit(unit->getID()).exists; };
    EXPECT_FALSE(alive(exposed));
    EXPECT_TRUE(alive(guarded));
    EXPECT_FALSE(enteredSporeRange);
    for (const Unit corsair : corsairs)
    {
        EXPECT_TRUE(corsair->exists());
        EXPECT_EQ(corsair->getHitPoints(), UnitTypes::Protoss_Corsair.maxHitPoints());
    }
}

// The gap between the first and second Corsair is fixed at 20 px, within the limit, so the gap to
// the third alone decides between one group of three and groups of two and one.
struct ChainCase
{
    const char* name;
    int gap;  // pixels between the boxes of the second and the third Corsair
    int groupOfThird;
};

const ChainCase chainCases[] = {
    {"touching", 0, 3},
    {"thirty two px", 32, 3},
    {"thirty three px", 33, 1},
};

class CorsairGroups : public CombatFixture, public testing::WithParamInterface<ChainCase>
{
};

TEST_P(CorsairGroups, ChainUnitsAtMostThirtyTwoPixelsApart)
{
    const ChainCase& c = GetParam();
    const UnitType corsair = UnitTypes::Protoss_Corsair;
    // The full box width, both edge pixels included: centres one step apart give a distance of 0,
    // and each added pixel adds one to the gap.
    const int step = corsair.dimensionLeft() + corsair.dimensionRight() + 1;
    auto& first = place(self, corsair, {500, 500});
    auto& second = place(self, corsair, {500 + step + 20, 500});
    auto& third = place(self, corsair, {500 + 2 * step + 20 + c.gap, 500});
    ASSERT_EQ(second.getDistance(&third), c.gap);

    // Listed out of id order: the chain runs through the middle unit all the same.
    const auto sizes = chainedGroupSizes({&third, &first, &second});

    EXPECT_EQ(sizes.at(&first), c.groupOfThird == 3 ? 3 : 2);
    EXPECT_EQ(sizes.at(&second), c.groupOfThird == 3 ? 3 : 2);
    EXPECT_EQ(sizes.at(&third), c.groupOfThird);
}

INSTANTIATE_TEST_SUITE_P(Gaps, CorsairGroups, testing::ValuesIn(chainCases), support::CaseName());

class AirTargetChoice : public CombatFixture
{
};

// The Interceptor is nearest at 40 px, against 100 px for both Mutalisks, yet it is picked when
// nothing else is offered. Between the Mutalisks, equally far by their centres, the lower hit
// points decide.
TEST_F(AirTargetChoice, PrefersTheQuickestKillAndLeavesInterceptorsForLast)
{
    auto& corsair = place(self, UnitTypes::Protoss_Corsair, {1000, 1000});
    auto& healthy = place(enemy, UnitTypes::Zerg_Mutalisk, {1100, 1000});
    auto& wounded = place(enemy, UnitTypes::Zerg_Mutalisk, {1000, 1100});
    wounded.hitPoints = 60;
    auto& interceptor = place(enemy, UnitTypes::Protoss_Interceptor, {1040, 1000});

    EXPECT_EQ(chooseAirTarget(&corsair, {&healthy, &interceptor, &wounded}), &wounded);
    EXPECT_EQ(chooseAirTarget(&corsair, {&healthy, &interceptor}), &healthy);
    EXPECT_EQ(chooseAirTarget(&corsair, {&interceptor}), &interceptor);
}
} // namespace
