/*
 * Hands out jobs to Overlords and Observers and flies them there, through the two control methods
 * of MicroManager. Overlords keep a job kind in detectorTasks across calls: controlOverlords first
 * acts on the jobs held, then gives idle Overlords new ones for watching bases, detection and
 * blocked building sites. Observers have just two modes in observerTasks, scouting towards a
 * randomly drawn base or detecting for the army. Both kinds of unit share detectionTarget and
 * blockedBuildSite, and a unit that gets no successful move is told to hold position. Entries of
 * units no longer in the lists are erased before jobs are counted.
 */
#include "combat/MicroManager.h"

#include "combat/RoutineReadings.h"
#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <climits>
#include <tuple>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();
auto& baseState = BaseState::instance();
auto& opponentModel = OpponentModel::instance();

// The jobs of an Overlord.
enum DetectorKind
{
    kIdle = 0,
    kScoutStartBase = 1,
    kMapCentre = 2,
    kWatchBase = 3,
    kDetect = 4,
    // The blocked site job reads task.target, while kScoutStartBase and kWatchBase read task.base.
    kBlockedSite = 5,
};

constexpr int kArrivalDistance = 32;
// Observers get a quarter more time than the straight flight takes before they give up a target.
constexpr double kScoutTimeFactor = 1.25;
// Known enemy depots together weigh this much against all free bases together weighing 1.
constexpr double kEnemyDepotWeight = 19.0;

// Location is the top left tile, and 16 pixels per tile is half the footprint. A 4x3 depot at tile
// (10, 20) gives (320, 640) + (64, 48) = (384, 688).
Position depotCentre(const Terrain::Base* base)
{
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    return Position(base->Location()) + Position(depot.tileWidth() * 16, depot.tileHeight() * 16);
}

Position mapCentre()
{
    return Position(Broodwar->mapWidth() * 16, Broodwar->mapHeight() * 16);
}

// Overlords over enemy bases die once the enemy has anti-air; a Terran always has it.
bool isSafeToScout()
{
    // Only the base watching jobs heed this answer; start base scouting and the other jobs go on
    // when it is false.
    if (opponentModel.enemyRace == Races::Terran.getID())
        return false;
    static const UnitType antiAirSigns[] = {
        UnitTypes::Protoss_Cybernetics_Core, UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_Stargate,
        UnitTypes::Protoss_Corsair,          UnitTypes::Protoss_Scout,   UnitTypes::Protoss_Photon_Cannon,
        UnitTypes::Zerg_Spire,               UnitTypes::Zerg_Mutalisk,   UnitTypes::Zerg_Hydralisk_Den,
        UnitTypes::Zerg_Hydralisk};
    return std::none_of(std::begin(antiAirSigns), std::end(antiAirSigns),
                        [](UnitType type) { return informationManager.enemyTypeSeen(type); });
}

bool hiddenEnemiesSeen()
{
    return opponentModel.cloakedUnitsSeen || informationManager.enemyTypeSeen(UnitTypes::Terran_Vulture_Spider_Mine);
}

// The order is tested first so that a unit already holding isn't sent the same command on each
// call.
void holdPosition(Unit unit)
{
    if (unit->getOrder() != Orders::HoldPosition)
        unit->issueCommand(UnitCommand::holdPosition(unit));
}

// Where an idle Overlord hovers: over the nearest own Spore Colony, else the nearest own base.
Position idleOverlordPosition(Unit overlord)
{
    Position best = Positions::None;
    int bestDistance = INT_MAX;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (info->type != UnitTypes::Zerg_Spore_Colony)
            continue;
        const int distance = overlord->getPosition().getApproxDistance(info->position);
        if (distance < bestDistance)
            std::tie(best, bestDistance) = std::tuple(info->position, distance);
    }
    if (best != Positions::None)
        return best;
    // Reached only when no Spore Colony was found, so bestDistance is still INT_MAX here. Without
    // an own base either, the result is Positions::None and the caller makes the Overlord hold.
    for (const Terrain::Base* base : baseState.controlledBases)
    {
        const int distance = overlord->getPosition().getApproxDistance(depotCentre(base));
        if (distance < bestDistance)
            std::tie(best, bestDistance) = std::tuple(depotCentre(base), distance);
    }
    return best;
}

const Terrain::Base* nearestStartBaseToScout(Unit overlord)
{
    const Terrain::Base* best = nullptr;
    int bestDistance = INT_MAX;
    for (const Terrain::Base* base : baseState.startBasesToScout(true))
    {
        const int distance = overlord->getPosition().getApproxDistance(depotCentre(base));
        if (distance < bestDistance)
            std::tie(best, bestDistance) = std::tuple(base, distance);
    }
    return best;
}

// Lets a scouting Overlord drop its job as soon as its base has left the unseen list, whoever saw
// it.
bool isUnseenStartBase(const Terrain::Base* base)
{
    return std::find(baseState.unseenStartBases.begin(), baseState.unseenStartBases.end(), base) !=
           baseState.unseenStartBases.end();
}

// Lurkers and Dark Templar count by type alone, so remembered ones out of sight count too, as does
// an unburrowed Lurker. Other types need a unit that exists and is cloaked right now; permanently
// cloaked ones such as Observers are left out.
bool isCloaked(const UnitInfo& info)
{
    if (info.type == UnitTypes::Zerg_Lurker || info.type == UnitTypes::Protoss_Dark_Templar)
        return true;
    return info.unit && info.unit->exists() && !info.type.hasPermanentCloak() && info.unit->isCloaked();
}

// Candidates are ranked by key first and distance second, the smaller winning. The key is a
// borderDistance, and distance is measured from the detector.
struct DetectionCandidate
{
    int key;
    int distance;
    Position position;
};

// Frames an Observer may spend flying to a scouting target.
int scoutingDeadline(Unit observer, Position target)
{
    const double speed = topSpeed(Broodwar->self(), observer->getType());
    // Avoids a division by zero; INT_MAX is a deadline no frame reaches.
    if (speed <= 0)
        return INT_MAX;
    // The result is an absolute frame number, not a duration: 1000 pixels at 5 pixels per frame,
    // asked at frame 2000, gives 2000 + 250 = 2250.
    return Broodwar->getFrameCount() + static_cast<int>(kScoutTimeFactor * observer->getDistance(target) / speed);
}

// The centre of a footprint whose record keeps the building's centre.
Position footprintCentre(const UnitInfo& info)
{
    // Integer division snaps the top left corner to the tile grid. For a 4x3 building recorded at
    // (390, 690), the corner (326, 642) becomes tile (10, 20) and the centre (384, 688).
    const TilePosition tile((info.position.x - info.type.tileWidth() * 16) / 32,
                            (info.position.y - info.type.tileHeight() * 16) / 32);
    return Position(tile) + Position(info.type.tileWidth() * 16, info.type.tileHeight() * 16);
}

// A uniform real number in [0, 1) with 53 bits, from two 32-bit draws.
double uniformFraction()
{
    auto& engine = randomEngine();
    // The first draw keeps 27 bits and the second 26. Shifting the first up by 26 bits and
    // dividing by 2^53 keeps the result below 1.
    const std::uint64_t high = engine() >> 5;
    const std::uint64_t low = engine() >> 6;
    return static_cast<double>(high * 67108864ULL + low) / 9007199254740992.0;
}
} // namespace

void MicroManager::controlOverlords()
{
    const RoutineReadings readings;
    // Must come first: stale entries would make a job look taken, and watchBase would use units
    // that are gone.
    pruneTasks();
    const bool safeToScout = isSafeToScout();
    const bool enemyMainKnown = tacticsManager.enemyMainBase != nullptr;
    const std::vector<const Terrain::Base*> possibleStarts = tacticsManager.getPossibleEnemyStartBases();

    for (const Unit overlord : overlords)
    {
        // Creates a missing entry, so that after this loop watchBase, which looks only through the
        // map, finds all current Overlords.
        DetectorTask& task = detectorTasks[overlord];
        bool moved = false;

        // The job tests below are separate ifs, so an Overlord given a job here already acts on it
        // in this pass. One whose job ends further down holds for this call and takes up its idle
        // place on the next.
        if (task.kind == kIdle && overlordToCentreRequested && !overlordToCentreSent)
        {
            task.kind = kMapCentre;
            overlordToCentreSent = true;
        }
        // With a single possible start left there is nothing to search for; that base is handed to
        // watchBase after the loop.
        if (task.kind == kIdle && !enemyMainKnown && possibleStarts.size() > 1)
        {
            if (const Terrain::Base* base = nearestStartBaseToScout(overlord))
            {
                task.kind = kScoutStartBase;
                task.base = base;
            }
        }
        if (task.kind == kIdle)
        {
            const Position target = idleOverlordPosition(overlord);
            if (isPositionInsideMap(target))
                moved = moveSafely(overlord, target);
        }

        if (task.kind == kMapCentre)
        {
            if (overlord->getPosition().getApproxDistance(mapCentre()) < kArrivalDistance ||
                opponentModel.enemyOpeningName(opponentModel.enemyOpening) == "T_proxyrax")
                task.kind = kIdle;
            else
            {
                // This trip uses a plain move instead of moveSafely, so it counts as moved without
                // a result to check.
                issueMove(overlord, mapCentre());
                moved = true;
            }
        }
        if (task.kind == kScoutStartBase)
        {
            if (enemyMainKnown || possibleStarts.size() <= 1 || !isUnseenStartBase(task.base))
                task.kind = kIdle;
            else
                moved = moveSafely(overlord, depotCentre(task.base));
        }
        if (task.kind == kWatchBase)
        {
            if (!safeToScout)
                task.kind = kIdle;
            else
                moved = moveSafely(overlord, depotCentre(task.base));
        }
        if (task.kind == kDetect)
        {
            // This is the one job the loop never sets back to idle. The target is worked out anew
            // on each call, so the Overlord follows changes.
            const Position target = detectionTarget(overlord);
            if (isPositionInsideMap(target))
                moved = moveSafely(overlord, target);
        }
        if (task.kind == kBlockedSite)
        {
            if (overlord->getDistance(task.target) < kArrivalDistance)
                task.kind = kIdle;
            else
                moved = moveSafely(overlord, task.target);
        }

        if (!moved)
            holdPosition(overlord);
    }

    // Jobs given from here on move their Overlords only on the next call. Either natural may be
    // null, which watchBase ignores.
    if (safeToScout)
    {
        if (enemyMainKnown)
        {
            watchBase(tacticsManager.enemyMainBase);
            watchBase(tacticsManager.enemyNaturalBase);
        }
        else if (possibleStarts.size() == 1)
        {
            watchBase(possibleStarts.front());
            watchBase(baseState.naturalOf(possibleStarts.front()));
        }
    }

    // Takes the first idle Overlord in list order, without comparing distances as watchBase does.
    const auto firstIdle = [this]() -> DetectorTask* {
        for (const Unit overlord : overlords)
            if (detectorTasks[overlord].kind == kIdle)
                return &detectorTasks[overlord];
        return nullptr;
    };
    const auto anyTask = [this](auto test) {
        return std::any_of(detectorTasks.begin(), detectorTasks.end(),
                           [&test](const auto& entry) { return test(entry.second); });
    };

    // One Overlord at most is picked for detection, however many hidden enemies there are.
    if (hiddenEnemiesSeen() && !anyTask([](const DetectorTask& task) { return task.kind == kDetect; }))
        if (DetectorTask* task = firstIdle())
            task->kind = kDetect;

    // Comes last, so when idle Overlords are scarce, base watching and detection are served before
    // it.
    const Position site = blockedBuildSite();
    if (isPositionInsideMap(site) &&
        !anyTask([site](const DetectorTask& task) { return task.kind == kBlockedSite && task.target == site; }))
    {
        if (DetectorTask* task = firstIdle())
        {
            task->kind = kBlockedSite;
            task->target = site;
        }
    }
}

void MicroManager::pruneTasks()
{
    std::erase_if(detectorTasks, [this](const auto& entry) {
        return std::find(overlords.begin(), overlords.end(), entry.first) == overlords.end();
    });
}

// Keeps one watcher per base: it does nothing if the base already has one, else it takes the
// nearest idle Overlord. If none is idle the base stays unwatched until a later call.
void MicroManager::watchBase(const Terrain::Base* base)
{
    if (!base)
        return;
    const bool watched = std::any_of(detectorTasks.begin(), detectorTasks.end(), [base](const auto& entry) {
        return entry.second.kind == kWatchBase && entry.second.base == base;
    });
    if (watched)
        return;
    DetectorTask* best = nullptr;
    int bestDistance = INT_MAX;
    for (auto& [overlord, task] : detectorTasks)
    {
        if (task.kind != kIdle)
            continue;
        const int distance = overlord->getDistance(depotCentre(base));
        if (distance < bestDistance)
            std::tie(best, bestDistance) = std::tuple(&task, distance);
    }
    if (best)
    {
        best->kind = kWatchBase;
        best->base = base;
    }
}

void MicroManager::controlObservers()
{
    const RoutineReadings readings;
    std::erase_if(observerTasks, [this](const auto& entry) {
        return std::find(observers.begin(), observers.end(), entry.first) == observers.end();
    });
    // Adds entries for new Observers, so that the check below covers them too.
    for (const Unit observer : observers)
        observerTasks[observer];

    const bool allScouting = std::all_of(observerTasks.begin(), observerTasks.end(),
                                         [](const auto& entry) { return entry.second.scouting; });
    // all_of is true for an empty map, and rbegin on one would be invalid, hence the empty test. A
    // lone Observer turns detector only once hidden enemies were seen; with two or more, one
    // always detects.
    if (!observerTasks.empty() && allScouting && (hiddenEnemiesSeen() || observerTasks.size() >= 2))
        observerTasks.rbegin()->second.scouting = false;  // the highest id detects for the army

    // Runs before the loop so that the chosen Observer flies to the site in this same call.
    watchBlockedBuildSite();

    const int frame = Broodwar->getFrameCount();
    for (const Unit observer : observers)
    {
        ObserverTask& task = observerTasks[observer];
        bool moved = false;
        if (!task.scouting)
        {
            const Position target = detectionTarget(observer);
            if (isPositionInsideMap(target))
                moved = moveSafely(observer, target);
        }
        else
        {
            // Arriving and running out of time both clear the target, and a new one is drawn just
            // below.
            if (isPositionInsideMap(task.target) &&
                (frame >= task.deadline || observer->getDistance(task.target) < kArrivalDistance))
                task.target = Positions::None;
            if (!isPositionInsideMap(task.target))
            {
                const Position base = weightedEnemyBasePosition();
                if (isPositionInsideMap(base))
                {
                    task.target = base;
                    task.deadline = scoutingDeadline(observer, base);
                }
            }
            Position point = task.target;
            if (!isPositionInsideMap(point))
                point = unitRecords[observer].defencePosition;
            if (isPositionInsideMap(point))
            {
                moved = moveSafely(observer, point);
                // Without a safe move the target is dropped and redrawn next call. Otherwise the
                // deadline can only tighten: a detour that makes the new estimate later doesn't
                // extend it.
                if (!moved)
                    task.target = Positions::None;
                else if (isPositionInsideMap(task.target))
                    task.deadline = std::min(task.deadline, scoutingDeadline(observer, task.target));
            }
        }
        if (!moved)
            holdPosition(observer);
    }
}

void MicroManager::watchBlockedBuildSite()
{
    const Position site = blockedBuildSite();
    if (!isPositionInsideMap(site))
        return;
    const bool served = std::any_of(observerTasks.begin(), observerTasks.end(), [site](const auto& entry) {
        return entry.second.scouting && entry.second.target == site;
    });
    if (served)
        return;
    ObserverTask* best = nullptr;
    std::pair<int, int> bestRank{INT_MAX, INT_MAX};  // (detector, edge distance)
    for (const Unit observer : observers)
    {
        ObserverTask& task = observerTasks[observer];
        // Scouting Observers come before detecting ones whatever the distance: (0, 900) beats (1,
        // 50). A detector is taken only when nobody scouts.
        const std::pair<int, int> rank{task.scouting ? 0 : 1, observer->getDistance(site)};
        if (rank < bestRank)
            std::tie(best, bestRank) = std::tuple(&task, rank);
    }
    if (best)
    {
        best->scouting = true;
        best->target = site;
    }
}

// Tries the best ranked candidate, then the nearest army unit, then the defence position;
// Positions::None means there is nowhere to go.
Position MicroManager::detectionTarget(Unit detector)
{
    const MicroUnitRecord& record = unitRecords[detector];
    const int frame = Broodwar->getFrameCount();
    const Position at = detector->getPosition();
    const bool defensive = isPositionInsideMap(record.defencePosition) &&
                           BuildingManager::instance().buildingRequests[UnitTypes::Protoss_Photon_Cannon].completed == 0 &&
                           Broodwar->self()->getRace() != Races::Zerg;

    std::vector<DetectionCandidate> candidates;
    bool unseenCloaked = false;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (!isCloaked(*info))
            continue;
        const DetectionCandidate candidate{info->borderDistance, info->position.getApproxDistance(at), info->position};
        // When not defensive, a last known position inside the map is good enough. When defensive,
        // an enemy must be visible this frame or be a burrowed Lurker, which can't have moved.
        if (!defensive)
        {
            if (isPositionInsideMap(info->position))
                candidates.push_back(candidate);
        }
        else if (info->lastSeenFrame == frame)
            candidates.push_back(candidate);
        else if (info->type == UnitTypes::Zerg_Lurker)
        {
            if (isPositionInsideMap(info->position) && info->burrowed)
                candidates.push_back(candidate);
        }
        else
            unseenCloaked = true;
    }
    // A hidden unit not seen now may be anywhere: wait for it where the army defends.
    if (unseenCloaked)
        candidates.push_back({1, INT_MIN, record.defencePosition});
    if (isPositionInsideMap(record.attackPosition))
    {
        if (const Unit front = nearestGroundUnit(record.attackPosition))
        {
            const auto found = informationManager.allUnits.find(front);
            // A front unit without a record gets key 0, which puts it ahead of enemies with a
            // positive borderDistance.
            const int key = found == informationManager.allUnits.end() ? 0 : found->second.borderDistance;
            candidates.push_back({key, front->getPosition().getApproxDistance(at), front->getPosition()});
        }
    }

    // The waiting entry (1, INT_MIN) beats other candidates with key 1 but loses to those with key
    // 0.
    const DetectionCandidate* best = nullptr;
    for (const DetectionCandidate& candidate : candidates)
        if (!best || std::tie(candidate.key, candidate.distance) < std::tie(best->key, best->distance))
            best = &candidate;
    // Only the winner's position is checked; if it is off the map, the fallbacks below apply, not
    // the second best candidate.
    if (best && isPositionInsideMap(best->position))
        return best->position;

    if (const Unit armyUnit = nearestArmyUnit(detector))
        return armyUnit->getPosition();
    if (isPositionInsideMap(record.defencePosition))
        return record.defencePosition;
    return Positions::None;
}

// Returns the centre of the first blocked order met. Callers compare it for equality with stored
// targets to see whether the site is served.
Position blockedBuildSite()
{
    for (auto& [worker, record] : WorkerManager::instance().workers)
    {
        if (!record.order || !record.order->isBlocked())
            continue;
        const UnitType type = record.order->buildingType();
        return Position(record.order->buildingTile()) + Position(type.tileWidth() * 16, type.tileHeight() * 16);
    }
    return Positions::None;
}

// Draws a base at random by cumulative weight. With two depots and ten free bases the weights are
// 9.5 each and 0.1 each, 20 in all; a draw of 12 passes 9.5 but not 19 and picks the second depot.
Position weightedEnemyBasePosition()
{
    std::vector<std::pair<Position, double>> entries;  // position, cumulative weight
    double total = 0;
    const auto add = [&](Position position, double weight) {
        total += weight;
        entries.emplace_back(position, total);
    };

    std::vector<const UnitInfo*> depots;
    for (const UnitInfo* info : informationManager.enemyUnits)
        if (info->type.isResourceDepot())
            depots.push_back(info);
    for (const UnitInfo* depot : depots)
        add(footprintCentre(*depot), kEnemyDepotWeight / static_cast<double>(depots.size()));
    // With no depot on record, the enemy start position, if known, takes the whole depot weight.
    if (depots.empty())
    {
        const Position start = tacticsManager.getEnemyStartPosition();
        if (isPositionInsideMap(start))
            add(start, kEnemyDepotWeight);
    }

    std::vector<const Terrain::Base*> freeBases;
    for (const Terrain::Base* base : baseState.allBases)
        if (!baseState.controlledBases.contains(base) && !baseState.opponentBases.contains(base))
            freeBases.push_back(base);
    // The Nexus stands for any depot here, as all races' depots cover 4x3 tiles.
    for (const Terrain::Base* base : freeBases)
        add(buildingCenter(UnitTypes::Protoss_Nexus, base->Location()), 1.0 / static_cast<double>(freeBases.size()));

    if (entries.empty())
        return Positions::None;
    const double x = uniformFraction() * total;
    // The last entry is returned without a test, so rounding in the sums can't leave the draw
    // without a result.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].second > x)
            return entries[i].first;
    return entries.back().first;
}
