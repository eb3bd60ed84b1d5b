/*
 * Checks how enemies near our main turn into threatened or hurt bases, and those into a number of
 * defending workers. Each case places its enemies around the depot and runs one frame before
 * asking the manager to judge the bases. The limit cases also flag a worker as attacked in
 * between, then call the defence twice and count the orders that defend.
 */
#include "economy/WorkerFixture.h"

#include "support/CaseName.h"

#include <vector>

namespace
{
using namespace BWAPI;

// Our only base on Duel Ridge with a dozen Probes at hand, one of them under attack.
class WorkerDefenceTest : public WorkerFixture
{
protected:
    void SetUp() override
    {
        // The start gives four workers and the loop adds eight. Twelve is more than the highest
        // expected count of eight, so a missing defender is never due to a lack of workers.
        startGame();
        for (int i = 0; i < 8; ++i)
            addWorker(homeCentre() + Position(-40 + 10 * i, 60));
    }

    void addEnemies(UnitType type, int count, Position offset)
    {
        for (int i = 0; i < count; ++i)
            addUnit(game->enemy(), type, homeCentre() + offset + Position(24 * i, 0));
    }

    // Sets the flag directly in the simulated world, so no attack has to be played out.
    void hurtAWorker() { game->world().unit(records().front()->worker->getID()).underAttack = true; }

    int defenders()
    {
        int count = 0;
        for (WorkerRecord* record : records())
            count += record->order->isDefending() ? 1 : 0;
        return count;
    }
};

struct LimitCase
{
    const char* name;
    int enemyWorkers;
    // None goes with a count of zero in others; the test then adds no second group.
    UnitType other;
    int others;
    // Expected total, not an increase: two Drones with one Zergling give six, with four Zerglings
    // the cap of eight.
    int defenders;
};

// Drones are enemy workers; Zerglings are catchable, Vultures outrun a Probe.
const LimitCase limitCases[] = {
    {"one enemy worker calls four", 1, UnitTypes::None, 0, 4},
    {"two enemy workers and a catchable zergling call six", 2, UnitTypes::Zerg_Zergling, 1, 6},
    {"medics never count", 1, UnitTypes::Terran_Medic, 2, 4},
    {"cannons never count as catchable", 1, UnitTypes::Protoss_Photon_Cannon, 2, 4},
    {"units that outrun workers are not chased", 1, UnitTypes::Terran_Vulture, 2, 4},
    {"never more than eight", 2, UnitTypes::Zerg_Zergling, 4, 8},
};

class DefenderLimits : public WorkerDefenceTest, public testing::WithParamInterface<LimitCase>
{
};

TEST_P(DefenderLimits, CallAsManyDefendersAsTheAttackersNeed)
{
    const LimitCase& c = GetParam();
    addEnemies(UnitTypes::Zerg_Drone, c.enemyWorkers, Position(-120, -120));
    if (c.others > 0)
        addEnemies(c.other, c.others, Position(-120, 120));
    frame();
    hurtAWorker();
    // The worker must be flagged before this call, which is what enters the main in hurtBases.
    manager.updateThreatenedBases();
    ASSERT_TRUE(manager.hurtBases.contains(baseState.mainBase));
    manager.defendBases();
    EXPECT_EQ(defenders(), c.defenders);
    // The next frame keeps the count: those defending already count toward the limit.
    manager.defendBases();
    EXPECT_EQ(defenders(), c.defenders);
}

INSTANTIATE_TEST_SUITE_P(WorkerManager, DefenderLimits, testing::ValuesIn(limitCases), support::CaseName());

struct ThreatCase
{
    const char* name;
    UnitType enemy;
    bool threatened;
};

const ThreatCase threatCases[] = {
    {"an unanswered zergling threatens the base", UnitTypes::Zerg_Zergling, true},
    {"a medic never does", UnitTypes::Terran_Medic, false},
    {"nor does an enemy worker", UnitTypes::Zerg_Drone, false},
};

class BaseThreats : public WorkerDefenceTest, public testing::WithParamInterface<ThreatCase>
{
};

// Nobody is hurt: only an unanswered fighting unit marks the base.
TEST_P(BaseThreats, OnlyArmedNonWorkersMarkABaseThreatened)
{
    const ThreatCase& c = GetParam();
    addEnemies(c.enemy, 1, Position(-120, 120));
    frame();
    manager.updateThreatenedBases();
    EXPECT_EQ(manager.threatenedBases.contains(baseState.mainBase), c.threatened);
    EXPECT_FALSE(manager.hurtBases.contains(baseState.mainBase));
}

INSTANTIATE_TEST_SUITE_P(WorkerManager, BaseThreats, testing::ValuesIn(threatCases), support::CaseName());
} // namespace
