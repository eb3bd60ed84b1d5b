#include "combat/MicroManager.h"

#include "combat/StandingCells.h"
#include "combat/TargetScoring.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <array>
#include <optional>
#include <tuple>

using namespace BWAPI;

namespace
{
constexpr int kCell = 8;
constexpr int kHalfCells = 32;  // 65 x 65 cells around the Reaver
constexpr int kScarabWalk = 256;      // how far from the Reaver a Scarab is launched
constexpr int kScarabSlack = 272;     // ground path a Scarab runs beyond the target's box
constexpr int kDirectHit = 20;
constexpr int kHalfHit = 40;
constexpr int kQuarterHit = 60;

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

// A target still without a spot, read once per search.
struct ScarabTarget
{
    Unit unit;
    UnitBox box;
    bool onMap;  // off the map no cell is within a hit of it
};

// Breadth-first over 8-px cells a Scarab can cross: the first cell within 20 px of each target.
std::vector<ScarabSpot> scarabSpots(Unit reaver, const std::vector<Unit>& inReach)
{
    std::vector<ScarabSpot> spots;
    if (inReach.empty())
        return spots;
    const Position here = reaver->getPosition();
    std::vector<ScarabTarget> targets;
    CellBuckets<kCell, kHalfCells> nearCells(here);
    for (const Unit unit : inReach)
    {
        const UnitType type = unit->getType();
        // No cell farther on either axis can be within a direct hit of its box.
        const Position position = unit->getPosition();
        nearCells.add(int(targets.size()), position, largestExtent(type) + kDirectHit + 1);
        targets.push_back({unit, unitBox(type, position), isPositionInsideMap(position)});
    }
    std::size_t left = targets.size();
    StandingCells cells(reaver, UnitTypes::Protoss_Scarab, here, kScarabWalk);
    searchStandingCells<kCell, kHalfCells>(cells, here, kScarabWalk, [&](Position point, int value) {
        nearCells.forEachAt(point, [&](int index) {
            const ScarabTarget& target = targets[std::size_t(index)];
            if (!target.onMap || edgeDistance(target.box, point) > kDirectHit)
                return false;
            --left;
            spots.push_back({target.unit, point, value, 0, 0});
            return true;
        });
        return left == 0;
    });
    return spots;
}

// A candidate a Scarab may splash, read once for all spots, with what a hit of each strength does
// to it (the same for every spot, so played once).
struct SplashVictim
{
    Unit unit;
    Position position;
    std::optional<bool> burrowed;
    std::array<std::optional<ScarabSpot>, 3> hits;  // full, half and quarter damage

    const ScarabSpot& hit(Unit reaver, int strength)
    {
        std::optional<ScarabSpot>& played = hits[std::size_t(strength)];
        if (!played)
        {
            played.emplace();
            addScarabHit(*played, reaver, unit, 1 << strength);
        }
        return *played;
    }

    bool isBurrowed()
    {
        if (!burrowed)
            burrowed = unit->isBurrowed();
        return *burrowed;
    }
};

// The splash a Scarab exploding at the spot deals to every candidate around it.
void scoreSpot(ScarabSpot& spot, Unit reaver, std::vector<SplashVictim>& victims)
{
    for (SplashVictim& victim : victims)
    {
        const int distance = spot.position.getApproxDistance(victim.position);
        int strength;
        if (distance <= kDirectHit)
            strength = 0;
        else if (distance > kQuarterHit || victim.isBurrowed())
            continue;
        else
            strength = distance <= kHalfHit ? 1 : 2;
        const ScarabSpot& hit = victim.hit(reaver, strength);
        spot.killValue += hit.killValue;
        spot.damage += hit.damage;
    }
}

using SpotRank = std::tuple<bool, int, int, int, int>;

SpotRank spotRank(const ScarabSpot& spot, bool armed)
{
    return std::make_tuple(!armed, -spot.killValue, -spot.damage, spot.pathLength, spot.target->getID());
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
    std::vector<SplashVictim> victims;
    if (!spots.empty())
    {
        victims.reserve(candidates.size());
        for (const Unit enemy : candidates)
            victims.push_back({enemy, enemy->getPosition(), {}, {}});
    }
    const ScarabSpot* best = nullptr;
    SpotRank bestRank;
    for (ScarabSpot& spot : spots)
    {
        scoreSpot(spot, reaver, victims);
        const SpotRank rank = spotRank(spot, canAttack(spot.target));
        if (!best || rank < bestRank)
        {
            best = &spot;
            bestRank = rank;
        }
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
