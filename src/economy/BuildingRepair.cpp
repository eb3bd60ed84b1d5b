/*
 * Keeps Terran buildings repaired and under construction, and cancels construction of any race on
 * request. A repair pass collects damaged buildings, sorts them by health and tops up the SCVs on
 * each to a wanted number. Unfinished buildings without a builder get an SCV in the same way,
 * through an order stored in a worker record. Cancelling covers both structures already placed and
 * worker orders for planned ones. Those orders also tell later calls which buildings are already
 * attended.
 */
#include "economy/BuildingManager.h"

#include "core/InformationManager.h"
#include "core/util/Weapons.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "economy/orders/ContinueBuildWorkerOrder.h"
#include "economy/orders/IdleWorkerOrder.h"
#include "economy/orders/RepairWorkerOrder.h"
#include "map/BaseState.h"
#include "map/ThreatGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BWAPI;

namespace
{
auto& informationManager = InformationManager::instance();
auto& placementManager = BuildingPlacementManager::instance();
auto& workerManager = WorkerManager::instance();
auto& baseState = BaseState::instance();
auto& threatGrid = ThreatGrid::instance();

constexpr int kMostRepairers = 6;

struct RepairCandidate
{
    const UnitInfo* building;
    bool wall;

    double healthRatio() const
    {
        // The cast keeps the fraction: integer division would give 0 for every damaged building
        // and leave the sort only the IDs.
        return static_cast<double>(building->unit->getHitPoints()) / building->type.maxHitPoints();
    }
};

// The footprint widened by one tile, where an enemy ground army would catch the repairing SCV.
bool isThreatenedAround(const UnitInfo& building)
{
    const TilePosition tile = building.tilePosition();
    // The upper bounds are inclusive: a 4x3 building at tile (10, 10) is checked over x 9 to 14
    // and y 9 to 13.
    for (int y = tile.y - 1; y <= tile.y + building.type.tileHeight(); ++y)
    {
        for (int x = tile.x - 1; x <= tile.x + building.type.tileWidth(); ++x)
        {
            if (x >= 0 && y >= 0 && x < Broodwar->mapWidth() && y < Broodwar->mapHeight() &&
                threatGrid.nonWorkerGroundThreat.at(x, y))
                return true;
        }
    }
    return false;
}

bool isOnMainWall(UnitType type, TilePosition tile, const MainWallSolution& wall)
{
    if (type == UnitTypes::Terran_Barracks)
        return tile == wall.barracks;
    if (type == UnitTypes::Terran_Supply_Depot)
        return tile == wall.depot || tile == wall.secondDepot;
    return type == UnitTypes::Terran_Factory && tile == wall.factory;
}

bool isOnNaturalWall(UnitType type, TilePosition tile, const NaturalWallSolution& wall)
{
    if (type == UnitTypes::Terran_Barracks)
        return tile == wall.barracks;
    return type == UnitTypes::Terran_Supply_Depot && (tile == wall.depot || tile == wall.secondDepot);
}

// Hit points an enemy army in range takes off the building per frame.
double incomingDamage(const UnitInfo& building)
{
    const auto self = Broodwar->self();
    double damage = 0.0;
    for (const UnitInfo* enemy : informationManager.enemyUnits)
    {
        if (!enemy->position.isValid() || enemy->isDisabled() ||
            !isTypeInWeaponRange(enemy->player, 32, enemy->type, enemy->position, building.type, building.position))
            continue;
        const int marines =
            enemy->type == UnitTypes::Terran_Bunker ? informationManager.bunkerMarineCount(enemy->unit) : 0;
        damage += typeDamagePerFrame(enemy->player, enemy->type, building.type, self, marines).second;
    }
    return damage;
}

// Storing the new order destroys the old one at once, so anything needed from the old order must
// be read first.
void replaceOrder(WorkerRecord& record, std::unique_ptr<WorkerOrder> order)
{
    record.order = std::move(order);
}
} // namespace

bool BuildingManager::isWallBuilding(const UnitInfo& building) const
{
    const UnitType type = building.type;
    // These two count as wall wherever they stand; the types below count only on an exact wall
    // tile and once the wall is reported complete.
    if (type == UnitTypes::Terran_Bunker || type == UnitTypes::Terran_Missile_Turret)
        return true;
    if (!placementManager.isTerranWallComplete(true))
        return false;
    const TilePosition tile = building.tilePosition();
    const auto& mainWall = placementManager.terranMainWall;
    const auto& naturalWall = placementManager.terranNaturalWall;
    return (mainWall && isOnMainWall(type, tile, *mainWall)) ||
           (naturalWall && isOnNaturalWall(type, tile, *naturalWall));
}

// One SCV for an ordinary building; for a wall building as many as keep up with the damage.
int BuildingManager::wantedRepairers(const UnitInfo& building, bool wall) const
{
    if (!wall)
        return 1;
    const UnitType type = building.type;
    // A type without a build time would divide by zero below.
    if (type.buildTime() <= 0)
        return kMostRepairers;
    // Hit points one SCV restores per frame: 90 percent of the maximum over the build time,
    // rounded up to a step of 1/256. With 350 hit points and 450 frames that is 180 / 256, about
    // 0.703, so incoming damage of 2 per frame needs ceil(2.84) = 3 SCVs.
    const double repairRate = std::ceil(type.maxHitPoints() * 0.9 * 256 / type.buildTime()) / 256;
    const double needed = std::ceil(incomingDamage(building) / repairRate);
    return static_cast<int>(std::clamp(needed, 1.0, static_cast<double>(kMostRepairers)));
}

void BuildingManager::repairBuildings()
{
    std::vector<RepairCandidate> candidates;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const UnitType type = info->type;
        if (!type.isBuilding() || type.getRace() != Races::Terran || !info->unit->isCompleted())
            continue;
        const int hitPoints = info->unit->getHitPoints();
        const bool wall = isWallBuilding(*info);
        // A wall building qualifies with any damage, even under threat. Another must be down to a
        // third, rounded down, with no ground threat around it: at most 333 of 1000 hit points.
        if (wall && hitPoints < type.maxHitPoints())
            candidates.push_back({info, true});
        else if (hitPoints <= type.maxHitPoints() / 3 && !isThreatenedAround(*info))
            candidates.push_back({info, false});
    }
    // The most damaged first.
    std::sort(candidates.begin(), candidates.end(), [](const RepairCandidate& a, const RepairCandidate& b) {
        // The unit ID settles equal ratios, so the order does not change from call to call.
        if (a.healthRatio() != b.healthRatio())
            return a.healthRatio() < b.healthRatio();
        return a.building->unit->getID() < b.building->unit->getID();
    });
    // Workers are handed out in this order, so when they run short the least damaged buildings go
    // without.
    for (const RepairCandidate& candidate : candidates)
        sendRepairers(candidate.building->unit, wantedRepairers(*candidate.building, candidate.wall));
}

void BuildingManager::sendRepairers(Unit building, int wanted)
{
    // SCVs already repairing this building count towards the wanted number: with 3 wanted and 1
    // assigned, 2 more are chosen. A surplus keeps its orders, as nothing here withdraws them.
    for (const auto& [worker, record] : workerManager.workers)
    {
        if (wanted < 1)
            return;
        if (record.order->repairTarget() == building)
            --wanted;
    }
    const TilePosition tile = building->getTilePosition();
    for (; wanted > 0; --wanted)
    {
        WorkerRecord* record = workerManager.chooseRepairWorker(building->getType(), tile.x, tile.y);
        if (!record)
            return;
        replaceOrder(*record, std::make_unique<RepairWorkerOrder>(record, record->worker, building));
    }
}

void BuildingManager::continueUnfinishedBuildings()
{
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit building = info->unit;
        const UnitType type = building->getType();
        // Add-ons are raised by their parent building without an SCV, and a build unit means that
        // one is already at work.
        if (!type.isBuilding() || type.getRace() != Races::Terran || building->isCompleted() || type.isAddon() ||
            building->getBuildUnit())
            continue;
        // An SCV still on its way is not yet the build unit, so the orders are checked too;
        // otherwise a repeated call could send another.
        const bool attended = std::any_of(workerManager.workers.begin(), workerManager.workers.end(),
                                          [building](const auto& entry) {
                                              return entry.second.order->buildingUnit() == building;
                                          });
        if (attended)
            continue;
        const TilePosition tile = building->getTilePosition();
        if (WorkerRecord* record = workerManager.chooseRepairWorker(type, tile.x, tile.y))
            replaceOrder(*record, std::make_unique<ContinueBuildWorkerOrder>(record, record->worker, building));
    }
}

// Works in two passes: the first stops structures already placed, the second idles workers whose
// order is for this type. Completed buildings stay.
void BuildingManager::cancelAll(UnitType type)
{
    for (const auto unit : Broodwar->self()->getUnits())
    {
        if (unit->getType() == type && !unit->isCompleted())
            unit->cancelConstruction();
    }
    for (auto& [worker, record] : workerManager.workers)
    {
        if (record.order->buildingType() == type)
            replaceOrder(record, std::make_unique<IdleWorkerOrder>(&record, record.worker));
    }
}

void BuildingManager::cancelExcess(UnitType type, int maxBuilt, int maxTotal)
{
    const int completed = buildingRequests[type].completed;
    // Floored at zero: with 3 completed and 1 allowed it would be -2, and the cancelling loop
    // would run two past the end of the list.
    const int keep = std::max(maxBuilt - completed, 0);
    std::vector<Unit> unfinished;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (info->unit->getType() == type && !info->unit->isCompleted())
            unfinished.push_back(info->unit);
    }
    const int unfinishedCount = static_cast<int>(unfinished.size());
    // With maxBuilt 3, 1 completed and 4 unfinished, 2 are kept and the first 2 after sorting are
    // cancelled.
    if (keep < unfinishedCount)
    {
        // The least advanced go first, and among equals the newest.
        std::sort(unfinished.begin(), unfinished.end(), [](Unit a, Unit b) {
            if (a->getHitPoints() != b->getHitPoints())
                return a->getHitPoints() < b->getHitPoints();
            return a->getID() > b->getID();
        });
        for (int i = 0; i < unfinishedCount - keep; ++i)
        {
            const TilePosition tile = unfinished[i]->getTilePosition();
            workerManager.cancelBuildAt(tile.x, tile.y);
            unfinished[i]->cancelConstruction();
        }
    }
    workerManager.limitBuildOrders(type, maxTotal - completed - unfinishedCount);
}

// Cancels only Hatcheries whose tile is exactly a base location, so those placed elsewhere go on.
// Without a completed Hatchery it returns before touching the worker orders too.
void BuildingManager::cancelHatcheriesOnBaseLocations()
{
    // The only Hatchery is never given up.
    if (buildingRequests[UnitTypes::Zerg_Hatchery].completed <= 0)
        return;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit unit = info->unit;
        if (unit->getType() == UnitTypes::Zerg_Hatchery && !unit->isCompleted() &&
            baseState.basesByLocation.contains(unit->getTilePosition()))
            unit->cancelConstruction();
    }
    workerManager.cancelHatcheryBuildOrders();
}
