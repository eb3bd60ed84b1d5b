/*
 * Decides when the army attacks, where it goes, and what is kept of the game at its end.
 * updateAttack weighs the army supplies from TacticsManager and sets the attacking flag;
 * updateArmyTargets reads that flag and writes a target into the MicroManager's unit records. Run
 * in that order, the targets follow the newest decision; the other way round they lag one call
 * behind. The raid and press flags are shared state too: they are set elsewhere and cleared here
 * when their reason has passed. The remaining methods watch for enemy workers at home and use the
 * results history against cannon rushes.
 */
#include "strategy/Strategy.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
constexpr int kCannonRushCheckFrame = 2624;
constexpr int kCannonRushHistoryGames = 15;
constexpr int kEnemyWorkerMemoryFrames = 50;
constexpr int kPressAttackClearRadius = 320;

// Without workers and without the means to make one, nothing but fighting is left to do.
bool isEconomyGone()
{
    if (!WorkerManager::instance().workers.empty())
        return false;
    const auto self = Broodwar->self();
    const auto worker = self->getRace().getWorker();
    const bool supplyBlocked = self->supplyUsed(Races::None) >= self->supplyTotal(Races::None);
    const bool cannotAfford = self->minerals() < worker.mineralPrice() ||
                              (worker.gasPrice() > 0 && self->gas() < worker.gasPrice());
    // One of the three is enough, since a new worker needs free supply, a base and its price all
    // at once.
    return supplyBlocked || BaseState::instance().plannedBases.empty() || cannotAfford;
}

// Spider Mines are asked for separately from the opponent model's cloaked flag; either counts only
// while we have no detector.
bool needsDetection()
{
    const bool cloaked = OpponentModel::instance().cloakedUnitsSeen ||
                         InformationManager::instance().enemyTypeSeen(UnitTypes::Terran_Vulture_Spider_Mine);
    return cloaked && !hasDetector();
}

// Prefers the enemy start and falls back to the general attack position while no valid start is
// known.
Position enemyStartOrAttackPosition()
{
    const auto& tactics = TacticsManager::instance();
    const auto start = tactics.getEnemyStartPosition();
    return start.isValid() ? start : tactics.getAttackPosition(true);
}

bool anyEnemyRecordNear(Position target, int radius)
{
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        // Records without a valid position are passed over, so an enemy whose place is unknown
        // never counts as near.
        if (record->position.isValid() && record->position.getDistance(target) <= radius)
            return true;
    }
    return false;
}
} // namespace

void Strategy::onEnd(bool isWinner)
{
    auto& opponentModel = OpponentModel::instance();
    const auto enemyOpening = opponentModel.enemyOpeningName(opponentModel.enemyOpening);
    const auto lateGame = getLateGameStrategyName();
    const auto opening = getOpeningName();
    // addResult only appends in memory, so this has to run before ResultStore::write for the game
    // to reach the file.
    ResultStore::instance().addResult(opening, lateGame, enemyOpening, isWinner);
}

void Strategy::updateAttack()
{
    if (Broodwar->getFrameCount() < holdUntilFrame)
    {
        // Cleared on each call during the hold, which also undoes an attack that another method
        // has just ordered.
        attacking = false;
        return;
    }
    const auto& tactics = TacticsManager::instance();
    int own = tactics.ownArmySupply;
    // Anti-air strength beyond the enemy's air supply does not count for the ground fight. With 40
    // own supply, an anti-air score of 10 and 4 enemy air supply, 6 are surplus and 34 remain.
    const int surplusAntiAir = antiAirScore() - tactics.enemyAirSupply;
    if (surplusAntiAir > 0)
        own -= surplusAntiAir;
    // Against 40 enemy supply the attack starts at 50 and stops at 32; in between the earlier
    // decision stands. minAttackSupply raises the start only: with 16 against an enemy of 8, it
    // starts at 16 and stops at 6.
    const int enemy = tactics.enemyArmySupply;
    // A margin both ways keeps the army from turning back and forth over a supply or two.
    if (own >= std::max(minAttackSupply, enemy * 5 / 4))
        attacking = true;
    else if (own <= enemy * 4 / 5)
        attacking = false;

    if (darkTemplarRaid && TrainingManager::instance().unitCounts[UnitTypes::Protoss_Dark_Templar].completed == 0)
        darkTemplarRaid = false;
}

void Strategy::updateArmyTargets()
{
    const bool needDetection = needsDetection();
    // A forced attack goes ahead even without detection or the attacking flag, because waiting
    // would gain nothing.
    const bool force = maxed || isEconomyGone();
    Position target = Positions::None;
    if ((attacking && !needDetection) || force)
    {
        if (MicroManager::instance().canBreakStaticDefence())
            target = TacticsManager::instance().getEnemyStartPosition();
        if (!target.isValid())
            target = TacticsManager::instance().getAttackPosition(true);
        // With no enemy building known, the army searches the bases in turn rather than wander.
        if (target == Positions::Unknown)
            target = TacticsManager::instance().getSearchPosition();
    }
    // Written for every unit on each call, also when the target is None, so that a target from an
    // earlier attack does not linger.
    auto& records = MicroManager::instance().unitRecords;
    for (auto& [unit, record] : records)
    {
        record.attackPosition = target;
        record.forceAttack = force;
        record.pressAttack = pressAttack;
    }
    // Has to follow the general loop, which would otherwise overwrite the raid target. Dark
    // Templar go even when the rest of the army stays home.
    if (darkTemplarRaid)
    {
        const auto raidTarget = enemyStartOrAttackPosition();
        for (auto& [unit, record] : records)
        {
            if (unit->getType() == UnitTypes::Protoss_Dark_Templar)
                record.attackPosition = raidTarget;
        }
    }
    // Vultures go alone only while the army has no target; once it has one, they keep the shared
    // target.
    if (vultureRaid && !target.isValid() && !needDetection)
    {
        const auto raidTarget = TacticsManager::instance().getAttackPosition(true);
        for (auto& [unit, record] : records)
        {
            if (unit->getType() == UnitTypes::Terran_Vulture)
                record.attackPosition = raidTarget;
        }
    }
    // Pressing on ends at a target we see and find empty.
    if (!attacking)
        pressAttack = false;
    else if (target.isValid() && Broodwar->isVisible(TilePosition(target)) &&
             !anyEnemyRecordNear(target, kPressAttackClearRadius))
        pressAttack = false;
}

bool Strategy::enemyWorkerInTerritory()
{
    const int frame = Broodwar->getFrameCount();
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        if (record->position.isValid() && record->borderDistance == 0 && record->type.isWorker())
        {
            lastEnemyWorkerInsideFrame = frame;
            break;
        }
    }
    // The first test is needed early in the game: at frame 20 the limit is -30, and the initial -1
    // would pass as a recent sighting.
    return lastEnemyWorkerInsideFrame >= 0 && lastEnemyWorkerInsideFrame >= frame - kEnemyWorkerMemoryFrames;
}

void Strategy::checkCannonRushHistory()
{
    // The test for one exact frame makes this a single check per game, and it is dropped if the
    // enemy's opening is already recognised.
    if (Broodwar->getFrameCount() != kCannonRushCheckFrame || OpponentModel::instance().enemyOpening != 0)
        return;
    const auto& results = ResultStore::instance().results;
    // Records are in load order, so the newest stand at the end. The minimum keeps the start of
    // the range inside the vector: with 4 records all 4 are searched, with none the range is
    // empty.
    const auto recent = std::min<std::size_t>(results.size(), kCannonRushHistoryGames);
    const bool rushedBefore = std::any_of(results.end() - static_cast<std::ptrdiff_t>(recent), results.end(),
                                          [](const Result& r) { return r.enemyOpening == "P_cannonrush"; });
    if (rushedBefore)
        WorkerManager::instance().scoutForProxies();
}
