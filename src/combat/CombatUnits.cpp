/*
 * Gives orders to the units in combatUnits, one after the other. controlCombatUnits() builds a
 * CombatUnitControl, lets prepare() collect the data shared by the whole call, and then runs
 * control() on each unit. There a unit passes a fixed chain of steps: being left alone, abilities,
 * target decision, Bunkers and mines, and finally fight() or moveWithoutTarget(); a step that
 * takes the unit over ends its turn. Target choices, mine approaches and stall records live in
 * MicroManager and carry over between calls, so prepare() must first drop the choices and
 * approaches of units no longer listed.
 */
#include "combat/CombatUnits.h"

#include "combat/CarrierRetreat.h"
#include "combat/MicroManager.h"
#include "combat/Potentials.h"
#include "combat/StaticDefence.h"
#include "combat/TacticsManager.h"
#include "combat/UnitCluster.h"
#include "combat/UnitKinds.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/TrainingManager.h"
#include "map/PathFinder.h"

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();
auto& trainingManager = TrainingManager::instance();
auto& pathFinder = PathFinder::instance();

constexpr int kNearbyMargin = 128;     // enemies this far beyond either unit's range take part in kiting
constexpr int kBunkerReach = 320;      // Bunker and Marine both this near the defence position
constexpr int kMineSpotMargin = 32;
constexpr int kChokepointMineMargin = 8;
constexpr int kMineApproachDistance = 256;
constexpr int kStallFrames = 10;
constexpr double kCarrierStepPerFrame = 3.33;  // a Carrier's move shorter than this is no retreat

int completedCount(UnitType type)
{
    // Looked up with find() so that asking about a type without an entry gives zero and does not
    // insert one.
    const auto found = trainingManager.unitCounts.find(type);
    return found == trainingManager.unitCounts.end() ? 0 : found->second.completed;
}

bool researched(TechType tech)
{
    return Broodwar->self()->hasResearched(tech);
}

bool isValidPosition(Position position)
{
    return isPositionInsideMap(position);
}

bool canLayMines(Unit unit)
{
    return unit->getSpiderMineCount() > 0 && researched(TechTypes::Spider_Mines);
}

// A Marine on its way into one of our Bunkers that still has room: any other order would call
// the boarding off, and a target chosen on the next frame would keep it out for good.
bool isBoardingBunker(Unit marine)
{
    // Once four Marines are inside, the test fails and control() may give the Marine other orders
    // again.
    const Unit bunker = marine->getOrderTarget();
    return marine->getOrder() == Orders::EnterTransport && bunker && bunker->getType() == UnitTypes::Terran_Bunker &&
           bunker->getPlayer() == Broodwar->self() && bunker->getLoadedUnits().size() < 4;
}

bool isMedicSupportedFight(Unit unit)
{
    return std::any_of(tacticsManager.clusters.begin(), tacticsManager.clusters.end(), [unit](const UnitCluster& c) {
        return c.medicsSuffice && c.engagedUnits.contains(unit);
    });
}

// The working data of one call of the routine and the steps each unit goes through.
class CombatUnitControl
{
public:
    // Built anew for each controlCombatUnits() call, so the collections below start empty and
    // prepare() has nothing to clear in them.
    explicit CombatUnitControl(MicroManager& micro) : micro(micro) {}

    void prepare();
    void control(Unit unit);

private:
    MicroManager& micro;
    MicroManager::UnitMap<int> mineChased;  // own Zealot -> enemy Spider Mines after it
    MicroManager::UnitSet busy;             // casters whose spell or mine is under way
    MineSpotTest mineSpots;
    // Scratch lists for kite(): findNearbyUnits() refills both for the unit at hand, so their
    // contents mean nothing for the next unit.
    std::vector<Unit> enemies;
    std::vector<Unit> friends;
    std::vector<Position> storms;  // read once: only a unit near one has a storm to step out of

    // Per unit.
    struct Decision
    {
        // A null target sends the unit to moveWithoutTarget(), where the two flags say whether it
        // may go to its attack position or its defence position. Both stay true unless
        // decideTarget() says otherwise.
        Unit target = nullptr;
        bool advance = true;
        bool fallBack = true;
    };

    bool isLeftAlone(Unit unit);
    bool stepOutOfStorms(Unit unit);
    bool useAbility(Unit unit);
    Decision decideTarget(Unit unit, const MicroUnitRecord& record);
    void refreshTargetChoice(Unit unit, TargetChoice& choice);
    void fight(Unit unit, Unit target);
    void kite(Unit unit, Unit target);
    void attack(Unit unit, Unit target, bool dodged);
    bool backOffCarrier(Unit carrier, Unit target);
    void moveWithoutTarget(Unit unit, const MicroUnitRecord& record, const Decision& decision,
                           const MineApproach& oldApproach);
    bool fallBackLayingMines(Unit unit, Position defence, const MineApproach& oldApproach);
};

void CombatUnitControl::prepare()
{
    const auto isListed = [this](const auto& entry) {
        return std::find(micro.combatUnits.begin(), micro.combatUnits.end(), entry.first) != micro.combatUnits.end();
    };
    // A unit that leaves combatUnits loses its stored target and mine timing, so it starts afresh
    // if it is listed again.
    std::erase_if(micro.targetChoices, [&](const auto& entry) { return !isListed(entry); });
    std::erase_if(micro.mineApproaches, [&](const auto& entry) { return !isListed(entry); });

    micro.updateAttackGroup();

    // Rebuilds the reverse of targetChoices, from target to the Scourge assigned to it, using the
    // choices of the previous call. refreshTargetChoice() then keeps it in step as units change
    // target during this call.
    micro.scourgeTargets.clear();
    if (completedCount(UnitTypes::Zerg_Scourge) > 0)
    {
        for (const Unit unit : micro.combatUnits)
        {
            if (unit->getType() != UnitTypes::Zerg_Scourge)
                continue;
            if (const Unit target = micro.targetChoices[unit].target)
                micro.scourgeTargets[target].push_back(unit);
        }
    }

    if (completedCount(UnitTypes::Protoss_Zealot) > 0)
    {
        for (const Unit enemy : micro.enemyUnits)
        {
            // The count starts at zero for a new key, so two mines after the same Zealot give it
            // the value 2.
            const Unit chased = enemy->getType() == UnitTypes::Terran_Vulture_Spider_Mine ? enemy->getOrderTarget() : nullptr;
            if (chased && chased->getType() == UnitTypes::Protoss_Zealot)
                ++mineChased[chased];
        }
    }

    // Casts and mines ordered later in this call need not be added: the unit that gives such an
    // order ends its turn with it.
    for (const PendingCast& cast : micro.pendingYamatoGuns)
        busy.insert(cast.caster);
    for (const PendingCast& cast : micro.pendingLockdowns)
        busy.insert(cast.caster);
    for (const PendingMine& mine : micro.pendingMines)
        busy.insert(mine.vulture);

    storms = micro.getStormPositions();
    micro.listAttackableEnemyStandings();
}

// True means the unit has been given its move and should get no other order. The nearness test
// stands first, so moveByPotential(), which can issue an order, does not run for a unit away from
// storms.
bool CombatUnitControl::stepOutOfStorms(Unit unit)
{
    return isStormWithinClimb(unit, storms) && moveByPotential(unit, stormAvoidPotential());
}

void CombatUnitControl::control(Unit unit)
{
    // isLeftAlone() has to come first because it also updates the stall and Dragoon attack records
    // that its own checks rely on.
    if (isLeftAlone(unit) || useAbility(unit))
        return;

    const UnitType type = unit->getType();
    const MicroUnitRecord& record = micro.unitRecords[unit];
    const Decision decision = decideTarget(unit, record);

    // This stands before the fight, so a Marine heads for a Bunker even when it has a target.
    // Boarding already under way continues whatever the decision says; starting it needs a defence
    // position and leave to fall back.
    if (micro.useBunkers && type == UnitTypes::Terran_Marine &&
        (isBoardingBunker(unit) ||
         (isValidPosition(record.defencePosition) && decision.fallBack && enterBunker(unit, record.defencePosition))))
        return;

    // The map handed over is keyed by the chased Zealots, not by the mines, and the values are the
    // numbers of mines after each.
    if (type == UnitTypes::Protoss_Zealot && mineChased.contains(unit) &&
        moveByPotential(unit, weightedRepelPotential(mineChased)))
        return;

    // Takes out the approach noted on the last call and leaves a blank one. fallBackLayingMines()
    // writes it back only while the Vulture is still falling back near its defence position, so a
    // turn spent fighting or advancing resets the timing.
    MineApproach oldApproach;
    if (canLayMines(unit))
        oldApproach = std::exchange(micro.mineApproaches[unit], MineApproach{});

    if (decision.target)
        fight(unit, decision.target);
    else
        moveWithoutTarget(unit, record, decision, oldApproach);
}

// Units being picked up, Dragoons whose shot is leaving, stalled units and units busy with a
// Shield Battery or a spell are not given anything else this frame.
bool CombatUnitControl::isLeftAlone(Unit unit)
{
    if (micro.unitsBeingLoaded.contains(unit))
        return true;

    StallRecord& stall = micro.stallRecords[unit];
    stall.update(unit);
    if (unit->getType() == UnitTypes::Protoss_Dragoon)
    {
        DragoonAttackRecord& attack = micro.dragoonAttackRecords[unit];
        attack.update(unit);
        if (attack.isAttacking())
            return true;
    }

    // A unit moving in place since its attack frame is stuck in the animation: stop it.
    if (!unit->isStuck() && stall.attackFrame != -1 && stall.attackFrame < frame() - kStallFrames - latency())
    {
        // An attack frame of -1 means none is recorded. With a latency of 5 at frame 1000 the
        // limit is 985: an attack frame of 984 leads to the stop, 985 does not yet.
        unit->stop();
        return true;
    }
    return micro.useShieldBattery(unit) || busy.contains(unit);
}

// True means the unit got an order and its turn is over. The cast methods stand last in their
// conditions because they issue the order themselves, so type, research, energy and cooldown must
// have passed before they run.
bool CombatUnitControl::useAbility(Unit unit)
{
    const UnitType type = unit->getType();
    if (type == UnitTypes::Terran_Wraith && researched(TechTypes::Cloaking_Field) && unit->isUnderAttack() &&
        !unit->isCloaked() && unit->getEnergy() >= 75)
    {
        unit->issueCommand(UnitCommand::cloak(unit));
        return true;
    }
    if (type == UnitTypes::Terran_Battlecruiser && researched(TechTypes::Yamato_Gun) && unit->getEnergy() >= 150 &&
        unit->getSpellCooldown() == 0 && micro.castYamatoGun(unit))
        return true;
    return type == UnitTypes::Terran_Ghost && researched(TechTypes::Lockdown) && unit->getEnergy() >= 100 &&
           unit->getSpellCooldown() == 0 && micro.castLockdown(unit);
}

CombatUnitControl::Decision CombatUnitControl::decideTarget(Unit unit, const MicroUnitRecord& record)
{
    Decision decision;
    // A sieged tank in reach overrides the stored choice without changing it, so the unit can
    // return to its earlier target once the tank is gone.
    if (const Unit tank = micro.siegedTankInReach(unit))
    {
        decision.target = tank;
        return decision;
    }
    // Without Interceptors a Carrier cannot attack, so it gets no target and may not advance;
    // falling back stays allowed.
    if (unit->getType() == UnitTypes::Protoss_Carrier && unit->getInterceptorCount() == 0)
    {
        decision.advance = false;
        return decision;
    }
    TargetChoice& choice = micro.targetChoices[unit];
    if (choice.needsRefresh(unit))
        refreshTargetChoice(unit, choice);
    decision.target = choice.target;
    decision.advance = choice.mayAdvance;
    // A unit with no valid attack position may fall back even if its choice forbids it, as it has
    // nowhere to advance to. Positions::Unknown lies off the map and counts as invalid here too.
    decision.fallBack = choice.mayFallBack || !isValidPosition(record.attackPosition);
    return decision;
}

void CombatUnitControl::refreshTargetChoice(Unit unit, TargetChoice& choice)
{
    const Unit oldTarget = choice.target;
    // chooseTarget() runs while a Scourge is still listed under its old target; the lists are
    // adjusted only afterwards, and only when the target has changed.
    const TargetDecision decision = micro.chooseTarget(unit);
    choice.target = decision.target;
    choice.mayAdvance = decision.mayAdvance;
    choice.mayFallBack = decision.mayFallBack;
    choice.chosenFrame = frame();
    if (choice.target == oldTarget)
        return;
    // chosenFrame moves with every refresh, changedFrame only when the target really differs.
    choice.changedFrame = frame();
    if (unit->getType() != UnitTypes::Zerg_Scourge)
        return;
    if (oldTarget)
        std::erase(micro.scourgeTargets[oldTarget], unit);
    if (choice.target)
        micro.scourgeTargets[choice.target].push_back(unit);
}

void CombatUnitControl::fight(Unit unit, Unit target)
{
    const UnitType type = unit->getType();
    // Stim Packs cost 10 hit points, so a unit below 20 does not use them. The target must be
    // within 64 pixels of weapon range, and the order uses up this turn, so the attack follows on
    // a later call.
    if (researched(TechTypes::Stim_Packs) &&
        (type == UnitTypes::Terran_Marine || type == UnitTypes::Terran_Firebat) && unit->getStimTimer() == 0 &&
        unit->getHitPoints() >= 20 && canAttack(target) && isInWeaponRange(unit, target, 64) &&
        isMedicSupportedFight(unit))
    {
        unit->useTech(TechTypes::Stim_Packs);
        return;
    }

    // Melee units and Carriers never kite: they only step out of storms.
    if (isMeleeKind(type) || type == UnitTypes::Protoss_Carrier)
    {
        attack(unit, target, stepOutOfStorms(unit));
        return;
    }
    // A Reaver without Scarabs has nothing to fire, so it keeps moving whatever its cooldown says.
    if (type == UnitTypes::Protoss_Reaver && unit->getScarabCount() == 0)
    {
        kite(unit, target);
        return;
    }
    const bool airTarget = target->getType().isFlyer() || target->isLifted();
    const int cooldown = airTarget ? unit->getAirWeaponCooldown() : unit->getGroundWeaponCooldown();
    // An order takes effect only after the latency, so moving costs no shot while the weapon would
    // still be cooling down by then. With a latency of 5, a cooldown of 6 means kiting and a
    // cooldown of 5 means attacking.
    if (cooldown > latency())
        kite(unit, target);
    else
        attack(unit, target, false);
}

void CombatUnitControl::kite(Unit unit, Unit target)
{
    const UnitType type = unit->getType();
    // An attack order would keep the Dragoon from moving off.
    if (type == UnitTypes::Protoss_Dragoon && unit->getLastCommand().getType() == UnitCommandTypes::Attack_Unit)
    {
        // The stop uses up this turn; with it as the last command, the next call gets past this
        // check and can move the Dragoon.
        unit->stop();
        return;
    }
    micro.findNearbyUnits(enemies, friends, unit);
    const bool repelGroup = micro.attackGroupReserve.contains(unit) && !micro.attackGroupEnemies.empty();
    if (moveByPotential(unit, combatPotential(target, enemies, friends, repelGroup)))
        return;
    // No move came from the potential. A unit that is idle or already moving can be left as it is,
    // while the stop below ends any other order still under way.
    if (unit->isIdle() || unit->isMoving() || type == UnitTypes::Protoss_Reaver)
        return;
    unit->stop();
}

void CombatUnitControl::attack(Unit unit, Unit target, bool dodged)
{
    if (dodged)
        return;
    if (unit->getType() == UnitTypes::Protoss_Carrier && backOffCarrier(unit, target))
        return;
    const Position lead = leadPosition(unit, target);
    // The same callable serves twice: the path finder receives it as its last step, and it is
    // called directly when moveUnit() returns false and the target is within 32 pixels of weapon
    // range.
    const LastStep attackOrMove = attackOrMoveFallback(unit, target, lead);
    // Without a ground path (another ground region, or a target over cliffs) a unit still shoots
    // what it can reach.
    if (!pathFinder.moveUnit(unit, lead, attackOrMove) && isInWeaponRange(unit, target, 32))
        attackOrMove();
}

// A Carrier whose Interceptors are all out backs away from a threat that can hit it.
bool CombatUnitControl::backOffCarrier(Unit carrier, Unit target)
{
    int out = 0;
    bool anyAttacking = false;
    for (const Unit interceptor : carrier->getInterceptors())
    {
        if (!interceptor->isCompleted() || !interceptor->isVisible())
            continue;
        ++out;
        anyAttacking = anyAttacking || interceptor->getOrderTarget() != nullptr;
    }
    // With 7 of 8 Interceptors out this returns false and the normal attack goes on. anyAttacking
    // uses the same filter as carrierInterceptorTarget(), so past this line that function finds a
    // target, which carrierRetreatPosition() needs because it uses it without a null check.
    if (!anyAttacking || out != carrier->getInterceptorCount())
        return false;
    const Unit engaged = carrierInterceptorTarget(carrier);
    const bool threatened = (canAttackUnit(engaged, carrier) || canAttackUnit(target, carrier)) &&
                            (willBeInWeaponRange(engaged, carrier) || willBeInWeaponRange(target, carrier));
    if (!threatened)
        return false;

    const Position retreat = carrierRetreatPosition(carrier);
    const Unit threat = carrierInterceptorTarget(carrier);
    // From here on each return is true, even without a move: the Carrier then keeps its present
    // order and attack() adds none.
    if (!isValidPosition(retreat))
        return true;
    // A retreat point nearer to the threat than the Carrier is now would be no retreat, so it
    // stays on its course.
    if (edgeDistance(UnitTypes::Protoss_Carrier, retreat, threat->getType(), threat->getPosition()) <
        carrier->getDistance(threat))
        return true;
    // With a latency of 5 the limit is 16.65 pixels, so a step of 16 is not ordered and one of 17
    // is.
    if (double(carrier->getPosition().getApproxDistance(retreat)) > latency() * kCarrierStepPerFrame)
        issueMove(carrier, retreat);
    return true;
}

void CombatUnitControl::moveWithoutTarget(Unit unit, const MicroUnitRecord& record, const Decision& decision,
                                          const MineApproach& oldApproach)
{
    // Members of the attack group and its reserve follow the group position; their own attack and
    // defence positions are not looked at.
    if (micro.attackGroupUnits.contains(unit) || micro.attackGroupReserve.contains(unit))
    {
        micro.moveToGroupPosition(unit, micro.attackGroupPosition);
        return;
    }
    const Position attackPosition = record.attackPosition;
    // Searching for the enemy is advancing too: a retreating unit falls back instead.
    if (attackPosition == Positions::Unknown && decision.advance)
    {
        moveRandomly(unit);
        return;
    }
    if (isValidPosition(attackPosition) && decision.advance)
    {
        if (record.pressAttack)
            micro.moveAlongPath(unit, attackPosition);
        else
            pathFinder.moveUnit(unit, attackPosition, throttledMoveFallback(unit, attackPosition));
        return;
    }
    // Reached only by units that are not advancing. Leaving a storm comes before falling back,
    // laying a mine or holding position.
    if (stepOutOfStorms(unit))
        return;
    const Position defence = record.defencePosition;
    if (isValidPosition(defence) && decision.fallBack)
    {
        // False does not mean that nothing happened: the approach may have been noted, and the
        // Vulture keeps moving until its frame to lay comes.
        if (!fallBackLayingMines(unit, defence, oldApproach))
            micro.moveToDefencePosition(unit, defence);
        return;
    }
    if (canLayMines(unit) && mineSpots.accepts(kMineSpotMargin, unit->getPosition()))
    {
        micro.layMine(unit, unit->getPosition());
        return;
    }
    // A unit already holding is not given the same order again.
    if (unit->getOrder() != Orders::HoldPosition)
        unit->holdPosition();
}

// A Vulture near its defence position lays a mine there once it had time to arrive.
bool CombatUnitControl::fallBackLayingMines(Unit unit, Position defence, const MineApproach& oldApproach)
{
    if (!canLayMines(unit))
        return false;
    const int distance = unit->getDistance(defence);
    const double speed = topSpeed(Broodwar->self(), unit->getType());
    // The speed test also protects the division below.
    if (distance >= kMineApproachDistance || speed <= 0.0)
        return false;
    // Allows one and a half times the travel time at top speed: 128 pixels at 6.4 pixels per frame
    // give 30 frames.
    int layFrame = frame() + int(distance * 1.5 / speed + 0.5);
    // For an unchanged defence position the earlier deadline stands. Otherwise a Vulture held up
    // on its way would push the frame back on every call and might not get to lay its mine.
    if (oldApproach.position == defence)
        layFrame = std::min(layFrame, oldApproach.frame);
    // Stored before the checks below, so the deadline survives to the next call even when no mine
    // is laid now.
    micro.mineApproaches[unit] = MineApproach{defence, layFrame};
    const Position here = unit->getPosition();
    const int margin = isOnChokepointLine(here) ? kChokepointMineMargin : kMineSpotMargin;
    if (frame() < layFrame || !mineSpots.accepts(margin, here))
        return false;
    micro.layMine(unit, here);
    return true;
}
} // namespace

void MicroManager::controlCombatUnits()
{
    CombatUnitControl control(*this);
    control.prepare();
    // Raised only after prepare() has finished. The loop must not return early, or the flag would
    // stay set and the shared lists below would outlive this call.
    sharingReadings = true;
    for (const Unit unit : combatUnits)
        control.control(unit);
    // Records may change before the next call: the readings hold only while the routine runs.
    sharingReadings = false;
    attackableEnemyStandings.clear();
    spotDangers.clear();
}

void MicroManager::findNearbyUnits(std::vector<Unit>& enemies, std::vector<Unit>& friends, Unit unit)
{
    enemies.clear();
    friends.clear();
    const bool unitFlies = isAirUnit(unit);
    for (const Unit enemy : enemyUnits)
    {
        // Enemies that are unfinished, disabled or without power cannot shoot at the moment, so
        // they take no part in kiting.
        if (!enemy->isCompleted() || isDisabledNow(enemy) || !enemy->isPowered())
            continue;
        const int range = unitRange(enemy, unitFlies);
        if (range < 0)
            continue;
        // The longer of the two ranges counts: an enemy range of 192 against our 128 gives a reach
        // of 320 with the margin. A negative enemy range, meaning it cannot hit this unit, was
        // skipped above.
        const int reach = std::max(range, unitRange(unit, isAirUnit(enemy))) + kNearbyMargin;
        if (unit->getDistance(enemy) <= reach)
            enemies.push_back(enemy);
    }
    for (const UnitInfo* info : informationManager.myUnits)
    {
        // Flying units are left out. The unit itself is not filtered, so a ground unit listed in
        // myUnits can appear among its own friends.
        if (info->unit && !info->flying && info->unit->getDistance(unit) < kNearbyMargin)
            friends.push_back(info->unit);
    }
}

void MicroManager::moveToDefencePosition(Unit unit, Position position)
{
    // Path searches are costly: units settled at their spot re-plan once a second, the others every
    // third frame. A second's frames are a multiple of three, so either turn falls on a third frame.
    if (frame() % 3 != unit->getID() % 3)
        return;
    const int distance = unit->getPosition().getApproxDistance(position);
    const int period = distance > 128 || unitRecords[unit].inFormation ? 3 : 24;
    // Unit IDs spread the searches over the frames. A settled unit with ID 25 plans on frames 1,
    // 25 and 49, which also pass the first test, since all leave remainder 1 when divided by 3.
    if (frame() % period != unit->getID() % period)
        return;
    if (!moveAlongSafePath(unit, position) && unit->getOrder() != Orders::HoldPosition)
        unit->holdPosition();
}

Unit MicroManager::siegedTankInReach(Unit unit)
{
    if (unit->getType() == UnitTypes::Protoss_Carrier ||
        !informationManager.enemyExists(UnitTypes::Terran_Siege_Tank_Siege_Mode))
        return nullptr;
    Unit nearest = nullptr;
    // A tank in Siege Mode cannot fire at anything closer than 64 pixels, so only tanks nearer
    // than that are of interest here.
    int nearestDistance = 64;
    for (const Unit enemy : attackableEnemyUnits)
    {
        if (enemy->getType() != UnitTypes::Terran_Siege_Tank_Siege_Mode || !isInWeaponRange(unit, enemy, 0))
            continue;
        const int distance = unit->getDistance(enemy);
        if (distance >= 64)
            continue;
        // The tank already being attacked wins at once, even over a nearer one, which keeps the
        // unit from switching back and forth.
        if (enemy == unit->getTarget())
            return enemy;
        if (distance < nearestDistance)
        {
            nearest = enemy;
            nearestDistance = distance;
        }
    }
    return nearest;
}

Position leadPosition(Unit unit, Unit target)
{
    const Position targetPosition = target->getPosition();
    if (willBeInWeaponRange(unit, target))
        return targetPosition;
    const Position ahead = predictPosition(target, 8);
    // A target that stays put (a building) is led to where it stands: no need to test its footing.
    if (ahead == targetPosition)
        return targetPosition;
    const Position here = unit->getPosition();
    // A positive dot product means the predicted point lies on the same side of the unit as the
    // target. With the unit at (0, 0), the target at (40, 0) and the prediction at (-10, 0) it is
    // -400, so the unit heads for the target itself instead of turning round.
    const int dot = (ahead.x - here.x) * (targetPosition.x - here.x) + (ahead.y - here.y) * (targetPosition.y - here.y);
    return dot > 0 && canStandAt(target, 0, ahead) ? ahead : targetPosition;
}

bool enterBunker(Unit marine, Position defencePosition)
{
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (info->type != UnitTypes::Terran_Bunker || !info->unit)
            continue;
        // For a Bunker that BWAPI does not report as existing, the expected completion frame
        // decides instead.
        const bool completed = info->unit->exists() ? info->unit->isCompleted() : frame() >= info->completionFrame();
        if (!completed || info->unit->getLoadedUnits().size() >= 4 ||
            distanceToBox(UnitTypes::Terran_Bunker, info->position, defencePosition) > kBunkerReach)
            continue;
        // This test does not depend on the Bunker, so a Marine too far from the defence position
        // ends the search for good.
        if (distanceToBox(marine->getType(), marine->getPosition(), defencePosition) > kBunkerReach)
            return false;
        // Takes the first suitable Bunker in the order of myUnits, not the nearest one.
        issueRightClick(marine, info->unit);
        return true;
    }
    return false;
}
