// The worker manager's base threats and worker defence: which own bases are threatened, when the
// workers of a base fight, and when they stop an early Photon Cannon rush.
#include "economy/WorkerManager.h"

#include "combat/TacticsManager.h"
#include "combat/UnitCluster.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/WorkerThreats.h"
#include "economy/orders/DefendBaseOrder.h"
#include "economy/orders/DefendCannonRushOrder.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// Distance in pixels from a base centre within which units count as being at the base.
constexpr int kBaseRadius = 320;
constexpr int kThreatFrames = 96;
// An entry in answeredBases lasts this long, and while it lasts defendBases keeps removing the
// base's threat and hurt marks.
constexpr int kAnsweredFrames = 32;
constexpr int kMaxDefenders = 8;
// About two and a half minutes of play at 24 frames per second.
constexpr int kCannonRushLastFrame = 3600;
constexpr int kCannonRushBorderDistance = 768;
// Static defence this close to the base centre is the base's own.
constexpr int kOwnDefenceRadius = 160;

bool isEnemy(Unit unit)
{
    return unit->getPlayer() && unit->getPlayer()->isEnemy(Broodwar->self());
}

// A Medic would pass as a caster, but it cannot hurt workers and so is no reason to fight.
bool isFighter(Unit unit)
{
    return isArmedOrCaster(unit) && unit->getType() != UnitTypes::Terran_Medic;
}

bool isGroundTarget(Unit unit)
{
    return !unit->getType().isFlyer() && !unit->isLifted() && isAttackable(unit) && isArmedOrCaster(unit);
}

// A Photon Cannon without power cannot shoot, so it does not count, and neither does a building
// that is still under construction.
bool isOwnDefenceOf(Unit unit, Position centre)
{
    return unit->getPlayer() == Broodwar->self() && unit->getType().isBuilding() && unit->isCompleted() &&
           unit->isPowered() && isArmed(unit) && unit->getPosition().getApproxDistance(centre) < kOwnDefenceRadius;
}

bool canOutrunWorkers(Unit enemy)
{
    const UnitType type = enemy->getType();
    // These melee types count as catchable whatever their speed, so the comparison below is never
    // reached for them.
    if (type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
        type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk)
        return false;
    const Player self = Broodwar->self();
    return topSpeed(enemy->getPlayer(), type) > topSpeed(self, self->getRace().getWorker());
}

bool isUncatchable(Unit enemy)
{
    return enemy->getType().isFlyer() || enemy->isLifted() || !isAttackable(enemy) || canOutrunWorkers(enemy);
}

// Calls visit(i) for each centre within kBaseRadius of the unit's box, measured as
// ownAndEnemyUnitsNear measures it.
template <class Visit>
void forEachCentreNear(Unit unit, const std::vector<Position>& centres, Visit visit)
{
    const UnitBox box = unitBox(unit->getType(), unit->getPosition());
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (edgeDistance(box, centres[i]) <= kBaseRadius)
            visit(i);
}

// What stands near one hurt base.
struct BaseSituation
{
    // Some own unit in the area is hurt; without this no worker is sent to fight.
    bool hurt = false;
    // An enemy worker here belongs to a cluster that leaves it unchallenged.
    bool workerThreat = false;
    bool unanswered = false;
    int enemyWorkers = 0;
    // Enemy fighters other than workers and Photon Cannons, split here and below by whether
    // workers could reach and hit them.
    int catchable = 0;
    int uncatchable = 0;
    // Positions of the enemy workers and catchable fighters added up; divided by summed they give
    // the point that defenders are chosen around.
    Position sum{0, 0};
    int summed = 0;
};

// Goes once through the units near a base and sorts the enemy fighters into workers, catchable and
// uncatchable ones. The result only describes the situation; defendBase decides what follows from
// it.
BaseSituation surveyBase(const Unitset& units, ClusterAnswers& answers)
{
    BaseSituation s;
    for (const Unit unit : units)
    {
        if (unit->getPlayer() == Broodwar->self() && isHurtOwnUnit(unit))
            s.hurt = true;
        if (!isEnemy(unit) || !isFighter(unit))
            continue;
        const UnitType type = unit->getType();
        if (type.isWorker())
        {
            ++s.enemyWorkers;
            s.sum += unit->getPosition();
            ++s.summed;
            // A worker may have no cluster, and then it adds to the count without becoming a
            // threat.
            const UnitCluster* cluster = TacticsManager::instance().getCluster(unit);
            if (cluster && isWorkerUnchallenged(*cluster, unit))
                s.workerThreat = true;
        }
        else if (type != UnitTypes::Protoss_Photon_Cannon)
        {
            // Photon Cannons never get here, so they neither raise the number of defenders nor
            // mark the base as unanswered; defendCannonRush deals with them separately.
            if (answers.isUnansweredThreat(unit))
                s.unanswered = true;
            if (isUncatchable(unit))
                ++s.uncatchable;
            else
            {
                ++s.catchable;
                s.sum += unit->getPosition();
                ++s.summed;
            }
        }
    }
    return s;
}
} // namespace

// Renews the marks of controlled bases. A hurt own unit sets both marks, an unanswered armed enemy
// only the threat mark, so a base can be closed to distant gatherers without its workers being
// called to fight.
void WorkerManager::updateThreatenedBases()
{
    const int now = Broodwar->getFrameCount();
    const auto& controlled = BaseState::instance().controlledBases;
    std::vector<Position> centres;
    for (const Terrain::Base* base : controlled)
        centres.push_back(depotCenter(base));
    // Only a hurt own unit or an armed enemy marks a base, and they are few: test just them
    // against the centres instead of gathering every unit near each base.
    std::vector<char> hurt(centres.size(), false);
    // Both flag lists share the index of centres, which follows the iteration order of
    // controlledBases; the last loop counts along in that same order.
    std::vector<char> threat(centres.size(), false);
    for (const Unit unit : Broodwar->self()->getUnits())
        if (isHurtOwnUnit(unit))
            forEachCentreNear(unit, centres, [&](std::size_t i) { hurt[i] = true; });
    ClusterAnswers answers;
    for (const Player enemy : Broodwar->enemies())
        for (const Unit unit : enemy->getUnits())
            if (isEnemy(unit) && !unit->getType().isWorker() && isFighter(unit))
                forEachCentreNear(unit, centres, [&](std::size_t i) {
                    // One unanswered enemy is enough, so a base already marked skips the test.
                    if (!threat[i])
                        threat[i] = answers.isUnansweredThreat(unit);
                });
    std::size_t index = 0;
    for (const Terrain::Base* base : controlled)
    {
        // Marks are pushed forward while the cause lasts: one set at frame 1000 runs out at 1096
        // unless it is renewed before then.
        if (hurt[index] || threat[index])
            threatenedBases[base] = now + kThreatFrames;
        if (hurt[index])
            hurtBases[base] = now + kThreatFrames;
        ++index;
    }
    eraseExpired(threatenedBases);
    eraseExpired(hurtBases);
}

// Lets the workers of hurt bases fight, then clears the marks of answered bases. The marks must be
// up to date before this runs, since only bases in hurtBases are looked at.
void WorkerManager::defendBases()
{
    const auto& controlled = BaseState::instance().controlledBases;
    const Terrain::Base* mainBase = BaseState::instance().mainBase;
    // The primary base is the only one held, or else the main while it is still held; with several
    // bases and the main gone there is none.
    const Terrain::Base* primary = controlled.size() == 1 ? *controlled.begin()
                                   : controlled.contains(mainBase) ? mainBase
                                                                   : nullptr;
    ClusterAnswers answers;
    for (const Terrain::Base* base : controlled)
        if (hurtBases.contains(base))
            defendBase(base, primary, answers);
    // Entries written by defendBase in the loop above already count here, so a base answered in
    // this call loses its marks at once.
    for (const auto& [base, frame] : answeredBases)
    {
        threatenedBases.erase(base);
        hurtBases.erase(base);
    }
    eraseExpired(answeredBases);
}

// Decides whether the workers of one base fight, tops up its defenders to a limit, and records the
// base as answered unless a threat remains that its workers are not dealing with.
void WorkerManager::defendBase(const Terrain::Base* base, const Terrain::Base* primaryBase, ClusterAnswers& answers)
{
    const Unitset& units = unitsNear(depotCenter(base), kBaseRadius);
    BaseSituation s = surveyBase(units, answers);
    // Enemy workers alone are reason to fight at any base. The branches below widen this for an
    // only base and for the primary one; elsewhere other attackers are not taken on by workers.
    bool defend = s.workerThreat;
    if (BaseState::instance().controlledBases.size() == 1)
    {
        defend = s.workerThreat || s.unanswered;
        // With a single base the threat counts as answered in any case, so its marks are cleared
        // and gathering there stays open.
        s.unanswered = false;
    }
    else if (base == primaryBase)
    {
        defend = s.workerThreat || (s.unanswered && s.catchable >= 1);
        // At the primary base the threat stays open only if some attacker is out of the workers'
        // reach.
        s.unanswered = s.unanswered && s.uncatchable >= 1;
    }

    if (defend && s.hurt)
    {
        // Two enemy workers call for 4 defenders and five call for 6; each catchable fighter adds
        // 2, up to 8 in all. Two workers and one Zergling therefore give 4 + 2 = 6. With only
        // uncatchable attackers the limit is 0 and nobody is sent.
        const int perWorkers = s.enemyWorkers == 0 ? 0 : std::max(4, s.enemyWorkers + 1);
        const int limit = std::min(kMaxDefenders, perWorkers + 2 * s.catchable);
        int defenders = 0;
        std::vector<Unit> candidates;
        for (auto& [unit, record] : workers)
        {
            // Workers outside the area are neither counted nor called, so each base fills its own
            // limit.
            if (!units.contains(unit))
                continue;
            if (record.order->isDefending())
                ++defenders;
            else if (record.order->isAvailable())
                candidates.push_back(unit);
        }
        // Without a summed enemy there is no centre to divide out, and the candidates keep the
        // order of the worker map.
        if (s.summed > 0)
        {
            const Position centre(s.sum.x / s.summed, s.sum.y / s.summed);
            // Healthy workers come first and the nearer ones first among them, so badly hurt
            // workers are used only when the limit is not yet reached.
            std::stable_sort(candidates.begin(), candidates.end(), [centre](Unit a, Unit b) {
                const bool hurtA = isBadlyHurt(a);
                if (hurtA != isBadlyHurt(b))
                    return !hurtA;
                return a->getDistance(centre) < b->getDistance(centre);
            });
        }
        for (const Unit unit : candidates)
        {
            if (defenders >= limit)
                break;
            workers[unit].replaceOrder<DefendBaseOrder>(base, isBadlyHurt(unit));
            ++defenders;
        }
    }
    if (!s.unanswered)
        answeredBases[base] = Broodwar->getFrameCount() + kAnsweredFrames;
}

// Sends workers against enemy Photon Cannons going up near home, as long as none of them is
// finished and the own army is still small.
void WorkerManager::defendCannonRush()
{
    if (TacticsManager::instance().ownArmySupply - antiAirScore() > 4 ||
        Broodwar->getFrameCount() > kCannonRushLastFrame)
        return;
    int cannons = 0;
    bool anyCompleted = false;
    for (const UnitInfo* info : InformationManager::instance().enemyUnits)
    {
        if (info->type != UnitTypes::Protoss_Photon_Cannon || info->borderDistance > kCannonRushBorderDistance)
            continue;
        ++cannons;
        anyCompleted = anyCompleted || info->isCompleted();
    }
    // One finished cannon ends the attempt, as it would shoot the workers. Orders already given
    // are not withdrawn here.
    if (cannons == 0 || anyCompleted)
        return;
    const Unitset& near = unitsNear(homeDepotCenter(), kBaseRadius);
    // Four workers per cannon, so one cannon draws 4 and two or more draw the full 8.
    const int limit = std::min(4 * cannons, kMaxDefenders);
    // Defenders at any base count towards the limit, not just those near home.
    int defenders = static_cast<int>(std::count_if(
        workers.begin(), workers.end(), [](const auto& entry) { return entry.second.order->isDefending(); }));
    for (auto& [unit, record] : workers)
    {
        // The limit is tested before each assignment, so there are never more defenders than it.
        if (defenders >= limit)
            return;
        if (!record.order->isDefending() && record.order->isAvailable() && near.contains(unit))
        {
            record.replaceOrder<DefendCannonRushOrder>();
            ++defenders;
        }
    }
}

// Drops the results of an earlier frame. The methods that use these caches call it first, so
// nothing outlives its frame and the returned references must not be kept for the next one.
void WorkerManager::forgetOldNearUnits()
{
    if (nearUnitsFrame != Broodwar->getFrameCount())
    {
        nearUnits.clear();
        baseFights.clear();
        nearUnitsFrame = Broodwar->getFrameCount();
    }
}

// Gathers the units around a point once per frame for each centre and radius; later calls with the
// same values get the stored set.
const Unitset& WorkerManager::unitsNear(Position centre, int radius)
{
    forgetOldNearUnits();
    const auto key = std::make_tuple(centre.x, centre.y, radius);
    const auto found = nearUnits.find(key);
    if (found != nearUnits.end())
        return found->second;
    return nearUnits.emplace(key, ownAndEnemyUnitsNear(centre, radius)).first->second;
}

// Works out once per frame which enemies near a base can be fought from the ground and which own
// defences give its workers cover.
const WorkerManager::BaseFight& WorkerManager::baseFight(const Terrain::Base* base)
{
    forgetOldNearUnits();
    if (const auto found = baseFights.find(base); found != baseFights.end())
        return found->second;
    const Position centre = base->Center();
    const Unitset& units = unitsNear(centre, kBaseRadius);
    BaseFight fight;
    std::vector<Unit> enemies;
    for (const Unit unit : units)
    {
        if (unit->getPlayer()->isEnemy(Broodwar->self()))
        {
            // Flyers and lifted buildings are no targets, but they are kept in this list because
            // they too may have a defence in range.
            enemies.push_back(unit);
            if (isGroundTarget(unit))
                fight.targets.push_back({unit, unitBox(unit->getType(), unit->getPosition())});
        }
        else if (isOwnDefenceOf(unit, centre))
            fight.defences.push_back(unit);
    }
    // Defences the enemy already outranges are no shelter.
    const bool outranged = std::any_of(enemies.begin(), enemies.end(), [&fight](Unit enemy) {
        return std::any_of(fight.defences.begin(), fight.defences.end(),
                           [enemy](Unit defence) { return isInWeaponRange(enemy, defence, 0); });
    });
    // A single defence within an enemy's weapon range removes the whole list, including defences
    // that this enemy cannot reach.
    if (outranged)
        fight.defences.clear();
    return baseFights.emplace(base, std::move(fight)).first->second;
}
