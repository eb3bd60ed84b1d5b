/*
 * Classifies the enemy's race and opening from visible units and stored records, and latches
 * one-time sightings for the rest of the game. onStart clears the state, then update runs its
 * passes in a fixed order: visible units, enemy records, production estimates, scouting progress,
 * building counts. The passes share enemyOpening. Many rules act only while it is None, so an
 * early match tends to stand, while a few name the values they may refine, such as Z_9pool into
 * Z_9poolspeed. The position helpers tell where something stands relative to the start bases and
 * their naturals.
 */
#include "strategy/OpponentModel.h"

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Neutral.h"

#include <algorithm>
#include <array>
#include <set>

using namespace BWAPI;

namespace
{
// Same numbers as the BWAPI race ids, which onStart and update store in enemyRace unchanged.
enum Race
{
    Zerg = 0,
    Terran = 1,
    Protoss = 2,
};

// These values index the table in enemyOpeningName, so a value added or moved here needs the same
// change there.
enum EnemyOpening
{
    None = 0,
    Z_4_5pool = 1,
    Z_9pool = 2,
    Z_9poolspeed = 3,
    Z_overpool = 4,
    Z_12pool = 5,
    Z_10hatch = 6,
    Z_12hatch = 7,
    Z_12hatchmain = 8,
    Z_workerrush = 9,
    T_bbs = 10,
    T_2rax = 11,
    T_proxyrax = 12,
    T_1fact = 13,
    T_2fact = 14,
    T_fastexpand = 15,
    T_1raxfe = 16,
    T_1factfe = 17,
    T_wallin = 18,
    T_workerrush = 19,
    P_1gatecore = 20,
    P_4gategoon = 21,
    P_2gate = 22,
    P_2gatefast = 23,
    P_proxygate = 24,
    P_fastexpand = 25,
    P_ffe = 26,
    P_cannonrush = 27,
    P_cannonturtle = 28,
    P_workerrush = 29,
};

constexpr double kZerglingSpeed = 5.49;     // pixels per frame, the arrival estimate of a rush
constexpr int kLurkerMorphFrames = 600;
// Last frame at which Marines and Zealots are both collected and judged; the Dragoon limit below
// works the same way.
constexpr int kTimingTrackerEndFrame = 10000;
constexpr int kDragoonTrackerEndFrame = 12857;
constexpr int kInsideTerritoryMargin = 768; // border distance beyond which a building is the enemy's own

int frameCount()
{
    return Broodwar->getFrameCount();
}

bool isStartingBase(const Terrain::Base* base)
{
    // The naturals map is keyed by start base, so being a key in it is what makes a base a start.
    // Null gives false.
    return base && BaseState::instance().naturals.contains(base);
}

bool isStartingBaseLocation(TilePosition tile)
{
    return isStartingBase(BaseState::instance().baseAt(tile));
}

bool areaHoldsStartingBase(const Terrain::Area* area)
{
    for (const auto& base : area->Bases())
    {
        if (isStartingBase(&base))
            return true;
    }
    return false;
}

// The segment of a chokepoint stretched one walk cell beyond each end, in pixels.
std::pair<Position, Position> outwardSegment(const Terrain::ChokePoint* chokepoint)
{
    const auto [a, b] = chokepointEnds(chokepoint);
    // A walk cell is 8 pixels wide and the 4 moves to its centre: cell 10 becomes pixel 84.
    const auto toPixels = [](WalkPosition w) { return Position(w.x * 8 + 4, w.y * 8 + 4); };
    return {toPixels(stepOutward(a, b)), toPixels(stepOutward(b, a))};
}

bool isNearUnblockedChokepointOf(const Terrain::Area* area, int range, Position position)
{
    for (const auto chokepoint : area->ChokePoints())
    {
        // A blocked chokepoint is no way in or out, so standing beside one does not count as near.
        if (chokepoint->Blocked())
            continue;
        const auto [a, b] = outwardSegment(chokepoint);
        if (distanceToSegment(a, b, position) <= range)
            return true;
    }
    return false;
}

// Ground distance from the position to the closest possible enemy start, or -1 when no start gives
// a positive distance. Zero and negative results are skipped so that they cannot win as the
// minimum.
int smallestPositiveDistanceToStartBases(Position position)
{
    int nearest = -1;
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
    {
        const int d = groundDistance(position, base->Center());
        if (d > 0 && (nearest < 0 || d < nearest))
            nearest = d;
    }
    return nearest;
}

// Any own worker whose order is scouting, once a scout was sent.
bool isScouting()
{
    auto& workers = WorkerManager::instance();
    if (!workers.scoutSent)
        return false;
    for (auto& [unit, record] : workers.workers)
    {
        if (record.order && record.order->isScouting())
            return true;
    }
    return false;
}

// The types that do not set advancedUnitSeen. Larvae, Eggs and Overlords are listed beside the
// first fighting units because a Zerg player has them from early on.
bool isBasicUnit(UnitType type)
{
    return type == UnitTypes::Terran_Marine || type == UnitTypes::Zerg_Zergling || type == UnitTypes::Protoss_Zealot ||
           type == UnitTypes::Zerg_Overlord || type == UnitTypes::Zerg_Larva || type == UnitTypes::Zerg_Egg;
}

// The n-th estimate is at most the limit; false when there are not that many.
bool estimateAtMost(const std::vector<int>& estimates, std::size_t n, int limit)
{
    // The index counts from zero, so n = 2 asks about the third estimate.
    return n < estimates.size() && estimates[n] <= limit;
}
} // namespace

bool isOutsideMainAreas(Position position)
{
    if (!position.isValid())
        return false;
    const auto area = areaAt(position);
    // A valid position that belongs to no area counts as outside, whereas isInEnemyMainArea
    // answers false for the same position.
    if (!area)
        return true;
    if (areaHoldsStartingBase(area))
        return false;
    // The area between a main and its natural counts as part of the main, for each start on the
    // map, ours included.
    for (const auto& [start, between] : BaseState::instance().areasBetweenMainAndNatural)
    {
        if (between == area)
            return false;
    }
    return true;
}

bool isInEnemyMainArea(Position position)
{
    if (!position.isValid())
        return false;
    const auto area = areaAt(position);
    if (!area)
        return false;
    const auto& baseState = BaseState::instance();
    for (const auto& [start, natural] : baseState.naturals)
    {
        // Starts among the planned bases are passed over, so a building in their areas is not
        // taken as standing in the enemy's main.
        if (baseState.plannedBases.contains(start))
            continue;
        if (start->GetArea() == area || baseState.areaBetweenMainAndNatural(start) == area)
            return true;
    }
    return false;
}

bool isNearEnemyMainChokepoint(int range, Position position)
{
    if (!position.isValid())
        return false;
    const auto area = areaAt(position);
    const auto& baseState = BaseState::instance();
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
    {
        const auto between = baseState.areaBetweenMainAndNatural(base);
        // Where an area lies between main and natural, its chokepoints are the ones tested, in
        // place of those of the main itself. The position must also lie in that same area.
        const auto mainArea = between ? between : base->GetArea();
        if (mainArea && mainArea == area && isNearUnblockedChokepointOf(mainArea, range, position))
            return true;
    }
    return false;
}

bool isNearEnemyNatural(Position position)
{
    if (!position.isValid())
        return false;
    const auto area = areaAt(position);
    const auto& baseState = BaseState::instance();
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
    {
        const auto natural = baseState.naturalOf(base);
        if (!natural)
            continue;
        const auto naturalArea = natural->GetArea();
        // Either inside the natural's area or within 128 pixels of one of its open chokepoints,
        // which takes in buildings placed just outside it.
        if (naturalArea == area || (naturalArea && isNearUnblockedChokepointOf(naturalArea, 128, position)))
            return true;
    }
    return false;
}

// True for a Hatchery whose tile is not that of a start base. Lairs and Hives have other types and
// give false.
bool isHatcheryAwayFromStart(Unit unit)
{
    return unit->getType() == UnitTypes::Zerg_Hatchery && !isStartingBaseLocation(unit->getTilePosition());
}

void OpponentModel::onStart()
{
    // The reset has to come first, since it would wipe the race set below.
    reset();
    std::set<int> races;
    for (const auto player : BroodwarPtr->enemies())
        races.insert(player->getRace().getID());
    // The set merges equal races, so three Zerg enemies pass while a Zerg and a Terran leave the
    // race unknown. With no enemies the set is empty and the race stays unknown too.
    if (races.size() != 1)
        return;
    const int race = *races.begin();
    // A player listed as Random matches none of the three and stays unknown until update sees one
    // of its units.
    if (race == Races::Zerg.getID() || race == Races::Terran.getID() || race == Races::Protoss.getID())
    {
        initialEnemyRace = race;
        enemyRace = race;
    }
}

// Puts each member back to its starting value. A new member must be added here as well, or its
// value carries over into the next game.
void OpponentModel::reset()
{
    initialEnemyRace = kUnknownRace;
    enemyRace = kUnknownRace;
    cloakedUnitsSeen = false;
    firstDarkTemplarFrame = -1;
    firstDarkTemplarPosition = Positions::None;
    firstMutaliskFrame = -1;
    firstMutaliskPosition = Positions::None;
    lurkerFrame = -1;
    buildSiteBlocked = false;
    proxyPylonSeen = false;
    enemyOpening = 0;
    empSeen = false;
    enemyMainScouted = false;
    naturalScouted = false;
    naturalCheckFrame = -1;
    advancedUnitSeen = false;
    marineTimings = UnitTimingTracker(UnitTypes::Terran_Barracks);
    zealotTimings = UnitTimingTracker(UnitTypes::Protoss_Gateway);
    dragoonTimings = UnitTimingTracker(UnitTypes::Protoss_Gateway);
    proxyBarracksDecided = false;
    scoutingTimeUp = false;
}

void OpponentModel::update()
{
    // The order of the passes matters: the timing trackers are filled before the arrival rules
    // read them, and the scouting flags are updated before the count rules that depend on them.
    updateLatchedSightings();
    const bool oneEnemy = Broodwar->enemies().size() == 1;
    for (const auto player : Broodwar->enemies())
    {
        for (const auto unit : player->getUnits())
        {
            if (!unit->exists())
                continue;
            const int race = unit->getType().getRace().getID();
            // A visible unit gives away the race of a single enemy. With several enemies one unit
            // says nothing about the others, so the race is left alone. Types whose race is
            // outside 0 to 2 are ignored.
            if ((enemyRace < 0 || enemyRace > 2) && oneEnemy && race >= 0 && race <= 2)
                enemyRace = race;
            applyUnitRules(unit);
        }
    }
    for (const auto record : InformationManager::instance().enemyUnits)
        applyRecordRules(*record);
    applyArrivalTimeRules();
    applyScoutingRules();
    applyCountRules();
}

// Watches for things that may show for a few frames only, such as a missile in flight. Each flag
// stays set once raised, and its search is skipped from then on.
void OpponentModel::updateLatchedSightings()
{
    if (!empSeen)
    {
        for (const auto bullet : Broodwar->getBullets())
        {
            if (bullet->getType() == BulletTypes::EMP_Missile)
                empSeen = true;
        }
    }
    if (!buildSiteBlocked)
    {
        for (auto& [unit, record] : WorkerManager::instance().workers)
        {
            if (record.order && record.order->isBlocked())
                buildSiteBlocked = true;
        }
    }
}

// Sets the opening when the current one is unrecognised or one of the replaceable values.
void OpponentModel::recognise(int opening, std::initializer_list<int> replaceable)
{
    // None can be replaced without being listed. Any other value stays unless the caller names it.
    if (enemyOpening == None || std::find(replaceable.begin(), replaceable.end(), enemyOpening) != replaceable.end())
        enemyOpening = opening;
}

void OpponentModel::applyUnitRules(Unit unit)
{
    const auto type = unit->getType();
    const int frame = frameCount();
    // Lurkers and their eggs count even while in plain view, because they announce cloaked
    // attacks. Spider Mines and Observers are left out although they are cloaked.
    if (type != UnitTypes::Terran_Vulture_Spider_Mine && type != UnitTypes::Protoss_Observer &&
        (unit->isCloaked() || type.hasPermanentCloak() || type == UnitTypes::Zerg_Lurker ||
         type == UnitTypes::Zerg_Lurker_Egg))
        cloakedUnitsSeen = true;
    if (firstDarkTemplarFrame == -1 && type == UnitTypes::Protoss_Dark_Templar)
    {
        firstDarkTemplarFrame = frame;
        firstDarkTemplarPosition = unit->getPosition();
    }
    if (firstMutaliskFrame == -1 && type == UnitTypes::Zerg_Mutalisk)
    {
        firstMutaliskFrame = frame;
        firstMutaliskPosition = unit->getPosition();
    }
    // An egg gives a forecast and a visible Lurker can only bring it forward. An egg seen at frame
    // 5000 sets 5600; a Lurker at 5400 lowers that to 5400, while one first seen at 6000 leaves
    // 5600 in place.
    if (lurkerFrame == -1 && type == UnitTypes::Zerg_Lurker_Egg)
        lurkerFrame = frame + kLurkerMorphFrames;
    if (type == UnitTypes::Zerg_Lurker && (lurkerFrame == -1 || lurkerFrame > frame))
        lurkerFrame = frame;

    // Units that are not buildings get -1, which would pass any upper limit, so each rule that
    // compares start also checks for a building type.
    const int start = type.isBuilding() ? estimateStartFrame(unit) : -1;
    // This runs before the refinements below, so an opening recognised here can be refined within
    // the same call.
    if (enemyOpening == None)
        recogniseOpeningFromUnit(unit, start);
    // A Cannon within 768 of our border is an attack, not a defence. It also overrides
    // P_proxygate, since an early Gateway outside the enemy's bases may have been read that way
    // first.
    if (type == UnitTypes::Protoss_Photon_Cannon && start <= 4500)
    {
        const auto record = InformationManager::instance().allUnits.find(unit);
        if (record != InformationManager::instance().allUnits.end() &&
            record->second.borderDistance <= kInsideTerritoryMargin)
            recognise(P_cannonrush, {P_proxygate});
    }
    // An Extractor started by frame 1905 and still under construction turns a 9 pool into its
    // speed variant.
    if (enemyOpening == Z_9pool && type == UnitTypes::Zerg_Extractor && !unit->isCompleted() && start <= 1905 &&
        unit->getHitPoints() > 250)
        enemyOpening = Z_9poolspeed;
    // The finished Zergling speed upgrade is direct proof, so this also works when no pool timing
    // was caught. After frame 5333 the upgrade no longer points to this opening.
    if ((enemyOpening == None || enemyOpening == Z_9pool) && type == UnitTypes::Zerg_Zergling && frame <= 5333 &&
        InformationManager::instance().upgradeLevel(unit->getPlayer(), UpgradeTypes::Metabolic_Boost) > 0)
        enemyOpening = Z_9poolspeed;
    // Moves the 12 hatch reading to its in-base variant when the new Hatchery stands in the
    // enemy's main area but not on the start location.
    if (enemyOpening == Z_12hatch && type == UnitTypes::Zerg_Hatchery && !unit->isCompleted() &&
        isHatcheryAwayFromStart(unit) && isInEnemyMainArea(unit->getPosition()) && start <= 2678)
        enemyOpening = Z_12hatchmain;
    // Latches on the first mobile unit that is neither a worker nor one of the basic types.
    if (!type.isBuilding() && !type.isWorker() && !isBasicUnit(type))
        advancedUnitSeen = true;
    // The same unit is handed over on each frame it is visible. The trackers are read later in the
    // same update by applyArrivalTimeRules.
    if (frame <= kTimingTrackerEndFrame && type == UnitTypes::Terran_Marine)
        marineTimings.add(unit);
    if (frame <= kTimingTrackerEndFrame && type == UnitTypes::Protoss_Zealot)
        zealotTimings.add(unit);
    if (frame <= kDragoonTrackerEndFrame && type == UnitTypes::Protoss_Dragoon)
        dragoonTimings.add(unit);
    // A Pylon in the natural's area can count here too, since only the main areas and those
    // between main and natural are excluded.
    if (type == UnitTypes::Protoss_Pylon && isOutsideMainAreas(unit->getPosition()))
        proxyPylonSeen = true;
}

// Called while no opening is recognised. Each unit type has its own evidence: start frames for
// buildings, and an estimated departure time for Zerglings.
void OpponentModel::recogniseOpeningFromUnit(Unit unit, int start)
{
    const auto type = unit->getType();
    const auto position = unit->getPosition();
    if (type == UnitTypes::Zerg_Spawning_Pool)
    {
        // A pool this early is accepted even when finished. The later bands need it unfinished,
        // and they are tested from early to late: a start at 1800 misses 1714, meets 1996 and
        // gives Z_overpool. From 3326 on the pool says nothing.
        if (start < 1345)
            enemyOpening = Z_4_5pool;
        else if (!unit->isCompleted())
        {
            if (start < 1714)
                enemyOpening = Z_9pool;
            else if (start < 1996)
                enemyOpening = Z_overpool;
            else if (start < 2342)
                enemyOpening = Z_12pool;
            else if (start < 2663)
                enemyOpening = Z_10hatch;
            else if (start < 3326)
                enemyOpening = Z_12hatch;
        }
    }
    else if (type == UnitTypes::Zerg_Hatchery)
    {
        // An expansion started by 2261 counts finished or not. Between that and 2678 the Hatchery
        // must be unfinished, and its place decides: outside the main areas it is Z_12hatch,
        // inside the main it also takes more than 9 Drones to be Z_12hatchmain.
        if (isHatcheryAwayFromStart(unit) && start <= 2261)
            enemyOpening = Z_10hatch;
        else if (!unit->isCompleted() && start <= 2678)
        {
            if (isOutsideMainAreas(position))
                enemyOpening = Z_12hatch;
            else if (isHatcheryAwayFromStart(unit) &&
                     InformationManager::instance().enemyCount(UnitTypes::Zerg_Drone) > 9)
                enemyOpening = Z_12hatchmain;
        }
    }
    else if (type == UnitTypes::Zerg_Zergling)
    {
        // The closest possible start gives the shortest walk and so the latest departure, which
        // keeps the estimate from claiming an earlier pool than the sighting supports.
        const int d = smallestPositiveDistanceToStartBases(position);
        if (d < 0)
            return;
        // Walks the Zergling back to its base; the 0.5 rounds to the nearest frame. At frame 3400
        // and 1098 pixels away the walk took 200 frames, so it left at 3200, which is past 3117
        // but within 3310: Z_9pool.
        const int departure = static_cast<int>(frameCount() - d / kZerglingSpeed + 0.5);
        if (departure <= 3117)
            enemyOpening = Z_4_5pool;
        else if (departure <= 3310)
            enemyOpening = Z_9pool;
        else if (departure <= 3730)
            enemyOpening = Z_overpool;
    }
    else if (type == UnitTypes::Protoss_Gateway && start <= 3162 && !isInEnemyMainArea(position) &&
             !isNearEnemyNatural(position))
        enemyOpening = P_proxygate;
    else if (type == UnitTypes::Terran_Barracks && start <= 3105 && !isInEnemyMainArea(position) &&
             !isNearEnemyNatural(position))
        enemyOpening = T_proxyrax;
}

// Judges one stored enemy record. Several rules here let a more specific reading replace a broader
// one, so their order and the values they accept belong together.
void OpponentModel::applyRecordRules(const UnitInfo& record)
{
    const auto type = record.type;
    const auto position = record.position;
    // Cannons at the chokepoint of the enemy's own main are defensive, so this may correct an
    // earlier P_cannonrush. It stops applying once the natural has been scouted.
    if (type == UnitTypes::Protoss_Photon_Cannon && !naturalScouted && (enemyOpening == None || enemyOpening == P_cannonrush) &&
        isNearEnemyMainChokepoint(224, position))
        enemyOpening = P_cannonturtle;
    // A Forge or Cannon at the enemy's natural explains an expansion already seen there, hence
    // P_fastexpand may become P_ffe. The border distance keeps out buildings placed near our own
    // territory.
    if ((type == UnitTypes::Protoss_Photon_Cannon || type == UnitTypes::Protoss_Forge) && !naturalScouted &&
        (enemyOpening == None || enemyOpening == P_fastexpand) && record.borderDistance > kInsideTerritoryMargin &&
        isOutsideMainAreas(position) && isNearEnemyNatural(position))
        enemyOpening = P_ffe;
    // A depot away from the start locations is an expansion, dated by its start frame. Lifted
    // Command Centers are skipped because they may hover anywhere. Zerg depots set nothing here;
    // applyUnitRules handles Hatcheries.
    if (enemyOpening == None && type.isResourceDepot() && !record.flying &&
        !isStartingBaseLocation(record.tilePosition()))
    {
        const int start = record.startFrame;
        if (type.getRace() == Races::Terran)
        {
            // The later a Terran expansion starts, the more was built before it: a start at 3900
            // misses 3357, meets 4095 and gives T_1raxfe.
            if (start <= 3357)
                enemyOpening = T_fastexpand;
            else if (start <= 4095)
                enemyOpening = T_1raxfe;
            else if (start <= 5024)
                enemyOpening = T_1factfe;
        }
        else if (type.getRace() == Races::Protoss && start <= 3119)
            enemyOpening = P_fastexpand;
    }
    if (type == UnitTypes::Terran_Bunker && (enemyOpening == None || enemyOpening == T_1fact) &&
        record.borderDistance > kInsideTerritoryMargin && isOutsideMainAreas(position) && isNearEnemyNatural(position))
    {
        // Up to 4928 a Bunker at the natural gives T_1factfe. From then to 5881 it must be
        // unfinished, and the result depends on whether a factory opening was already recognised.
        if (record.startFrame <= 4928)
            enemyOpening = T_1factfe;
        else if (record.startFrame <= 5881 && !record.isCompleted())
            enemyOpening = enemyOpening == T_1fact ? T_1factfe : T_1raxfe;
    }
}

// Infers openings from how early units must have been produced, which works even if the buildings
// were never seen. Tighter limits are tested first, because a unit that meets them would meet the
// looser ones too.
void OpponentModel::applyArrivalTimeRules()
{
    const int frame = frameCount();
    if (frame <= kTimingTrackerEndFrame && enemyOpening == None && enemyRace == Terran)
    {
        const auto e = marineTimings.estimateProductionFrames();
        // A third Marine estimated at 3800 misses 3614 and meets 3928, so it gives T_bbs unless
        // another Marine met one of the tighter limits. One early Marine is enough for T_proxyrax,
        // while the other two openings need at least three.
        if (estimateAtMost(e, 0, 2876) || estimateAtMost(e, 1, 3233) || estimateAtMost(e, 2, 3614) ||
            estimateAtMost(e, 3, 3686) || estimateAtMost(e, 4, 3948))
            enemyOpening = T_proxyrax;
        else if (estimateAtMost(e, 2, 3928) || estimateAtMost(e, 3, 4059) || estimateAtMost(e, 4, 4274))
            enemyOpening = T_bbs;
        else if (estimateAtMost(e, 2, 4343) || estimateAtMost(e, 3, 4533) || estimateAtMost(e, 4, 4700))
            enemyOpening = T_2rax;
    }
    if (frame <= kTimingTrackerEndFrame && enemyOpening == None && enemyRace == Protoss)
    {
        const auto e = zealotTimings.estimateProductionFrames();
        if (estimateAtMost(e, 0, 3304) || estimateAtMost(e, 1, 3686) || estimateAtMost(e, 2, 3876))
            enemyOpening = P_proxygate;
        else if (estimateAtMost(e, 2, 4154))
            enemyOpening = P_2gatefast;
        else if (estimateAtMost(e, 2, 4533))
            enemyOpening = P_2gate;
    }
    // Unlike the rules above, this one may replace three earlier Protoss readings, since the
    // Dragoon count shows only later where the opening was heading.
    if (frame <= kDragoonTrackerEndFrame && enemyRace == Protoss &&
        (enemyOpening == None || enemyOpening == P_1gatecore || enemyOpening == P_2gate ||
         enemyOpening == P_2gatefast))
    {
        const auto e = dragoonTimings.estimateProductionFrames();
        // Asks for the 7th, 11th or 15th Dragoon by its limit; with six or fewer estimates none of
        // the tests can pass.
        if (estimateAtMost(e, 6, 8571) || estimateAtMost(e, 10, 9286) || estimateAtMost(e, 14, 10357))
            enemyOpening = P_4gategoon;
    }
}

void OpponentModel::applyScoutingRules()
{
    const auto& tactics = TacticsManager::instance();
    const int frame = frameCount();
    // The main counts as scouted only while a worker is on a scouting order and the base has been
    // known for more than 320 frames.
    if (!enemyMainScouted && tactics.enemyMainBase && frame - tactics.enemyMainFrame > 320 && isScouting())
    {
        const auto base = tactics.enemyMainBase;
        // One explored tile is enough for each patch or geyser. A base without geysers passes that
        // test, as all_of is true for an empty range.
        const bool mineralsSeen = std::all_of(base->Minerals().begin(), base->Minerals().end(), [](auto mineral) {
            return isAnyTileExplored(mineral->Type(), mineral->TopLeft());
        });
        const bool geysersSeen = std::all_of(base->Geysers().begin(), base->Geysers().end(), [](auto geyser) {
            return isAnyTileExplored(geyser->Type(), geyser->TopLeft());
        });
        if (mineralsSeen && geysersSeen)
            enemyMainScouted = true;
    }
    // The natural is handled in two steps: the first records the frame at which it was seen late
    // enough, the second raises the flag on a following frame.
    if (naturalCheckFrame == -1)
    {
        // With the main known and no natural recorded there is nothing to wait for.
        if (tactics.enemyMainBase && !tactics.enemyNaturalBase)
            naturalScouted = true;
        else if (tactics.enemyNaturalBase)
        {
            const auto& lastSeen = BaseState::instance().lastSeenFrames;
            const auto found = lastSeen.find(tactics.enemyNaturalBase);
            // A natural with no entry gets -1 and fails each threshold below.
            const int seen = found == lastSeen.end() ? -1 : found->second;
            const int threshold = enemyRace == Zerg ? 2620 : enemyRace == Protoss ? 2859 : 3288;
            // The look must come late enough for an expansion to show, so the threshold depends on
            // the race. The flag waits for a later update, which gives the record rules that need
            // naturalScouted to be false one more pass.
            if (seen > threshold)
                naturalCheckFrame = frame;
        }
    }
    else if (!naturalScouted && frame > naturalCheckFrame && frame <= naturalCheckFrame + 100)
        naturalScouted = true;
    // The scout waits for this: once the natural has had its look there is nothing left to see.
    if (naturalScouted)
        scoutingTimeUp = true;
}

// Runs after the unit and record passes, so counting buildings fills in what single sightings left
// open.
void OpponentModel::applyCountRules()
{
    applyWorkerRushRule();
    applyProtossCountRules();
    applyTerranCountRules();
    applyWallInRule();
}

void OpponentModel::applyWorkerRushRule()
{
    if (enemyOpening != None || frameCount() > 3571 || enemyRace < 0 || enemyRace > 2)
        return;
    int inside = 0;
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        // Counts workers recorded at border distance 0. Three are needed, so one or two scouting
        // workers do not look like a rush.
        if (record->type.isWorker() && record->borderDistance == 0)
            ++inside;
    }
    if (inside >= 3)
        enemyOpening = enemyRace == Zerg ? Z_workerrush : enemyRace == Terran ? T_workerrush : P_workerrush;
}

void OpponentModel::applyProtossCountRules()
{
    if (enemyRace != Protoss)
        return;
    const int frame = frameCount();
    // The dated counters add the result of a comparison, 1 or 0, so one building can raise several
    // of them.
    int gateways = 0, gatewaysBy2381 = 0, gatewaysBy3000 = 0, cores = 0, assimilators = 0, forges = 0;
    int mainForges = 0, earlyMainForges = 0, mainCannons = 0;
    int gatewaysBy8571 = 0, coresBy8571 = 0, assimilatorsBy8571 = 0;
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        const auto type = record->type;
        const int start = record->startFrame;
        if (type == UnitTypes::Protoss_Gateway)
        {
            ++gateways;
            gatewaysBy2381 += start <= 2381;
            gatewaysBy3000 += start <= 3000;
            gatewaysBy8571 += start <= 8571;
        }
        else if (type == UnitTypes::Protoss_Cybernetics_Core)
        {
            ++cores;
            coresBy8571 += start <= 8571;
        }
        else if (type == UnitTypes::Protoss_Assimilator)
        {
            ++assimilators;
            assimilatorsBy8571 += start <= 8571;
        }
        else if (type == UnitTypes::Protoss_Forge)
        {
            ++forges;
            if (isInEnemyMainArea(record->position))
            {
                ++mainForges;
                earlyMainForges += start <= 2524;
            }
        }
        else if (type == UnitTypes::Protoss_Photon_Cannon && isInEnemyMainArea(record->position))
            ++mainCannons;
    }
    // Fast openings are tested before slower ones: Gateways started at 2300 and 2900 give one by
    // 2381 but two by 3000, hence P_2gate. Rules that rest on something being absent mostly wait
    // for the scouting flags, because an unseen building would otherwise look like a missing one.
    if (enemyOpening == None)
    {
        if (gatewaysBy2381 >= 2)
            enemyOpening = P_2gatefast;
        else if (gatewaysBy3000 >= 2)
            enemyOpening = P_2gate;
        else if (gateways == 1 && (assimilators > 0 || cores > 0) && frame < 2500)
            enemyOpening = P_1gatecore;
        else if (enemyMainScouted && gateways == 1 && frame >= 3000)
            enemyOpening = P_1gatecore;
        else if (enemyMainScouted && naturalScouted && frame >= 2805 && gateways == 0 && forges == 0 && cores == 0 &&
                 assimilators == 0)
            enemyOpening = P_proxygate;
        else if (earlyMainForges >= 1 && mainCannons == 0 && frame >= 2744)
            enemyOpening = P_cannonrush;
        else if (enemyMainScouted && gateways == 0 && mainForges >= 1 && mainCannons == 0 && cores == 0 &&
                 assimilators == 0)
            enemyOpening = P_cannonrush;
    }
    // Stands outside the block above so that it can also upgrade an opening recognised earlier,
    // even in this same call. It needs four Gateways, an Assimilator and a Core, each started by
    // 8571.
    if ((enemyOpening == None || enemyOpening == P_1gatecore || enemyOpening == P_2gate ||
         enemyOpening == P_2gatefast) &&
        gatewaysBy8571 >= 4 && assimilatorsBy8571 >= 1 && coresBy8571 >= 1)
        enemyOpening = P_4gategoon;
}

void OpponentModel::applyTerranCountRules()
{
    // Nothing below replaces a recognised Terran opening.
    if (enemyRace != Terran || enemyOpening != None)
        return;
    const int frame = frameCount();
    int barracks = 0, barracksBy2262 = 0, barracksBy3119 = 0, factoriesBy5381 = 0, refineries = 0;
    for (const auto record : InformationManager::instance().enemyUnits)
    {
        const auto type = record->type;
        const int start = record->startFrame;
        if (type == UnitTypes::Terran_Barracks)
        {
            ++barracks;
            barracksBy2262 += start <= 2262;
            barracksBy3119 += start <= 3119;
        }
        else if (type == UnitTypes::Terran_Factory)
            factoriesBy5381 += start <= 5381;
        else if (type == UnitTypes::Terran_Refinery)
            ++refineries;
    }
    // A single Factory is not judged before frame 5381, which leaves time for a second one to be
    // found and give T_2fact instead.
    if (barracksBy2262 >= 2)
        enemyOpening = T_bbs;
    else if (barracksBy3119 >= 2)
        enemyOpening = T_2rax;
    else if (factoriesBy5381 >= 2)
        enemyOpening = T_2fact;
    else if (enemyMainScouted && factoriesBy5381 >= 1 && frame >= 5381)
        enemyOpening = T_1fact;
    else if (!proxyBarracksDecided && enemyMainScouted && naturalScouted && frame >= 2643)
    {
        // No Barracks and no Refinery in a scouted main and natural means the Barracks are
        // elsewhere.
        if (barracks == 0 && refineries == 0)
            enemyOpening = T_proxyrax;
        // The question is settled once, on the first frame that gets here, whatever the answer.
        // Barracks seen at that time rule out this path for the rest of the game.
        proxyBarracksDecided = true;
    }
}

// Our buildings closed off from every possible enemy start: the enemy walled us in.
void OpponentModel::applyWallInRule()
{
    // On island maps the starts are not joined by land anyway, so a missing connection would prove
    // nothing.
    if (enemyRace != Terran || enemyOpening != None || BaseState::instance().islandMap || frameCount() > 5714)
        return;
    const auto& connectivity = ConnectivityGrid::instance();
    std::set<int> ownComponents;
    for (const auto record : InformationManager::instance().myUnits)
    {
        // Lifted buildings are skipped because the ground beneath them says nothing about where
        // our base connects.
        if (record->type.isBuilding() && !record->flying)
            connectivity.componentsAroundFootprint(ownComponents, record->type, record->tilePosition());
    }
    std::set<int> enemyComponents;
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
        connectivity.componentsAroundFootprint(enemyComponents, UnitTypes::Terran_Command_Center, base->Location());
    // Without buildings of ours, or without a measurable enemy start, nothing is known to be cut off.
    if (ownComponents.empty() || enemyComponents.empty())
        return;
    // One shared component is enough: if any possible enemy start can be reached from any of our
    // buildings, there is no wall.
    const bool reachable = std::any_of(ownComponents.begin(), ownComponents.end(),
                                       [&](int id) { return enemyComponents.contains(id); });
    if (!reachable)
        enemyOpening = T_wallin;
}

std::string OpponentModel::enemyOpeningName(int opening) const
{
    static const std::array<const char*, 30> names = {
        nullptr,       "Z_4/5pool",    "Z_9pool",     "Z_9poolspeed", "Z_overpool",     "Z_12pool",
        "Z_10hatch",   "Z_12hatch",    "Z_12hatchmain", "Z_workerrush", "T_bbs",        "T_2rax",
        "T_proxyrax",  "T_1fact",      "T_2fact",     "T_fastexpand", "T_1raxfe",       "T_1factfe",
        "T_wallin",    "T_workerrush", "P_1gatecore", "P_4gategoon",  "P_2gate",        "P_2gatefast",
        "P_proxygate", "P_fastexpand", "P_ffe",       "P_cannonrush", "P_cannonturtle", "P_workerrush",
    };
    // Zero, negative and too large values fall through to the name for the current race, so the
    // result depends on enemyRace as well as on the argument.
    if (opening > 0 && opening < static_cast<int>(names.size()) && names[opening])
        return names[opening];
    switch (enemyRace)
    {
    case 0:
        return "Z_unknown";
    case 1:
        return "T_unknown";
    case 2:
        return "P_unknown";
    default:
        return "unknown";
    }
}
