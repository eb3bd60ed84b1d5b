/*
 * Steers Corsairs and Valkyries, each taking the first step that applies: flee from threats it
 * cannot fight in the air, fall back over static air defence when its group is too small, fight an
 * air target, or roam to an enemy base. Enemies are sorted into threats and group sizes are worked
 * out once, before the units are looped over. Target choice prefers what is already in range, then
 * what can be hit from a threat-free cell, and shares those cell scans between units of the same
 * kind. Only the roam destinations are carried from call to call by the micro manager, in
 * roamTargets.
 */
#include "combat/MicroManager.h"

#include "combat/MutaliskStrikes.h"
#include "combat/Potentials.h"
#include "combat/RoutineReadings.h"
#include "combat/SafeMoves.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/PathCellTests.h"
#include "map/ThreatGrid.h"
#include "map/terrain/Base.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <set>
#include <tuple>
#include <unordered_map>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();

constexpr int kChainDistance = 32;       // units this close fly as one group
// A threat must be at least this many pixels inside our range to count as in reach.
constexpr int kReachMargin = 8;
constexpr int kScourgeReachMargin = 64;  // a Scourge about to strike is met farther out
constexpr int kScourgesPerScourge = 7;   // our units needed to face one Scourge
// Serves both the fallback goal and roam destinations: closer than this counts as having arrived.
constexpr int kArrivalDistance = 32;

// Lifted buildings count as air although their type is no flyer, so the live unit is asked as well
// as its type.
bool isAir(Unit unit)
{
    return unit->getType().isFlyer() || unit->isLifted();
}

// A Bunker is judged by the Marines recorded inside it, so an empty one is no threat. The Carrier
// is named because its type has no weapon of its own; its Interceptors do the shooting.
bool hitsAir(Unit enemy)
{
    const UnitType type = enemy->getType();
    if (type == UnitTypes::Terran_Bunker)
        return informationManager.bunkerMarineCount(enemy) > 0;
    return type == UnitTypes::Protoss_Carrier || type.airWeapon() != WeaponTypes::None;
}

// The result leads the target tuples, and false sorts before true, so such an enemy is picked only
// when no other candidate passes the same stage.
bool isLowTarget(Unit enemy)
{
    const UnitType type = enemy->getType();
    return type == UnitTypes::Protoss_Interceptor || type == UnitTypes::Zerg_Larva || type == UnitTypes::Zerg_Egg ||
           type == UnitTypes::Zerg_Lurker_Egg || enemy->getDefenseMatrixTimer() != 0;
}

// Last element of the target tuples. INT_MIN lets the current order target win a tie, which keeps
// the unit from switching between equal enemies; otherwise the lower ID wins, so the choice does
// not depend on list order.
int tieKey(Unit unit, Unit enemy)
{
    return enemy == unit->getOrderTarget() ? INT_MIN : enemy->getID();
}

// The air threats in reach of the unit by the time its command takes effect.
std::vector<Unit> airThreatsInReach(Unit unit, const std::vector<Unit>& airThreats)
{
    const int latency = Broodwar->getRemainingLatencyFrames();
    const int range = unitTypeRange(unit->getPlayer(), unit->getType(), true);
    const Position at = predictPosition(unit, latency);
    std::vector<Unit> inReach;
    for (const Unit threat : airThreats)
    {
        // Both positions are predicted to the same frame; mixing a predicted one with a current
        // one would misjudge units that close in fast.
        const int distance = edgeDistance(unit->getType(), at, threat->getType(), predictPosition(threat, latency));
        const bool scourgeStrikes =
            threat->getType() == UnitTypes::Zerg_Scourge && threat->getAirWeaponCooldown() <= latency;
        if (distance <= range - kReachMargin || (scourgeStrikes && distance <= range - kScourgeReachMargin))
            inReach.push_back(threat);
    }
    return inReach;
}

// How big a group must be to face these threats: Scourges kill a unit each and count heavily.
int neededGroupSize(const std::vector<Unit>& threats)
{
    const int scourges = static_cast<int>(std::count_if(
        threats.begin(), threats.end(), [](Unit threat) { return threat->getType() == UnitTypes::Zerg_Scourge; }));
    const int others = static_cast<int>(threats.size()) - scourges;
    // Two Scourges and three others need 7 * 2 + (3 + 1) = 18 units. A single other threat needs
    // 2, so a lone unit falls back from it, and no threats need 0.
    return kScourgesPerScourge * scourges + (others > 0 ? others + 1 : 0);
}

// Lower is better: natural 0, main 1, anywhere else 2. A base that is not set is skipped, so its
// buildings rank 2.
int areaRank(const UnitInfo& info)
{
    const auto& bases = BaseState::instance();
    if (bases.naturalBase && info.area == bases.naturalBase->GetArea())
        return 0;
    if (bases.mainBase && info.area == bases.mainBase->GetArea())
        return 1;
    return 2;
}

// A building in sight is asked directly; out of sight the live unit cannot be relied on, so the
// stored record answers.
bool isCompletedRecord(const UnitInfo& info)
{
    if (info.unit && info.unit->exists() && info.unit->isVisible())
        return info.unit->isCompleted();
    return info.isCompleted();
}

// Our static air defence to fall back over, the natural's first, then the main's.
Unit fallbackDefence(Unit unit)
{
    const UnitInfo* best = nullptr;
    // Tuples compare from left to right: area decides first, then distance, then ID. A natural
    // cannon 900 pixels away therefore beats one in the main at 200.
    std::tuple<int, int, int> bestRank{INT_MAX, INT_MAX, INT_MAX};
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if ((info->type != UnitTypes::Protoss_Photon_Cannon && info->type != UnitTypes::Terran_Missile_Turret) ||
            !isCompletedRecord(*info))
            continue;
        const std::tuple<int, int, int> rank{areaRank(*info), unit->getPosition().getApproxDistance(info->position),
                                             info->unit->getID()};
        if (rank < bestRank)
            std::tie(best, bestRank) = std::tuple(info, rank);
    }
    return best ? best->unit : nullptr;
}

// The point on the defence's range circle that puts the building between the unit and the threats.
Position fallbackGoal(Unit unit, Unit defence, const std::vector<Unit>& threats)
{
    // The threats are reduced to their mean position. The list must not be empty, as its size is
    // the divisor; the caller checks this before falling back.
    Position sum{0, 0};
    for (const Unit threat : threats)
        sum += threat->getPosition();
    const Position mean(sum.x / static_cast<int>(threats.size()), sum.y / static_cast<int>(threats.size()));
    const Position centre = defence->getPosition();
    const Position near = pointTowards(defence->getType().airWeapon().maxRange(), centre, unit->getPosition());
    // Mirrors near through the building. With the centre at (1000, 1000) and near at (776, 1000),
    // far is (1224, 1000).
    const Position far = centre * 2 - near;
    const Position at = unit->getPosition();

    // While the unit is still outside the defence's range, it takes whichever point is farther
    // from it, so its way leads across the covered area instead of stopping at the edge.
    if (!isInWeaponRange(defence, unit, 0))
        return at.getApproxDistance(near) <= at.getApproxDistance(far) ? far : near;
    // With the unit right on top of the threats' mean there is no side to prefer.
    if (at == mean)
        return centre;
    const Position outward = near - centre;
    const auto dot = [](Position a, Position b) { return static_cast<long long>(a.x) * b.x + static_cast<long long>(a.y) * b.y; };
    // Compares how far the unit and the threats lie along the axis from the building to near. With
    // outward (-224, 0), a unit at offset (-100, 0) gives 22400 and threats at (-300, 0) give
    // 67200: the threats are farther out on that side, so the unit crosses to far. With threats at
    // (50, 0) it is already on the better side and takes near.
    return dot(outward, at - centre) <= dot(outward, mean - centre) ? far : near;
}

// Time to kill an air target, by which the best one is chosen.
std::tuple<bool, double, int> airTargetScore(Unit unit, Unit enemy)
{
    const auto [shieldDamage, hitPointDamage] = damagePerFrame(unit, enemy);
    // Infinity stays when either damage rate is not positive, which avoids a division by zero and
    // puts the enemy behind those with a finite time. Otherwise 100 hit points at 2 per frame and
    // 40 shields at 4 per frame score 50 + 10 = 60 frames.
    double score = std::numeric_limits<double>::infinity();
    if (shieldDamage > 0 && hitPointDamage > 0)
        score = enemy->getHitPoints() / hitPointDamage + enemy->getShields() / shieldDamage;
    return {isLowTarget(enemy), score, tieKey(unit, enemy)};
}

// The threat-free components the unit may fly in: its own cell's, else those next to it.
std::set<int> allowedComponents(const ThreatGrid::ThreatComponentGrid& grid, Position position)
{
    const ThreatGrid::Cell cell = grid.cellAt(position);
    // Component 0 means the cell belongs to no threat-free component, so it never enters the set.
    // A unit on such a cell may use every component touching it, and an empty set tells the caller
    // that none is next to it.
    if (const int own = grid.componentAt(cell.cx, cell.cy))
        return {own};
    std::set<int> components;
    static const int offsets[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& offset : offsets)
        if (const int component = grid.componentAt(cell.cx + offset[0], cell.cy + offset[1]))
            components.insert(component);
    return components;
}

bool isReady(Unit unit, Unit target)
{
    const int latency = Broodwar->getRemainingLatencyFrames();
    const int cooldown = isAir(target) ? unit->getAirWeaponCooldown() : unit->getGroundWeaponCooldown();
    // An attack already sent but not yet in effect counts as not ready, as the cooldown does not
    // show that shot yet. With a latency of 4, an attack given on frame 100 is pending through
    // frame 103.
    const bool attackPending = unit->getLastCommand().getType() == UnitCommandTypes::Attack_Unit &&
                               unit->getLastCommandFrame() + latency > Broodwar->getFrameCount();
    return cooldown <= latency && !attackPending;
}
} // namespace

// Every member is given the size of its whole group. The control loop reads the map with at(),
// which throws on a missing key, so the grouping has to cover lone units too.
std::map<Unit, int, UnitIdLess> chainedGroupSizes(const std::vector<Unit>& units)
{
    std::map<Unit, int, UnitIdLess> sizes;
    for (const std::vector<Unit>& group : chainedGroups(units, kChainDistance))
    {
        for (const Unit member : group)
            sizes[member] = static_cast<int>(group.size());
    }
    return sizes;
}

namespace
{
// Can a unit of this type and range hit the enemy from a cell of the allowed components?
bool isInRangeFromSafeCell(UnitType type, int range, const std::set<int>& components,
                           const ThreatGrid::ThreatComponentGrid& grid, Unit enemy)
{
    // Whole cells of 32 pixels plus one for the rounding and the units' own extent: a range of 192
    // searches 7 cells to each side of the enemy.
    const int reach = range / 32 + 1;
    const UnitType enemyType = enemy->getType();
    const Position enemyPosition = enemy->getPosition();
    const ThreatGrid::Cell centre = grid.cellAt(enemyPosition);
    const ThreatComponentReader reader(grid);
    const int mapWidth = Broodwar->mapWidth();
    const int mapHeight = Broodwar->mapHeight();
    // Both loops are clamped to the map, so an enemy near the edge never leads to a cell outside
    // it.
    for (int y = std::max(centre.cy - reach, 0); y <= std::min(centre.cy + reach, mapHeight - 1); ++y)
    {
        for (int x = std::max(centre.cx - reach, 0); x <= std::min(centre.cx + reach, mapWidth - 1); ++x)
        {
            // The cheap component test comes first, so distances are measured only for cells the
            // unit may fly in.
            if (!components.contains(reader.componentAt(x, y)))
                continue;
            if (edgeDistance(type, grid.cellCenter(x, y), enemyType, enemyPosition) < range)
                return true;
        }
    }
    return false;
}

// The cell scan's answers for one kind of unit flying in the same components: every such unit of
// the routine gets the same answer for an enemy, so each enemy is scanned once.
struct SafeReachReadings
{
    // Compared by address, so readings match only for the very same grid object.
    const ThreatGrid::ThreatComponentGrid* grid;
    UnitType type;
    int range;
    std::set<int> components;
    // Holds failed scans as well as successful ones; an enemy without an entry has not been
    // scanned yet.
    std::unordered_map<Unit, bool> reachable;
};
KeptReading<std::vector<SafeReachReadings>> safeReachReadings;

SafeReachReadings& safeReachReadingsFor(const ThreatGrid::ThreatComponentGrid& grid, UnitType type, int range,
                                        const std::set<int>& components)
{
    auto& all = safeReachReadings.get([] { return std::vector<SafeReachReadings>(); });
    const auto found = std::find_if(all.begin(), all.end(), [&](const SafeReachReadings& readings) {
        return readings.grid == &grid && readings.type == type && readings.range == range &&
               readings.components == components;
    });
    if (found != all.end())
        return *found;
    // The returned reference points into the vector, and adding readings for another kind can move
    // its elements. Use it before asking for the next kind and do not store it.
    return all.emplace_back(SafeReachReadings{&grid, type, range, components, {}});
}

bool isInRangeFromSafeCell(SafeReachReadings& readings, Unit enemy)
{
    // A single lookup both finds and reserves the entry; the placeholder false is overwritten at
    // once when the enemy is new.
    const auto [entry, added] = readings.reachable.try_emplace(enemy, false);
    if (added)
        entry->second = isInRangeFromSafeCell(readings.type, readings.range, readings.components, *readings.grid, enemy);
    return entry->second;
}
} // namespace

// Works in two stages: among enemies that will be in range the quickest kill wins, and only if
// there are none does it look for one to fly to. Null means that neither stage found a target.
Unit chooseAirTarget(Unit unit, const std::vector<Unit>& enemies)
{
    std::vector<Unit> candidates;
    // An enemy in stasis cannot be damaged, so it is dropped before both stages.
    for (const Unit enemy : enemies)
        if (enemy->getStasisTimer() == 0 && canAttackUnit(unit, enemy))
            candidates.push_back(enemy);

    Unit best = nullptr;
    std::tuple<bool, double, int> bestScore;
    for (const Unit enemy : candidates)
    {
        if (!willBeInWeaponRange(unit, enemy))
            continue;
        const auto score = airTargetScore(unit, enemy);
        if (!best || score < bestScore)
            std::tie(best, bestScore) = std::tuple(enemy, score);
    }
    if (best)
        return best;

    const auto& grid = ThreatGrid::instance().componentGridFor(unit->getType());
    const std::set<int> components = allowedComponents(grid, unit->getPosition());
    if (components.empty())
        return nullptr;
    // Rank first and test the costly cell scan in rank order: the first that passes is the best.
    const int range = unitTypeRange(unit->getPlayer(), unit->getType(), true);
    std::vector<std::pair<std::tuple<bool, int, int>, Unit>> ranked;
    // Out of range, distance replaces kill time as the second key, since getting there comes
    // first.
    for (const Unit enemy : candidates)
        ranked.push_back({{isLowTarget(enemy), unit->getDistance(enemy), tieKey(unit, enemy)}, enemy});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    SafeReachReadings& readings = safeReachReadingsFor(grid, unit->getType(), range, components);
    for (const auto& [rank, enemy] : ranked)
        if (isInRangeFromSafeCell(readings, enemy))
            return enemy;
    return nullptr;
}

namespace
{
// False means that no move was given, either for lack of a finished defence or because the unit is
// already at the goal. The caller then lets it fight, so a unit that has arrived does not idle
// there.
bool fallBack(Unit unit, const std::vector<Unit>& threats)
{
    const Unit defence = fallbackDefence(unit);
    if (!defence)
        return false;
    // The mirrored point can lie off the map when the building stands near an edge, so it is
    // pulled back inside.
    const Position goal = fallbackGoal(unit, defence, threats).makeValid();
    if (unit->getPosition().getApproxDistance(goal) < kArrivalDistance)
        return false;
    issueMove(unit, goal);
    return true;
}

bool fightAirTarget(MicroManager& micro, Unit unit)
{
    const Unit target = chooseAirTarget(unit, micro.attackableEnemyUnits);
    if (!target)
        return false;
    // A Scourge in range is attacked even during cooldown; for other targets the unit keeps moving
    // until its weapon is ready. Both ways return true, so a unit with a target never roams.
    if (willBeInWeaponRange(unit, target) &&
        (target->getType() == UnitTypes::Zerg_Scourge || isReady(unit, target)))
        issueAttack(unit, target);
    else
        micro.moveSafelyOrDirectly(unit, target->getPosition());
    return true;
}

void roam(MicroManager& micro, Unit unit)
{
    const int frame = Broodwar->getFrameCount();
    Position destination = Positions::None;
    auto& roamTargets = micro.roamTargets;
    if (const auto found = roamTargets.find(unit); found != roamTargets.end())
    {
        // A destination is kept until its deadline passes or the unit is within 32 pixels; then it
        // is erased so that the next block picks a new one in the same call.
        if (frame < found->second.deadline && unit->getDistance(found->second.position) >= kArrivalDistance)
            destination = found->second.position;
        else
            roamTargets.erase(found);
    }
    if (!roamTargets.contains(unit))
    {
        const Position base = weightedEnemyBasePosition();
        if (!isPositionInsideMap(base))
            return;
        const double speed = unit->getType().topSpeed();
        // The deadline is the straight-line flight time: 2000 pixels at 5 pixels per frame give
        // 400 frames. It frees a unit that detours too long, and a speed of 0 gives a deadline
        // that has run out by the next frame.
        const int flight = speed > 0 ? static_cast<int>(unit->getDistance(base) / speed) : 0;
        roamTargets[unit] = {base, frame + flight};
        destination = base;
    }
    if (isPositionInsideMap(destination))
        micro.moveSafely(unit, destination);
}
} // namespace

void MicroManager::controlCorsairsValkyries()
{
    const RoutineReadings readings;
    std::vector<Unit> airThreats;
    std::vector<Unit> groundThreats;
    for (const Unit enemy : enemyUnits)
    {
        if (!hitsAir(enemy))
            continue;
        // An invincible flyer joins the ground threats: it cannot be fought, so units flee from it
        // and it does not count towards the needed group size.
        if (isAir(enemy) && !enemy->isInvincible())
            airThreats.push_back(enemy);
        else
            groundThreats.push_back(enemy);
    }
    const auto groupSize = chainedGroupSizes(corsairsAndValkyries);
    const std::vector<ThreatReading> groundThreatReadings = readThreats(groundThreats);
    pruneRoamTargets();

    for (const Unit unit : corsairsAndValkyries)
    {
        // Fleeing comes first and does not depend on group size, as a larger group would not make
        // these threats attackable.
        if (moveByPotential(unit, threatFleePotential(threatsWithinReach(unit, groundThreatReadings))))
            continue;
        const std::vector<Unit> inReach = airThreatsInReach(unit, airThreats);
        if (!inReach.empty() && groupSize.at(unit) < neededGroupSize(inReach) && fallBack(unit, inReach))
            continue;
        if (fightAirTarget(*this, unit))
            continue;
        roam(*this, unit);
    }
}

// Drops destinations of units that have left the list, so the map neither grows nor keeps entries
// for units that are gone.
void MicroManager::pruneRoamTargets()
{
    std::erase_if(roamTargets, [this](const auto& entry) {
        return std::find(corsairsAndValkyries.begin(), corsairsAndValkyries.end(), entry.first) ==
               corsairsAndValkyries.end();
    });
}
