#include "combat/MicroManager.h"

#include "combat/TargetScoring.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <array>
#include <deque>
#include <tuple>

using namespace BWAPI;

namespace
{
constexpr int kCell = 8;
constexpr int kHalfCells = 32;  // 65 x 65 cells around the Reaver
constexpr int kCells = 2 * kHalfCells + 1;
constexpr int kScarabWalk = 256;      // how far from the Reaver a Scarab is launched
constexpr int kScarabSlack = 272;     // ground path a Scarab runs beyond the target's box
constexpr int kDirectHit = 20;
constexpr int kHalfHit = 40;
constexpr int kQuarterHit = 60;
constexpr int kBlocked = -1;

constexpr std::array<Position, 4> kSteps = {Position(-kCell, 0), Position(kCell, 0), Position(0, -kCell), Position(0, kCell)};

int largestExtent(UnitType type)
{
    return std::max({type.dimensionLeft(), type.dimensionRight(), type.dimensionUp(), type.dimensionDown()});
}

// Supply (half units) a kill takes from the enemy; defences count for the fire they stop.
int killWorth(Unit victim)
{
    const UnitType type = victim->getType();
    int worth = type.supplyRequired();
    if (type == UnitTypes::Terran_Bunker)
        worth += 4 + 2 * InformationManager::instance().bunkerMarineCount(victim);
    if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Protoss_Photon_Cannon)
        worth += 6;
    return worth;
}

// Breadth-first over 8-px cells a Scarab can cross: the first cell within 20 px of each target.
std::vector<ScarabSpot> scarabSpots(Unit reaver, std::vector<Unit> targets)
{
    std::vector<ScarabSpot> spots;
    const Position here = reaver->getPosition();
    std::array<int, kCells * kCells> values{};
    const auto valueAt = [&](Position point) -> int& {
        return values[((point.y - here.y) / kCell + kHalfCells) * kCells + (point.x - here.x) / kCell + kHalfCells];
    };
    const auto inGrid = [&](Position point) {
        return std::abs(point.x - here.x) <= kHalfCells * kCell && std::abs(point.y - here.y) <= kHalfCells * kCell;
    };

    std::deque<Position> queue{here};
    valueAt(here) = 1;
    while (!queue.empty() && !targets.empty())
    {
        const Position point = queue.front();
        queue.pop_front();
        const int value = valueAt(point);
        std::erase_if(targets, [&](Unit target) {
            if (distanceToBox(target->getType(), target->getPosition(), point) > kDirectHit)
                return false;
            spots.push_back({target, point, value, 0, 0});
            return true;
        });
        for (const Position step : kSteps)
        {
            const Position next = point + step;
            if (!isPositionInsideMap(next) || !inGrid(next) || valueAt(next) != 0)
                continue;
            if (next.getApproxDistance(here) <= kScarabWalk && isWalkableBox(UnitTypes::Protoss_Scarab, next) &&
                isFreeOfUnits(reaver, 0, UnitTypes::Protoss_Scarab, next))
            {
                valueAt(next) = value + kCell;
                queue.push_back(next);
            }
            else
                valueAt(next) = kBlocked;
        }
    }
    return spots;
}

// The splash a Scarab exploding at the spot deals to every candidate around it.
void scoreSpot(ScarabSpot& spot, Unit reaver, const std::vector<Unit>& candidates)
{
    for (const Unit victim : candidates)
    {
        const int distance = spot.position.getApproxDistance(victim->getPosition());
        if (distance <= kDirectHit)
            addScarabHit(spot, reaver, victim, 1);
        else if (victim->isBurrowed())
            continue;
        else if (distance <= kHalfHit)
            addScarabHit(spot, reaver, victim, 2);
        else if (distance <= kQuarterHit)
            addScarabHit(spot, reaver, victim, 4);
    }
}

auto spotRank(const ScarabSpot& spot)
{
    return std::make_tuple(!canAttack(spot.target), -spot.killValue, -spot.damage, spot.pathLength,
                           spot.target->getID());
}
} // namespace

void addScarabHit(ScarabSpot& spot, Unit reaver, Unit victim, int divisor)
{
    DamageTarget simulated(victim);
    simulated.applyAttacks(reaver->getType(), reaver->getPlayer(), 0, divisor);
    const int worth = killWorth(victim);
    if (worth > 0 && simulated.hitPoints <= 0.0)
        spot.killValue += worth;
    else
        spot.damage += int(simulated.startShields - simulated.shields + simulated.startHitPoints -
                           simulated.hitPoints + 0.5);
}

Unit MicroManager::chooseReaverTarget(Unit reaver, const std::vector<Unit>& candidates)
{
    std::vector<Unit> inReach;
    std::vector<std::pair<Unit, int>> fallback;
    for (const Unit enemy : candidates)
    {
        const int distance = groundDistance(reaver->getPosition(), enemy->getPosition());
        // No ground path (-1): a Scarab cannot get there, and a Reaver cannot walk there.
        if (distance < 0)
            continue;
        if (willBeInWeaponRange(reaver, enemy) && distance <= largestExtent(enemy->getType()) + kScarabSlack)
            inReach.push_back(enemy);
        else if (canAttackUnit(reaver, enemy))
            fallback.emplace_back(enemy, distance);
    }

    std::vector<ScarabSpot> spots = scarabSpots(reaver, inReach);
    const ScarabSpot* best = nullptr;
    for (ScarabSpot& spot : spots)
    {
        scoreSpot(spot, reaver, candidates);
        if (!best || spotRank(spot) < spotRank(*best))
            best = &spot;
    }
    if (best)
        return best->target;

    Unit target = nullptr;
    std::tuple<bool, int, int> targetRank;
    for (const auto& [enemy, distance] : fallback)
    {
        const auto rank = std::make_tuple(isLowPriorityTarget(enemy), distance, orderRank(reaver, enemy));
        if (!target || rank < targetRank)
        {
            target = enemy;
            targetRank = rank;
        }
    }
    return target;
}
