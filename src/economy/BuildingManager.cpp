/*
 * Keeps the tally of own buildings per type and of static defences per base, and notes what the
 * strategies want on top of it. countBuildings and countDefences empty their maps and rebuild them
 * from the unit list, the workers' orders and the spots held by the placement manager. The request
 * methods then compare a wish with those counts and set the wanted fields in the same records.
 * Counting must therefore come before requesting: a count wipes the building, depot and defence
 * wishes noted earlier.
 */
#include "economy/BuildingManager.h"

#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"

#include <algorithm>
#include <span>
#include <vector>

using namespace BWAPI;

namespace
{
auto& workerManager = WorkerManager::instance();
auto& placementManager = BuildingPlacementManager::instance();
auto& baseState = BaseState::instance();

// The static defences whose tiles the defence records count.
bool isDefenceType(UnitType type)
{
    // Types left out of this list never reach the defence tiles, so looking them up there would
    // find nothing.
    return type == UnitTypes::Protoss_Photon_Cannon || type == UnitTypes::Protoss_Pylon ||
           type == UnitTypes::Terran_Missile_Turret || type == UnitTypes::Zerg_Creep_Colony ||
           type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Zerg_Spore_Colony;
}

using TypedTile = std::pair<UnitType, TilePosition>;

// Tiles sorted by type, then tile: a few dozen, looked up many times a frame.
class SortedTiles
{
public:
    void add(UnitType type, TilePosition tile) { tiles.emplace_back(type, tile); }
    // Must run after the last add and before contains or ofType, which both search by halving and
    // need the order.
    void sort() { std::ranges::sort(tiles); }
    bool contains(UnitType type, TilePosition tile) const
    {
        return std::ranges::binary_search(tiles, TypedTile{type, tile});
    }
    // The tiles of one type.
    std::span<const TypedTile> ofType(UnitType type) const
    {
        // Pairs compare by type first, so the tiles of one type lie side by side. The two searches
        // find where that run starts and ends; a type without tiles gives an empty range.
        const auto first = std::partition_point(tiles.begin(), tiles.end(),
                                                [type](const TypedTile& tile) { return tile.first < type; });
        const auto last = std::partition_point(first, tiles.end(),
                                               [type](const TypedTile& tile) { return !(type < tile.first); });
        return {first, last};
    }

private:
    std::vector<TypedTile> tiles;
};

// Defence tiles standing (existing) and under construction or ordered (planned).
struct DefenceTiles
{
    SortedTiles existing;
    SortedTiles planned;

    bool exists(UnitType type, TilePosition tile) const { return existing.contains(type, tile); }
    bool isPlanned(UnitType type, TilePosition tile) const { return planned.contains(type, tile); }
};

DefenceTiles collectDefenceTiles()
{
    DefenceTiles tiles;
    for (const auto& [worker, record] : workerManager.workers)
    {
        // Ordered buildings count as planned before they stand, so a spot is taken from the moment
        // a worker is sent to it.
        const UnitType type = record.order->buildingType();
        if (isDefenceType(type))
            tiles.planned.add(type, record.order->buildingTile());
    }
    for (const auto unit : Broodwar->self()->getUnits())
    {
        const UnitType type = unit->getType();
        // A tile can enter the planned list twice, from the builder's order and from the
        // unfinished building. Lookups ask only whether it is present, so the duplicate changes
        // nothing.
        if (isDefenceType(type))
            (unit->isCompleted() ? tiles.existing : tiles.planned).add(type, unit->getTilePosition());
    }
    tiles.existing.sort();
    tiles.planned.sort();
    return tiles;
}

// Some Pylon tile of the range powers every cannon spot (any Pylon will do when there is none).
bool powersAllSpots(std::span<const TypedTile> pylons, const std::vector<TilePosition>& spots)
{
    // A single Pylon has to reach all the spots; two that cover half of them each do not count.
    // Without Pylons the answer is false.
    return std::ranges::any_of(pylons, [&](const TypedTile& pylon) {
        return std::ranges::all_of(spots, [&](TilePosition spot) {
            return placementManager.isPoweredBy(UnitTypes::Protoss_Photon_Cannon, pylon.second, spot);
        });
    });
}
// A Sunken or Spore Colony stands on a Creep Colony, so it also counts as one.
void countColonies(DefenceRequest& request, const DefenceTiles& tiles, TilePosition spot)
{
    // Standing wins over planned when a tile is in both lists.
    if (tiles.exists(UnitTypes::Zerg_Creep_Colony, spot))
        request.creepExists = true;
    else if (tiles.isPlanned(UnitTypes::Zerg_Creep_Colony, spot))
        request.creepPlanned = true;
    // An unfinished Sunken Colony sets creepExists and sunkenPlanned, which keeps requestSunkenAt
    // from wanting either building again.
    if (tiles.exists(UnitTypes::Zerg_Sunken_Colony, spot))
        request.creepExists = request.sunkenExists = true;
    else if (tiles.isPlanned(UnitTypes::Zerg_Sunken_Colony, spot))
        request.creepExists = request.sunkenPlanned = true;
    if (tiles.exists(UnitTypes::Zerg_Spore_Colony, spot))
        request.creepExists = request.sporeExists = true;
    else if (tiles.isPlanned(UnitTypes::Zerg_Spore_Colony, spot))
        request.creepExists = request.sporePlanned = true;
}
} // namespace

int BuildingManager::countWithPlanned(UnitType type)
{
    // Pending already includes the incomplete ones, so adding incomplete as well would count them
    // twice.
    const BuildingRequest& request = buildingRequests[type];
    return request.completed + request.pending;
}

int BuildingManager::countExisting(UnitType type)
{
    const BuildingRequest& request = buildingRequests[type];
    return request.completed + request.incomplete;
}

bool BuildingManager::hasPylonAt(const Terrain::Base* base)
{
    // Looking up a base without a record inserts an empty one and answers false.
    return defenceRequests[base].pylonExists;
}

bool BuildingManager::isPlacementDelayed() const
{
    // Either timer is enough to delay; on the retry frame itself placement is open again.
    const int now = Broodwar->getFrameCount();
    return now < pylonRetryFrame || now < placementRetryFrame;
}

void BuildingManager::requestDepotAtBase(const Terrain::Base* base, bool priority)
{
    if (baseState.plannedBases.contains(base))
        return;
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    DepotRequest& request = depotRequests[base];
    request.type = depot;
    // Once a request has priority, a later one without it cannot take it away before the next
    // count.
    request.priority = request.priority || priority;
    // The bare lookup inserts a zero record if there is none, so the type has an entry even when
    // none of it is built.
    buildingRequests[depot];
}

bool BuildingManager::requestExpansion(bool priority)
{
    if (baseState.nextExpansions.empty())
        return false;
    // Holds back while any depot is ordered or under construction, at whichever base. The result
    // is still true: it says that a site is left, not that a request was added.
    if (buildingRequests[Broodwar->self()->getRace().getResourceDepot()].pending == 0)
        requestDepotAtBase(baseState.nextExpansions.front(), priority);
    return true;
}

bool BuildingManager::expandIfFewerBases(int bases)
{
    if (baseState.nextExpansions.empty())
        return false;
    // With two planned bases and a goal of three, the first expansion site is requested; with
    // three planned, nothing is. One call asks for one base at most, however large the gap.
    if (static_cast<int>(baseState.plannedBases.size()) < bases)
        requestDepotAtBase(baseState.nextExpansions.front(), false);
    return true;
}

void BuildingManager::requestPylonAt(const Terrain::Base* base)
{
    DefenceRequest& request = defenceRequests[base];
    // The flag is only ever raised here; countDefences drops it when it rebuilds the records.
    if (!request.pylonExists && !request.pylonPlanned)
        request.pylonWanted = true;
    buildingRequests[UnitTypes::Protoss_Pylon];
}

void BuildingManager::requestCannonsAt(const Terrain::Base* base, int total)
{
    DefenceRequest& request = defenceRequests[base];
    // The total includes what stands and what is on its way: a total of 3 with one cannon existing
    // and one planned leaves 1 missing. The lower bound of 0 covers bases that already have more
    // than asked.
    const int missing = std::max(total - request.cannonsPlanned - request.cannonsExisting, 0);
    // Taking the larger value keeps repeated requests from adding up: wishes for 1 and then 2
    // missing cannons give 2, not 3.
    request.cannonsWanted = std::max(request.cannonsWanted, missing);
    buildingRequests[UnitTypes::Protoss_Photon_Cannon];
}

void BuildingManager::requestTurretsAt(const Terrain::Base* base, int total)
{
    DefenceRequest& request = defenceRequests[base];
    // Counted as for cannons: unfinished and ordered turrets lower the number still missing.
    const int missing = std::max(total - request.turretsPlanned - request.turretsExisting, 0);
    request.turretsWanted = std::max(request.turretsWanted, missing);
    buildingRequests[UnitTypes::Terran_Missile_Turret];
}

void BuildingManager::requestSunkenAt(const Terrain::Base* base)
{
    DefenceRequest& request = defenceRequests[base];
    if (!request.sunkenExists && !request.sunkenPlanned)
        request.sunkenWanted = true;
    buildingRequests[UnitTypes::Zerg_Sunken_Colony];
    // A Sunken Colony morphs from a Creep Colony, so a base with neither gets both wishes in one
    // call. One with a planned Creep Colony gets just the Sunken wish.
    if (!request.creepExists && !request.creepPlanned)
        request.creepWanted = true;
    buildingRequests[UnitTypes::Zerg_Creep_Colony];
}

void BuildingManager::requestUpgrade(UpgradeType upgrade, bool priority)
{
    // A new entry starts as false, so a request without priority is still recorded. Neither count
    // method clears this map or the research one.
    upgradeRequests[upgrade] |= priority;
}

void BuildingManager::requestResearch(TechType tech, bool priority)
{
    researchRequests[tech] |= priority;
}

void BuildingManager::countBuildings()
{
    // Clearing also drops the wanted numbers, which share these records with the counts.
    buildingRequests.clear();
    depotRequests.clear();
    std::vector<TilePosition> occupied;
    for (const auto unit : Broodwar->self()->getUnits())
    {
        const UnitType type = unit->getType();
        if (!type.isBuilding())
            continue;
        // Remembered for the order loop below, which must run after this one has seen all the
        // buildings.
        occupied.push_back(unit->getTilePosition());
        BuildingRequest& request = buildingRequests[type];
        if (unit->isCompleted())
            ++request.completed;
        else
        {
            ++request.pending;
            ++request.incomplete;
        }
        // A Lair is still a Hatchery to whatever needs one, even while it morphs.
        if (type.getRace() != Races::Zerg)
            continue;
        // Walks back through the buildings a type morphs from until it meets a unit, such as the
        // Drone. A Hive adds one completed Lair and one completed Hatchery.
        for (UnitType builder = type.whatBuilds().first; builder.isBuilding(); builder = builder.whatBuilds().first)
            ++buildingRequests[builder].completed;
    }
    for (const auto& [worker, record] : workerManager.workers)
    {
        const UnitType type = record.order->buildingType();
        // Once the building has appeared on the ordered tile, the unit loop has counted it.
        // Skipping the order then keeps a Barracks with its SCV still at work at one pending, not
        // two.
        if (type != UnitTypes::None && std::ranges::find(occupied, record.order->buildingTile()) == occupied.end())
            ++buildingRequests[type].pending;
    }
}

void BuildingManager::countDefences()
{
    defenceRequests.clear();
    const DefenceTiles tiles = collectDefenceTiles();
    // A base keeps a record only when something was counted there (counts only ever grow).
    auto recordAt = [this](const Terrain::Base* base) {
        // Uses find because indexing would insert an empty record for the base.
        const auto found = defenceRequests.find(base);
        return found == defenceRequests.end() ? DefenceRequest{} : found->second;
    };
    auto keep = [this](const Terrain::Base* base, const DefenceRequest& request) {
        if (request != DefenceRequest{})
            defenceRequests[base] = request;
    };
    auto countSpots = [&tiles](UnitType type, const auto& spots, int& existing, int& planned) {
        for (const TilePosition spot : spots)
        {
            // A spot counts once, and as existing if it is in both lists.
            if (tiles.exists(type, spot))
                ++existing;
            else if (tiles.isPlanned(type, spot))
                ++planned;
        }
    };
    // These ranges point into the tile lists, which must stay unchanged while they are in use.
    const auto existingPylons = tiles.existing.ofType(UnitTypes::Protoss_Pylon);
    const auto plannedPylons = tiles.planned.ofType(UnitTypes::Protoss_Pylon);
    for (const auto& [base, spots] : placementManager.cannonTiles)
    {
        DefenceRequest request = recordAt(base);
        countSpots(UnitTypes::Protoss_Photon_Cannon, spots, request.cannonsExisting, request.cannonsPlanned);
        // Any own Pylon that reaches the whole group will do, not just one on the base's chosen
        // Pylon tile.
        request.pylonExists = powersAllSpots(existingPylons, spots);
        request.pylonPlanned = powersAllSpots(plannedPylons, spots);
        keep(base, request);
    }
    for (const auto& [base, spots] : placementManager.turretTiles)
    {
        // Starts from the record an earlier loop may have stored, so that writing it back does not
        // lose those counts.
        DefenceRequest request = recordAt(base);
        countSpots(UnitTypes::Terran_Missile_Turret, spots, request.turretsExisting, request.turretsPlanned);
        keep(base, request);
    }
    for (const auto& [base, spot] : placementManager.creepColonyTiles)
    {
        DefenceRequest request = recordAt(base);
        countColonies(request, tiles, spot);
        keep(base, request);
    }
}
