/*
 * Sets up game states by hand and checks what the strategy decides from them. A test writes
 * supplies, unit counts, a frame number or enemy records straight into the manager singletons,
 * runs one strategy method or steps helper, and reads back the flags or unit records it leaves.
 * updateAttack settles the attacking flag, while updateArmyTargets turns that flag and the known
 * enemies into an attack position for own combat units. The singletons outlive a test, so what a
 * test puts into them has to be taken out again.
 */
#include "core/GameFixture.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "strategy/BuildSteps.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "strategy/ResultStore.h"

namespace
{
using namespace BWAPI;

// The strategy is a member and so is built anew for each test, whereas the managers are references
// to shared singletons. Flags set on the strategy vanish with the fixture; entries in the managers
// do not.
class StrategyFrame : public GameFixture
{
protected:
    ProtossStrategy strategy;
    TacticsManager& tactics = TacticsManager::instance();
    InformationManager& information = InformationManager::instance();
    MicroManager& micro = MicroManager::instance();

    StrategyFrame()
    {
        game.width = 64;
        game.height = 64;
        OpponentModel::instance().onStart();
        ResultStore::instance().reset();
    }

    ~StrategyFrame() override
    {
        // enemyUnits holds pointers to the records inside allUnits, so the list is emptied before
        // the records it points to.
        information.enemyUnits.clear();
        information.allUnits.clear();
        micro.unitRecords.clear();
    }

    // Files the same enemy twice: the record lives in allUnits under its unit, and enemyUnits gets
    // a pointer to that record. A test can therefore change the returned reference later, as with
    // borderDistance, and the strategy sees the change.
    UnitInfo& addEnemyRecord(UnitType type, Position position, int borderDistance)
    {
        auto& unit = addUnit(enemy, type, position);
        auto& info = information.allUnits[&unit];
        info.unit = &unit;
        info.player = &enemy;
        info.type = type;
        info.position = position;
        info.borderDistance = borderDistance;
        information.enemyUnits.push_back(&info);
        return info;
    }

    // Gives the unit a record in MicroManager, which is where updateArmyTargets leaves its orders.
    // The returned reference stays on that record, so a test can read it again after each update.
    MicroUnitRecord& addOwnCombatUnit(UnitType type)
    {
        auto& unit = addUnit(self, type, {200, 200});
        auto& record = micro.unitRecords[&unit];
        record.unit = &unit;
        return record;
    }
};

TEST_F(StrategyFrame, SupplyAndWorkersCountOneMoreOnceAWorkerDied)
{
    self.supplyUsedCount = 17;
    TrainingManager::instance().unitCounts[UnitTypes::Protoss_Probe].all = 8;
    // BWAPI counts supply in halves: 17 is 8.5, and the expected 9 shows the odd half counted as a
    // whole.
    EXPECT_EQ(steps::supply(), 9);
    EXPECT_EQ(steps::currentWorkerCount(), 8);
    WorkerManager::instance().lostWorkers = 1;
    EXPECT_EQ(steps::supply(), 10);
    EXPECT_EQ(steps::currentWorkerCount(), 9);
    // The fixture's destructor does not touch WorkerManager, so the count is put back by hand.
    // EXPECT checks do not stop a test, so this line is reached even after a failed one.
    WorkerManager::instance().lostWorkers = 0;
}

// One step of a sequence, not a case of its own: the expected flag depends on the steps before it.
struct AttackStep
{
    int ownArmy;
    bool attacking;
};

TEST_F(StrategyFrame, AttackDecisionHasHysteresis)
{
    tactics.enemyArmySupply = 16;
    strategy.minAttackSupply = 16;
    // Against 16 enemy supply the attack starts at 20 and stops at 12; in between the flag keeps
    // its value. So 13 still attacks after 20, but 19 does not after 12. Reordering the rows
    // changes the expected results.
    const AttackStep steps[] = {{19, false}, {20, true}, {13, true}, {12, false}, {19, false}};
    for (const auto& step : steps)
    {
        tactics.ownArmySupply = step.ownArmy;
        strategy.updateAttack();
        EXPECT_EQ(strategy.attacking, step.attacking) << "own army " << step.ownArmy;
    }
}

TEST_F(StrategyFrame, AirToAirBeyondTheEnemyAirDoesNotCount)
{
    tactics.enemyArmySupply = 16;
    tactics.enemyAirSupply = 4;
    // The score of 12 exceeds the enemy's air supply of 4 by 8, and that surplus is taken off our
    // army. With 28 the rest is 28 - 8 = 20, just enough to start.
    TrainingManager::instance().unitCounts[UnitTypes::Protoss_Corsair].completed = 3; // anti-air score 12
    tactics.ownArmySupply = 27; // 27 - 8 = 19, short of 20
    strategy.updateAttack();
    EXPECT_FALSE(strategy.attacking);
    tactics.ownArmySupply = 28;
    strategy.updateAttack();
    EXPECT_TRUE(strategy.attacking);
    TrainingManager::instance().unitCounts.clear();
}

TEST_F(StrategyFrame, NoAttackBeforeTheHoldFrame)
{
    tactics.ownArmySupply = 100;
    strategy.holdUntilFrame = 10000;
    game.frame = 9999;
    // Set beforehand to show that the hold also calls off an attack already under way. The limit
    // itself is free: 9999 holds, 10000 attacks.
    strategy.attacking = true;
    strategy.updateAttack();
    EXPECT_FALSE(strategy.attacking);
    game.frame = 10000;
    strategy.updateAttack();
    EXPECT_TRUE(strategy.attacking);
}

TEST_F(StrategyFrame, DarkTemplarRaidEndsWithoutDarkTemplar)
{
    // No Dark Templar is added, so a single update has to drop the flag.
    strategy.darkTemplarRaid = true;
    strategy.updateAttack();
    EXPECT_FALSE(strategy.darkTemplarRaid);
}

TEST_F(StrategyFrame, CloakedEnemiesWithoutDetectionKeepTheArmyHomeUnlessMaxed)
{
    auto& zealot = addOwnCombatUnit(UnitTypes::Protoss_Zealot);
    addUnit(self, UnitTypes::Protoss_Probe); // keeps the economy alive
    // units.back() is the unit added last, so this call must directly follow the addUnit of the
    // Probe.
    WorkerManager::instance().addWorker(&units.back());
    addEnemyRecord(UnitTypes::Zerg_Hatchery, {1000, 1000}, 500);
    strategy.attacking = true;
    strategy.updateArmyTargets();
    EXPECT_EQ(zealot.attackPosition, Position(1000, 1000));
    EXPECT_FALSE(zealot.forceAttack);

    // The flags pile up from here on: attacking stays set while the cloaked units take the target
    // away, and maxed then overrides them and forces the attack.
    OpponentModel::instance().cloakedUnitsSeen = true;
    strategy.updateArmyTargets();
    EXPECT_EQ(zealot.attackPosition, Positions::None);

    strategy.maxed = true;
    strategy.updateArmyTargets();
    EXPECT_EQ(zealot.attackPosition, Position(1000, 1000));
    EXPECT_TRUE(zealot.forceAttack);
    WorkerManager::instance().workers.clear();
}

// The attacking flag is not set here. The forced attack comes from the economy alone: no worker
// registered, supply full at 10 of 10, and 500 minerals.
TEST_F(StrategyFrame, WithoutWorkersAndSupplyTheArmyAttacksAnyway)
{
    auto& zealot = addOwnCombatUnit(UnitTypes::Protoss_Zealot);
    addEnemyRecord(UnitTypes::Zerg_Hatchery, {1000, 1000}, 500);
    self.supplyUsedCount = 10;
    self.supplyTotalCount = 10;
    self.mineralCount = 500;
    strategy.updateArmyTargets();
    EXPECT_TRUE(zealot.forceAttack);
    EXPECT_EQ(zealot.attackPosition, Position(1000, 1000));
}

TEST_F(StrategyFrame, VultureRaidOnlyWhileTheArmyHasNoTarget)
{
    auto& vulture = addOwnCombatUnit(UnitTypes::Terran_Vulture);
    addUnit(self, UnitTypes::Terran_SCV);
    // With a worker registered the forced attack of a bot without workers stays out of play, so
    // the target below is due to the raid flag.
    WorkerManager::instance().addWorker(&units.back());
    addEnemyRecord(UnitTypes::Zerg_Hatchery, {1000, 1000}, 500);
    strategy.vultureRaid = true;
    strategy.updateArmyTargets();
    EXPECT_EQ(vulture.attackPosition, Position(1000, 1000));
    WorkerManager::instance().workers.clear();
}

TEST_F(StrategyFrame, PressingOnLastsWhileTheTargetIsUnseenAndEndsWithTheAttack)
{
    addUnit(self, UnitTypes::Protoss_Probe);
    WorkerManager::instance().addWorker(&units.back());
    addEnemyRecord(UnitTypes::Zerg_Hatchery, {1000, 1000}, 500);
    strategy.attacking = true;
    strategy.pressAttack = true;
    auto& zealot = addOwnCombatUnit(UnitTypes::Protoss_Zealot);
    strategy.updateArmyTargets();
    EXPECT_TRUE(strategy.pressAttack);
    // The flag is also passed on to the unit's own record, where the unit's control can read it.
    EXPECT_TRUE(zealot.pressAttack);
    strategy.attacking = false;
    strategy.updateArmyTargets();
    EXPECT_FALSE(strategy.pressAttack);
    WorkerManager::instance().workers.clear();
}

TEST_F(StrategyFrame, EnemyWorkerCountsForFiftyFramesAfterItWasInside)
{
    auto& scout = addEnemyRecord(UnitTypes::Zerg_Drone, {300, 300}, 0);
    game.frame = 1000;
    // This call does more than check: it notes frame 1000 as the last time the worker was inside.
    // At 1050 the worker is 40 beyond the border but only 50 frames have passed; at 1051 it is 51.
    EXPECT_TRUE(strategy.enemyWorkerInTerritory());
    scout.borderDistance = 40;
    game.frame = 1050;
    EXPECT_TRUE(strategy.enemyWorkerInTerritory());
    game.frame = 1051;
    EXPECT_FALSE(strategy.enemyWorkerInTerritory());
}

TEST_F(StrategyFrame, CannonRushHistoryIsCheckedOnlyAtItsFrame)
{
    auto& results = ResultStore::instance().results;
    // Results are kept oldest first, so of 16 the front is the sixteenth newest and index 1 the
    // fifteenth, the oldest that still counts.
    results.assign(16, Result{});
    results.front().enemyOpening = "P_cannonrush"; // the sixteenth newest: too old
    auto& workers = WorkerManager::instance();
    workers.addWorker(&addUnit(self, UnitTypes::Protoss_Probe));
    game.frame = 2624;
    strategy.checkCannonRushHistory();
    EXPECT_FALSE(workers.proxyScoutSent);
    results[1].enemyOpening = "P_cannonrush";
    // The refusals are tested before the one success, because proxyScoutSent would stay set and
    // hide them.
    for (const int frame : {2623, 2625})
    {
        game.frame = frame;
        strategy.checkCannonRushHistory();
        EXPECT_FALSE(workers.proxyScoutSent) << frame;
    }
    // The history and the frame now both fit, so the opening already recognised for this enemy is
    // what blocks the scout.
    OpponentModel::instance().enemyOpening = 22;
    game.frame = 2624;
    strategy.checkCannonRushHistory();
    EXPECT_FALSE(workers.proxyScoutSent);
    OpponentModel::instance().enemyOpening = 0;
    strategy.checkCannonRushHistory();
    EXPECT_TRUE(workers.proxyScoutSent);
    workers.workers.clear();
}

TEST_F(StrategyFrame, DarkTemplarThreatFollowsTheEnemyTech)
{
    EXPECT_FALSE(steps::isDarkTemplarThreat());
    information.enemyUnitCounts[UnitTypes::Protoss_Citadel_of_Adun] = 1;
    EXPECT_TRUE(steps::isDarkTemplarThreat());
    // The Citadel also leads to this upgrade, which then explains the building and lifts the
    // suspicion. The Templar Archives below bring the threat back even with the upgrade known.
    information.upgradeLevels[&enemy][UpgradeTypes::Leg_Enhancements] = 1;
    EXPECT_FALSE(steps::isDarkTemplarThreat());
    information.enemyUnitCounts[UnitTypes::Protoss_Templar_Archives] = 1;
    EXPECT_TRUE(steps::isDarkTemplarThreat());
}

TEST_F(StrategyFrame, LurkerTechNeedsHydralisksAndLair)
{
    information.enemyUnitCounts[UnitTypes::Zerg_Lair] = 1;
    EXPECT_FALSE(steps::enemyHasLurkerTech());
    // The Lair is read from the unit counts, the Hydralisk from the set of types seen at some
    // time.
    information.enemyTypesSeen.insert(UnitTypes::Zerg_Hydralisk);
    EXPECT_TRUE(steps::enemyHasLurkerTech());
}
} // namespace
