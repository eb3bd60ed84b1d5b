/*
 * Each call of controlTransports moves every transport one step through its drop task: fetch
 * cargo, fly it out, unload it, or carry a Reaver between shots. The task in dropTasks remembers
 * state, cargo and target between calls, since loading and unloading take many frames and handle
 * one passenger at a time. A state's action returns true when it has dealt with the transport; on
 * false the transport follows the army or waits at the defence position. Reavers already claimed
 * by a task are set aside before the first transport acts, so no Reaver is handed out twice. The
 * helpers for picking cargo, tanks and Scarab targets decide afresh on each call, so a choice can
 * change while a task runs.
 */
#include "combat/MicroManager.h"

#include "combat/RoutineReadings.h"
#include "combat/TacticsManager.h"
#include "combat/UnitCluster.h"
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "core/Util.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& tacticsManager = TacticsManager::instance();

// The states of a drop task.
enum DropState
{
    kIdle = 0,
    kLoad = 1,
    kDrop = 2,
    kTimedLoad = 3,
    kTimedWait = 4,
    kTimedDrop = 5,
    kReaver = 6,
};

// Indexed by DropState, so the order here must follow the enum's values: state 6, kReaver, shows
// as "R".
constexpr const char* kStateLabels[] = {"-", "Ld", "Dr", "BdL", "BdA", "BdD", "R"};

constexpr int kUnloadDistance = 128;
constexpr int kLoadReach = 500;            // farthest a passenger is fetched from unless any distance goes
constexpr int kTankHuntReach = 500;
constexpr int kTankContact = 15;           // a melee unit this close is already on the tank
constexpr int kBusyWithTankDistance = 64;
// Counts units aboard, not cargo space.
constexpr int kTimedDropPassengers = 4;
constexpr int kReaverReach = 32;
constexpr int kReaverJustFired = 30;       // cooldown left right after a Scarab leaves
constexpr int kScarabWalk = 256;           // how far a Scarab's path is followed
constexpr int kScarabHitDistance = 20;
// Limit on the ground distance to a target's centre; canScarabHit adds the target's largest half
// size to it.
constexpr int kScarabPathSlack = 272;
// 256 px each way in steps of 8 is 32 cells on either side plus the start's own: 32 + 1 + 32 = 65.
// A change of kScarabWalk must be carried over here.
constexpr int kScarabGrid = 65;            // cells of 8 px across the Scarab walk

// The cell of a point of the Scarab walk from start, the points being 8 px apart.
int scarabCell(Position start, Position point)
{
    // Row times width plus column. The start itself is row 32, column 32, so cell 32 * 65 + 32 =
    // 2112. Offsets must stay within -256 to 256 on both axes, or the index lands in another row
    // or outside the grid.
    return ((point.y - start.y + kScarabWalk) / 8) * kScarabGrid + (point.x - start.x + kScarabWalk) / 8;
}

// The first and last cells on one axis, the walk starting at origin, within the hit distance of
// [low, high] on that axis; the span may hold a few more, as every cell in it is measured.
std::pair<int, int> scarabCellSpan(int origin, int low, int high)
{
    // Adding 7 rounds the division up. With origin 1000 and low 1100 this gives 87 / 8 = 10, the
    // point 1080, exactly 20 px short of the box.
    const int first = std::max(0, (low - kScarabHitDistance - origin + 7) / 8);
    // Rounds down. With origin 1000 and high 1130 this gives 151 / 8 = 18, the point 1144; the
    // next one, 1152, would be 22 px away. A span wholly outside the grid mostly comes out with
    // last below first, which makes the caller's loop run zero times.
    const int last = std::min(kScarabGrid - 1, (high + 1 + kScarabHitDistance - origin) / 8);
    return {first, last};
}

// Per cell of the walk from start, whether a Scarab there is on one of the target boxes. The game's
// distance is never below the larger per-axis gap, so only the cells within the hit distance of a
// box on both axes are measured.
std::vector<char> scarabHitCells(Position start, const std::vector<UnitBox>& targets)
{
    std::vector<char> hits(kScarabGrid * kScarabGrid, 0);
    // The point of cell 0, the top left corner. Counting cells from here gives the same indices as
    // scarabCell, which the search relies on when it looks hits up.
    const Position origin = start - Position(kScarabWalk, kScarabWalk);
    for (const UnitBox& box : targets)
    {
        const auto [left, right] = scarabCellSpan(origin.x, box.left, box.right);
        const auto [top, bottom] = scarabCellSpan(origin.y, box.top, box.bottom);
        for (int cy = top; cy <= bottom; ++cy)
            for (int cx = left; cx <= right; ++cx)
            {
                const Position point = origin + Position(8 * cx, 8 * cy);
                if (isPositionInsideMap(point) && edgeDistance(box, point) <= kScarabHitDistance)
                    hits[cy * kScarabGrid + cx] = 1;
            }
    }
    return hits;
}

bool isMeleeTankHunter(UnitType type)
{
    return type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
           type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk;
}

bool isFlying(Unit unit)
{
    // A building that has lifted off is not a flyer by type, so the unit's own state is asked as
    // well.
    return unit->getType().isFlyer() || unit->isLifted();
}

bool isEmpty(Unit transport)
{
    return transport->getLoadedUnits().empty();
}

Unit firstPassenger(Unit transport)
{
    // Held in a local so that the empty test and begin() look at the same set.
    const Unitset loaded = transport->getLoadedUnits();
    return loaded.empty() ? nullptr : *loaded.begin();
}

// The passenger stays aboard as far as we can see until the game carries out the unload.
bool isBeingUnloaded(Unit transport, Unit passenger)
{
    // Without this test unload would repeat its command on every call during the latency. With a
    // command given at frame 1000 and 3 latency frames remaining, it counts as pending up to frame
    // 1003.
    const UnitCommand last = transport->getLastCommand();
    return last.getType() == UnitCommandTypes::Unload && last.getTarget() == passenger &&
           transport->getLastCommandFrame() + Broodwar->getRemainingLatencyFrames() >= Broodwar->getFrameCount();
}

Unit unload(Unit transport)
{
    // Handles one passenger per call. The passenger is returned even when its unload is already
    // pending and no command goes out; null means that the transport is empty.
    const Unit passenger = firstPassenger(transport);
    if (passenger && !isBeingUnloaded(transport, passenger))
        transport->issueCommand(UnitCommand::unload(transport, passenger));
    return passenger;
}

// Where a drop goes: the enemy's mineral line, else wherever the army attacks.
Position dropPoint()
{
    // The result can still be off the map when neither place is known, so finishLoading checks it
    // before the transport leaves.
    const Position mineralLine = tacticsManager.getEnemyMineralLinePosition();
    return isPositionInsideMap(mineralLine) ? mineralLine : tacticsManager.getAttackPosition(true);
}

// A Zealot or Dragoon of ours is near an enemy cluster other than a lone worker scout or two.
bool armyEngages()
{
    // Gathered once, so that each cluster is compared with the few fighters and not with our whole
    // unit list.
    std::vector<Unit> fighters;
    for (const Unit unit : Broodwar->self()->getUnits())
        if (unit->isCompleted() &&
            (unit->getType() == UnitTypes::Protoss_Zealot || unit->getType() == UnitTypes::Protoss_Dragoon))
            fighters.push_back(unit);
    for (const UnitCluster& cluster : tacticsManager.clusters)
    {
        // Two workers are passed over, but three workers, or one worker with one Marine, count as
        // an enemy to engage.
        const bool scouts = cluster.units.size() <= 2 &&
                            std::all_of(cluster.units.begin(), cluster.units.end(),
                                        [](const UnitInfo* info) { return info->type.isWorker(); });
        if (scouts)
            continue;
        if (std::any_of(fighters.begin(), fighters.end(), [&cluster](Unit unit) { return cluster.isNear(unit); }))
            return true;
    }
    return false;
}

int borderDistanceOf(Unit unit)
{
    const auto found = informationManager.allUnits.find(unit);
    // A unit without a record counts as distance 0 and so passes any limit of zero or more in
    // nearestGroundUnitWithinBorder.
    return found == informationManager.allUnits.end() ? 0 : found->second.borderDistance;
}
// Enemy sieged tanks that are not frozen: a melee tank hunter near one stays on it.
std::vector<Unit> activeSiegedTanks(const MicroManager& micro)
{
    std::vector<Unit> tanks;
    for (const Unit enemy : micro.enemyUnits)
    {
        if (enemy->getType() == UnitTypes::Terran_Siege_Tank_Siege_Mode && enemy->getStasisTimer() == 0)
            tanks.push_back(enemy);
    }
    return tanks;
}

bool isBusyWithTank(const std::vector<Unit>& siegedTanks, Unit unit)
{
    return std::any_of(siegedTanks.begin(), siegedTanks.end(),
                       [unit](Unit tank) { return unit->getDistance(tank) < kBusyWithTankDistance; });
}

// Our units free to board, with their types: every transport looks for cargo among all our units.
struct Boarder
{
    Unit unit;
    UnitType type;
    bool busyWithTank;  // a melee tank hunter next to a sieged tank stays on it
};

bool canBoard(Unit unit)
{
    // A frozen or locked unit could not walk to meet the transport, and one that is already aboard
    // must not be chosen again.
    return unit->isCompleted() && unit->getStasisTimer() == 0 && unit->getLockdownTimer() == 0 &&
           unit->getMaelstromTimer() == 0 && !unit->getTransport();
}

std::vector<Boarder> readBoarders(const MicroManager& micro)
{
    const std::vector<Unit> siegedTanks = activeSiegedTanks(micro);
    std::vector<Boarder> boarders;
    for (const Unit unit : Broodwar->self()->getUnits())
    {
        if (!canBoard(unit))
            continue;
        const UnitType type = unit->getType();
        // The distance to the tanks is measured just for melee tank hunters; other types are never
        // marked busy.
        boarders.push_back({unit, type, isMeleeTankHunter(type) && isBusyWithTank(siegedTanks, unit)});
    }
    return boarders;
}

// Shared by all transports, and it outlives a single loadCargo call; get is handed readBoarders as
// the source of the list.
KeptReading<std::vector<Boarder>> freeBoarders;

// Loading is over: an empty transport goes idle, a loaded one takes off once it knows where to.
void finishLoading(Unit transport, DropTask& task, int nextState)
{
    if (isEmpty(transport))
    {
        task.state = kIdle;
        return;
    }
    // If no place on the map is known, the state stays as it is, so the loaded transport comes
    // back here on a later call and asks again.
    task.target = dropPoint();
    if (isPositionInsideMap(task.target))
        task.state = nextState;
}

bool drop(MicroManager& micro, Unit transport, Position target)
{
    // A transport that is under attack and no longer healthy stops flying on and unloads where it
    // is, rather than risk everyone aboard. A failed move also ends in unloading.
    const bool mayFlyOn = !transport->isUnderAttack() || isHealthy(transport);
    if (transport->getDistance(target) > kUnloadDistance && mayFlyOn && micro.moveSafelyOrDirectly(transport, target))
        return true;
    // Passengers put down here join the reserve, and the group's position becomes the drop target,
    // so they fight there and not with the main army.
    if (const Unit passenger = unload(transport))
        micro.attackGroupReserve.insert(passenger);
    micro.attackGroupPosition = target;
    return true;
}

bool dropOnTank(Unit transport, Position tank)
{
    // Both callers make sure that someone is aboard, since the passenger is used below without a
    // null test.
    const Unit passenger = firstPassenger(transport);
    // The unload takes effect only after the latency, so reach is measured from where the
    // transport will be by then. The passenger should land with the tank already in its weapon
    // range.
    const Position from = predictPosition(transport, Broodwar->getRemainingLatencyFrames());
    const int reach = passenger->getType().groundWeapon().maxRange();
    if (edgeDistance(UnitTypes::Terran_Siege_Tank_Siege_Mode, tank, passenger->getType(), from) <= reach)
        unload(transport);
    else
        issueMove(transport, tank);
    return true;
}

// An empty transport stays by its Reaver and picks it up once it has fired or has nothing to hit.
bool fetchReaver(MicroManager& micro, Unit transport, DropTask& task)
{
    const Unit reaver = task.cargoUnit;
    // Losing the Reaver is the way out of kReaver: the transport becomes idle and can take another
    // task.
    if (!reaver || !reaver->exists())
    {
        task.state = kIdle;
        return false;
    }
    if (transport->getDistance(reaver) <= kReaverReach)
    {
        const int cooldown = reaver->getGroundWeaponCooldown();
        // A cooldown of 50 means a shot has just left, so the Reaver is lifted; at 20 it stays
        // down, as the next shot is near. At 0 it is lifted only if nothing can be hit, and only
        // then is the costly Scarab search run.
        if (cooldown > kReaverJustFired || (cooldown == 0 && !micro.canScarabHit(reaver)))
        {
            micro.pickUp(transport, reaver);
            return true;
        }
    }
    return micro.moveSafely(transport, reaver->getPosition());
}

// Where a carried Reaver is wanted: with the army, at the threat to our bases nearest to the
// transport, or at home.
Position reaverDestination(MicroManager& micro, Unit transport, const MicroUnitRecord& record)
{
    if (isPositionInsideMap(record.attackPosition))
    {
        // The ground unit closest to the attack position stands for the front of the army, so the
        // Reaver is carried to friends and not ahead of them.
        const Unit front = micro.nearestGroundUnit(record.attackPosition);
        return front ? front->getPosition() : record.attackPosition;
    }
    if (micro.baseThreats.empty())
        return record.defencePosition;

    const UnitInfo* nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const Unit enemy : micro.baseThreats)
    {
        // Threats are located by their stored records; one without a record is passed over, and if
        // none has one the defence position is used.
        const auto found = informationManager.allUnits.find(enemy);
        if (found == informationManager.allUnits.end())
            continue;
        const int distance = transport->getDistance(found->second.position);
        if (distance < nearestDistance)
            std::tie(nearest, nearestDistance) = std::tuple(&found->second, distance);
    }
    if (!nearest)
        return record.defencePosition;
    // Looks for a defender whose border distance is no greater than the threat's; without one the
    // Reaver goes straight to the threat.
    const Unit defender = micro.nearestGroundUnitWithinBorder(nearest->borderDistance, nearest->position);
    return defender ? defender->getPosition() : nearest->position;
}

bool placeReaver(MicroManager& micro, Unit transport, DropTask& task, const MicroUnitRecord& record)
{
    const Unit reaver = task.cargoUnit;
    // The hit test takes the transport, because a carried Reaver would fire from there. A Reaver
    // waiting for Scarabs is put down even with nothing to hit. With no Reaver in the task,
    // nothing is unloaded here.
    const bool wantsOut = reaver && ((reaver->getScarabCount() > 0 && micro.canScarabHit(transport)) ||
                                     micro.reaversAwaitingScarabs.contains(reaver));
    // The transport can hover over ground where a Reaver cannot stand; it then flies on towards
    // its destination.
    if (wantsOut && isWalkableBox(UnitTypes::Protoss_Reaver, transport->getPosition()))
    {
        unload(transport);
        return true;
    }
    const Position destination = reaverDestination(micro, transport, record);
    return isPositionInsideMap(destination) && micro.moveSafely(transport, destination);
}

// Runs the action of the task's state; false hands the transport to the default action.
bool runDropState(MicroManager& micro, Unit transport, DropTask& task, const MicroUnitRecord& record,
                  MicroManager::UnitSet& freeReavers)
{
    // A case that changes the state returns without running the new one, which first acts on the
    // next call.
    switch (task.state)
    {
    case kIdle:
    {
        // Tank hunting needs no state of its own. While empty, the transport fetches a Zealot;
        // once one is aboard, the next call finds it loaded and flies it to the tank.
        const Position tank = micro.siegedTankTarget(transport->getPosition());
        if (isPositionInsideMap(tank))
        {
            if (!isEmpty(transport))
                return dropOnTank(transport, tank);
            // Anti-air limits for fetching: 3 Marines and 1 Goliath still allow it, while a fourth
            // Marine or a second Goliath stops it. A Zealot already aboard is delivered
            // regardless.
            if (informationManager.enemyCount(UnitTypes::Terran_Marine) < 4 &&
                informationManager.enemyCount(UnitTypes::Terran_Goliath) < 2 &&
                micro.loadCargo(transport, UnitTypes::Protoss_Zealot, false))
                return true;
        }
        if (!freeReavers.empty() && isEmpty(transport))
        {
            task.cargoUnit = *freeReavers.begin();
            // Removed at once, so that the next transport in this same call cannot claim the same
            // Reaver.
            freeReavers.erase(freeReavers.begin());
            task.state = kReaver;
        }
        return false;
    }
    case kLoad:
        // A damaged transport would lose its cargo on the way.
        if (isHealthy(transport))
        {
            // Stays true while there is room and a unit to fetch. Once it fails, the transport
            // leaves with what it has, even if that is less than a full load.
            if (micro.loadCargo(transport, task.cargoType, true))
                return true;
            finishLoading(transport, task, kDrop);
        }
        return false;
    case kDrop:
        // Since drop puts out one passenger per call, the state lasts until the transport is
        // empty.
        if (isEmpty(transport))
        {
            task.state = kIdle;
            return false;
        }
        return drop(micro, transport, task.target);
    case kTimedLoad:
        if (transport->getLoadedUnits().size() < kTimedDropPassengers &&
            micro.loadCargo(transport, UnitTypes::Protoss_Zealot, true))
            return true;
        finishLoading(transport, task, kTimedWait);
        return false;
    case kTimedWait:
        // When the attack is called off the transport turns idle with its passengers still aboard.
        // Until then it returns false, so it follows the army while it waits.
        if (!isPositionInsideMap(record.attackPosition))
            task.state = kIdle;
        else if (armyEngages())
            task.state = kTimedDrop;
        return false;
    case kTimedDrop:
    {
        if (isEmpty(transport))
        {
            task.state = kIdle;
            return false;
        }
        const Position tank = micro.siegedTankTarget(transport->getPosition());
        // An unattended sieged tank nearby takes precedence over the planned target, and is looked
        // for again on each call.
        return isPositionInsideMap(tank) ? dropOnTank(transport, tank) : drop(micro, transport, task.target);
    }
    case kReaver:
        return isEmpty(transport) ? fetchReaver(micro, transport, task) : placeReaver(micro, transport, task, record);
    default:
        return false;
    }
}

// Follows the army, else waits at the defence position, else holds.
void defaultAction(MicroManager& micro, Unit transport, const MicroUnitRecord& record)
{
    // Each step falls through to the next when it has no goal or its move fails.
    if (isPositionInsideMap(record.attackPosition))
        if (const Unit front = micro.nearestGroundUnit(record.attackPosition))
            if (micro.moveSafely(transport, front->getPosition()))
                return;
    if (isPositionInsideMap(record.defencePosition) && micro.moveSafely(transport, record.defencePosition))
        return;
    // Holding is ordered only once, not on every call.
    if (transport->getOrder() != Orders::HoldPosition)
        transport->issueCommand(UnitCommand::holdPosition(transport));
}
} // namespace

void MicroManager::controlTransports()
{
    // A named object, so it lives until the end of the call and spans every transport's step.
    const RoutineReadings readings;
    pruneDropTasks();
    // pickUp fills this again below, so a unit stays listed only while a transport is still
    // fetching it.
    unitsBeingLoaded.clear();

    UnitSet freeReavers;
    for (const Unit unit : combatUnits)
        if (unit->getType() == UnitTypes::Protoss_Reaver)
            freeReavers.insert(unit);
    // A separate pass before any transport acts; otherwise an earlier transport could claim a
    // Reaver that belongs to a later one.
    for (const Unit transport : transports)
    {
        const DropTask& task = dropTasks[transport];
        if (task.state == kReaver)
            freeReavers.erase(task.cargoUnit);
    }

    for (const Unit transport : transports)
    {
        DropTask& task = dropTasks[transport];
        MicroUnitRecord& record = unitRecords[transport];
        if (Configuration::instance().draw)
        {
            // Checked before indexing, so a state without a label shows as "?" and does not read
            // past the array.
            const bool known = task.state >= 0 && task.state < static_cast<int>(std::size(kStateLabels));
            Broodwar->drawTextMap(transport->getPosition(), "%s", known ? kStateLabels[task.state] : "?");
        }
        if (!runDropState(*this, transport, task, record, freeReavers))
            defaultAction(*this, transport, record);
    }
}

void MicroManager::pruneDropTasks()
{
    // A transport that leaves the list loses its task, and would start with a new one if it came
    // back.
    std::erase_if(dropTasks, [this](const auto& entry) {
        return std::find(transports.begin(), transports.end(), entry.first) == transports.end();
    });
}

void MicroManager::startDrop(UnitType cargo)
{
    for (const Unit transport : transports)
    {
        DropTask& task = dropTasks[transport];
        // The first idle transport in list order takes the drop. If none is idle, the request has
        // no effect and is not remembered.
        if (task.state == kIdle)
        {
            task.state = kLoad;
            task.cargoType = cargo;
            return;
        }
    }
}

bool MicroManager::loadCargo(Unit transport, UnitType type, bool anyDistance)
{
    // A Shuttle has 8 spaces and a Zealot takes 2, so after four Zealots 0 < 2 ends the loading.
    // Passengers still on their way do not count yet.
    if (type == UnitTypes::None || transport->getSpaceRemaining() < type.spaceRequired())
        return false;

    Unit best = nullptr;
    int bestDistance = INT_MAX;
    for (const auto& [unit, unitType, busyWithTank] : freeBoarders.get([this] { return readBoarders(*this); }))
    {
        if (unitType != type)
            continue;
        const int distance = transport->getDistance(unit);
        if (!anyDistance && distance > kLoadReach)
            continue;
        if (busyWithTank)
            continue;
        // Equal distances go to the lower ID, so the choice does not hang on list order and is
        // less likely to flip between calls.
        if (!best || distance < bestDistance || (distance == bestDistance && unit->getID() < best->getID()))
            std::tie(best, bestDistance) = std::tuple(unit, distance);
    }
    if (!best)
        return false;
    pickUp(transport, best);
    return true;
}

void MicroManager::pickUp(Unit transport, Unit passenger)
{
    // Both units are sent towards each other. Each command is skipped if that unit is already
    // heading for the other, so calling this every frame does not restart their orders.
    if (transport->getOrderTarget() != passenger && transport->getTarget() != passenger)
        transport->issueCommand(UnitCommand::load(transport, passenger));
    if (passenger->getOrderTarget() != transport && passenger->getTarget() != transport)
        passenger->issueCommand(UnitCommand::follow(passenger, transport));
    // Listed even when no new command was needed, because the list is rebuilt on each call.
    unitsBeingLoaded.insert(passenger);
}

Position MicroManager::siegedTankTarget(Position position)
{
    // This position is off the map; callers recognise "no tank" by testing isPositionInsideMap.
    Position best = Positions::None;
    int bestDistance = INT_MAX;
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (info->type != UnitTypes::Terran_Siege_Tank_Siege_Mode || info->isDisabled())
            continue;
        const int distance = info->position.getApproxDistance(position);
        if (distance > kTankHuntReach || distance >= bestDistance)
            continue;
        const bool attended = std::any_of(combatUnits.begin(), combatUnits.end(), [info](Unit unit) {
            return isMeleeTankHunter(unit->getType()) &&
                   edgeDistance(info->type, info->position, unit->getType(), unit->getPosition()) <= kTankContact;
        });
        // Only an unattended tank lowers bestDistance. With an attended tank at 300 and a free one
        // at 450, the free one is still found.
        if (!attended)
            std::tie(best, bestDistance) = std::tuple(info->position, distance);
    }
    return best;
}

bool MicroManager::canScarabHit(Unit unit)
{
    const int latency = Broodwar->getRemainingLatencyFrames();
    // Weapon range is judged at the positions expected after the latency, while the Scarab's walk
    // is searched from where the unit is now.
    const Position from = predictPosition(unit, latency);
    const Position start = unit->getPosition();
    std::vector<UnitBox> targets;
    for (const Unit enemy : attackableEnemyUnits)
    {
        const UnitType type = enemy->getType();
        if (!isTypeInWeaponRange(unit->getPlayer(), 0, UnitTypes::Protoss_Reaver, from, type,
                                 predictPosition(enemy, latency)))
            continue;
        const int path = groundDistance(start, enemy->getPosition());
        // The path runs to the target's centre, but a Scarab hits at its edge, so larger targets
        // may lie farther off. A largest half size of 16 allows a path of 272 + 16 = 288; a
        // negative path means no way there.
        const int slack = std::max({type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()});
        // A target off the map is out of every Scarab's reach.
        if (path >= 0 && path <= kScarabPathSlack + slack && isPositionInsideMap(enemy->getPosition()))
            targets.push_back(unitBox(type, enemy->getPosition()));
    }
    if (targets.empty())
        return false;
    const std::vector<char> hits = scarabHitCells(start, targets);
    // With no hit cell on the map the search could not succeed, so its many walkability tests are
    // spared.
    if (std::find(hits.begin(), hits.end(), 1) == hits.end())
        return false;

    // A Scarab walks around obstacles: search its walk in 8 px steps.
    std::vector<bool> visited(kScarabGrid * kScarabGrid, false);
    std::deque<Position> queue{start};
    // The start is queued without a walkability test, which lets a transport over blocked ground
    // ask too.
    visited[scarabCell(start, start)] = true;
    while (!queue.empty())
    {
        const Position point = queue.front();
        queue.pop_front();
        if (hits[scarabCell(start, point)])
            return true;
        for (const Position step : {Position(-8, 0), Position(8, 0), Position(0, -8), Position(0, 8)})
        {
            const Position next = point + step;
            // The distance test must come before the lookup in visited: it keeps both offsets
            // within 256 px and so the index inside the grid.
            if (!isPositionInsideMap(next) || start.getApproxDistance(next) > kScarabWalk ||
                visited[scarabCell(start, next)])
                continue;
            // Marked before the walkability test, so a blocked cell is examined once and not again
            // from each neighbour. The target's own box may be blocked, but cells up to 20 px from
            // it count as hits.
            visited[scarabCell(start, next)] = true;
            if (isWalkableBox(UnitTypes::Protoss_Scarab, next) && isFreeOfUnits(unit, 0, UnitTypes::Protoss_Scarab, next))
                queue.push_back(next);
        }
    }
    return false;
}

Unit MicroManager::nearestGroundUnit(Position position)
{
    // INT_MAX lifts the border limit.
    return nearestGroundUnitWithinBorder(INT_MAX, position);
}

Unit MicroManager::nearestGroundUnitWithinBorder(int maxBorderDistance, Position position)
{
    // Pixels become walk tiles of 8 px, so (805, 403) is tile (100, 50). Where there is no
    // walkable area at the position, a ground path to it would mean nothing, and the straight
    // distance is used.
    const bool onGround = hasAreaAtWalk(position.x / 8, position.y / 8);
    Unit best = nullptr;
    int bestMeasure = INT_MAX;
    for (const Unit unit : groundUnits)
    {
        if (isFlying(unit) || borderDistanceOf(unit) > maxBorderDistance)
            continue;
        const int measure = onGround ? groundDistance(unit->getPosition(), position) : unit->getDistance(position);
        // A negative ground distance means that the unit cannot get there, so it is passed over.
        // If no unit qualifies, the result is null and callers fall back on a position or another
        // action.
        if (measure >= 0 && measure < bestMeasure)
            std::tie(best, bestMeasure) = std::tuple(unit, measure);
    }
    return best;
}
