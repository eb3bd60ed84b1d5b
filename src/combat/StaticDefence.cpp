/*
 * Decides whether ground attackers can afford to walk into the fire of one or two enemy static
 * defences, and keeps the attack group that does so. Defences are chosen first, by whether they
 * stand too far forward to cover a given point; then the damage expected on the approach is
 * weighed against the attackers' health. The yes/no queries and the attack group share these two
 * steps, and the group carries its state from one update to the next. Separate helpers judge
 * positions against chokepoint lines and against mines, resources and planned bases.
 */
#include "combat/StaticDefence.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();

bool isStaticDefence(UnitType type)
{
    return type == UnitTypes::Terran_Bunker || type == UnitTypes::Zerg_Sunken_Colony ||
           type == UnitTypes::Protoss_Photon_Cannon;
}

// Workers, casters, air units and buildings drop out here, so callers may pass a mixed set of
// units.
bool isEligibleAttacker(Unit unit)
{
    const UnitType type = unit->getType();
    return isFreeToAct(unit) &&
           (type == UnitTypes::Terran_Vulture || type == UnitTypes::Zerg_Zergling ||
            type == UnitTypes::Zerg_Hydralisk || type == UnitTypes::Protoss_Zealot ||
            type == UnitTypes::Protoss_Dragoon);
}

// Works for BWAPI's own unit set as well as the bot's. The empty check on the defences matters:
// winsAgainstDefences sums no damage for an empty list and would answer yes.
template <class Units>
bool canBreakWith(const Units& units)
{
    if (OpponentModel::instance().advancedUnitSeen)
        return false;
    const Position enemyStart = TacticsManager::instance().getEnemyStartPosition();
    if (!enemyStart.isValid())
        return false;
    const auto defences = forwardStaticDefences(enemyStart);
    if (defences.empty())
        return false;
    // Only now read the units: most frames there is no defence to break.
    std::set<Unit, UnitIdLess> attackers;
    for (const Unit unit : units)
    {
        if (isEligibleAttacker(unit))
            attackers.insert(unit);
    }
    return winsAgainstDefences(defences, attackers);
}

// Null when the unit has no record. The pointer leads into allUnits, so it is good only as long as
// that entry stays there.
const UnitInfo* recordOf(Unit unit)
{
    const auto found = informationManager.allUnits.find(unit);
    return found == informationManager.allUnits.end() ? nullptr : &found->second;
}

int groundRange(const UnitInfo& info)
{
    return weaponRange(info.player, info.type.groundWeapon());
}

// How far the defence reaches, with half its range again for the approach and its own size.
int defenceReach(const UnitInfo& defence)
{
    const UnitType type = defence.type;
    // Stays -1 for a type without a ground weapon. Integer division then gives -1 * 3 / 2 = -1,
    // which the + 1 at the end cancels, leaving just the larger side of the box. A range of 224
    // gives 336 plus that side plus 1.
    int range = -1;
    // Carriers, Reavers and Bunkers have no ground weapon on their own type, so their ranges are
    // set by hand; a Bunker takes the rifle range of the Marines inside plus 56.
    // forwardStaticDefences never returns the first two, but winsAgainstDefences accepts any list.
    if (type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Reaver)
        range = 256;
    else if (type == UnitTypes::Terran_Bunker)
        range = weaponRange(defence.player, WeaponTypes::Gauss_Rifle) + 56;
    else if (type.groundWeapon() != WeaponTypes::None)
        range = groundRange(defence);
    return range * 3 / 2 +
           std::max(type.dimensionLeft() + type.dimensionRight(), type.dimensionUp() + type.dimensionDown()) + 1;
}

// Damage per frame the defence deals to an average attacker, shields and hit points in proportion.
double damageRate(const UnitInfo& defence, const std::set<Unit, UnitIdLess>& attackers)
{
    const int marines =
        defence.type == UnitTypes::Terran_Bunker ? informationManager.bunkerMarineCount(defence.unit) : 0;
    double sum = 0.0;
    for (const Unit attacker : attackers)
    {
        const double hitPoints = attacker->getHitPoints();
        const double shields = attacker->getShields();
        // Avoids dividing zero by zero in the weighting below.
        if (hitPoints + shields <= 0.0)
            continue;
        const auto [shieldDamage, hitPointDamage] =
            typeDamagePerFrame(defence.player, defence.type, attacker->getType(), Broodwar->self(), marines);
        // With 60 shields, 100 hit points, 1.0 damage per frame to shields and 0.5 to hit points,
        // this adds (60 + 50) / 160 = 0.6875.
        sum += (shieldDamage * shields + hitPointDamage * hitPoints) / (hitPoints + shields);
    }
    // Needs a non-empty set; winsAgainstDefences returns before calling this when there are no
    // attackers.
    return sum / attackers.size();
}

Position stepOutwardCentre(WalkPosition end, WalkPosition other)
{
    const WalkPosition stepped = stepOutward(end, other);
    // A walk cell is 8 pixels wide, so + 4 gives its middle: cell 10 becomes pixel 84.
    return Position(stepped.x * 8 + 4, stepped.y * 8 + 4);
}

int roundedDistance(Position a, double bx, double by)
{
    const double dx = a.x - bx;
    const double dy = a.y - by;
    return int(std::sqrt(dx * dx + dy * dy) + 0.5);
}
} // namespace

// Returns the completed defences that cannot reach the given point, or nothing. Just one or two
// defences qualify; with three or more the result is empty, as it is when any of them covers the
// point. The point need not be a start location: updateAttackGroup passes its attack position.
std::vector<Unit> forwardStaticDefences(Position enemyStart)
{
    std::vector<const UnitInfo*> defences;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (isStaticDefence(info->type) && info->isCompleted())
            defences.push_back(info);
    }
    if (defences.size() == 1)
    {
        const UnitInfo& defence = *defences.front();
        // A Bunker is measured as a Marine standing at its position, with 64 pixels of slack. A
        // point at exactly the range counts as covered, because the comparison is strict.
        const bool outOfReach =
            defence.type == UnitTypes::Terran_Bunker
                ? distanceToBox(UnitTypes::Terran_Marine, defence.position, enemyStart) >
                      weaponRange(defence.player, WeaponTypes::Gauss_Rifle) + 64
                : distanceToBox(defence.type, defence.position, enemyStart) > groundRange(defence);
        return outOfReach ? std::vector<Unit>{defence.unit} : std::vector<Unit>{};
    }
    if (defences.size() == 2)
    {
        const UnitInfo& a = *defences[0];
        const UnitInfo& b = *defences[1];
        // Pairs must be of one type, so that the range of the first serves for both. Bunkers are
        // accepted only singly.
        if (a.type != b.type || a.type == UnitTypes::Terran_Bunker)
            return {};
        const int range = groundRange(a);
        // Besides both leaving the point uncovered, the two must stand within range of each other,
        // edge to edge.
        if (distanceToBox(a.type, a.position, enemyStart) > range &&
            distanceToBox(b.type, b.position, enemyStart) > range &&
            edgeDistance(a.type, a.position, b.type, b.position) <= range)
            return {a.unit, b.unit};
    }
    return {};
}

// Estimates the damage taken while crossing each defence's reach at the group's average speed, and
// accepts it up to a share of the group's total health. With a reach of 400, a speed of 4 and 2
// damage per frame, a defence costs 400 / 4 * 2 = 200. Attackers with 1600 health in all may lose
// 800 against Bunkers alone, otherwise 640.
bool winsAgainstDefences(const std::vector<Unit>& defences, const std::set<Unit, UnitIdLess>& attackers)
{
    if (attackers.empty())
        return false;
    double health = 0.0;
    double speed = 0.0;
    for (const Unit attacker : attackers)
    {
        health += attacker->getHitPoints() + attacker->getShields();
        speed += attacker->getType().topSpeed();
    }
    speed /= attackers.size();
    // The average speed is a divisor below, so a group that cannot move is turned down here.
    if (speed <= 0.0)
        return false;
    double damage = 0.0;
    bool onlyBunkers = true;
    for (const Unit unit : defences)
    {
        const UnitInfo* defence = recordOf(unit);
        // A defence without a record adds no damage and does not affect which share of health
        // applies.
        if (!defence)
            continue;
        onlyBunkers &= defence->type == UnitTypes::Terran_Bunker;
        damage += defenceReach(*defence) / speed * damageRate(*defence, attackers);
    }
    return damage <= health * (onlyBunkers ? 0.5 : 0.4);
}

// Matches only a building whose recorded position equals the point exactly, and passes over lifted
// ones. A type of None tells the caller that no building is there.
std::pair<UnitType, TilePosition> enemyBuildingAt(Position position)
{
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (info->type.isBuilding() && !info->flying && info->position == position)
            return {info->type, info->tilePosition()};
    }
    return {UnitTypes::None, TilePositions::None};
}

bool isOnChokepointLine(Position position)
{
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
    {
        for (const Terrain::ChokePoint* chokepoint : area.ChokePoints())
        {
            // Both neighbouring areas list the same chokepoint; taking it only from its first area
            // tests it once.
            if (chokepoint->GetAreas().first != &area || chokepoint->Blocked())
                continue;
            const auto [first, second] = chokepointEnds(chokepoint);
            const Position e1 = stepOutwardCentre(second, first);
            const Position e2 = stepOutwardCentre(first, second);
            const double dx = e1.x - e2.x;
            const double dy = e1.y - e2.y;
            const double lengthSquared = dx * dx + dy * dy;
            double qx = e2.x;
            double qy = e2.y;
            // The ends have whole coordinates, so a squared length below 1 means they coincide.
            // The nearest point is then e2 itself, and the division by zero is avoided.
            if (lengthSquared >= 1.0)
            {
                // Projects the position onto the line from e2 to e1 and clamps to its ends. With
                // e2 at (0, 0), e1 at (100, 0) and the position at (30, 4), t is 0.3, the nearest
                // point (30, 0) and the distance 4, which counts as on the line.
                const double t =
                    std::clamp(((position.x - e2.x) * dx + (position.y - e2.y) * dy) / lengthSquared, 0.0, 1.0);
                qx = int(e2.x + t * dx + 0.5);
                qy = int(e2.y + t * dy + 0.5);
            }
            // The distance is already rounded to the nearest pixel, so this accepts true distances
            // below 4.5.
            if (roundedDistance(position, qx, qy) < 5)
                return true;
        }
    }
    return false;
}

// The first call gathers the mines and resources and later calls reuse them, so mines added
// afterwards go unnoticed by this object. It also holds pointers to unit records and must not
// outlive them. The margin applies to other mines only; a distance exactly equal to a limit is
// accepted.
bool MineSpotTest::accepts(int margin, Position position)
{
    if (!collected)
        collect();
    const UnitType mine = UnitTypes::Terran_Vulture_Spider_Mine;
    for (const Position other : minePositions)
    {
        if (edgeDistance(mine, other, mine, position) < margin)
            return false;
    }
    for (const UnitInfo* resource : resources)
    {
        if (edgeDistance(resource->type, resource->position, mine, position) < 64)
            return false;
    }
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    // Tests against the box of a depot of our race at the base's centre, whether or not one stands
    // there yet.
    for (const auto base : BaseState::instance().plannedBases)
    {
        if (edgeDistance(depot, base->Center(), mine, position) < 64)
            return false;
    }
    return true;
}

void MineSpotTest::collect()
{
    collected = true;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        // A geyser with our refinery on it is no longer a neutral geyser, so it has to be picked
        // up from our own units.
        if (info->type == UnitTypes::Terran_Vulture_Spider_Mine)
            minePositions.push_back(info->position);
        else if (info->type.isRefinery())
            resources.push_back(info);
    }
    // Pending mines count like laid ones, so the margin also keeps new spots away from them.
    for (const PendingMine& pending : MicroManager::instance().pendingMines)
        minePositions.push_back(pending.position);
    for (const UnitInfo* info : informationManager.neutralUnits)
    {
        if (info->type.isMineralField() || info->type == UnitTypes::Resource_Vespene_Geyser)
            resources.push_back(info);
    }
}

bool MicroManager::canBreakStaticDefence() const
{
    return canBreakWith(Broodwar->self()->getUnits());
}

bool MicroManager::canBreakStaticDefenceWith(const UnitSet& units) const
{
    return canBreakWith(units);
}

namespace
{
// Zealots and Dragoons in a defence's fire that can walk to the attack position.
std::set<Unit, UnitIdLess> groupCandidates(const std::vector<Unit>& defences, Position target)
{
    const auto& connectivity = ConnectivityGrid::instance();
    const int targetComponent = connectivity.componentAt(target).id;
    const auto [buildingType, buildingTile] = enemyBuildingAt(target);
    std::set<Unit, UnitIdLess> candidates;
    for (const Unit unit : MicroManager::instance().combatUnits)
    {
        const UnitType type = unit->getType();
        if (type != UnitTypes::Protoss_Zealot && type != UnitTypes::Protoss_Dragoon)
            continue;
        const bool inFire = std::any_of(defences.begin(), defences.end(), [&](Unit defenceUnit) {
            const UnitInfo* defence = recordOf(defenceUnit);
            return defence && isTypeInWeaponRange(defence->player, 0, defence->type, defence->position, type,
                                                   unit->getPosition());
        });
        if (!inFire)
            continue;
        const int component = connectivity.componentAt(unit->getPosition()).id;
        // The point under a building need not share a component with the ground around it, so a
        // unit also qualifies if its component touches the ring around the building.
        if (component == targetComponent ||
            (buildingType != UnitTypes::None && connectivity.ringTouchesComponent(buildingType, component, buildingTile)))
            candidates.insert(unit);
    }
    return candidates;
}

bool isGone(Unit unit)
{
    // The owner is checked too, since a unit can live on under another player, for example after
    // Mind Control.
    return !unit->exists() || unit->getPlayer() != Broodwar->self();
}
} // namespace

// An empty attackGroupEnemies means no group is active. In that state the call only tries to start
// one, and upkeep begins with the next call. The opponent checks hold back a new group but do not
// end a running one.
void MicroManager::updateAttackGroup()
{
    const auto& opponentModel = OpponentModel::instance();
    if (attackGroupEnemies.empty())
    {
        if (opponentModel.advancedUnitSeen ||
            opponentModel.enemyOpeningName(opponentModel.enemyOpening) == "P_cannonrush")
            return;
        const Position target = commonAttackPosition();
        if (!target.isValid())
            return;
        const auto defences = forwardStaticDefences(target);
        if (defences.empty())
            return;
        const auto candidates = groupCandidates(defences, target);
        if (!winsAgainstDefences(defences, candidates))
            return;
        attackGroupEnemies = defences;
        attackGroupPosition = target;
        attackGroupUnits.insert(candidates.begin(), candidates.end());
        return;
    }

    // Must come before the candidates are computed: defences without a record drop out, and the
    // group ends when none is left.
    std::erase_if(attackGroupEnemies, [](Unit enemy) { return !recordOf(enemy); });
    if (attackGroupEnemies.empty())
    {
        clearAttackGroup();
        return;
    }
    const auto candidates = groupCandidates(attackGroupEnemies, attackGroupPosition);
    // While the group has members, new candidates join without another estimate. Once it has
    // emptied into the reserve, the candidates must win the estimate again.
    if (!attackGroupUnits.empty() || winsAgainstDefences(attackGroupEnemies, candidates))
        attackGroupUnits.insert(candidates.begin(), candidates.end());
    const auto& connectivity = ConnectivityGrid::instance();
    for (auto it = attackGroupUnits.begin(); it != attackGroupUnits.end();)
    {
        const Unit unit = *it;
        if (isGone(unit))
            it = attackGroupUnits.erase(it);
        else if (!candidates.contains(unit) && connectivity.componentAt(unit->getPosition()).id != 0)
        {
            // Reached by a living member that is no longer a candidate, for instance because it
            // left the defences' fire. A member whose component id is 0 stays in the group
            // instead.
            attackGroupReserve.insert(unit);
            it = attackGroupUnits.erase(it);
        }
        else
            ++it;
    }
    std::erase_if(attackGroupReserve, isGone);
    // The group lasts as long as a member or reserve unit lives. Both sets are empty here, so
    // clearing the enemies and the position is enough to return to the inactive state.
    if (attackGroupUnits.empty() && attackGroupReserve.empty())
    {
        attackGroupEnemies.clear();
        attackGroupPosition = Positions::None;
    }
}

void MicroManager::clearAttackGroup()
{
    attackGroupEnemies.clear();
    attackGroupUnits.clear();
    attackGroupReserve.clear();
    attackGroupPosition = Positions::None;
}

// Units without a valid attack position are ignored; a single disagreement among the rest gives
// None. None also results when no unit has a position, so callers test isValid.
Position MicroManager::commonAttackPosition() const
{
    Position common = Positions::None;
    for (const auto& [unit, record] : unitRecords)
    {
        if (!record.attackPosition.isValid())
            continue;
        if (!common.isValid())
            common = record.attackPosition;
        else if (record.attackPosition != common)
            return Positions::None;
    }
    return common;
}
