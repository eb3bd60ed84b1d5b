/*
 * Keeps the picture of which bases and areas are ours, planned or the enemy's, and derives the
 * border, expansion order and scouting targets from it. initialize indexes the map's bases and
 * finds each start base's natural; update then refreshes everything in an order where later steps
 * read earlier results. Territory grows from depots, Pylons and Bunkers, and takes in the areas
 * they close off from the enemy. Bases and areas are held as pointers into the Terrain map, so
 * they are good only as long as its data stays in place.
 */
#include "map/BaseState.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "combat/MicroManager.h"
#include "core/InformationManager.h"
#include "core/Util.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/Gap.h"
#include "economy/WorkerManager.h"
#include "map/terrain/Map.h"

namespace
{
InformationManager& informationManager = InformationManager::instance();
WorkerManager& workerManager = WorkerManager::instance();
BuildingPlacementManager& buildingPlacementManager = BuildingPlacementManager::instance();
MicroManager& microManager = MicroManager::instance();

// Areas whose widest open ground reaches this altitude join a territory only as a start base's
// area or by enclosure: they are too open to hold.
constexpr int kOpenGroundAltitude = 640;

// The detector task kind of an Overlord or Observer sent to look at a start base.
constexpr int kScoutingStartBase = 1;

// Assigning only what differs keeps an unchanged set's nodes.
template <class T>
void assignIfChanged(T& field, const T& value)
{
    if (field != value)
        field = value;
}

int mapRevision() { return Terrain::Map::Instance().Revision(); }

BWAPI::UnitType ownDepotType() { return BWAPI::Broodwar->self()->getRace().getResourceDepot(); }

// A tile is 32 pixels, so half a footprint is 16 per tile: a 4 x 3 depot at tile (10, 5) has its
// centre at (384, 208).
BWAPI::Position depotCenter(BWAPI::TilePosition location)
{
    const BWAPI::UnitType depot = ownDepotType();
    return BWAPI::Position(32 * location.x + 16 * depot.tileWidth(), 32 * location.y + 16 * depot.tileHeight());
}

// Top-left tile of a footprint of the given type centred at the position.
BWAPI::TilePosition topLeftTile(BWAPI::UnitType type, BWAPI::Position position)
{
    // The reverse of depotCenter: (384 - 64) / 32 = 10 and (208 - 48) / 32 = 5. The division drops
    // the remainder, so a centre up to 31 pixels further right or down gives the same tile.
    return BWAPI::TilePosition((position.x - 16 * type.tileWidth()) / 32, (position.y - 16 * type.tileHeight()) / 32);
}

// Breadth-first search over accessible neighbours. Areas passed in as visited are neither entered
// nor returned, except the start, which is always returned. The result is kept apart because
// `visited` also holds those excluded areas.
template <class Enter>
BaseState::AreaSet searchAreas(const Terrain::Area* start, BaseState::AreaSet visited, Enter enter)
{
    BaseState::AreaSet result;
    visited.insert(start);
    std::deque<const Terrain::Area*> queue{start};
    while (!queue.empty())
    {
        const Terrain::Area* area = queue.front();
        queue.pop_front();
        result.insert(area);
        for (const Terrain::Area* neighbour : area->AccessibleNeighbours())
            if (enter(neighbour) && visited.insert(neighbour).second)
                queue.push_back(neighbour);
    }
    return result;
}

// Every area reached over accessible neighbours from any of the starts without entering avoid.
BaseState::AreaSet reachableFrom(const BaseState::AreaSet& starts, const BaseState::AreaSet& avoid)
{
    // The starts count as reached, and are searched from, even when they are also in avoid.
    BaseState::AreaSet visited = starts;
    std::deque<const Terrain::Area*> queue(starts.begin(), starts.end());
    while (!queue.empty())
    {
        const Terrain::Area* area = queue.front();
        queue.pop_front();
        for (const Terrain::Area* neighbour : area->AccessibleNeighbours())
            if (!avoid.contains(neighbour) && visited.insert(neighbour).second)
                queue.push_back(neighbour);
    }
    return visited;
}
} // namespace

void BaseState::initialize()
{
    reset();
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
        for (const Terrain::Base& base : area.Bases())
            allBases.push_back(&base);
    searchGrid.initialize();
    for (const Terrain::Base* base : allBases)
    {
        basesByLocation[base->Location()] = base;
        if (!base->Starting())
            continue;
        const Terrain::Base* natural = findNatural(base);
        naturals[base] = natural;
        areasBetweenMainAndNatural[base] = findAreaBetween(base, natural);
    }
    // The lookups above must be filled first, as update reads them. mainBase and naturalBase are
    // still null during this first update, so its special cases for the natural do not apply yet.
    update();
    mainBase = baseAt(BWAPI::Broodwar->self()->getStartLocation());
    naturalBase = naturalOf(mainBase);
    // Asks whether holding the main's area alone already shuts the natural off from the enemy.
    naturalEnclosed = naturalBase && mainBase && enclosedAreas({mainBase->GetArea()}).contains(naturalBase->GetArea());
    islandMap = mainBase && std::any_of(allBases.begin(), allBases.end(), [&](const Terrain::Base* base) {
                    return base->Starting() && base->GetArea()->GroupId() != mainBase->GetArea()->GroupId();
                });
}

// A new game in the same process starts from an empty picture.
void BaseState::reset()
{
    // Fields left out here, such as controlledBases and unseenStartBases, are rebuilt by the
    // update that initialize runs.
    allBases.clear();
    basesByLocation.clear();
    naturals.clear();
    areasBetweenMainAndNatural.clear();
    opponentBases.clear();
    lastSeenFrames.clear();
    searchGrid.clear();
    mainBase = naturalBase = nullptr;
    naturalEnclosed = islandMap = gasExpansionsOnly = false;
    controlledTerritory.clear();
    plannedTerritory.clear();
    plannedBorder.clear();
    expansionOrder.clear();
}

void BaseState::update()
{
    // Own bases come first because the territories are built on them. The border needs the planned
    // areas, and the expansion order needs both those and this frame's enemy bases, so neither
    // step can move up.
    updateOwnBases();
    updateTerritories();
    updateOpponentBases();
    assignIfChanged(border, plannedBorder.get([this] { return AreaBorder(plannedAreas); }, plannedAreas, mapRevision()));
    updateNextExpansions();
    updateStartBaseSightings();
}

void BaseState::updateOwnBases()
{
    // A finished depot makes its base both controlled and planned; one under construction, or only
    // ordered from a worker, makes it planned alone.
    controlledBases.clear();
    plannedBases.clear();
    for (BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
    {
        const BWAPI::UnitType type = unit->getType();
        if (!type.isResourceDepot())
            continue;
        // A lifted Command Center counts for the site it is flying to.
        const BWAPI::TilePosition tile = unit->isLifted() || type.isFlyer()
                                             ? topLeftTile(type, unit->getOrderTargetPosition())
                                             : unit->getTilePosition();
        // The tile must match a base's location exactly; a depot placed beside it counts for no
        // base.
        const Terrain::Base* base = baseAt(tile);
        if (!base)
            continue;
        // A Hatchery morphing on stays a finished depot.
        if (unit->isCompleted() || type == BWAPI::UnitTypes::Zerg_Lair || type == BWAPI::UnitTypes::Zerg_Hive)
            controlledBases.insert(base);
        plannedBases.insert(base);
    }
    // Covers depots that are ordered but not yet placed, so rankExpansions does not offer their
    // sites again.
    for (const auto& [worker, record] : workerManager.workers)
        if (record.order->buildingType().isResourceDepot())
            if (const Terrain::Base* base = baseAt(record.order->buildingTile()))
                plannedBases.insert(base);
}

// Territories follow last frame's enemy bases: those are read after them.
void BaseState::updateTerritories()
{
    const int revision = mapRevision();
    const HeldAreas held = areasHeldByBuildings();
    assignIfChanged(controlledAreas,
                    controlledTerritory.get([&] { return territory(controlledBases, held.completed); },
                                            controlledBases, held.completed, opponentBases, revision));
    assignIfChanged(plannedAreas, plannedTerritory.get([&] { return territory(plannedBases, held.planned); },
                                                       plannedBases, held.planned, opponentBases, revision));
}

// Collects the areas held by Pylons and Bunkers. `planned` also gets the unfinished and the merely
// ordered ones, so it contains all of `completed`.
BaseState::HeldAreas BaseState::areasHeldByBuildings() const
{
    HeldAreas held;
    auto insert = [&](const Terrain::Area* area, bool completed) {
        if (!area)
            return;
        held.planned.insert(area);
        if (completed)
            held.completed.insert(area);
    };
    const BWAPI::TilePosition proxyPylonTile = buildingPlacementManager.reservedPylonTile;
    const auto& ffeWall = buildingPlacementManager.ffeWall;
    for (BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
    {
        const BWAPI::UnitType type = unit->getType();
        if (type == BWAPI::UnitTypes::Protoss_Pylon)
        {
            const BWAPI::TilePosition tile = unit->getTilePosition();
            // The Pylon on the reserved tile claims no territory where it stands.
            if (tile == proxyPylonTile)
                continue;
            // The wall's Pylon powers the natural whichever area its own tile lies in.
            if (ffeWall && tile == ffeWall->pylon && naturalBase)
                insert(naturalBase->GetArea(), unit->isCompleted());
            else
                insert(areaAt(unit->getPosition()), unit->isCompleted());
        }
        else if (type == BWAPI::UnitTypes::Terran_Bunker)
            insert(areaAt(unit->getPosition()), unit->isCompleted());
    }
    for (const auto& [worker, record] : workerManager.workers)
    {
        const BWAPI::UnitType type = record.order->buildingType();
        const BWAPI::TilePosition tile = record.order->buildingTile();
        // The area is looked up at the building's centre: 32 pixels in from the corner for a 2 x 2
        // Pylon, 48 across and 32 down for a 3 x 2 Bunker. A Pylon ordered at tile (10, 5) is
        // looked up at (352, 192).
        if (type == BWAPI::UnitTypes::Protoss_Pylon && tile != proxyPylonTile)
            insert(areaAt(BWAPI::Position((tile.x + 1) * 32, (tile.y + 1) * 32)), false);
        else if (type == BWAPI::UnitTypes::Terran_Bunker)
            insert(areaAt(BWAPI::Position(tile.x * 32 + 48, (tile.y + 1) * 32)), false);
    }
    return held;
}

BaseState::AreaSet BaseState::territory(const BaseSet& bases, const AreaSet& extraAreas) const
{
    AreaSet areas;
    for (const Terrain::Base* base : bases)
    {
        // An open base that is not a start base claims nothing itself, though enclosedAreas can
        // still add its area.
        if (!base->Starting() && base->GetArea()->MaxAltitude() >= kOpenGroundAltitude)
            continue;
        areas.insert(base->GetArea());
        // Only start bases have an entry here, so holding the natural alone does not bring in the
        // area between.
        if (const Terrain::Area* between = areaBetweenMainAndNatural(base))
            areas.insert(between);
    }
    for (const Terrain::Area* area : extraAreas)
        if (area->MaxAltitude() < kOpenGroundAltitude)
            areas.insert(area);
    return enclosedAreas(areas);
}

// Adds the areas that the enemy cannot reach on the ground without crossing the given ones. Take
// ground links P - M - N - X - E with M and N ours and E the enemy's: the search from E reaches X
// and stops at N, so P joins M and N while X stays out.
BaseState::AreaSet BaseState::enclosedAreas(const AreaSet& areas) const
{
    AreaSet enemyAreas;
    // While no enemy base is known, each start area that is not ours stands for a possible enemy.
    if (!opponentBases.empty())
        for (const Terrain::Base* base : opponentBases)
            enemyAreas.insert(base->GetArea());
    else
        for (const Terrain::Base* base : allBases)
            if (base->Starting() && !areas.contains(base->GetArea()))
                enemyAreas.insert(base->GetArea());
    // Ground links run both ways, so two searches answer for every area at once: the areas
    // connected to ours, and those from which the enemy is reached without passing through ours.
    const AreaSet connected = reachableFrom(areas, {});
    // reachableFrom spreads from its starts even when they are to be avoided, so enemy areas
    // inside our own set are taken out first; otherwise one would open up everything around it.
    // With no source left, every connected area is added.
    AreaSet enemySources;
    for (const Terrain::Area* area : enemyAreas)
        if (!areas.contains(area))
            enemySources.insert(area);
    const AreaSet reachingEnemy = reachableFrom(enemySources, areas);
    AreaSet result = areas;
    // Going over the connected areas only keeps islands without a ground link to ours out of the
    // territory.
    for (const Terrain::Area* area : connected)
        if (!reachingEnemy.contains(area))
            result.insert(area);
    return result;
}

void BaseState::updateOpponentBases()
{
    // Rebuilt from the known enemy units each time, so a base stays listed only while a depot is
    // known there.
    opponentBases.clear();
    for (const UnitInfo* info : informationManager.enemyUnits)
    {
        if (!info->type.isResourceDepot())
            continue;
        const BWAPI::TilePosition tile = topLeftTile(info->type, info->position);
        // Unlike for our own depots, up to three tiles of offset each way still match: a base at
        // (10, 5) takes depots from (7, 2) to (13, 8).
        for (const Terrain::Base* base : allBases)
            if (std::abs(base->Location().x - tile.x) <= 3 && std::abs(base->Location().y - tile.y) <= 3)
                opponentBases.insert(base);
    }
}

void BaseState::updateNextExpansions()
{
    // The arguments after the function are state that rankExpansions reads; a new input there
    // belongs in this list as well.
    assignIfChanged(nextExpansions, expansionOrder.get([this] { return rankExpansions(); }, plannedBases,
                                                       opponentBases, plannedAreas, gasExpansionsOnly, mainBase,
                                                       naturalBase, mapRevision()));
}

std::vector<const Terrain::Base*> BaseState::rankExpansions() const
{
    std::vector<const Terrain::Base*> references;
    // Distances are measured from the known enemy bases or, while there are none, from the start
    // bases we neither hold nor plan.
    for (const Terrain::Base* base : allBases)
        if (opponentBases.empty() ? base->Starting() && !plannedBases.contains(base) : opponentBases.contains(base))
            references.push_back(base);
    const BWAPI::Position home = depotCenter(BWAPI::Broodwar->self()->getStartLocation());
    std::vector<std::pair<long long, const Terrain::Base*>> scored;
    for (const Terrain::Base* base : allBases)
    {
        if (plannedBases.contains(base) || opponentBases.contains(base) || base->Minerals().empty() ||
            (gasExpansionsOnly && base->Geysers().empty()))
            continue;
        // A site inside the planned territory counts as no distance away, however long the walk.
        // Elsewhere a negative distance means there is no ground path, and the site is dropped.
        const int own = plannedAreas.contains(base->GetArea()) ? 0 : groundDistance(depotCenter(base->Location()), home);
        if (own < 0)
            continue;
        // Stays at INT_MAX when no reference base has a ground path to the site, which puts it far
        // ahead of sites the enemy can walk to.
        int nearest = INT_MAX;
        for (const Terrain::Base* reference : references)
        {
            const int distance = groundDistance(depotCenter(reference->Location()), depotCenter(base->Location()));
            if (distance >= 0)
                nearest = std::min(nearest, distance);
        }
        // Lower is better: close to home and far from the enemy. A site 1000 from home and 3000
        // from the enemy scores -2000 and beats one at 1500 and 2000, which scores -500.
        scored.emplace_back(static_cast<long long>(own) - nearest, base);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Terrain::Base*> ranked;
    for (const auto& [score, base] : scored)
        ranked.push_back(base);
    // Take the natural first: it is the base the opening's defences are planned around.
    if (plannedBases.size() == 1 && plannedBases.contains(mainBase))
    {
        const auto natural = std::find(ranked.begin(), ranked.end(), naturalBase);
        // Moves the natural to the front and shifts the sites before it back by one, keeping their
        // order.
        if (natural != ranked.end())
            std::rotate(ranked.begin(), natural, natural + 1);
    }
    return ranked;
}

void BaseState::updateStartBaseSightings()
{
    unseenStartBases.clear();
    const BWAPI::UnitType depot = ownDepotType();
    // One explored tile of the depot's footprint is enough to take a start base off this list.
    for (const Terrain::Base* base : allBases)
        if (base->Starting() && !isAnyTileExplored(depot, base->Location()))
            unseenStartBases.push_back(base);
    // Only visible bases are stamped, so the others keep the frame of their last sighting, and a
    // base never seen has no entry.
    for (const Terrain::Base* base : allBases)
        if (isAnyTileVisible(depot, base->Location()))
            lastSeenFrames[base] = BWAPI::Broodwar->getFrameCount();
    searchGrid.update(BWAPI::Broodwar->getFrameCount());
}

// Picks from the bases that are not start bases by ground distance to this one. Null when none of
// them can be reached on the ground.
const Terrain::Base* BaseState::findNatural(const Terrain::Base* start) const
{
    std::vector<std::pair<int, const Terrain::Base*>> candidates;
    for (const Terrain::Base* base : allBases)
    {
        if (base->Starting())
            continue;
        const int distance = groundDistance(depotCenter(base->Location()), depotCenter(start->Location()));
        if (distance >= 0)
            candidates.emplace_back(distance, base);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (candidates.empty())
        return nullptr;
    auto hasBothResources = [](const Terrain::Base* base) {
        return !base->Minerals().empty() && !base->Geysers().empty();
    };
    // A nearer site without gas or minerals is a poor natural when a full base is next in line.
    if (candidates.size() >= 2 && !hasBothResources(candidates[0].second) && hasBothResources(candidates[1].second))
        return candidates[1].second;
    return candidates[0].second;
}

void BaseState::drawBases() const
{
    const BWAPI::UnitType depot = ownDepotType();
    int index = 0;
    for (const Terrain::Base* base : allBases)
    {
        ++index;
        const int x = 32 * base->Location().x, y = 32 * base->Location().y;
        BWAPI::Broodwar->drawBoxMap(x, y, x + 32 * depot.tileWidth(), y + 32 * depot.tileHeight(),
                                    base->Starting() ? BWAPI::Colors::Green : BWAPI::Colors::Blue);
        BWAPI::Broodwar->drawTextMap(x, y, "Base %d", index);
        for (const Terrain::Mineral* mineral : base->Minerals())
        {
            const BWAPI::Position corner(mineral->TopLeft());
            BWAPI::Broodwar->drawBoxMap(corner.x, corner.y, corner.x + 64, corner.y + 32, BWAPI::Colors::Blue);
            BWAPI::Broodwar->drawTextMap(corner.x, corner.y, "%d", index);
        }
        for (const Terrain::Geyser* geyser : base->Geysers())
        {
            const BWAPI::Position corner(geyser->TopLeft());
            BWAPI::Broodwar->drawBoxMap(corner.x, corner.y, corner.x + 128, corner.y + 64, BWAPI::Color(156));
            BWAPI::Broodwar->drawTextMap(corner.x, corner.y, "%d", index);
        }
        if (controlledBases.contains(base))
            BWAPI::Broodwar->drawTextMap(x, y + 10, "Controlled");
        else if (plannedBases.contains(base))
            BWAPI::Broodwar->drawTextMap(x, y + 10, "Planned");
        if (opponentBases.contains(base))
            BWAPI::Broodwar->drawTextMap(x, y + 10, "Opponent");
    }
    int rank = 0;
    // Ranked sites are neither planned nor enemy bases, so this text does not cover the state
    // labels drawn at the same height.
    for (const Terrain::Base* base : nextExpansions)
        BWAPI::Broodwar->drawTextMap(32 * base->Location().x, 32 * base->Location().y + 10, "Next %d", ++rank);
}

void BaseState::drawAreas() const
{
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
    {
        const int x = 8 * area.Top().x, y = 8 * area.Top().y;
        // Corners of a diamond reaching 20 pixels from the middle of the area's top walk tile,
        // which is 8 pixels wide and so has its middle 4 pixels in.
        const BWAPI::Position left(x - 16, y + 4), top(x + 4, y - 16), right(x + 24, y + 4), bottom(x + 4, y + 24);
        if (controlledAreas.contains(&area))
        {
            BWAPI::Broodwar->drawTriangleMap(left, top, right, BWAPI::Colors::Green, true);
            BWAPI::Broodwar->drawTriangleMap(left, bottom, right, BWAPI::Colors::Green, true);
        }
        else if (plannedAreas.contains(&area))
        {
            BWAPI::Broodwar->drawLineMap(left, top, BWAPI::Colors::Green);
            BWAPI::Broodwar->drawLineMap(top, right, BWAPI::Colors::Green);
            BWAPI::Broodwar->drawLineMap(right, bottom, BWAPI::Colors::Green);
            BWAPI::Broodwar->drawLineMap(bottom, left, BWAPI::Colors::Green);
        }
    }
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
        for (const Terrain::ChokePoint* chokePoint : area.ChokePoints())
        {
            // Both areas list the chokepoint they share; drawing it from the first alone avoids
            // doing it twice.
            if (chokePoint->GetAreas().first != &area)
                continue;
            if (chokePoint->Blocked())
            {
                const BWAPI::Position m(8 * chokePoint->Center().x, 8 * chokePoint->Center().y);
                BWAPI::Broodwar->drawLineMap(m + BWAPI::Position(1, 1), m + BWAPI::Position(7, 7), BWAPI::Colors::Red);
                BWAPI::Broodwar->drawLineMap(m + BWAPI::Position(1, 7), m + BWAPI::Position(7, 1), BWAPI::Colors::Red);
                continue;
            }
            const Gap gap = Gap::fromChokePoint(chokePoint);
            const auto [from, to] = gap.centerLine();
            if (gap.kind != Gap::Overlapping && gap.kind != Gap::Touching && from.isValid())
                BWAPI::Broodwar->drawLineMap(from, to, BWAPI::Colors::Red);
        }
}

const Terrain::Base* BaseState::baseAt(BWAPI::TilePosition tile) const
{
    auto found = basesByLocation.find(tile);
    return found == basesByLocation.end() ? nullptr : found->second;
}

// Null for a base that is not a start base, for a start base without a natural and for a null
// base, so initialize can pass a main base it did not find.
const Terrain::Base* BaseState::naturalOf(const Terrain::Base* base) const
{
    auto found = naturals.find(base);
    return found == naturals.end() ? nullptr : found->second;
}

const Terrain::Area* BaseState::areaBetweenMainAndNatural(const Terrain::Base* base) const
{
    auto found = areasBetweenMainAndNatural.find(base);
    return found == areasBetweenMainAndNatural.end() ? nullptr : found->second;
}

int BaseState::controlledGeyserCount() const
{
    int count = 0;
    for (const Terrain::Base* base : controlledBases)
        count += static_cast<int>(base->Geysers().size());
    return count;
}

int BaseState::controlledMiningBaseCount() const
{
    return static_cast<int>(std::count_if(controlledBases.begin(), controlledBases.end(),
                                          [](const Terrain::Base* base) { return !base->Minerals().empty(); }));
}

int BaseState::plannedMineralsRemaining() const
{
    // Sums what the fields hold now, not what they started with, and includes bases whose depot is
    // not finished.
    int minerals = 0;
    for (const Terrain::Base* base : plannedBases)
        for (const Terrain::Mineral* mineral : base->Minerals())
            minerals += mineral->Unit()->getResources();
    return minerals;
}

// Starts from the unseen start bases and removes those a worker, then those a detector is sent to.
// With A and B unseen, a worker bound for A and an Overlord for B, nothing is left: keepEmpty
// returns the empty set, otherwise B is offered again. A is not, as a worker already covers it.
BaseState::BaseSet BaseState::startBasesToScout(bool keepEmpty) const
{
    BaseSet bases(unseenStartBases.begin(), unseenStartBases.end());
    for (const auto& [worker, record] : workerManager.workers)
        bases.erase(record.order->scoutTarget());
    const BaseSet withoutWorkers = bases;
    for (const auto& [detector, task] : microManager.detectorTasks)
        if (task.kind == kScoutingStartBase)
            bases.erase(task.base);
    // Offer the bases a detector is already scouting again when nothing else is left.
    if (keepEmpty || !bases.empty())
        return bases;
    return withoutWorkers;
}

BaseState::AreaSet reachableAreasAvoiding(const Terrain::Area* start, const BaseState::AreaSet& avoid)
{
    // The avoided areas go in as already visited, so the filter can accept everything. The start
    // is returned even if it is one of them.
    return searchAreas(start, avoid, [](const Terrain::Area*) { return true; });
}

BaseState::AreaSet reachableAreasWithin(const Terrain::Area* start, const BaseState::AreaSet& within)
{
    // Without this test the start would be returned even though it lies outside the set.
    if (!within.contains(start))
        return {};
    return searchAreas(start, {}, [&](const Terrain::Area* area) { return within.contains(area); });
}

// Looks for an area whose only neighbours are the main's and the natural's areas. One more
// neighbour rules an area out, and two matching areas give null, since neither alone is the way
// between the two bases.
const Terrain::Area* findAreaBetween(const Terrain::Base* start, const Terrain::Base* natural)
{
    if (!natural)
        return nullptr;
    const BaseState::AreaSet ends{start->GetArea(), natural->GetArea()};
    const Terrain::Area* between = nullptr;
    int found = 0;
    for (const Terrain::Area* neighbour : start->GetArea()->AccessibleNeighbours())
    {
        const auto& around = neighbour->AccessibleNeighbours();
        // Compared as sets, so the order of the neighbours does not matter.
        if (BaseState::AreaSet(around.begin(), around.end()) == ends)
        {
            between = neighbour;
            ++found;
        }
    }
    return found == 1 ? between : nullptr;
}
