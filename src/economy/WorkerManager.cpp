/*
 * Keeps a record for each own worker and changes what a worker does by replacing the order in its
 * record. updateResourceAssignments rebuilds the usable patches and refineries and counts their
 * gatherers from those orders. assignIdleWorkers reads the counts and raises them as it hands out
 * targets, so it relies on that rebuild. Requests to build, scout, repair or fight pick a record
 * by the state of its order, often the nearest by ground distance, and give it a new order. Threat
 * marks keep distant workers off a base's resources until they expire.
 */
#include "economy/WorkerManager.h"

#include "core/AtomicFile.h"
#include "core/Util.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/orders/BuildWorkerOrder.h"
#include "economy/orders/CombatWorkerOrder.h"
#include "economy/orders/DefendBuildingOrder.h"
#include "economy/orders/FleeWorkerOrder.h"
#include "economy/orders/GatherWorkerOrder.h"
#include "economy/orders/IdleWorkerOrder.h"
#include "economy/orders/ScoutForProxies.h"
#include "economy/orders/ScoutWorkerOrder.h"
#include "economy/orders/WaitAtProxyLocationWorkerOrder.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/UnitGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>

using namespace BWAPI;

namespace
{
// How long a base stays marked as threatened after a worker died beside its depot.
constexpr int kThreatFrames = 96;
// A worker killed this close to a depot means the base is under attack.
constexpr int kLostWorkerThreatRadius = 256;
// Drones mining beside a killed Drone run from whatever killed it.
constexpr int kDroneFleeRadius = 64;
// Ground distance factor and worker speed for the proxy wait: the walk takes longer than the line.
constexpr double kProxyWalkFactor = 1.15;
constexpr double kProxyWalkSpeed = 4.92;

bool isRefinery(UnitType type)
{
    return type == UnitTypes::Terran_Refinery || type == UnitTypes::Zerg_Extractor ||
           type == UnitTypes::Protoss_Assimilator;
}

UnitType ownWorkerType()
{
    return Broodwar->self()->getRace().getWorker();
}

// Smallest non-negative ground distance from the point among the records that pass; first on ties.
template <class Accept>
WorkerRecord* nearestRecord(std::map<Unit, WorkerRecord, UnitIdLess>& workers, Position point, Accept accept,
                            int* bestDistance = nullptr)
{
    WorkerRecord* best = nullptr;
    int bestSoFar = std::numeric_limits<int>::max();
    for (auto& [unit, record] : workers)
    {
        if (!accept(record))
            continue;
        const int distance = groundDistance(point, unit->getPosition());
        // A negative distance means there is no way on the ground. The strict comparison keeps the
        // earlier record on a tie, so the choice follows the map's order.
        if (distance >= 0 && distance < bestSoFar)
        {
            bestSoFar = distance;
            best = &record;
        }
    }
    // Callers read -1 as nobody found, which cannot be mistaken for a distance of 0.
    if (bestDistance)
        *bestDistance = best ? bestSoFar : -1;
    return best;
}

// Tells whether a patch lies within 64 pixels of the place where a Creep Colony is wanted but does
// not yet stand. updateResourceAssignments leaves such patches out, so no worker is newly sent to
// mine there.
bool isNearPlannedCreepColony(const Terrain::Base* base, Unit mineral)
{
    const auto& defences = BuildingManager::instance().defenceRequests;
    const auto request = defences.find(base);
    if (request == defences.end())
        return false;
    const auto& d = request->second;
    // Once a Sunken or Spore Colony exists or is planned, the colony's place no longer matters for
    // mining.
    if (!(d.creepExists || d.creepPlanned) || d.sunkenExists || d.sunkenPlanned || d.sporeExists || d.sporePlanned)
        return false;
    const auto& tiles = BuildingPlacementManager::instance().creepColonyTiles;
    const auto stored = tiles.find(base);
    if (stored == tiles.end())
        return false;
    const TilePosition tile = stored->second;
    // A colony covers two by two tiles, so its centre lies one tile right and down from its top
    // left corner: tile (10, 20) gives (352, 672).
    const Position colonyCentre((tile.x + 1) * 32, (tile.y + 1) * 32);
    if (edgeDistance(UnitTypes::Zerg_Creep_Colony, colonyCentre, mineral->getType(), mineral->getPosition()) > 64)
        return false;
    const UnitInfo* standing = UnitGrid::instance().buildingAt(tile.x, tile.y);
    // The patch opens up again as soon as an own Creep Colony stands on the tile.
    return !standing || standing->type != UnitTypes::Zerg_Creep_Colony || standing->player != Broodwar->self();
}

// Ground distance for a resource in an area (none when not positive), box distance otherwise.
std::optional<int> resourceDistance(Unit resource, Unit worker)
{
    const Position at = resource->getPosition();
    // Walk tiles are 8 pixels wide. A resource outside any area has no ground path to measure,
    // hence the direct distance.
    if (!hasAreaAtWalk(at.x / 8, at.y / 8))
        return worker->getDistance(resource);
    const int distance = groundDistance(worker->getPosition(), at);
    if (distance <= 0)
        return std::nullopt;
    return distance;
}

// A resource usable this frame, the controlled base it belongs to and its worker count.
struct UsableResource
{
    int id;
    Unit unit;
    const Terrain::Base* base;
    // Set by zeroCounts. It points into a map node and stays valid while that entry is in the map.
    int* workers = nullptr; // the entry in the manager's count map
};

bool byId(const UsableResource& resource, int id)
{
    return resource.id < id;
}

// Adds the resource in the per-resource maps' order; one found again takes its later base, as the
// maps' assignment would.
void insertById(std::vector<UsableResource>& resources, const UsableResource& resource)
{
    // The list stays sorted by id, which the binary search here and in countOf depends on.
    const auto at = std::lower_bound(resources.begin(), resources.end(), resource.id, byId);
    if (at != resources.end() && at->id == resource.id)
        *at = resource;
    else
        resources.insert(at, resource);
}

template <class Value>
bool hasKeys(const std::map<Unit, Value, UnitIdLess>& map, const std::vector<UsableResource>& resources)
{
    // Both sides are in the same order, so comparing them pair by pair is enough. The size test
    // comes first because std::equal would otherwise read past the shorter list.
    return map.size() == resources.size() &&
           std::equal(map.begin(), map.end(), resources.begin(),
                      [](const auto& entry, const UsableResource& resource) { return entry.first == resource.unit; });
}

// Sets the map to the resources with no workers counted and points each resource at its count.
// The resources rarely change, so the map's entries are kept when they already are these.
void zeroCounts(std::map<Unit, int, UnitIdLess>& counts, std::vector<UsableResource>& resources)
{
    if (!hasKeys(counts, resources))
    {
        counts.clear();
        for (const UsableResource& resource : resources)
            counts.emplace_hint(counts.end(), resource.unit, 0);
    }
    // The keys now match the list one to one, so both can be walked in step without a lookup.
    auto resource = resources.begin();
    for (auto& [unit, count] : counts)
    {
        count = 0;
        (resource++)->workers = &count;
    }
}

void keepBases(std::map<Unit, const Terrain::Base*, UnitIdLess>& bases, const std::vector<UsableResource>& resources)
{
    if (hasKeys(bases, resources))
    {
        // A patch or refinery can pass to another base while the set of resources stays the same,
        // so the bases are written even when the keys are kept.
        auto resource = resources.begin();
        for (auto& [unit, base] : bases)
            base = (resource++)->base;
        return;
    }
    bases.clear();
    for (const UsableResource& resource : resources)
        bases.emplace_hint(bases.end(), resource.unit, resource.base);
}

// The worker count of the resource with the id; null when it is not among the resources.
int* countOf(int id, const std::vector<UsableResource>& resources)
{
    const auto found = std::lower_bound(resources.begin(), resources.end(), id, byId);
    return found != resources.end() && found->id == id ? found->workers : nullptr;
}

// Returns null when no candidate can be reached; of equally near ones the first wins.
Unit nearestResource(const std::vector<Unit>& candidates, Unit worker)
{
    Unit best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const Unit resource : candidates)
    {
        const auto distance = resourceDistance(resource, worker);
        if (distance && *distance < bestDistance)
        {
            bestDistance = *distance;
            best = resource;
        }
    }
    return best;
}
} // namespace

// Pixel centre of a depot placed on the base's tile. A depot is 4 by 3 tiles, so tile (10, 20)
// gives (320 + 64, 640 + 48) = (384, 688).
Position depotCenter(const Terrain::Base* base)
{
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    const TilePosition tile = base->Location();
    return {tile.x * 32 + depot.tileWidth() * 16, tile.y * 32 + depot.tileHeight() * 16};
}

// The same sum for the start location, which needs no controlled base and so still works after the
// main is lost.
Position homeDepotCenter()
{
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    const TilePosition tile = Broodwar->self()->getStartLocation();
    return {tile.x * 32 + depot.tileWidth() * 16, tile.y * 32 + depot.tileHeight() * 16};
}

void WorkerRecord::startFleeing()
{
    replaceOrder<FleeWorkerOrder>();
}

// Loads the stored mining points for this map from the first folder that has a readable file, and
// remembers whether a file was found that could not be read.
void WorkerManager::readOptimalMining()
{
    miningFileUnreadable = false;
    // Outside input: nothing may escape into the host's callback.
    try
    {
        const std::string hash = Broodwar->mapHash();
        // The hash becomes part of a file name, so anything not shaped like a map hash is turned
        // away before a path is built.
        if (!isMapHash(hash))
            return;
        const std::filesystem::path data = "bwapi-data";
        for (const char* folder : {"read", "write", "AI"})
        {
            const auto status = readMiningFile(data / folder / miningFileName(hash), optimalMiningPoints);
            if (status == MiningFileStatus::Read)
                return;
            // The search goes on, but the flag stays set even if a later folder can be read, and
            // writeOptimalMining then writes nothing.
            if (status == MiningFileStatus::Unreadable)
                miningFileUnreadable = true;
        }
    }
    catch (const std::exception&)
    {
        // An exception counts as an unreadable file, so the file is not replaced later.
        miningFileUnreadable = true;
    }
}

// Stores the points for later games, always in the write folder. Nothing is written after an
// unreadable file, because that could replace its contents with an incomplete set.
void WorkerManager::writeOptimalMining()
{
    try
    {
        const std::string hash = Broodwar->mapHash();
        if (miningFileUnreadable || !isMapHash(hash))
            return;
        writeFileAtomically(std::filesystem::path("bwapi-data") / "write" / miningFileName(hash),
                            formatMiningPoints(optimalMiningPoints));
    }
    catch (const std::exception&)
    {
    }
}

void WorkerManager::addWorker(Unit worker)
{
    // Orders keep a pointer to their record. This holds because map nodes do not move when other
    // workers are added or removed.
    auto& record = workers[worker];
    record.worker = worker;
    record.order = std::make_unique<IdleWorkerOrder>(&record, worker);
}

// Rebuilds the usable resources of the controlled bases and then counts gatherers from the
// workers' present orders. Counting afresh means that dead workers and replaced orders need no
// bookkeeping of their own.
void WorkerManager::updateResourceAssignments()
{
    // A finished refinery stands on its geyser's top left tile, so that tile links the two.
    std::map<TilePosition, Unit> refineries;
    for (const Unit unit : Broodwar->self()->getUnits())
        if (isRefinery(unit->getType()) && unit->isCompleted())
            refineries[unit->getTilePosition()] = unit;

    std::vector<UsableResource> minerals;
    std::vector<UsableResource> gas;
    minerals.reserve(mineralWorkers.size());
    for (const Terrain::Base* base : BaseState::instance().controlledBases)
    {
        for (const auto* mineral : base->Minerals())
        {
            const Unit unit = mineral->Unit();
            // Mined out patches are skipped, and so are those too close to a planned colony.
            if (unit->exists() && !isNearPlannedCreepColony(base, unit))
                insertById(minerals, {unit->getID(), unit, base});
        }
        for (const auto* geyser : base->Geysers())
            if (const auto refinery = refineries.find(geyser->TopLeft()); refinery != refineries.end())
                insertById(gas, {refinery->second->getID(), refinery->second, base});
    }
    // The counts must be zeroed and linked before the loop over the workers, which adds to them
    // through these pointers.
    zeroCounts(mineralWorkers, minerals);
    zeroCounts(refineryWorkers, gas);
    std::vector<UsableResource> all;
    all.reserve(minerals.size() + gas.size());
    // Both lists are sorted by id but their ids may interleave, so they are merged to match the
    // order of resourceBases.
    std::merge(minerals.begin(), minerals.end(), gas.begin(), gas.end(), std::back_inserter(all),
               [](const UsableResource& a, const UsableResource& b) { return a.id < b.id; });
    keepBases(resourceBases, all);

    for (const auto& [unit, record] : workers)
    {
        // A target that is no longer usable is in neither list and is simply not counted; the
        // worker's order is left as it is.
        const Unit target = record.order->gatherTarget();
        if (!target)
            continue;
        const int id = target->getID();
        if (int* count = countOf(id, minerals))
            ++*count;
        else if (int* count = countOf(id, gas))
            ++*count;
    }
}

// A threatened base takes no workers from elsewhere, but those within 320 pixels of its centre may
// go on being sent to its resources.
bool WorkerManager::isBaseUsableBy(const Terrain::Base* base, Unit worker) const
{
    return !threatenedBases.contains(base) || worker->getDistance(base->Center()) <= 320;
}

Unit WorkerManager::chooseMineral(Unit worker)
{
    // The least busy patches first; each patch's distance is found at most once for all passes.
    struct Patch
    {
        Unit mineral;
        int workers;
        bool measured = false;
        std::optional<int> distance; // none: not reachable on the ground
    };
    std::vector<Patch> patches;
    // A patch with two workers may still take a third; with three it is full.
    for (const auto& [mineral, count] : mineralWorkers)
        if (count <= 2 && isBaseUsableBy(resourceBases[mineral], worker))
            patches.push_back({mineral, count, false, std::nullopt});
    // Each pass admits busier patches, so a free patch 600 pixels away is taken before one with a
    // single worker 100 pixels away. A busier patch gets its turn only when no emptier one can be
    // reached.
    for (int most = 0; most <= 2; ++most)
    {
        Patch* best = nullptr;
        int bestDistance = std::numeric_limits<int>::max();
        for (Patch& patch : patches)
        {
            if (patch.workers > most)
                continue;
            if (!patch.measured)
            {
                patch.distance = resourceDistance(patch.mineral, worker);
                patch.measured = true;
            }
            if (patch.distance && *patch.distance < bestDistance)
            {
                bestDistance = *patch.distance;
                best = &patch;
            }
        }
        if (best)
        {
            // Raised at once, so that the next idle worker in the same round sees this patch as
            // busier.
            ++mineralWorkers[best->mineral];
            return best->mineral;
        }
    }
    return nullptr;
}

// Picks the nearest refinery with fewer than three workers and counts the worker in at once, as
// chooseMineral does.
Unit WorkerManager::chooseRefinery(Unit worker)
{
    std::vector<Unit> candidates;
    for (const auto& [refinery, count] : refineryWorkers)
        if (count < 3 && isBaseUsableBy(resourceBases[refinery], worker))
            candidates.push_back(refinery);
    const Unit chosen = nearestResource(candidates, worker);
    if (chosen)
        ++refineryWorkers[chosen];
    return chosen;
}

// Gives idle workers something to gather. Each choice changes the counts that the next worker's
// choice is based on.
void WorkerManager::assignIdleWorkers()
{
    const auto& spending = SpendingManager::instance();
    for (auto& [unit, record] : workers)
    {
        if (!record.order->isIdle())
            continue;
        // Added up again for each worker, because the one before may just have gone to gas.
        int gasWorkers = 0;
        for (const auto& [refinery, count] : refineryWorkers)
            gasWorkers += count;
        // Minerals come first once the gas limit is reached; a negative limit means there is none.
        // Otherwise gas comes first if it is asked for, if patches average at least one worker, or
        // if only gas is holding up spending.
        bool mineralsFirst = true;
        if (!(gasWorkerLimit >= 0 && gasWorkers >= gasWorkerLimit))
            mineralsFirst = !(gasFirst || averageWorkersPerPatch() >= 1.0 ||
                              (spending.gasBlocked && !spending.mineralsBlocked));
        Unit resource = mineralsFirst ? chooseMineral(unit) : chooseRefinery(unit);
        // The preference only sets the order of the attempts: the other kind is tried before the
        // worker is left idle.
        if (!resource)
            resource = mineralsFirst ? chooseRefinery(unit) : chooseMineral(unit);
        if (resource)
            record.replaceOrder<GatherWorkerOrder>(resource);
    }
}

double WorkerManager::averageWorkersPerPatch() const
{
    // With no patches the average counts as endless, so the test in assignIdleWorkers turns to
    // gas, and there is no division by zero.
    if (mineralWorkers.empty())
        return std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (const auto& [mineral, count] : mineralWorkers)
        sum += count;
    return sum / static_cast<double>(mineralWorkers.size());
}

WorkerRecord* WorkerManager::chooseWorkerNear(int x, int y)
{
    const Position point(x, y);
    const auto& connectivity = ConnectivityGrid::instance();
    // Component 0 means the site belongs to no known component, and then the side of the wall
    // cannot be compared.
    const int siteComponent = connectivity.componentAt(point).id;
    // Behind a finished wall only workers on the site's side of it can walk there.
    const bool checkSide = siteComponent != 0 && BuildingPlacementManager::instance().isTerranWallComplete(false);
    return nearestRecord(workers, point, [&](WorkerRecord& record) {
        if (!record.order->isAvailable())
            return false;
        if (!checkSide)
            return true;
        const int own = connectivity.componentAt(record.worker->getPosition()).id;
        // A worker whose own component is 0 is let through, since its side is unknown.
        return own == 0 || own == siteComponent;
    });
}

// Gives the nearest available worker the order to build; false means that no available worker
// could reach the site, and nothing has changed.
bool WorkerManager::build(UnitType type, int tileX, int tileY)
{
    const Position centre = buildingCenter(type, TilePosition(tileX, tileY));
    WorkerRecord* record = chooseWorkerNear(centre.x, centre.y);
    if (!record)
        return false;
    record->replaceOrder<BuildWorkerOrder>(type, TilePosition(tileX, tileY));
    return true;
}

// Estimates the walk of the nearest available worker without giving an order, or returns -1 when
// nobody can get there. Unlike build it does not look at which side of a wall the worker is on.
int WorkerManager::framesToReachSite(UnitType type, int tileX, int tileY)
{
    const Position centre = buildingCenter(type, TilePosition(tileX, tileY));
    int distance = -1;
    nearestRecord(workers, centre, [](WorkerRecord& record) { return record.order->isAvailable(); }, &distance);
    if (distance < 0)
        return -1;
    // The path is stretched by 1.3 for detours. At a worker speed of about 4.92 pixels per frame,
    // 1000 pixels give 1300 / 4.92, so 264 frames.
    return static_cast<int>(distance * 1.3 / ownWorkerType().topSpeed());
}

// Finds the nearest available worker that can stand beside the building. Its component must touch
// the ring around the building, because the centre itself lies under it.
WorkerRecord* WorkerManager::chooseRepairWorker(UnitType type, int tileX, int tileY)
{
    const TilePosition tile(tileX, tileY);
    const auto& connectivity = ConnectivityGrid::instance();
    return nearestRecord(workers, buildingCenter(type, tile), [&](WorkerRecord& record) {
        if (!record.order->isAvailable())
            return false;
        const int own = connectivity.componentAt(record.worker->getPosition()).id;
        return own == 0 || connectivity.ringTouchesComponent(type, own, tile);
    });
}

void WorkerManager::cancelBuildAt(int tileX, int tileY)
{
    for (auto& [unit, record] : workers)
        if (record.order->buildingTile() == TilePosition(tileX, tileY))
            record.replaceOrder<IdleWorkerOrder>();
}

// Cancels orders for the type until at most count remain. Orders that already have their building
// are neither counted nor cancelled.
void WorkerManager::limitBuildOrders(UnitType type, int count)
{
    struct Builder
    {
        int distance;
        int id;
        WorkerRecord* record;
    };
    std::vector<Builder> builders;
    for (auto& [unit, record] : workers)
    {
        if (record.order->buildingType() != type || record.order->buildingUnit())
            continue;
        const TilePosition tile = record.order->buildingTile();
        const Position site(tile.x * 32 + 16, tile.y * 32 + 16);
        builders.push_back({edgeDistance(unit->getType(), unit->getPosition(), type, site), unit->getID(), &record});
    }
    // A negative count is taken as 0, as the cast would otherwise make it huge and nothing would
    // be cancelled.
    const auto keep = static_cast<std::size_t>(std::max(count, 0));
    if (builders.size() <= keep)
        return;
    // Farthest first, with the higher id first on ties. With five builders and a count of 2, the
    // first three are cancelled and the two nearest go on.
    std::sort(builders.begin(), builders.end(), [](const Builder& a, const Builder& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.id > b.id;
    });
    for (std::size_t i = 0; i < builders.size() - keep; ++i)
        builders[i].record->replaceOrder<IdleWorkerOrder>();
}

void WorkerManager::cancelHatcheryBuildOrders()
{
    const auto& baseState = BaseState::instance();
    for (auto& [unit, record] : workers)
    {
        // Only Hatcheries meant for a base location are called off; one planned elsewhere is left
        // alone, as is one already begun.
        if (record.order->buildingType() == UnitTypes::Zerg_Hatchery && !record.order->buildingUnit() &&
            baseState.baseAt(record.order->buildingTile()))
            record.replaceOrder<IdleWorkerOrder>();
    }
}

// Sends a worker out to scout, chosen for being near the start base closest to home. That base
// serves only to pick the worker and is not passed on to the order.
bool WorkerManager::scout()
{
    const Position home = homeDepotCenter();
    Position point = Positions::None;
    int nearest = std::numeric_limits<int>::max();
    for (const Terrain::Base* base : BaseState::instance().startBasesToScout(false))
    {
        const Position centre = depotCenter(base);
        const int distance = groundDistance(centre, home);
        if (distance >= 0 && distance < nearest)
        {
            nearest = distance;
            point = centre;
        }
    }
    // The point is still None, which is not a valid position, when there is no start base to scout
    // or none can be reached on the ground.
    if (!point.isValid())
        return false;
    WorkerRecord* record = chooseWorkerNear(point.x, point.y);
    if (!record)
        return false;
    ScoutWorkerOrder::start(*record, scoutMapCentreFirst);
    return true;
}

void WorkerManager::stopScouting()
{
    for (auto& [unit, record] : workers)
        if (record.order->isScouting())
            record.replaceOrder<IdleWorkerOrder>();
}

bool WorkerManager::isScouting() const
{
    // Saves the search through the workers while no scout has been sent.
    if (!scoutSent)
        return false;
    return std::any_of(workers.begin(), workers.end(),
                       [](const auto& entry) { return entry.second.order->isScouting(); });
}

// Takes the first idle worker, or the first available one if none is idle, without regard to
// distance.
void WorkerManager::scoutForProxies()
{
    if (proxyScoutSent)
        return;
    WorkerRecord* chosen = nullptr;
    for (auto& [unit, record] : workers)
        if (record.order->isIdle())
        {
            chosen = &record;
            break;
        }
    if (!chosen)
        for (auto& [unit, record] : workers)
            if (record.order->isAvailable())
            {
                chosen = &record;
                break;
            }
    if (!chosen)
        return;
    chosen->replaceOrder<ScoutForProxies>();
    // Set only once a worker has gone, so a call that finds nobody can be repeated later.
    proxyScoutSent = true;
}

// Sends one worker to the position early enough to arrive by the given frame. It can be called
// again and again until the time to leave has come.
void WorkerManager::waitAtProxyLocation(int frame, int x, int y)
{
    const Position position(x, y);
    // A worker already heading for exactly this position makes further calls do nothing.
    for (const auto& [unit, record] : workers)
        if (record.order->targetPosition() == position)
            return;
    int distance = -1;
    // Workers on their way to build take part in the search on purpose: if one of them is nearest,
    // nobody is sent, rather than someone farther away.
    WorkerRecord* nearest = nearestRecord(
        workers, position,
        [](WorkerRecord& record) {
            return !record.order->targetPosition().isValid() &&
                   (record.order->isAvailable() || record.order->buildingTile().isValid());
        },
        &distance);
    // A worker on its way to build is never pulled away.
    if (!nearest || nearest->order->buildingTile().isValid())
        return;
    const int now = Broodwar->getFrameCount();
    // For 1000 pixels the walk is 1150 / 4.92, so 233 frames, and with a target frame of 2000 the
    // worker leaves at 1767. Once the target frame has passed it leaves at once.
    if (now < frame && now + static_cast<int>(distance * kProxyWalkFactor / kProxyWalkSpeed) < frame)
        return;
    nearest->replaceOrder<WaitAtProxyLocationWorkerOrder>(position);
}

// Tops up the defenders within 320 pixels of the building to count. Nearby workers that already
// defend something else are included in that number.
void WorkerManager::defendBuilding(Unit building, int count)
{
    const Unitset near = Broodwar->getUnitsInRadius(building->getPosition(), 320);
    int defenders = 0;
    for (const Unit unit : near)
        if (const auto found = workers.find(unit); found != workers.end() && found->second.order->isDefending())
            ++defenders;
    for (auto& [unit, record] : workers)
    {
        if (defenders >= count)
            return;
        if (near.contains(unit) && !record.order->isDefending() && record.order->isAvailable())
        {
            record.replaceOrder<DefendBuildingOrder>(building);
            ++defenders;
        }
    }
}

void WorkerManager::setCombatWorkers(int count)
{
    // Workers already in combat are taken off the number first. Surplus ones are not released
    // here; releaseCombatWorkers does that.
    for (const auto& [unit, record] : workers)
        if (record.order->isCombat() && count > 0)
            --count;
    // Idle workers are used up before any available one is taken from its task.
    for (const bool idleOnly : {true, false})
        for (auto& [unit, record] : workers)
        {
            if (count <= 0)
                return;
            if (idleOnly ? record.order->isIdle() : record.order->isAvailable())
            {
                record.replaceOrder<CombatWorkerOrder>();
                --count;
            }
        }
}

// Like setCombatWorkers, but takes the nearest available workers by ground distance and gives idle
// ones no preference.
void WorkerManager::setCombatWorkersNear(int count, Position position)
{
    if (!position.isValid())
    {
        setCombatWorkers(count);
        return;
    }
    // Each worker already in combat lowers the number still wanted. For a count of 3, two of them
    // leave 1 to find, and a third ends the call.
    for (const auto& [unit, record] : workers)
        if (record.order->isCombat() && --count < 1)
            return;
    std::vector<std::pair<int, WorkerRecord*>> candidates;
    for (auto& [unit, record] : workers)
    {
        if (!record.order->isAvailable())
            continue;
        const int distance = groundDistance(position, unit->getPosition());
        if (distance >= 0)
            candidates.emplace_back(distance, &record);
    }
    // A stable sort keeps equally distant workers in the order of the map, so the choice is
    // repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto taken = std::min(candidates.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < taken; ++i)
        candidates[i].second->replaceOrder<CombatWorkerOrder>();
}

void WorkerManager::releaseCombatWorkers()
{
    for (auto& [unit, record] : workers)
        if (record.order->isCombat())
            record.replaceOrder<IdleWorkerOrder>();
}

// Removes a lost worker's record and marks what its death says about nearby bases. Returns false
// for a unit that was not kept as a worker.
bool WorkerManager::onWorkerLost(Unit unit)
{
    const auto found = workers.find(unit);
    if (found == workers.end())
        return false;
    WorkerOrder& order = *found->second.order;
    if (order.isScouting())
        lastScoutDeathPosition = unit->getPosition();
    // A Drone that became an Extractor is not lost.
    if (order.buildingType() != UnitTypes::Zerg_Extractor)
    {
        ++lostWorkers;
        const int until = Broodwar->getFrameCount() + kThreatFrames;
        // Any controlled base whose depot centre is close enough is marked, which keeps workers
        // from elsewhere off its resources until the mark expires.
        for (const Terrain::Base* base : BaseState::instance().controlledBases)
            if (depotCenter(base).getApproxDistance(unit->getPosition()) <= kLostWorkerThreatRadius)
                threatenedBases[base] = until;
        if (unit->getType() == UnitTypes::Zerg_Drone)
            for (auto& [other, record] : workers)
                if (other != unit && record.order->gatherTarget() &&
                    other->getPosition().getApproxDistance(unit->getPosition()) <= kDroneFleeRadius)
                    record.startFleeing();
    }
    // The erase comes last because it destroys the record and the order that the lines above still
    // use.
    workers.erase(found);
    return true;
}

// An entry ends on its own frame: one that runs until 1096 is still there at 1095 and gone at
// 1096.
void WorkerManager::eraseExpired(BaseFrames& bases)
{
    const int now = Broodwar->getFrameCount();
    std::erase_if(bases, [now](const auto& entry) { return entry.second <= now; });
}
