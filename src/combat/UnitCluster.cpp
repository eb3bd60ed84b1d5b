/*
 * Weighs one group of known enemy units against our own units around it and answers whether a
 * fight is winnable for a given unit. The constructor does the work in a fixed order: it measures
 * how far our units are from the members' reach, picks the ones that count as engaged, sums the
 * strengths of both sides, then corrects the result for cloaked enemies, forced fights and
 * terrain. Later steps read the sums, engagedUnits and frontPosition left by earlier ones, so the
 * order matters. The const queries at the end only read the finished fields.
 */
#include "combat/UnitCluster.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "combat/UnitKinds.h"
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

using namespace BWAPI;

namespace
{
// Shared limit: computeOwnStrength gives up when the front is this far away, and isNear and
// isInOuterBand use it as their upper end.
constexpr int kNearGap = 256;
constexpr int kSpellcasterReach = 256;

// The map test comes first, so the lookup by 8-px walk tiles is not made for a position off the
// map.
bool hasArea(Position position)
{
    return isPositionInsideMap(position) && hasAreaAtWalk(position.x / 8, position.y / 8);
}

// A member that cannot hit the layer still matters when it casts spells.
int memberReach(const UnitInfo& member, bool air)
{
    const int range = unitTypeRange(member.player, member.type, air);
    // A negative range means the member cannot hit that layer. The -1 below keeps that meaning,
    // and ReachGroups skips such reaches.
    if (range >= 0)
        return range;
    const UnitType type = member.type;
    if (isSpellcaster(type) && type != UnitTypes::Terran_Medic)
        return kSpellcasterReach;
    return -1;
}

double healthShare(UnitType type, int hitPoints, int shields)
{
    // Hit points weigh three times as much as shields. With 100 hit points and 60 shields the full
    // value is 360, so 50 hit points without shields give 150 / 360, about 0.42.
    const int full = 3 * type.maxHitPoints() + type.maxShields();
    return full > 0 ? (3.0 * hitPoints + shields) / full : 0.0;
}

double ownStrength(Unit unit)
{
    const UnitType type = unit->getType();
    // Starts from supply in half units. A Bunker needs no supply, so with four Marines it counts 4
    // + 2 * 4 = 12. A Carrier's supply is replaced by its Interceptors: eight give 12, none give
    // 0.
    int value = type.supplyRequired();
    if (type == UnitTypes::Terran_Bunker)
        value += 4 + 2 * InformationManager::instance().bunkerMarineCount(unit);
    else if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Protoss_Photon_Cannon)
        value += 6;
    else if (type == UnitTypes::Protoss_Carrier)
        value = unit->getInterceptorCount() * 3 / 2;
    return healthShare(type, unit->getHitPoints(), unit->getShields()) * value;
}

// Protoss shields come back while the unit is out of sight.
int estimatedShields(const UnitInfo& member)
{
    if (member.type.getRace() != Races::Protoss || (member.unit && member.unit->isVisible()))
        return member.shields;
    // Adds 7 points per 256 frames in whole numbers: 36 frames out of sight give 0, 37 give 1. The
    // next line caps the sum at the type's maximum.
    const int regained = (Broodwar->getFrameCount() - member.lastSeenFrame) * 7 / 256;
    return std::min(member.type.maxShields(), member.shields + regained);
}

double enemyStrength(const UnitInfo& member, bool canBreakDefence)
{
    const UnitType type = member.type;
    // Mirrors ownStrength, except that a Carrier keeps its plain supply. Static defence we can
    // break counts for less: a Sunken Colony or Photon Cannon 2 instead of 6, a Bunker just its
    // Marines without the extra 4.
    int value = type.supplyRequired();
    if (type == UnitTypes::Terran_Bunker)
        value += 2 * InformationManager::instance().bunkerMarineCount(member.unit) + (canBreakDefence ? 0 : 4);
    else if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Protoss_Photon_Cannon)
        value += canBreakDefence ? 2 : 6;
    return healthShare(type, member.estimatedHitPoints(), estimatedShields(member)) * value;
}

bool isCombatWorker(Unit unit)
{
    const auto& workers = WorkerManager::instance().workers;
    const auto found = workers.find(unit);
    // A unit the worker manager does not list, or one without an order, is not a combat worker.
    return found != workers.end() && found->second.order && found->second.order->isCombat();
}

bool countsInOwnStrength(const OwnCombatant& own)
{
    // Observers and Overlords pass even when unarmed, so they can reach engagedUnits, where
    // applyCloakRule looks for detectors.
    const UnitType type = own.type;
    return (isSpellcaster(type) && !type.isBuilding()) || type == UnitTypes::Protoss_Observer ||
           type == UnitTypes::Zerg_Overlord || own.armed;
}

// A narrow chokepoint on the way up to the enemy halves the use of a large ranged army.
bool crossesNarrowChoke(Position from, Position to)
{
    // Odd ground heights mark doodads on the same level, so halving compares levels alone. A way
    // down is ruled out here; level ground still goes on to the path test.
    if (Broodwar->getGroundHeight(from.x / 32, from.y / 32) / 2 > Broodwar->getGroundHeight(to.x / 32, to.y / 32) / 2)
        return false;
    // A length still negative after the call is taken as no path, and so as no narrow choke.
    int length = -1;
    const auto& path = Terrain::Map::Instance().GetPath(from, to, &length);
    if (length < 0)
        return false;
    return std::any_of(path.begin(), path.end(),
                       [](const Terrain::ChokePoint* chokepoint) { return chokepointWidth(chokepoint) <= 96; });
}

bool isRangedGround(Unit unit)
{
    // The same two tests guard the sum ownRangedGround, so the centre in applyTerrainFactor is
    // taken over the kind of units behind that sum.
    return !isMeleeKind(unit->getType()) && !isAirUnit(unit);
}

// How near an own unit's box comes to the members' reach: the smallest gap over all members, and
// the member on the ground it comes nearest to when that beats the front so far (first member in
// record order on ties).
struct NearestReach
{
    // INT_MAX means that no member can hit the unit's layer; computeGaps then records no gap for
    // it.
    int gap = INT_MAX;
    int frontGap = INT_MAX;
    const UnitInfo* frontMember = nullptr;
};

// The members' reaches in small groups of neighbours, each with the box around its members and
// its longest reaches: a group that cannot come within an own unit's best gap so far is skipped
// whole. The results are those of comparing every member.
class ReachGroups
{
public:
    // Keeps pointers to the members, which must outlive this object.
    explicit ReachGroups(const std::vector<const UnitInfo*>& members)
    {
        reaches.reserve(members.size());
        for (const UnitInfo* member : members)
        {
            // Members off the map are left out. The order number is the count of reaches stored so
            // far, so it still rises in list order and can settle ties after the sort below.
            if (isPositionInsideMap(member->position))
                reaches.push_back({member, memberReach(*member, false), memberReach(*member, true),
                                   unitBox(member->type, member->position), int(reaches.size()),
                                   zOrder(member->position)});
        }
        // Neighbours along a Z-order curve share a group, which keeps each group's box small.
        std::sort(reaches.begin(), reaches.end(), [](const Reach& a, const Reach& b) { return a.zOrder < b.zOrder; });
        // Cuts the sorted reaches into runs of eight; 20 members give groups of 8, 8 and 4.
        for (size_t begin = 0; begin < reaches.size(); begin += kGroupSize)
        {
            // Ranges start at -1, so a group in which nobody can hit a layer keeps -1 and is
            // passed over for that layer.
            Group group{reaches[begin].box, -1, -1, int(begin), int(std::min(reaches.size(), begin + kGroupSize))};
            for (int k = group.begin; k < group.end; ++k)
            {
                const Reach& reach = reaches[k];
                group.box = {std::min(group.box.left, reach.box.left), std::min(group.box.top, reach.box.top),
                             std::max(group.box.right, reach.box.right),
                             std::max(group.box.bottom, reach.box.bottom)};
                group.ground = std::max(group.ground, reach.ground);
                group.air = std::max(group.air, reach.air);
            }
            groups.push_back(group);
        }
        // Sized once and overwritten by each nearestTo call, which saves an allocation per own
        // unit.
        lowerBounds.resize(groups.size());
    }

    // frontGap is the front so far: only a strictly nearer ground member replaces it.
    NearestReach nearestTo(const UnitBox& box, bool air, bool movesFront, int frontGap)
    {
        NearestReach nearest;
        nearest.frontGap = frontGap;
        // Stays -1 until a member takes the front in this call. A tie with a front found for an
        // earlier own unit therefore changes nothing.
        int frontOrder = -1;
        // Whether a group whose gap is at least the bound may still hold a nearer front member.
        const auto mayHoldFront = [&](int bound) {
            // A bound equal to the front still matters once this call has set it, because the
            // group may hold a member that ties but comes earlier in the list.
            return movesFront && (bound < nearest.frontGap || (bound == nearest.frontGap && frontOrder >= 0));
        };
        const auto visit = [&](const Group& group) {
            for (int k = group.begin; k < group.end; ++k)
            {
                const Reach& reach = reaches[k];
                const int range = air ? reach.air : reach.ground;
                if (range < 0)
                    continue;
                // Pixels left until the member can hit: at edge distance 200 and range 128 this is
                // 72, and at 100 it is 0, not negative.
                const int term = std::max(0, edgeDistance(box, reach.box) - range);
                nearest.gap = std::min(nearest.gap, term);
                // Flying members lower the gap but cannot become the front, which serves as a
                // ground position for the terrain check.
                if (movesFront && !reach.member->flying &&
                    (term < nearest.frontGap || (term == nearest.frontGap && frontOrder > reach.order)))
                {
                    nearest.frontGap = term;
                    nearest.frontMember = reach.member;
                    frontOrder = reach.order;
                }
            }
        };
        // Every member's per-axis gaps are at least the group box's, and the game's distance is
        // never below the larger per-axis gap, so this bounds every member's gap from below.
        int first = -1;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const int range = air ? groups[g].air : groups[g].ground;
            const BWAPI::Position gap = gapBetween(box, groups[g].box);
            // Pairs the smallest possible distance with the longest range of the group. Axis gaps
            // of 300 and 100 with range 192 give a bound of 108.
            lowerBounds[g] = range < 0 ? INT_MAX : std::max(0, std::max(gap.x, gap.y) - range);
            if (lowerBounds[g] != INT_MAX && (first < 0 || lowerBounds[g] < lowerBounds[first]))
                first = int(g);
        }
        if (first < 0)
            return nearest;
        // The nearest group first, so that the bound rules most others out.
        visit(groups[first]);
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const int bound = lowerBounds[g];
            // A bound equal to the best gap cannot improve it, so the comparison is strict. The
            // best gap shrinks as groups are visited, which rules out more of the later ones.
            if (int(g) != first && bound != INT_MAX && (bound < nearest.gap || mayHoldFront(bound)))
                visit(groups[g]);
        }
        return nearest;
    }

private:
    static constexpr size_t kGroupSize = 8;

    struct Reach
    {
        const UnitInfo* member;
        int ground;
        int air;
        UnitBox box;
        int order; // in the member list
        uint32_t zOrder;
    };
    struct Group
    {
        UnitBox box;
        int ground;
        int air;
        // First index and one past the last in reaches, which must not be reordered once the
        // groups are built.
        int begin;
        int end;
    };

    std::vector<Reach> reaches;
    std::vector<Group> groups;
    std::vector<int> lowerBounds; // per group, for the unit at hand

    // Interleaves the bits of the tile coordinates.
    static uint32_t zOrder(Position position)
    {
        // Moves the bits apart to the even places, leaving room for the other coordinate. Tile (3,
        // 1) gives 5 for x and 1 shifted to 2 for y, together 7. The mask to 16 bits makes the
        // result fit into 32.
        const auto spread = [](uint32_t v) {
            v &= 0xffff;
            v = (v | (v << 8)) & 0x00ff00ff;
            v = (v | (v << 4)) & 0x0f0f0f0f;
            v = (v | (v << 2)) & 0x33333333;
            v = (v | (v << 1)) & 0x55555555;
            return v;
        };
        return spread(uint32_t(position.x / 32)) | (spread(uint32_t(position.y / 32)) << 1);
    }
};
} // namespace

std::vector<OwnCombatant> UnitCluster::gatherOwnUnits()
{
    const Unitset& units = Broodwar->self()->getUnits();
    std::vector<OwnCombatant> own;
    own.reserve(units.size());
    for (const Unit unit : units)
    {
        if (!unit->isCompleted() || !unit->isVisible() || isDisabledNow(unit))
            continue;
        const Unit transport = unit->getTransport();
        // A loaded unit takes its transport's position and counts as air if the transport flies,
        // but its box keeps its own type's size.
        const Unit carrier = transport ? transport : unit;
        const Position position = carrier->getPosition();
        const UnitType type = unit->getType();
        own.push_back({unit, unit->getID(), type, position, isAirUnit(carrier), canAttack(unit), unitBox(type, position)});
    }
    return own;
}

// The gathered list is a temporary that lives until the other constructor returns, long enough for
// the pointers the gaps hold into it.
UnitCluster::UnitCluster(const std::vector<const UnitInfo*>& members) : UnitCluster(members, gatherOwnUnits())
{
}

UnitCluster::UnitCluster(const std::vector<const UnitInfo*>& members, const std::vector<OwnCombatant>& own)
    : units(members)
{
    // The entries point into own and are used within this constructor; what outlives it is copied
    // into gapByUnit and sortedGaps.
    std::vector<OwnGap> gaps = computeGaps(own);
    sortGaps(gaps);
    computeOwnStrength(gaps);
    computeEnemyStrength();
    // Must run before applyTerrainFactor: clearing ownRangedGround makes that step return before
    // it divides by an ownTotal of zero.
    applyCloakRule();
    computeForceEngage();
    applyTerrainFactor();
}

std::vector<UnitCluster::OwnGap> UnitCluster::computeGaps(const std::vector<OwnCombatant>& own)
{
    std::vector<OwnGap> gaps;
    gaps.reserve(own.size());
    gapByUnit.reserve(own.size());
    ReachGroups groups(units);
    // Carried from one own unit to the next, so frontPosition ends at the ground member nearest to
    // any of our armed ground units.
    int frontGap = INT_MAX;
    for (const OwnCombatant& ownUnit : own)
    {
        const NearestReach nearest = groups.nearestTo(ownUnit.box, ownUnit.air, !ownUnit.air && ownUnit.armed, frontGap);
        if (nearest.frontMember)
        {
            frontGap = nearest.frontGap;
            frontPosition = nearest.frontMember->position;
        }
        if (nearest.gap != INT_MAX)
        {
            gapByUnit[ownUnit.unit] = nearest.gap;
            gaps.push_back({&ownUnit, nearest.gap});
        }
    }
    return gaps;
}

void UnitCluster::sortGaps(std::vector<OwnGap>& gaps)
{
    std::sort(gaps.begin(), gaps.end(), [](const OwnGap& a, const OwnGap& b) {
        // The id settles equal gaps, since std::sort promises no order among equals.
        return a.gap < b.gap || (a.gap == b.gap && a.unit->id < b.unit->id);
    });
    sortedGaps.clear();
    sortedGaps.reserve(gaps.size());
    for (const OwnGap& entry : gaps)
        sortedGaps.emplace_back(entry.unit->unit, entry.gap);
}

void UnitCluster::computeOwnStrength(const std::vector<OwnGap>& gaps)
{
    std::vector<OwnGap> kept;
    kept.reserve(gaps.size());
    std::copy_if(gaps.begin(), gaps.end(), std::back_inserter(kept),
                 [](const OwnGap& entry) { return countsInOwnStrength(*entry.unit); });
    // The front is set by the first unit that is not a building, so just buildings lie before
    // start. If there is nothing else, the nearest building sets it.
    size_t start = 0;
    while (start < kept.size() && kept[start].unit->type.isBuilding())
        ++start;
    if (start == kept.size())
        start = 0;
    if (start >= kept.size() || kept[start].gap >= kNearGap)
        return;

    // The allowance grows with every unit taken, so an army strung out behind its front joins in.
    const int frontGap = kept[start].gap;
    size_t end = start;
    for (size_t k = start; k < kept.size(); ++k)
    {
        // Later units get more room: 64 px for the first, 96 for the second, 512 from the
        // fifteenth on. The loop does not stop at a miss: with gaps 0, 110 and 120 the second
        // exceeds 96, but the third is within 128 and brings both in.
        if (kept[k].gap - frontGap <= std::min(64 + 32 * int(k - start), 512))
            end = k + 1;
    }
    // Our buildings just in front of the first unit join in a chain of 64-px steps.
    while (start > 0 && kept[start].gap - kept[start - 1].gap <= 64)
        --start;

    const auto& activeDefences = TacticsManager::instance().activeDefences;
    double medicEnergy = 0.0;
    double medicStrength = 0.0;
    double missingHitPoints = 0.0;
    double bioStrength = 0.0;
    for (size_t k = start; k < end; ++k)
    {
        const Unit unit = kept[k].unit->unit;
        const UnitType type = kept[k].unit->type;
        // Armed buildings that are not active defences are passed over before the insert, so they
        // stay out of engagedUnits as well as the sums.
        if (type.isBuilding() && kept[k].unit->armed && !activeDefences.contains(unit))
            continue;
        engagedUnits.insert(unit);
        const double strength = ownStrength(unit);
        // Workers without a combat order remain in engagedUnits but add nothing to the totals.
        if (!type.isWorker() || isCombatWorker(unit))
        {
            ownTotal += strength;
            if (!isAirUnit(unit))
            {
                ownGround += strength;
                if (!isMeleeKind(type))
                    ownRangedGround += strength;
            }
        }
        if (isAirUnit(unit))
        {
            // A flyer that can hit both layers counts as air to ground; one without any weapon
            // goes into neither sum.
            if (canHitGround(unit))
                ownAirToGround += strength;
            else if (type.airWeapon() != WeaponTypes::None)
                ownAirToAir += strength;
        }
        if (type == UnitTypes::Terran_Medic)
        {
            // A Medic heals two hit points per point of energy.
            medicEnergy += 2.0 * unit->getEnergy();
            medicStrength += strength;
        }
        else if (type == UnitTypes::Terran_Marine || type == UnitTypes::Terran_Firebat)
        {
            missingHitPoints += type.maxHitPoints() - unit->getHitPoints();
            // Reserves the 10 hit points a Stim Pack costs for units not yet stimmed. A Marine at
            // 30 of 40 hit points counts 10 + 10 = 20 missing.
            if (unit->getStimTimer() == 0 && unit->getHitPoints() >= 20)
                missingHitPoints += 10;
            bioStrength += strength;
        }
    }
    if (medicStrength > 0.0)
    {
        // Medics beyond one for four bio units add nothing to the fight.
        const double excess = medicStrength - 0.25 * bioStrength;
        // Medic strength 6 beside bio strength 16 leaves an excess of 2. It comes off three sums
        // because Medics were added to all three above.
        if (excess > 0.0)
        {
            ownTotal -= excess;
            ownGround -= excess;
            ownRangedGround -= excess;
        }
    }
    // Strict, so without any Medics this stays false even when nothing is missing.
    medicsSuffice = medicEnergy > missingHitPoints;
}

void UnitCluster::computeEnemyStrength()
{
    // Depends on engagedUnits, so computeOwnStrength must have run before.
    const bool canBreakDefence = MicroManager::instance().canBreakStaticDefenceWith(engagedUnits);
    for (const UnitInfo* member : units)
    {
        const UnitType type = member->type;
        if (!member->isCompleted() || type.maxHitPoints() <= 0)
            continue;
        // One member can enter several sums: a flying Wraith adds to enemyArmy, enemyAntiAir,
        // enemyFlyingAntiAir and enemyFlying.
        const double strength = enemyStrength(*member, canBreakDefence);
        if (!type.isWorker())
        {
            enemyArmy += strength;
            if (!isMeleeKind(type) && !member->flying)
                enemyRangedGround += strength;
        }
        // Bunkers and Carriers are named because their types have no air weapon of their own.
        if (type == UnitTypes::Terran_Bunker || type == UnitTypes::Protoss_Carrier ||
            type.airWeapon() != WeaponTypes::None)
        {
            enemyAntiAir += strength;
            if (member->flying)
                enemyFlyingAntiAir += strength;
        }
        if (member->flying)
            enemyFlying += strength;
    }
}

// Without a detector our army cannot hit cloaked Dark Templar or burrowed Lurkers at all.
void UnitCluster::applyCloakRule()
{
    // One detector among the engaged units is enough to leave the strengths as they are.
    for (const Unit unit : engagedUnits)
    {
        const UnitType type = unit->getType();
        if (type == UnitTypes::Terran_Science_Vessel || type == UnitTypes::Zerg_Overlord ||
            type == UnitTypes::Protoss_Observer)
            return;
    }
    bool detected = false;
    bool undetected = false;
    for (const UnitInfo* member : units)
    {
        const bool visible = member->unit && member->unit->isVisible();
        // A Dark Templar counts only while visible, whereas a Lurker recorded as burrowed counts
        // as undetected even out of sight.
        if (member->type == UnitTypes::Protoss_Dark_Templar && visible)
        {
            if (member->unit->isDetected())
                detected = true;
            else
                undetected = true;
        }
        else if (member->type == UnitTypes::Zerg_Lurker && member->burrowed)
        {
            if (visible && member->unit->isDetected())
                detected = true;
            else
                undetected = true;
        }
    }
    // One detected enemy of these kinds keeps the strengths. Otherwise the totals below drop to
    // zero, while ownAirToGround stays for the air test in isWinnableFor.
    if (undetected && !detected)
    {
        ownTotal = 0.0;
        ownGround = 0.0;
        ownRangedGround = 0.0;
    }
}

void UnitCluster::computeForceEngage()
{
    for (const auto& [unit, gap] : gapByUnit)
    {
        // Contact means less than 32 px outside a member's reach.
        if (gap >= 32)
            continue;
        const UnitType type = unit->getType();
        if (type == UnitTypes::Zerg_Zergling || type == UnitTypes::Protoss_Zealot)
        {
            // Slow ranged units already in our reach cannot get away: catch them.
            // What the records tell comes first: reading the units' state is the costly part.
            const double ownSpeed = unit->getPlayer()->topSpeed(type);
            for (const UnitInfo* member : units)
            {
                const Unit enemy = member->unit;
                // The enemy must be slower by a clear margin: against our speed of 4, its top
                // speed has to be below about 3.64.
                if (enemy && (member->type.isWorker() || !isMeleeKind(member->type)) &&
                    member->player->topSpeed(member->type) * 1.1 < ownSpeed && enemy->isVisible() &&
                    canAttackUnit(enemy, unit) && isInWeaponRange(unit, enemy, 32))
                {
                    forceEngage = true;
                    return;
                }
            }
        }
        if (canHitGround(unit) && !isMeleeKind(type))
        {
            // Once in contact, a sieged tank is best fought up close.
            for (const UnitInfo* member : units)
            {
                if (member->type == UnitTypes::Terran_Siege_Tank_Siege_Mode && member->unit &&
                    member->unit->isVisible() && !member->isDisabled() &&
                    edgeDistance(type, unit->getPosition(), member->type, member->position) <= 224)
                {
                    forceEngage = true;
                    return;
                }
            }
        }
    }

    const auto& opponentModel = OpponentModel::instance();
    // Reached when no contact rule has fired. Against other openings forceEngage keeps its default
    // of false.
    if (opponentModel.enemyOpeningName(opponentModel.enemyOpening) != "P_cannonrush")
        return;
    const bool haveSplash = std::any_of(engagedUnits.begin(), engagedUnits.end(), [](Unit unit) {
        return unit->getType() == UnitTypes::Protoss_Reaver || isSiegeTank(unit->getType());
    });
    bool anyCannon = false;
    for (const UnitInfo* member : units)
    {
        const UnitType type = member->type;
        anyCannon |= type == UnitTypes::Protoss_Photon_Cannon;
        // Bunkers, Carriers and Reavers fight without a ground weapon of their own type, so they
        // are excluded by name. A Pylon is harmless, a Dragoon is not and ends the rule.
        const bool harmless = !type.isWorker() && type.groundWeapon() == WeaponTypes::None &&
                              type != UnitTypes::Terran_Bunker && type != UnitTypes::Protoss_Carrier &&
                              type != UnitTypes::Protoss_Reaver;
        if (type != UnitTypes::Protoss_Photon_Cannon && !type.isWorker() && type != UnitTypes::Protoss_Zealot &&
            !harmless)
            return;
    }
    forceEngage = haveSplash && anyCannon;
}

void UnitCluster::applyTerrainFactor()
{
    // Also guards the divisions for share: each ranged sum is part of its side's total, so both
    // totals are positive past this point.
    if (enemyRangedGround <= 0.0 || ownRangedGround <= 0.0)
        return;
    std::vector<Unit> ranged;
    Position sum(0, 0);
    for (const Unit unit : engagedUnits)
    {
        if (isRangedGround(unit))
        {
            ranged.push_back(unit);
            sum += unit->getPosition();
        }
    }
    // The mean and nearestTo below both need at least one unit.
    if (ranged.empty())
        return;
    const auto nearestTo = [&ranged](Position position) {
        Unit nearest = nullptr;
        int best = INT_MAX;
        for (const Unit unit : ranged)
        {
            const int distance = unit->getDistance(position);
            if (distance < best)
            {
                best = distance;
                nearest = unit;
            }
        }
        return nearest->getPosition();
    };
    Position centre(sum.x / int(ranged.size()), sum.y / int(ranged.size()));
    // The mean of scattered units can fall where there is no area; the position of the unit
    // nearest to it then stands in.
    if (isPositionInsideMap(centre) && !hasArea(centre))
        centre = nearestTo(centre);
    const Position nearest = hasArea(frontPosition) ? nearestTo(frontPosition) : Positions::None;

    // Without an area at both ends no factor is applied, and the line is merely drawn. This
    // includes a cluster that has no front.
    if (!hasArea(centre) || !hasArea(frontPosition))
    {
        if (Configuration::instance().draw && isPositionInsideMap(centre) && frontPosition.isValid())
        {
            const Position middle((centre.x + frontPosition.x) / 2, (centre.y + frontPosition.y) / 2);
            Broodwar->drawLineMap(centre, frontPosition, Color(164));
            drawCross(middle, 10, Color(164));
        }
        return;
    }

    const int heightDifference = Broodwar->getGroundHeight(centre.x / 32, centre.y / 32) / 2 -
                                 Broodwar->getGroundHeight(frontPosition.x / 32, frontPosition.y / 32) / 2;
    // Tries the way from the centre and from the nearest ranged unit, as a stretched army may have
    // a choke on just one of them.
    const bool narrow = crossesNarrowChoke(centre, frontPosition) ||
                        (nearest.isValid() && crossesNarrowChoke(nearest, frontPosition));
    double factor = 1.0;
    // Ranged strength up to 4 is not hindered; 8 gives 0.75, and from 12 on the factor stays at
    // 0.5.
    if (narrow)
        factor = std::clamp(1.0 - (ownRangedGround - 4.0) * 0.0625, 0.5, 1.0);
    if (heightDifference > 0)
        factor *= 1.5;
    else if (heightDifference < 0)
        factor *= 0.5;

    // The part of the fight that is ranged against ranged; terrain changes no more than this. With
    // a share of 0.4, a factor of 1.5 multiplies ownTotal by 1.2, and a factor of 0.5 multiplies
    // enemyArmy by 1.4.
    const double share = (ownRangedGround / ownTotal) * (enemyRangedGround / enemyArmy);
    if (factor > 1.0)
        ownTotal = factor * share * ownTotal + (1.0 - share) * ownTotal;
    else if (factor < 1.0)
        enemyArmy = (1.0 / factor) * share * enemyArmy + (1.0 - share) * enemyArmy;

    if (Configuration::instance().draw)
    {
        const Color colour = factor < 1.0 ? Color(111) : factor > 1.0 ? Color(117) : Color(255);
        const Position middle((centre.x + frontPosition.x) / 2, (centre.y + frontPosition.y) / 2);
        Broodwar->drawLineMap(centre, frontPosition, colour);
        Broodwar->drawTextMap(middle, "%.2f", factor);
    }
}

bool UnitCluster::isWinnableFor(Unit unit) const
{
    if (forceEngage)
        return true;
    // Once in contact we accept worse odds, so units do not turn back at small changes: against
    // 10, anything above 8 is enough.
    const double scale = !sortedGaps.empty() && sortedGaps.front().second <= 32 ? 0.8 : 1.0;
    // Air-to-air strength beyond the enemy's flyers has nothing to shoot at. A total of 20 with 8
    // air to air against 3 flying counts as 15.
    const double ownEffective = ownAirToAir > enemyFlying ? ownTotal - (ownAirToAir - enemyFlying) : ownTotal;
    const UnitType type = unit->getType();
    const bool air = isAirUnit(unit);
    if (air && canHitGround(unit) && (enemyAntiAir == 0.0 || ownAirToGround > scale * enemyAntiAir))
        return true;
    if (type == UnitTypes::Zerg_Scourge)
    {
        // Two thirds of the flying anti-air is left out for Scourge: 9 in all with 6 of it flying
        // counts as 5.
        const double antiAir = enemyAntiAir - enemyFlyingAntiAir * 2.0 / 3.0;
        return antiAir == 0.0 || ownEffective > scale * antiAir;
    }
    if (!air)
    {
        // Ground units may win on the ground sums alone; if that fails, the comparison of whole
        // armies below still decides.
        const double groundThreat = enemyArmy - enemyFlyingAntiAir;
        if (groundThreat == 0.0 || ownGround > scale * groundThreat)
            return true;
    }
    return enemyArmy == 0.0 || ownEffective > scale * enemyArmy;
}

bool UnitCluster::isNear(Unit unit) const
{
    const auto found = gapByUnit.find(unit);
    // A unit without a recorded gap is not near.
    return found != gapByUnit.end() && found->second < kNearGap;
}

bool UnitCluster::isInOuterBand(Unit unit) const
{
    const auto found = gapByUnit.find(unit);
    return found != gapByUnit.end() && found->second >= 224 && found->second < kNearGap;
}
