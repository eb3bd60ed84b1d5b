/*
 * Picks targets for Yamato Gun and Lockdown and gives the cast and mine-laying orders. Each cast
 * scans enemyUnits, keeps the best enemy that passes the filters, orders the spell and appends a
 * PendingCast. That entry stops a second caster from choosing the same target, and
 * CombatUnitControl::prepare() reads the pending lists to leave the caster undisturbed. Research,
 * energy and cooldown are not tested here, so the caller must check them first, as useAbility()
 * does.
 */
#include "combat/MicroManager.h"

#include "core/Util.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
constexpr int kYamatoReach = 320;
constexpr int kLockdownReach = 256;
constexpr int kCastMemory = 12;  // frames after the latency until a spell shows its effect
constexpr int kMineMemory = 24;

// An order given now takes effect once the remaining latency has passed, so the memory is counted
// from there: at frame 1000 with 5 latency frames left, a memory of 12 expires at frame 1017.
int expiryFrame(int memory)
{
    return Broodwar->getFrameCount() + Broodwar->getRemainingLatencyFrames() + memory;
}

bool isPendingTarget(const std::vector<PendingCast>& casts, Unit unit)
{
    return std::any_of(casts.begin(), casts.end(), [unit](const PendingCast& cast) { return cast.target == unit; });
}

bool isYamatoKind(UnitType type)
{
    if (type == UnitTypes::Zerg_Defiler || type == UnitTypes::Zerg_Ultralisk || type == UnitTypes::Terran_Goliath ||
        type == UnitTypes::Terran_Battlecruiser || isSiegeTank(type))
        return true;
    return type.getRace() == Races::Zerg && type.isBuilding();
}

// Worth a Yamato Gun: healthy enough that the shot is not wasted, and a Zerg building only when
// the shot (260 damage) kills it.
bool isYamatoTarget(Unit enemy)
{
    const UnitType type = enemy->getType();
    if (!isYamatoKind(type) || enemy->getIrradiateTimer() != 0 || enemy->getStasisTimer() != 0)
        return false;
    if (type.getRace() == Races::Zerg && type.isBuilding() && enemy->getHitPoints() >= 260)
        return false;
    // A Goliath (125 hit points) needs 93, while an Ultralisk (400) is capped at 200. With the
    // check above, a large Zerg building qualifies only from 200 to 259 hit points.
    return enemy->getHitPoints() >= std::min(200, (type.maxHitPoints() + type.maxShields()) * 3 / 4);
}

bool isLockdownTarget(Unit enemy, bool any)
{
    const UnitType type = enemy->getType();
    if (type == UnitTypes::Protoss_Arbiter || type == UnitTypes::Protoss_Carrier ||
        type == UnitTypes::Protoss_Reaver || type == UnitTypes::Protoss_Shuttle)
        return true;
    return any && type.isMechanical() && !type.isBuilding() && type != UnitTypes::Protoss_Interceptor;
}
} // namespace

bool MicroManager::castYamatoGun(Unit battlecruiser)
{
    Unit best = nullptr;
    int bestDistance = 0;
    for (const Unit enemy : enemyUnits)
    {
        const int distance = battlecruiser->getDistance(enemy);
        if (distance > kYamatoReach || !isYamatoTarget(enemy) || isPendingTarget(pendingYamatoGuns, enemy))
            continue;
        // The strict comparison lets the earlier unit in enemyUnits win a tie.
        if (!best || distance < bestDistance)
        {
            best = enemy;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    battlecruiser->useTech(TechTypes::Yamato_Gun, best);
    pendingYamatoGuns.push_back(PendingCast{battlecruiser, expiryFrame(kCastMemory), best});
    return true;
}

bool MicroManager::castLockdown(Unit ghost)
{
    // Short of energy for two casts, a Ghost keeps Lockdown for the most valuable machines unless
    // it is about to die anyway.
    const bool any = ghost->getEnergy() >= 150 ||
                     framesToDeath(ghost) <= Broodwar->getRemainingLatencyFrames() + kCastMemory;
    Unit best = nullptr;
    int bestScore = 0;
    for (const Unit enemy : enemyUnits)
    {
        if (ghost->getDistance(enemy) > kLockdownReach || enemy->getStasisTimer() != 0 ||
            enemy->getLockdownTimer() != 0 || enemy->getMaelstromTimer() != 0 ||
            isPendingTarget(pendingLockdowns, enemy) || !isLockdownTarget(enemy, any))
            continue;
        // Hit points weigh three times as much as shields: a full Carrier (300 and 150) scores
        // 1050, a full Arbiter (200 and 150) scores 750.
        const int score = 3 * enemy->getHitPoints() + enemy->getShields();
        if (!best || score > bestScore)
        {
            best = enemy;
            bestScore = score;
        }
    }
    if (!best)
        return false;
    ghost->useTech(TechTypes::Lockdown, best);
    pendingLockdowns.push_back(PendingCast{ghost, expiryFrame(kCastMemory), best});
    return true;
}

void MicroManager::layMine(Unit vulture, Position position)
{
    // makeValid() clamps the position in place, so the pending entry below records the same point
    // that was ordered.
    vulture->useTech(TechTypes::Spider_Mines, position.makeValid());
    pendingMines.push_back(PendingMine{vulture, expiryFrame(kMineMemory), position});
}
