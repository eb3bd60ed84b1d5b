#include "combat/MicroManager.h"

#include "combat/CombatFixture.h"
#include "combat/TargetScoring.h"
#include "support/CaseName.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class TargetSelectionTest : public CombatFixture
{
protected:
    ~TargetSelectionTest() override
    {
        micro.unitRecords.clear();
        micro.targetChoices.clear();
        micro.attackableEnemyUnits.clear();
        micro.baseThreats.clear();
        micro.enemiesNearMain.clear();
        micro.workerScouts.clear();
    }

    // An enemy the micro manager sees and may attack.
    fake::FakeUnit& placeEnemy(UnitType type, Position position)
    {
        auto& unit = place(enemy, type, position);
        micro.attackableEnemyUnits.push_back(&unit);
        return unit;
    }
};

TEST_F(TargetSelectionTest, TargetThatCannotBeHitCostsMoreThanAnyOther)
{
    auto& marine = place(self, UnitTypes::Terran_Marine, Position(500, 500));
    auto& zergling = placeEnemy(UnitTypes::Zerg_Zergling, Position(516, 500));
    zergling.underDarkSwarm = true;
    auto& pylon = placeEnemy(UnitTypes::Protoss_Pylon, Position(580, 500));

    // The Zergling is the only threat, so the other enemies add nothing while we shoot it.
    const double threat = targetValue(&marine, recordOf(zergling), marine.position);
    ASSERT_GT(threat, 0.0);
    const ScoredTarget underSwarm{threat, threat, &zergling, marine.position, 0};
    const TargetKey key = targetKey(&marine, nullptr, -1, underSwarm);
    EXPECT_EQ(key.cost, std::numeric_limits<double>::infinity());

    EXPECT_EQ(micro.chooseBestTarget(&marine, {&zergling, &pylon}), &pylon);
}

// Three harmless targets cost the same: the current target, the order target, then the lowest id
// decide, and the Egg comes last whatever holds.
struct TieCase
{
    const char* name;
    const char* current;
    const char* orderTarget;
    const char* expected;
};

const TieCase tieCases[] = {
    {"lowest id", "", "", "first pylon"},
    {"current target", "second pylon", "", "second pylon"},
    {"order target", "", "second pylon", "second pylon"},
    {"current before order target", "first pylon", "second pylon", "first pylon"},
    {"egg last even when current", "egg", "egg", "first pylon"},
};

class TargetTieTest : public TargetSelectionTest, public testing::WithParamInterface<TieCase>
{
};

TEST_P(TargetTieTest, EqualCostGoesToCurrentThenOrderTargetThenLowestId)
{
    auto& marine = place(self, UnitTypes::Terran_Marine, Position(500, 500));
    std::map<std::string, Unit> byName;
    byName["egg"] = &placeEnemy(UnitTypes::Zerg_Egg, Position(560, 500));
    byName["first pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(500, 580));
    byName["second pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(500, 420));
    const TieCase& c = GetParam();
    if (*c.current)
        micro.targetChoices[&marine].target = byName.at(c.current);
    if (*c.orderTarget)
        marine.orderTarget = byName.at(c.orderTarget);

    const Unit target = micro.chooseBestTarget(&marine, {byName["egg"], byName["first pylon"], byName["second pylon"]});
    EXPECT_EQ(target, byName.at(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetTieTest, testing::ValuesIn(tieCases), support::CaseName());

TEST_F(TargetSelectionTest, NoTargetWhenNoCandidateCanBeHit)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 500));
    auto& overlord = placeEnemy(UnitTypes::Zerg_Overlord, Position(520, 500));
    EXPECT_EQ(micro.chooseBestTarget(&zealot, {&overlord}), nullptr);
    EXPECT_EQ(micro.chooseBestTarget(&zealot, {}), nullptr);
}

// A Zealot whose best target is a Pylon it cannot reach the workers of turns to a worker instead,
// keeping the worker it already hits only while that worker is still a candidate.
struct WorkerHuntCase
{
    const char* name;
    const char* orderTarget;
    const char* expected;
};

const WorkerHuntCase workerHuntCases[] = {
    {"nearest worker", "", "near probe"},
    {"worker it hits", "far probe", "far probe"},
    {"worker it hits is no candidate", "stray probe", "near probe"},
};

class WorkerHuntTest : public TargetSelectionTest, public testing::WithParamInterface<WorkerHuntCase>
{
};

TEST_P(WorkerHuntTest, ZealotHuntsWorkersInsteadOfHarmlessBuilding)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 500));
    std::map<std::string, Unit> byName;
    byName["pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(540, 500));
    // Too far to walk to for a shot: only the Pylon is scored.
    byName["near probe"] = &placeEnemy(UnitTypes::Protoss_Probe, Position(1000, 500));
    byName["far probe"] = &placeEnemy(UnitTypes::Protoss_Probe, Position(1300, 500));
    byName["stray probe"] = &placeEnemy(UnitTypes::Protoss_Probe, Position(1100, 500));
    const WorkerHuntCase& c = GetParam();
    if (*c.orderTarget)
        zealot.orderTarget = byName.at(c.orderTarget);

    const Unit target = micro.chooseBestTarget(&zealot, {byName["pylon"], byName["near probe"], byName["far probe"]});
    EXPECT_EQ(target, byName.at(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerHuntTest, testing::ValuesIn(workerHuntCases), support::CaseName());

// A Dragoon beside an unwinnable cluster of two Zerglings; a Pylon belongs to no cluster.
struct EngagementCase
{
    const char* name;
    int gap;  // -1: no Zergling can reach the Dragoon
    bool forceAttack;
    bool firstThreatensBase;
    bool secondNearMain;
    bool mayFallBack;
    bool mayAdvance;
    std::vector<const char*> candidates;
};

const EngagementCase engagementCases[] = {
    {"far cluster dropped", -1, false, false, false, true, true, {"pylon"}},
    {"far cluster kept when it threatens the base", -1, false, true, false, true, true,
     {"first zergling", "second zergling", "pylon"}},
    {"outer band holds", 230, false, false, false, false, false, {"pylon"}},
    {"outer band keeps a base threat's cluster", 230, false, true, false, false, false,
     {"first zergling", "second zergling", "pylon"}},
    {"near retreats to what is near the main", 100, false, true, true, true, false, {"second zergling"}},
    {"force attack takes everything", 100, true, false, false, true, true,
     {"first zergling", "second zergling", "pylon"}},
};

class EngagementTest : public TargetSelectionTest, public testing::WithParamInterface<EngagementCase>
{
};

TEST_P(EngagementTest, UnwinnableClusterDecidesFightHoldOrRetreat)
{
    const EngagementCase& c = GetParam();
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(500, 500));
    std::map<std::string, fake::FakeUnit*> byName;
    byName["first zergling"] = &placeEnemy(UnitTypes::Zerg_Zergling, Position(900, 500));
    byName["second zergling"] = &placeEnemy(UnitTypes::Zerg_Zergling, Position(920, 500));
    byName["pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(500, 800));

    UnitCluster cluster;
    cluster.units = records({byName["first zergling"], byName["second zergling"]});
    cluster.enemyArmy = 2.0;
    if (c.gap >= 0)
        cluster.gapByUnit[&dragoon] = c.gap;
    tactics.clusters.push_back(cluster);

    MicroUnitRecord& record = micro.unitRecords[&dragoon];
    record.attackPosition = Position(1500, 500);
    record.forceAttack = c.forceAttack;
    if (c.firstThreatensBase)
        micro.baseThreats.insert(byName["first zergling"]);
    if (c.secondNearMain)
        micro.enemiesNearMain.insert(byName["second zergling"]);

    const EngagementDecision decision = micro.engageableTargets(&dragoon);
    EXPECT_EQ(decision.mayFallBack, c.mayFallBack);
    EXPECT_EQ(decision.mayAdvance, c.mayAdvance);
    std::vector<Unit> expected;
    for (const char* name : c.candidates)
        expected.push_back(byName.at(name));
    EXPECT_EQ(decision.candidates, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngagementTest, testing::ValuesIn(engagementCases), support::CaseName());
} // namespace
