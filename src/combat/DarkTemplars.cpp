/*
 * Gives each Dark Templar the first action that applies: freeing it from a stall, merging,
 * recharging, attacking a Spider Mine, or moving with the army. Those with threats or targets
 * nearby are queued instead, and at most one of them plans a raid per call because the search is
 * costly. The queue is rebuilt on each call, while raidedThisCycle and raidCycleStartFrame persist
 * and keep the turns fair. Enemy readings and the list of mines are gathered once and shared by
 * all the Dark Templars.
 */
#include "combat/MicroManager.h"

#include "combat/CasterMoves.h"
#include "combat/Potentials.h"
#include "combat/RaidPlanner.h"
#include "combat/RoutineReadings.h"
#include "combat/UnitPotential.h"
#include "core/InformationManager.h"
#include "core/util/Commands.h"
#include "core/util/Geometry.h"
#include "core/util/Weapons.h"
#include "economy/TrainingManager.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace BWAPI;

namespace
{
// Enemies within this many pixels beyond their reach make a Dark Templar plan a raid.
constexpr int kSurveyMargin = 320;
// Enemies this close are worth a raid even when they cannot hurt it.
constexpr int kTargetReach = 335;
// The raid search is costly: a cycle in which every queued Dark Templar plans once lasts at least this long.
constexpr int kRaidCycleFrames = 3;

// Takes the longest of the four extents from the centre, so one number covers the unit in each
// direction, at the price of overstating narrow ones.
int largestDimension(UnitType type)
{
    return std::max({type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()});
}

// An enemy that is present is tested live. For one out of sight the record decides, and burrowed
// or permanently cloaked units count as out of reach.
bool canBeHit(const UnitInfo& record)
{
    if (record.unit && record.unit->exists())
        return isAttackable(record.unit);
    return !record.burrowed && !record.type.hasPermanentCloak();
}

// What the survey reads of an enemy, the same for every Dark Templar of the routine.
struct EnemyReading
{
    const UnitInfo* record = nullptr;
    Position position;
    int size = 0;
    // INT_MIN marks a finished enemy, so it compares as complete at any frame. One finishing on
    // frame 1200 reads 200 on frame 1000.
    int framesUntilComplete = INT_MIN;
    int groundReach = -1;  // its weapon range against ground units, -1 without a weapon
    int airReach = -1;
    int detection = -1;
    bool target = false;  // a unit on the ground that can be hit
};

std::vector<EnemyReading> readEnemies()
{
    std::vector<EnemyReading> readings;
    const int frame = Broodwar->getFrameCount();
    for (const UnitInfo* record : InformationManager::instance().enemyUnits)
    {
        if (!isPositionInsideMap(record->position))
            continue;
        // The values follow the field order of EnemyReading; reordering the fields without this
        // list would mix up the ranges silently, as they are all ints.
        readings.push_back({record, record->position, largestDimension(record->type),
                            record->isCompleted() ? INT_MIN : record->completionFrame() - frame,
                            unitTypeRange(record->player, record->type, false),
                            unitTypeRange(record->player, record->type, true), record->detectionRange(),
                            !record->flying && canBeHit(*record)});
    }
    return readings;
}

KeptReading<std::vector<EnemyReading>> enemyReadings;
KeptReading<std::vector<Unit>> spiderMines;

// The enemies that can hurt the Dark Templar, that can see it, and that it could kill, all near it.
RaidSurroundings survey(Unit darkTemplar)
{
    RaidSurroundings surroundings;
    const Position position = darkTemplar->getPosition();
    const bool flies = darkTemplar->getType().isFlyer() || darkTemplar->isLifted();
    const int ownSize = largestDimension(darkTemplar->getType());
    for (const EnemyReading& enemy : enemyReadings.get(readEnemies))
    {
        // Uses the larger axis difference less both sizes: offsets of 300 and 100 with sizes 16
        // and 12 give 272. This is cheap and tends to understate diagonal distances, so it
        // includes an enemy rather than missing it.
        const int distance =
            std::max(std::abs(position.x - enemy.position.x), std::abs(position.y - enemy.position.y)) - enemy.size -
            ownSize;
        const SurroundingEnemy entry{enemy.record, enemy.framesUntilComplete};
        const int range = flies ? enemy.airReach : enemy.groundReach;
        // The sign is tested first because -1 plus the margin would still let an unarmed enemy
        // pass. With a reach of 192, enemies closer than 512 pixels count. The three tests are
        // independent, so one enemy can enter several lists.
        if (range >= 0 && distance < range + kSurveyMargin)
            surroundings.threats.push_back(entry);
        if (enemy.detection >= 0 && distance < enemy.detection + kSurveyMargin)
            surroundings.detectors.push_back(entry);
        if (enemy.target && distance < kTargetReach)
            surroundings.targets.push_back(entry);
    }
    return surroundings;
}

// A unit stuck in its attack animation while it should walk is freed by a Stop.
bool isStalled(MicroManager& micro, Unit darkTemplar)
{
    // The first access creates the record. It has to be updated before the test, which reads the
    // attack frame it keeps.
    StallRecord& record = micro.stallRecords[darkTemplar];
    record.update(darkTemplar);
    // An attack frame of -1 means there is none to judge. On frame 1000 with a latency of 4, only
    // an attack before frame 986 counts as stalled, which leaves a normal attack time to finish.
    return !darkTemplar->isStuck() && record.attackFrame != -1 &&
           record.attackFrame < Broodwar->getFrameCount() - 10 - Broodwar->getRemainingLatencyFrames();
}

// Without enemies about: to the army's target, or, while merging or without one, home.
void moveWithArmy(MicroManager& micro, Unit darkTemplar, bool stayHome)
{
    const auto found = micro.unitRecords.find(darkTemplar);
    // Without a record both positions become None, which is not valid, so the unit ends up holding
    // its position.
    const Position attack = found != micro.unitRecords.end() ? found->second.attackPosition : Positions::None;
    const Position defence = found != micro.unitRecords.end() ? found->second.defencePosition : Positions::None;
    // An Unknown attack position stands for no known place to attack, so the unit wanders instead
    // of going home.
    if (!stayHome && attack == Positions::Unknown)
    {
        moveRandomly(darkTemplar);
        return;
    }
    if (!stayHome && attack.isValid())
    {
        PathFinder::instance().moveUnit(darkTemplar, attack, moveFallback(darkTemplar, attack));
        return;
    }
    // Storms are dodged here only on the way home or while waiting there; the branches above have
    // already returned.
    if (moveByPotential(darkTemplar, stormAvoidPotential()))
        return;
    if (defence.isValid())
        micro.moveToDefencePosition(darkTemplar, defence);
    else
        holdPositionUnlessHolding(darkTemplar);
}
} // namespace

void MicroManager::controlDarkTemplars()
{
    const RoutineReadings readings;
    const bool merging = TrainingManager::instance().unitCounts[UnitTypes::Protoss_Dark_Archon].all < wantedDarkArchons;
    std::optional<std::pair<Unit, Unit>> mergePair;
    if (merging)
    {
        std::vector<Unit> candidates;
        // Only those inside our own territory may merge, so none is called back from the front;
        // with merging on, idle ones are sent home and become candidates there.
        std::copy_if(darkTemplars.begin(), darkTemplars.end(), std::back_inserter(candidates),
                     [](Unit unit) { return isInsideOwnTerritory(unit); });
        mergePair = closestMergePair(candidates);
    }

    UnitMap<RaidSurroundings> raidQueue;
    for (const Unit darkTemplar : darkTemplars)
    {
        // A unit being loaded is left alone, as any order given here would replace its boarding.
        if (unitsBeingLoaded.contains(darkTemplar))
            continue;
        if (isStalled(*this, darkTemplar))
        {
            darkTemplar->issueCommand(UnitCommand::stop(darkTemplar));
            continue;
        }
        if (mergePair && (darkTemplar == mergePair->first || darkTemplar == mergePair->second))
        {
            // Each partner is ordered to meld with the other, so the pair is handled in two passes
            // of this loop.
            meld(darkTemplar, darkTemplar == mergePair->first ? mergePair->second : mergePair->first,
                 TechTypes::Dark_Archon_Meld);
            continue;
        }
        if (useShieldBattery(darkTemplar))
            continue;
        if (const Unit mine = findThreateningSpiderMine(darkTemplar))
        {
            issueAttack(darkTemplar, mine);
            continue;
        }
        RaidSurroundings surroundings = survey(darkTemplar);
        // Detectors alone do not start a raid; they are only passed on to the planner along with
        // threats or targets.
        if (!surroundings.threats.empty() || !surroundings.targets.empty())
        {
            raidQueue.emplace(darkTemplar, std::move(surroundings));
            continue;
        }
        // While merging is wanted, unengaged Dark Templars stay home even when the army has a
        // target.
        moveWithArmy(*this, darkTemplar, merging);
    }

    // One Dark Templar plans a raid per frame, each queued one in turn.
    auto raider = std::find_if(raidQueue.begin(), raidQueue.end(),
                               [this](const auto& entry) { return !raidedThisCycle.contains(entry.first); });
    if (raider == raidQueue.end())
    {
        // Reached when each queued unit has had its turn. A lone one that planned on frame 100
        // waits until frame 103, while five take frames 100 to 104 and start again on 105. Those
        // waiting get no new order here. The empty check also protects the begin() below.
        if (raidQueue.empty() || Broodwar->getFrameCount() < raidCycleStartFrame + kRaidCycleFrames)
            return;
        raidedThisCycle.clear();
        raidCycleStartFrame = Broodwar->getFrameCount();
        raider = raidQueue.begin();
    }
    const auto& [darkTemplar, surroundings] = *raider;
    // A failed raid falls back to the army move with stayHome false, so it heads for the army's
    // target even while merging is wanted.
    if (!raid(darkTemplar, surroundings))
        moveWithArmy(*this, darkTemplar, false);
    // Marked even when the raid failed, so that one unit without a plan cannot hold up the others.
    raidedThisCycle.insert(darkTemplar);
}

// Looks first at a mine it was just ordered to attack, then at its current order target, and last
// for the nearest threatening one. Keeping to the earlier choice stops it from switching between
// mines; null means there is none.
Unit MicroManager::findThreateningSpiderMine(Unit darkTemplar)
{
    const auto isMine = [](Unit unit) {
        return unit && unit->exists() && unit->getType() == UnitTypes::Terran_Vulture_Spider_Mine;
    };
    const UnitCommand last = darkTemplar->getLastCommand();
    // Within the latency window the order target may not show the new command yet, so the command
    // itself is trusted.
    if (last.getType() == UnitCommandTypes::Attack_Unit && isMine(last.getTarget()) &&
        darkTemplar->getLastCommandFrame() >= Broodwar->getFrameCount() - Broodwar->getRemainingLatencyFrames())
        return last.getTarget();
    if (isMine(darkTemplar->getOrderTarget()))
        return darkTemplar->getOrderTarget();

    const std::vector<Unit>& mines = spiderMines.get([this] {
        std::vector<Unit> found;
        std::copy_if(attackableEnemyUnits.begin(), attackableEnemyUnits.end(), std::back_inserter(found),
                     [](Unit enemy) { return enemy->getType() == UnitTypes::Terran_Vulture_Spider_Mine; });
        return found;
    });
    Unit nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const Unit enemy : mines)
    {
        const int distance = darkTemplar->getDistance(enemy);
        // A mine already going for this unit counts at any distance, others only within 96 pixels.
        // Among those that pass, distance alone decides: an idle mine at 90 beats an approaching
        // one at 200.
        if ((enemy->getOrderTarget() == darkTemplar || distance <= 96) && distance < nearestDistance)
        {
            nearest = enemy;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool MicroManager::raid(Unit darkTemplar, const RaidSurroundings& surroundings)
{
    const auto found = unitRecords.find(darkTemplar);
    // Without a record there are no army positions to plan with; false makes the caller use the
    // army move.
    if (found == unitRecords.end())
        return false;
    return RaidPlanner(darkTemplar, surroundings, found->second.attackPosition, found->second.defencePosition).run();
}
