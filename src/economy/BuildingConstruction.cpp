#include "economy/BuildingManager.h"

#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace BWAPI;

namespace
{
auto& configuration = Configuration::instance();
auto& informationManager = InformationManager::instance();
auto& placementManager = BuildingPlacementManager::instance();
auto& spendingManager = SpendingManager::instance();
auto& workerManager = WorkerManager::instance();
auto& baseState = BaseState::instance();
auto& threatGrid = ThreatGrid::instance();
auto& unitGrid = UnitGrid::instance();

// Placement is costly and changes slowly: a site is looked up again after 120 frames, and a type
// without a site waits 240 frames.
constexpr int kLocationCacheFrames = 120;
constexpr int kPlacementRetryFrames = 240;

// Frames between the worker's arrival and the provider's supply beyond its build time.
constexpr int kPylonExtraFrames = 72;
constexpr int kDepotExtraFrames = 2;

Cost priceOf(UnitType type)
{
    return {type.mineralPrice(), type.gasPrice()};
}

void reportFailedPlacement(UnitType type)
{
    if (configuration.draw)
        Broodwar << Broodwar->getFrameCount() << ": Failed to place " << type.getName() << std::endl;
}

// Zerg buildings that grow out of another building (Lair, Hive, Greater Spire, the colonies).
bool isMorphedBuilding(UnitType type)
{
    return type.getRace() == Races::Zerg && type.whatBuilds().first.isBuilding();
}

bool isGeyserUnderThreat(TilePosition geyser)
{
    for (int y = geyser.y; y < geyser.y + 2; ++y)
    {
        for (int x = geyser.x; x < geyser.x + 4; ++x)
        {
            if (x < Broodwar->mapWidth() && y < Broodwar->mapHeight() && threatGrid.nonWorkerGroundThreat.at(x, y))
                return true;
        }
    }
    return false;
}

// The upgrades or research of one pass, in the requests' order.
template <class Request>
std::vector<Request> requestsOfPass(const std::map<Request, bool>& requests, bool priorityPass)
{
    std::vector<Request> wanted;
    for (const auto& [request, priority] : requests)
    {
        if (priority == priorityPass)
            wanted.push_back(request);
    }
    return wanted;
}

// An upgrade made at a building may also be made at that building's later forms.
bool canUpgradeAt(UpgradeType upgrade, UnitType building)
{
    const UnitType maker = upgrade.whatUpgrades();
    if (building == maker)
        return true;
    if (maker == UnitTypes::Zerg_Hatchery)
        return building == UnitTypes::Zerg_Lair || building == UnitTypes::Zerg_Hive;
    if (maker == UnitTypes::Zerg_Lair)
        return building == UnitTypes::Zerg_Hive;
    if (maker == UnitTypes::Zerg_Spire)
        return building == UnitTypes::Zerg_Greater_Spire;
    return false;
}
} // namespace

void BuildingManager::planSupplyProviders()
{
    if (!autoSupply)
        return;
    const auto self = Broodwar->self();
    for (const Race race : {Races::Protoss, Races::Terran})
    {
        if (self->supplyUsed(race) <= 0 || self->supplyTotal(race) >= 400)
            continue;
        const UnitType provider = race.getSupplyProvider();
        const int travel = cachedBuildingLocation(provider).travelFrames;
        const int extra = provider == UnitTypes::Protoss_Pylon ? kPylonExtraFrames : kDepotExtraFrames;
        const double rate = spendingManager.projectedWorkerSpending(race).supply +
                            spendingManager.projectedArmySpending(race).supply;
        // The supply used up while a new provider is ordered, walked to and built.
        const double use = (provider.buildTime() + extra + travel) / 1440.0 * rate;
        double shortfall = self->supplyUsed(race) + use - self->supplyTotal(race);
        // At the cap the training that would raise the projected rate is waiting for supply, so a
        // rate of zero must not leave the bot blocked: one more provider is always short.
        if (self->supplyUsed(race) >= self->supplyTotal(race))
            shortfall = std::max(shortfall, 1.0);
        BuildingRequest& request = buildingRequests[provider];
        const int wanted = std::max(
            static_cast<int>(std::ceil(shortfall / provider.supplyProvided())) - request.pending, 0);
        request.wanted = std::max(request.wanted, wanted);
        request.wantedPriority = std::max(request.wantedPriority, wanted);
    }
}

void BuildingManager::buildPlannedBuildings(bool priorityPass)
{
    bool failed = false;
    for (auto& [type, request] : buildingRequests)
    {
        if (!areRequirementsMet(type))
            continue;
        int count = priorityPass ? request.wantedPriority : request.wanted - request.wantedPriority;
        if (priorityPass)
            buildDefences(type, count, failed);
        if (type.isResourceDepot())
            buildDepots(type, request, count, priorityPass);
        if (count <= 0)
            continue;
        const UnitType buildType = type; // a lambda may not capture a structured binding before C++20's fix
        if (type.isAddon())
            startFromBuildings(type, count, [buildType](Unit unit) { unit->buildAddon(buildType); });
        else if (isMorphedBuilding(type))
            startFromBuildings(type, count, [buildType](Unit unit) { unit->morph(buildType); });
        else if (type.isRefinery())
            buildRefineries(type, request, count, failed);
        else
            placeBuildings(type, request, count, failed);
    }
}

// The order would be refused without the building, and its price, charged every frame it is tried,
// would hold the money back for as long as the building is missing.
bool BuildingManager::hasCompletedRequirement(UnitType required) const
{
    if (required == UnitTypes::None)
        return true;
    const auto found = buildingRequests.find(required);
    return found != buildingRequests.end() && found->second.completed > 0;
}

// Looking a required type up gives it a record, so that it too is visited in this pass.
bool BuildingManager::areRequirementsMet(UnitType type)
{
    for (const auto& [required, number] : type.requiredUnits())
    {
        if (required.isBuilding() && buildingRequests[required].completed == 0)
            return false;
    }
    return true;
}

BuildingManager::StartResult BuildingManager::startAt(UnitType type, TilePosition site, bool& failed)
{
    if (!spendingManager.spendWithin(priceOf(type), workerManager.framesToReachSite(type, site.x, site.y)))
        return StartResult::Unaffordable;
    if (workerManager.build(type, site.x, site.y))
        return StartResult::Started;
    failed = true;
    return StartResult::NoWorker;
}

BuildingManager::StartResult BuildingManager::startAtQueriedSite(UnitType type, LocationCacheEntry& entry,
                                                                bool siteIsCurrent,
                                                                const std::function<TilePosition()>& query,
                                                                bool& failed)
{
    // The cached walk decides whether the money is there, so an unaffordable wish asks for no site.
    if (!spendingManager.spendWithin(priceOf(type), entry.travelFrames))
        return StartResult::Unaffordable;
    // A site looked up in this same step still holds: the money check in between changes no placement.
    const TilePosition site = siteIsCurrent ? entry.site : query();
    if (!site.isValid())
        return StartResult::NoSite;
    const bool started = workerManager.build(type, site.x, site.y);
    entry.validUntil = 0;
    if (started)
        return StartResult::Started;
    failed = true;
    return StartResult::NoWorker;
}

bool BuildingManager::refreshLocation(LocationCacheEntry& entry, UnitType type,
                                      const std::function<TilePosition()>& query)
{
    const int now = Broodwar->getFrameCount();
    if (entry.validUntil >= now)
        return false;
    const TilePosition site = query();
    entry.site = site;
    entry.travelFrames = site.isValid() ? workerManager.framesToReachSite(type, site.x, site.y) : -1;
    entry.validUntil = now + kLocationCacheFrames;
    return true;
}

LocationCacheEntry& BuildingManager::cachedBuildingLocation(UnitType type)
{
    LocationCacheEntry& entry = locationCache[type];
    refreshLocation(entry, type, [type] { return placementManager.getBuildingLocation(type); });
    return entry;
}

TilePosition BuildingManager::defenceLocation(UnitType type, const Terrain::Base* base)
{
    if (type == UnitTypes::Protoss_Pylon)
        return placementManager.getCannonPylonLocation(base);
    if (type == UnitTypes::Protoss_Photon_Cannon)
        return placementManager.getCannonLocation(base);
    if (type == UnitTypes::Terran_Missile_Turret)
        return placementManager.getTurretLocation(base);
    return placementManager.getCreepColonyLocation(base);
}

// One defence building at the base's prepared spot; a base without a usable spot waits.
BuildingManager::StartResult BuildingManager::startDefence(UnitType type, const Terrain::Base* base, bool& failed)
{
    const auto query = [type, base] { return defenceLocation(type, base); };
    LocationCacheEntry& entry = defenceLocationCache[{type, base}];
    const bool siteIsCurrent = refreshLocation(entry, type, query);
    // The spot was taken or lost power lately: no charge and no new search until the base's wait ends.
    const StartResult result =
        entry.site.isValid() ? startAtQueriedSite(type, entry, siteIsCurrent, query, failed) : StartResult::NoSite;
    if (result == StartResult::NoSite)
    {
        defenceRetryFrames[base] = Broodwar->getFrameCount() + kPlacementRetryFrames;
        reportFailedPlacement(type);
    }
    return result;
}

bool BuildingManager::isDefenceWaiting(const Terrain::Base* base, bool failed)
{
    return failed || Broodwar->getFrameCount() < defenceRetryFrames[base];
}

void BuildingManager::buildDefences(UnitType type, int& count, bool& failed)
{
    const auto lowerCount = [&count] {
        if (count > 0)
            --count;
    };
    if (type == UnitTypes::Protoss_Pylon || type == UnitTypes::Zerg_Creep_Colony)
    {
        const bool pylon = type == UnitTypes::Protoss_Pylon;
        for (auto& [base, request] : defenceRequests)
        {
            // A base still waiting holds back the bases after it.
            if (isDefenceWaiting(base, failed))
                break;
            if (!(pylon ? request.pylonWanted : request.creepWanted))
                continue;
            if (startDefence(type, base, failed) == StartResult::Started)
            {
                (pylon ? request.pylonPlanned : request.creepPlanned) = true;
                lowerCount();
            }
        }
        return;
    }
    if (type == UnitTypes::Protoss_Photon_Cannon || type == UnitTypes::Terran_Missile_Turret)
    {
        const bool cannon = type == UnitTypes::Protoss_Photon_Cannon;
        for (auto& [base, request] : defenceRequests)
        {
            const int wanted = cannon ? request.cannonsWanted : request.turretsWanted;
            for (int i = 0; i < wanted && !isDefenceWaiting(base, failed); ++i)
            {
                if (startDefence(type, base, failed) == StartResult::Started)
                {
                    ++(cannon ? request.cannonsPlanned : request.turretsPlanned);
                    lowerCount();
                }
            }
        }
        return;
    }
    if (type == UnitTypes::Zerg_Sunken_Colony || type == UnitTypes::Zerg_Spore_Colony)
        morphColonies(type, count);
}

// Sunken and Spore Colonies grow from the Creep Colony on the base's spot; no worker is needed.
void BuildingManager::morphColonies(UnitType type, int& count)
{
    const bool sunken = type == UnitTypes::Zerg_Sunken_Colony;
    for (const auto& [base, request] : defenceRequests)
    {
        if (!(sunken ? request.sunkenWanted : request.sporeWanted) || !request.creepExists)
            continue;
        const auto spot = placementManager.creepColonyTiles.find(base);
        if (spot == placementManager.creepColonyTiles.end())
            continue;
        const UnitInfo* colony = unitGrid.buildingAt(spot->second.x, spot->second.y);
        if (!colony || colony->type != UnitTypes::Zerg_Creep_Colony || colony->player != Broodwar->self())
            continue;
        if (spendingManager.spend(priceOf(type)))
        {
            colony->unit->morph(type);
            --count;
        }
    }
}

void BuildingManager::buildDepots(UnitType type, BuildingRequest& request, int& count, bool priorityPass)
{
    for (const auto& [base, depotRequest] : depotRequests)
    {
        if (depotRequest.type != type || depotRequest.priority != priorityPass)
            continue;
        bool ignored = false;
        if (startAt(type, base->Location(), ignored) == StartResult::Started)
        {
            ++request.pending;
            if (count > 0)
                --count;
        }
    }
}

void BuildingManager::startFromBuildings(UnitType type, int& count, const std::function<void(Unit)>& start)
{
    const UnitType builder = type.whatBuilds().first;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        if (count < 1)
            return;
        const Unit unit = info->unit;
        if (!unit->isCompleted() || unit->getType() != builder || (type.isAddon() && unit->getAddon()))
            continue;
        if (spendingManager.spend(priceOf(type)))
        {
            start(unit);
            --count;
        }
    }
}

void BuildingManager::buildRefineries(UnitType type, BuildingRequest& request, int count, bool& failed)
{
    const std::vector<TilePosition> geysers = freeGeysers();
    const int starts = std::min(count, static_cast<int>(geysers.size()));
    for (int i = 0; i < starts && !failed; ++i)
    {
        if (startAt(type, geysers[i], failed) == StartResult::Started)
            ++request.pending;
    }
}

void BuildingManager::placeBuildings(UnitType type, BuildingRequest& request, int count, bool& failed)
{
    int& retryFrame = type == UnitTypes::Protoss_Pylon ? pylonRetryFrame : placementRetryFrame;
    for (int i = 0; i < count; ++i)
    {
        if (failed || Broodwar->getFrameCount() < retryFrame)
            return;
        const auto query = [type] { return placementManager.getBuildingLocation(type); };
        LocationCacheEntry& entry = locationCache[type];
        const bool siteIsCurrent = refreshLocation(entry, type, query);
        const StartResult result = startAtQueriedSite(type, entry, siteIsCurrent, query, failed);
        if (result == StartResult::Started)
            ++request.pending;
        else if (result == StartResult::NoSite)
        {
            retryFrame = Broodwar->getFrameCount() + kPlacementRetryFrames;
            reportFailedPlacement(type);
        }
    }
}

std::vector<TilePosition> BuildingManager::freeGeysers()
{
    std::set<TilePosition> candidates;
    for (const Terrain::Base* base : baseState.controlledBases)
    {
        for (const Terrain::Geyser* geyser : base->Geysers())
        {
            if (!isGeyserUnderThreat(geyser->TopLeft()))
                candidates.insert(geyser->TopLeft());
        }
    }
    for (const auto unit : Broodwar->getAllUnits())
    {
        if (unit->exists() && unit->getType().isRefinery())
            candidates.erase(unit->getTilePosition());
    }
    for (const auto& [worker, record] : workerManager.workers)
    {
        if (record.order->buildingType().isRefinery())
            candidates.erase(record.order->buildingTile());
    }
    std::vector<TilePosition> geysers(candidates.begin(), candidates.end());
    const Position main = baseState.mainBase ? Position(baseState.mainBase->Location()) : Position(0, 0);
    // The set is ordered by x, then y, and the stable sort keeps that order among equal distances.
    std::stable_sort(geysers.begin(), geysers.end(), [main](TilePosition a, TilePosition b) {
        return Position(a).getApproxDistance(main) < Position(b).getApproxDistance(main);
    });
    return geysers;
}

void BuildingManager::startUpgrades(bool priorityPass)
{
    const std::vector<UpgradeType> wanted = requestsOfPass(upgradeRequests, priorityPass);
    if (wanted.empty())
        return;
    const auto self = Broodwar->self();
    std::set<UpgradeType> started;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit unit = info->unit;
        const UnitType type = unit->getType();
        // Most units make none of the upgrades: they are passed over before their state is read.
        if (std::ranges::none_of(wanted, [type](UpgradeType upgrade) { return canUpgradeAt(upgrade, type); }))
            continue;
        if (!unit->isPowered() || !unit->isIdle())
            continue;
        for (const UpgradeType upgrade : wanted)
        {
            if (!canUpgradeAt(upgrade, type))
                continue;
            const int level = self->getUpgradeLevel(upgrade);
            // An upgrade already running elsewhere would be paid for a second time.
            if (level >= upgrade.maxRepeats() || self->isUpgrading(upgrade) || started.contains(upgrade))
                continue;
            if (!hasCompletedRequirement(upgrade.whatsRequired(level + 1)))
                continue;
            // Upgrades cost as much gas as minerals.
            const int price = upgrade.mineralPrice() + std::max(level, 0) * upgrade.mineralPriceFactor();
            if (spendingManager.spend({price, price}))
            {
                unit->upgrade(upgrade);
                started.insert(upgrade);
            }
        }
    }
}

void BuildingManager::startResearch(bool priorityPass)
{
    const std::vector<TechType> wanted = requestsOfPass(researchRequests, priorityPass);
    if (wanted.empty())
        return;
    const auto self = Broodwar->self();
    std::set<TechType> started;
    for (const UnitInfo* info : informationManager.myUnits)
    {
        const Unit unit = info->unit;
        const UnitType type = unit->getType();
        if (std::ranges::none_of(wanted, [type](TechType tech) { return type == tech.whatResearches(); }))
            continue;
        if (!unit->isPowered() || !unit->isIdle())
            continue;
        for (const TechType tech : wanted)
        {
            if (type != tech.whatResearches())
                continue;
            if (self->hasResearched(tech) || self->isResearching(tech) || started.contains(tech) ||
                !hasCompletedRequirement(tech.requiredUnit()))
                continue;
            // Research too costs as much gas as minerals.
            if (spendingManager.spend({tech.mineralPrice(), tech.mineralPrice()}))
            {
                unit->research(tech);
                started.insert(tech);
                // A building researches one thing at a time.
                break;
            }
        }
    }
}
