/*
 * Gives our spell casters their orders, one kind of caster per control method. Each of these
 * methods walks its own list and lets a caster try its steps in turn; a step that returns true has
 * taken care of the caster and ends its turn. Casters left over move with the army, those on the
 * ground through moveWithArmy and the flying ones through followArmy. Irradiate and Mind Control
 * leave a record in a pending list when they are ordered, and the control methods pass over a
 * caster with such a record, so that no later order replaces its cast.
 */
#include "combat/MicroManager.h"

#include "combat/CasterMoves.h"
#include "combat/Potentials.h"
#include "combat/RoutineReadings.h"
#include "combat/UnitPotential.h"
#include "core/util/Commands.h"
#include "core/util/Geometry.h"
#include "core/util/Weapons.h"
#include "economy/TrainingManager.h"
#include "map/PathFinder.h"

#include <algorithm>
#include <climits>
#include <set>

using namespace BWAPI;

namespace
{
// Two units this close by ground merge where they stand.
constexpr int kMergeDistance = 128;

// Scans the list for a record of this caster; any record type with a caster member will do, so one
// helper serves all the pending lists.
template <class Cast>
bool isCasterOf(const std::vector<Cast>& casts, Unit unit)
{
    return std::any_of(casts.begin(), casts.end(), [unit](const Cast& cast) { return cast.caster == unit; });
}

// A lifted building counts as flying although its type is no flyer.
bool isAirUnit(Unit unit)
{
    return unit->getType().isFlyer() || unit->isLifted();
}

// Both positions default to None, which lies off the map, so a unit without a record fails the
// isPositionInsideMap tests of the movement helpers and needs no case of its own.
struct CasterOrders
{
    Position attack = Positions::None;
    Position defence = Positions::None;
};

CasterOrders ordersOf(const MicroManager& micro, Unit unit)
{
    const auto found = micro.unitRecords.find(unit);
    if (found == micro.unitRecords.end())
        return {};
    return {found->second.attackPosition, found->second.defencePosition};
}

// Picks the unit with the smallest measure. A negative measure rules a unit out, a tie goes to the
// one listed first, and an empty list gives null: measures of 90, -1, 40 and 40 pick the third
// unit.
template <class Measure>
Unit nearestBy(const std::vector<Unit>& units, Measure measure)
{
    Unit nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const Unit unit : units)
    {
        const int distance = measure(unit);
        if (distance >= 0 && distance < nearestDistance)
        {
            nearest = unit;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The damaged organic unit of ours nearest to the Medic; a Medic cannot heal itself.
Unit healTarget(Unit medic)
{
    std::vector<Unit> patients;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        const UnitType type = unit->getType();
        if (unit != medic && type.isOrganic() && unit->isCompleted() && unit->getStasisTimer() == 0 &&
            unit->getPlagueTimer() == 0 && unit->getHitPoints() < type.maxHitPoints() && medic->getDistance(unit) < 128)
            patients.push_back(unit);
    }
    // The game's unit set has no order to rely on and nearestBy keeps the first of equals, so the
    // sort decides which of two equally near patients is taken.
    std::sort(patients.begin(), patients.end(), UnitIdLess{});
    return nearestBy(patients, [medic](Unit unit) { return medic->getDistance(unit); });
}

// True means that the Medic has a patient, even if no new order was needed; the caller then must
// not move it away.
bool heal(Unit medic)
{
    const Unit patient = healTarget(medic);
    if (!patient)
        return false;
    // Orders the healing only when the Medic is not already busy with this patient, so repeated
    // calls do not issue the same command again.
    if (medic->getOrderTarget() != patient && medic->getTarget() != patient)
        medic->useTech(TechTypes::Healing, patient);
    return true;
}

// A Zergling next to the Defiler, eaten for energy while the army has lings to spare.
bool consume(Unit defiler)
{
    // Eight completed Zerglings are the least that allow a meal: with seven the Defiler goes
    // without.
    if (!Broodwar->self()->hasResearched(TechTypes::Consume) || defiler->getIrradiateTimer() != 0 ||
        TrainingManager::instance().unitCounts[UnitTypes::Zerg_Zergling].completed < 8)
        return false;
    std::vector<Unit> zerglings;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == UnitTypes::Zerg_Zergling && unit->isCompleted() && unit->getStasisTimer() == 0 &&
            defiler->getDistance(unit) < 64)
            zerglings.push_back(unit);
    }
    std::sort(zerglings.begin(), zerglings.end(), UnitIdLess{});
    const Unit meal = nearestBy(zerglings, [defiler](Unit unit) { return defiler->getDistance(unit); });
    if (!meal)
        return false;
    // As in heal, a Defiler already on its way to this Zergling keeps its order and still reports
    // true.
    if (defiler->getOrderTarget() != meal)
        defiler->useTech(TechTypes::Consume, meal);
    return true;
}
} // namespace

// Measures each pair once, as j starts behind i, and keeps the closest. Fewer than two candidates,
// or none close enough, give an empty result.
std::optional<std::pair<Unit, Unit>> closestMergePair(const std::vector<Unit>& candidates)
{
    std::optional<std::pair<Unit, Unit>> pair;
    // One above the limit, because the comparison below is strict: a pair exactly 128 apart still
    // counts, one at 129 does not.
    int bestDistance = kMergeDistance + 1;
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        for (std::size_t j = i + 1; j < candidates.size(); ++j)
        {
            const int distance = groundDistance(candidates[i]->getPosition(), candidates[j]->getPosition());
            if (distance < bestDistance)
            {
                pair = {candidates[i], candidates[j]};
                bestDistance = distance;
            }
        }
    }
    return pair;
}

// Orders one half of the merge only. The caller runs it for both units, each with the other as its
// partner.
void meld(Unit unit, Unit partner, TechType merge)
{
    if (unit->getOrderTarget() != partner && unit->getTarget() != partner)
        unit->useTech(merge, partner);
}

void holdPositionUnlessHolding(Unit unit)
{
    if (unit->getOrder() != BWAPI::Orders::HoldPosition)
        unit->holdPosition();
}

bool canCast(Unit caster, TechType tech, int energy)
{
    // Dark Swarm needs no research in the game, so it passes without asking; the other spells must
    // have been researched.
    const bool researched = tech == TechTypes::Dark_Swarm || Broodwar->self()->hasResearched(tech);
    return researched && caster->getEnergy() >= energy && caster->getSpellCooldown() == 0;
}

namespace
{
// The tail of the ground casters: up to the army when the caster is of use there, else out of
// storms, back to the defence line or holding where it stands.
void moveWithArmy(MicroManager& micro, Unit caster, bool wantsToAdvance)
{
    const auto [mayFallBack, mayAdvance] = micro.movementFlags(caster);
    const auto [attack, defence] = ordersOf(micro, caster);
    const bool attackOnMap = isPositionInsideMap(attack);
    // Storms come first: the path to the attack position is tried only if there is no dodging move
    // to make. If neither gives a move, the caster drops through to the defence line below.
    if (attackOnMap && mayAdvance && wantsToAdvance)
    {
        if (moveByPotential(caster, stormAvoidPotential()) ||
            PathFinder::instance().moveUnit(caster, attack, moveFallback(caster, attack)))
            return;
    }
    else if (moveByPotential(caster, stormAvoidPotential()))
        return;
    // With an attack position on the map the caster needs leave to fall back; without one it goes
    // to the defence line regardless. So a caster that may neither advance nor fall back, with an
    // attack position set, holds where it is.
    if (isPositionInsideMap(defence) && (mayFallBack || !attackOnMap))
    {
        micro.moveToDefencePosition(caster, defence);
        return;
    }
    holdPositionUnlessHolding(caster);
}

// The army's ground unit nearest to each attack position, found once per routine for all its casters.
KeptReading<std::vector<std::pair<Position, Unit>>> armyFronts;

Unit armyFront(MicroManager& micro, Position attack)
{
    auto& fronts = armyFronts.get([] { return std::vector<std::pair<Position, Unit>>(); });
    const auto known = std::find_if(fronts.begin(), fronts.end(), [attack](const auto& front) { return front.first == attack; });
    if (known != fronts.end())
        return known->second;
    // A null result is stored as well, so an attack position without any ground unit near it is
    // not searched again for the next caster.
    const Unit front = micro.nearestGroundUnit(attack);
    fronts.emplace_back(attack, front);
    return front;
}

// The tail of the flying casters: stay spread out over the army, or over its defence line.
void followArmy(MicroManager& micro, Unit caster, const std::vector<Unit>& siblings, Position lead)
{
    const auto [attack, defence] = ordersOf(micro, caster);
    // The point to follow is the first of these that lies on the map: the given lead, the army's
    // front at the attack position, the army unit nearest to the caster, the defence position.
    Position follow = lead;
    if (!isPositionInsideMap(follow) && isPositionInsideMap(attack))
    {
        if (const Unit front = armyFront(micro, attack))
            follow = front->getPosition();
    }
    if (!isPositionInsideMap(follow))
    {
        if (const Unit nearest = micro.nearestArmyUnit(caster))
            follow = nearest->getPosition();
    }
    if (!isPositionInsideMap(follow))
        follow = defence;
    if (isPositionInsideMap(follow) && moveByPotential(caster, spreadPotential(follow, siblings)))
        return;
    holdPositionUnlessHolding(caster);
}

// Takes over an enemy Carrier or Arbiter in reach, or walks up to one that is near.
bool castMindControl(MicroManager& micro, Unit darkArchon)
{
    std::vector<Unit> candidates;
    for (const Unit enemy : micro.enemyUnits)
    {
        const UnitType type = enemy->getType();
        if ((type == UnitTypes::Protoss_Carrier || type == UnitTypes::Protoss_Arbiter) && isAttackable(enemy) &&
            enemy->getStasisTimer() == 0 && darkArchon->getDistance(enemy) <= 448)
            candidates.push_back(enemy);
    }
    const Unit target = nearestBy(candidates, [darkArchon](Unit enemy) { return darkArchon->getDistance(enemy); });
    if (!target)
        return false;
    // Targets are collected up to 448 away but the spell is ordered from 256: at 300 the Archon
    // walks closer, at 256 it casts. A failed walk returns false, which leaves the Archon to its
    // usual movement.
    if (darkArchon->getDistance(target) > 256)
        return PathFinder::instance().moveUnit(darkArchon, target->getPosition(), followFallback(darkArchon, target));
    darkArchon->useTech(TechTypes::Mind_Control, target);
    // The frame in the record allows for command latency plus 24 frames: at frame 1000 with 3
    // latency frames left it is 1027.
    micro.pendingMindControls.push_back(
        {darkArchon, Broodwar->getFrameCount() + Broodwar->getRemainingLatencyFrames() + 24, target});
    return true;
}

// An attack position of Unknown marks a unit that has to search. A unit without a record has None
// instead and is not sent searching.
bool isSearching(const MicroManager& micro, Unit caster)
{
    return ordersOf(micro, caster).attack == Positions::Unknown;
}
} // namespace

void MicroManager::controlArbiters()
{
    const RoutineReadings readings;
    for (const Unit arbiter : arbiters)
    {
        if (isCasterOf(pendingStases, arbiter))
            continue;
        // A cast that returns false lets the Arbiter go on to follow the army in the same turn.
        if (canCast(arbiter, TechTypes::Stasis_Field, 100) && castStasisField(arbiter))
            continue;
        followArmy(*this, arbiter, arbiters, Positions::None);
    }
}

void MicroManager::controlScienceVessels()
{
    const RoutineReadings readings;
    // The Vessel nearest to a build site blocked by something unseen brings detection there.
    const Position blockedSite = blockedBuildSite();
    // Chosen before the loop, so at most one Vessel gets the site as its lead and the others stay
    // with the army. Its spells still come first.
    const Unit leadVessel = isPositionInsideMap(blockedSite)
                                ? nearestBy(scienceVessels, [blockedSite](Unit v) { return v->getDistance(blockedSite); })
                                : nullptr;
    for (const Unit vessel : scienceVessels)
    {
        if (isCasterOf(pendingIrradiates, vessel) || isCasterOf(pendingEmps, vessel))
            continue;
        // Irradiate is tried before EMP and costs less: a Vessel with 80 energy can get no further
        // than this one.
        if (canCast(vessel, TechTypes::Irradiate, 75) && castIrradiate(vessel))
            continue;
        if (canCast(vessel, TechTypes::EMP_Shockwave, 100) && castEmpShockwave(vessel))
            continue;
        followArmy(*this, vessel, scienceVessels, vessel == leadVessel ? blockedSite : Positions::None);
    }
}

void MicroManager::controlHighTemplars()
{
    const RoutineReadings readings;
    std::optional<std::pair<Unit, Unit>> mergePair;
    // A merge uses up two Templars, hence the margin: with 4 to keep, merging starts at 6 and
    // leaves 4. A negative number to keep turns merging off.
    if (highTemplarsToKeep >= 0 && static_cast<int>(highTemplars.size()) >= highTemplarsToKeep + 2)
    {
        std::vector<Unit> candidates;
        for (const Unit templar : highTemplars)
        {
            // Templars below 50 energy are far from the 75 a storm needs, so they are the ones
            // given up unless all are to merge.
            if (mergeAllHighTemplars || templar->getEnergy() < 50)
                candidates.push_back(templar);
        }
        mergePair = closestMergePair(candidates);
    }

    for (const Unit templar : highTemplars)
    {
        if (unitsBeingLoaded.contains(templar) || isCasterOf(pendingStorms, templar))
            continue;
        // Tested before the storm, so a chosen Templar melds even if it has the energy to cast. At
        // most one pair is chosen per call.
        if (mergePair && (templar == mergePair->first || templar == mergePair->second))
        {
            meld(templar, templar == mergePair->first ? mergePair->second : mergePair->first, TechTypes::Archon_Warp);
            continue;
        }
        const bool canStorm = canCast(templar, TechTypes::Psionic_Storm, 75);
        if (canStorm && castPsionicStorm(templar))
            continue;
        if (isSearching(*this, templar))
        {
            moveRandomly(templar);
            continue;
        }
        // Only a Templar that could storm wants to advance; one short of energy or still on
        // cooldown keeps to the defence line or holds.
        moveWithArmy(*this, templar, canStorm);
    }
}

void MicroManager::controlDefilers()
{
    const RoutineReadings readings;
    for (const Unit defiler : defilers)
    {
        if (unitsBeingLoaded.contains(defiler))
            continue;
        // Feeds up to 150 energy, the amount Plague asks for below. Eating comes before the
        // spells, so a Defiler with a meal at hand casts nothing this turn.
        if (defiler->getEnergy() < 150 && consume(defiler))
            continue;
        if (isCasterOf(pendingDarkSwarms, defiler) || isCasterOf(pendingPlagues, defiler))
            continue;
        // Dark Swarm goes first, so Plague gets its chance only when no swarm was cast.
        if (canCast(defiler, TechTypes::Dark_Swarm, 100) && castDarkSwarm(defiler))
            continue;
        if (canCast(defiler, TechTypes::Plague, 150) && castPlague(defiler))
            continue;
        if (isSearching(*this, defiler))
        {
            moveRandomly(defiler);
            continue;
        }
        moveWithArmy(*this, defiler, true);
    }
}

void MicroManager::controlMedics()
{
    for (const Unit medic : medics)
    {
        if (unitsBeingLoaded.contains(medic))
            continue;
        // Unlike the spells of the other ground casters, healing comes after the search test: a
        // searching Medic does not stop for patients.
        if (isSearching(*this, medic))
        {
            moveRandomly(medic);
            continue;
        }
        if (medic->getEnergy() > 0 && heal(medic))
            continue;
        moveWithArmy(*this, medic, true);
    }
}

void MicroManager::controlDarkArchons()
{
    for (const Unit archon : darkArchons)
    {
        if (isCasterOf(pendingMindControls, archon))
            continue;
        const bool canControl = canCast(archon, TechTypes::Mind_Control, 150);
        if (canControl && castMindControl(*this, archon))
            continue;
        if (isSearching(*this, archon))
        {
            moveRandomly(archon);
            continue;
        }
        // As with the Templars, an Archon that cannot cast does not ask to advance.
        moveWithArmy(*this, archon, canControl);
    }
}

// A flyer is measured in a straight line to any of the ground units. A ground unit is measured by
// ground distance, and the -1 for units in the air makes nearestBy leave them out. Null when
// nothing qualifies.
Unit MicroManager::nearestArmyUnit(Unit unit)
{
    if (isAirUnit(unit))
        return nearestBy(groundUnits, [unit](Unit other) { return unit->getDistance(other); });
    return nearestBy(groundUnits, [unit](Unit other) {
        return isAirUnit(other) ? -1 : groundDistance(other->getPosition(), unit->getPosition());
    });
}

namespace
{
// The enemies of a kind worth irradiating, picked out once for all Vessels of the routine.
KeptReading<std::vector<Unit>> irradiationKinds;

// Tests the type alone, because this list is shared by all Vessels; range, timers and hit points
// are left to castIrradiate, which asks for each Vessel.
std::vector<Unit> worthIrradiating(const std::vector<Unit>& enemies)
{
    static const std::set<UnitType> kinds = {
        UnitTypes::Zerg_Devourer, UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Mutalisk,
        UnitTypes::Zerg_Lurker,   UnitTypes::Zerg_Defiler,  UnitTypes::Zerg_Ultralisk};
    std::vector<Unit> worth;
    for (const Unit enemy : enemies)
    {
        if (kinds.contains(enemy->getType()))
            worth.push_back(enemy);
    }
    return worth;
}
} // namespace

bool MicroManager::castIrradiate(Unit scienceVessel)
{
    std::vector<Unit> candidates;
    for (const Unit enemy : irradiationKinds.get([this] { return worthIrradiating(enemyUnits); }))
    {
        // The irradiate timer of an enemy does not show a cast that is still under way, so the
        // pending records are searched too. Without this, two Vessels handled in the same loop
        // could spend their energy on one target.
        const bool taken = std::any_of(pendingIrradiates.begin(), pendingIrradiates.end(),
                                       [enemy](const PendingCast& cast) { return cast.target == enemy; });
        if (!taken && scienceVessel->getDistance(enemy) <= 288 &&
            enemy->getIrradiateTimer() == 0 && enemy->getStasisTimer() == 0 && enemy->getHitPoints() >= 100)
            candidates.push_back(enemy);
    }
    const Unit target = nearestBy(candidates, [scienceVessel](Unit enemy) { return scienceVessel->getDistance(enemy); });
    if (!target)
        return false;
    scienceVessel->useTech(TechTypes::Irradiate, target);
    // Recorded at once, so the next Vessel in the loop already sees the target as taken. At frame
    // 5000 with 4 latency frames left the record carries frame 5016.
    pendingIrradiates.push_back(
        {scienceVessel, Broodwar->getFrameCount() + Broodwar->getRemainingLatencyFrames() + 12, target});
    return true;
}
