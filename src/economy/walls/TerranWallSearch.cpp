#include "economy/walls/TerranWallSearch.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <queue>
#include <tuple>

#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"

using namespace BWAPI;

namespace
{
BaseState& baseState = BaseState::instance();
BuildingPlacementManager& buildingPlacementManager = BuildingPlacementManager::instance();

constexpr UnitType kBarracks = UnitTypes::Terran_Barracks;
constexpr UnitType kDepot = UnitTypes::Terran_Supply_Depot;
constexpr UnitType kFactory = UnitTypes::Terran_Factory;
constexpr UnitType kBunker = UnitTypes::Terran_Bunker;
// How far around the Barracks a wall's Bunker may stand.
constexpr int kBunkerReach = 8;

// A tile as the orderings compare it: None is (1000, 1001).
std::pair<int, int> tileKey(TilePosition tile)
{
    return {tile.x, tile.y};
}

bool isControlled(UnitType type, TilePosition tile)
{
    return baseState.controlledAreas.contains(areaAt(buildingCenter(type, tile)));
}

// The area's one enemy-facing chokepoint, or none when it has several or none.
const Terrain::ChokePoint* singleEnemyFacing(const Terrain::Area* area, const std::set<const Terrain::Area*>& avoided)
{
    if (!area)
        return nullptr;
    const FacingChokepoints facing = enemyFacingChokepoints(area, avoided);
    return facing.enemyFacing.size() == 1 ? facing.enemyFacing.front() : nullptr;
}

// What a search around a chokepoint needs besides its grid, which searches of several boxes share.
struct WallSetup
{
    TileBox box;
    WallSide firstSide;
    WallSide secondSide;
    std::vector<const UnitInfo*> neutrals;
    WallGraphCache cache;

    WallSetup(const Terrain::ChokePoint* chokepoint, int mx, int my)
        : box(chokepointEndsBox(chokepoint).grown(mx, my).clampedToMap())
    {
        std::tie(firstSide, secondSide) = chokepointSides(chokepoint, box.grown(3, 2));
        neutrals = neutralsNearBox(box);
    }
};

WallProblem problemOf(WallSetup& setup, const Terrain::Base* base)
{
    return WallProblem{base, &setup.firstSide, &setup.secondSide, &setup.neutrals, &setup.cache};
}

bool isAddonFree(const WallPlacementGrid& grid, TilePosition factory)
{
    return canPlaceInGrid(grid, UnitTypes::Terran_Machine_Shop, TilePosition(factory.x + 4, factory.y + 1));
}

void appendIfGood(std::vector<MainWallSolution>& candidates, const MainWallSolution& candidate,
                  const TerranWallRequest& request)
{
    if (isGoodMainWall(candidate, request))
        candidates.push_back(candidate);
}

// The graph the candidates are evaluated in, readied to screen them first: see WallGraph's screen.
WallGraph& terranWallScreen(const TerranWallRequest& request, std::optional<WallGraph>& local)
{
    WallGraph& screen = evaluationGraph(request.problem, local);
    screen.resetTerranWall(request.problem, request.enemyType);
    return screen;
}

// The groups a building of one type reaches (or seals) at each tile near a box: a search asks for
// the same tiles thousands of times, and a table answers faster than the graph's cache.
// The graph's reader is a template argument so that the table's hot reads inline.
template <std::uint64_t (WallGraph::*read)(UnitType, TilePosition)>
class GroupsByTile
{
public:
    GroupsByTile(WallGraph& screen, UnitType type, const TileBox& near)
        : screen(screen), type(type), near(near), width(near.x2 - near.x1 + 1),
          groups(static_cast<size_t>(width) * (near.y2 - near.y1 + 1), kUnknown)
    {
    }

    std::uint64_t at(TilePosition tile)
    {
        const int index = indexOf(tile);
        if (index < 0)
            return (screen.*read)(type, tile);
        std::uint64_t& known = groups[index];
        if (known == kUnknown) // every group reached also reads as unknown: asked again, still right
            known = (screen.*read)(type, tile);
        return known;
    }
    const TileBox& box() const { return near; }
    // The tile's place in the table, -1 outside the box.
    int indexOf(TilePosition tile) const
    {
        const int x = tile.x - near.x1, y = tile.y - near.y1;
        if (x < 0 || y < 0 || tile.x > near.x2 || tile.y > near.y2)
            return -1;
        return y * width + x;
    }

private:
    static constexpr std::uint64_t kUnknown = ~std::uint64_t(0);
    WallGraph& screen;
    UnitType type;
    TileBox near;
    int width;
    std::vector<std::uint64_t> groups;
};

// Turns down wall candidates whose buildings cannot seal the wall, before their evaluation
// would: the groups each building seals come from tables, since most candidates share buildings.
struct SealingScreen
{
    std::uint64_t ends; // the graph's sealed ends, the same for the whole search
    using SealedGroupsByTile = GroupsByTile<&WallGraph::sealedScreenGroups>;
    SealedGroupsByTile barracks, depots, factories;

    // Third buildings stand beside buildings beside the box's: a margin of a few tiles holds them.
    SealingScreen(WallGraph& graph, const TileBox& box)
        : ends(graph.sealedEnds()), barracks(graph, kBarracks, box.grown(8, 8)), depots(graph, kDepot, box.grown(8, 8)),
          factories(graph, kFactory, box.grown(8, 8))
    {
    }
    SealedGroupsByTile& groupsOf(UnitType type) { return type == kBarracks ? barracks : type == kDepot ? depots : factories; }
    bool maySeal(std::uint64_t groups) const { return (groups & ends) == ends; }
};

SealingScreen sealingScreen(const TerranWallRequest& request, const TileBox& box, std::optional<WallGraph>& local)
{
    return SealingScreen(terranWallScreen(request, local), box);
}

// Tiles beside a building of the placed type where one of the next type fits and may seal the
// wall with buildings that seal these groups.
std::vector<TilePosition> sealingPlacements(const WallPlacementGrid& grid, SealingScreen& screen, UnitType placedType,
                                            UnitType nextType, TilePosition placedTile, std::uint64_t groups)
{
    SealingScreen::SealedGroupsByTile& next = screen.groupsOf(nextType);
    const bool sealsAlready = screen.maySeal(groups);
    return adjacentPlacements(grid, placedType, nextType, placedTile, [&](TilePosition tile) {
        return sealsAlready || screen.maySeal(groups | next.at(tile));
    });
}

// Tries each third building beside the Barracks and the depot: a second depot, else a Factory.
// The evaluation reads no grid and the add-on's tiles lie beside the Factory's, so the third
// building, tried tens of thousands of times, goes unmarked. A third building that cannot seal the
// wall with the pair is turned down before its evaluation would.
void addThirdBuildings(std::vector<MainWallSolution>& candidates, const WallPlacementGrid& grid,
                       const TerranWallRequest& request, const MainWallSolution& pair, SealingScreen& screen,
                       std::uint64_t pairGroups)
{
    for (const auto& [from, fromTile] : {std::pair{kBarracks, pair.barracks}, std::pair{kDepot, pair.depot}})
        for (const TilePosition tile : sealingPlacements(grid, screen, from, kDepot, fromTile, pairGroups))
        {
            MainWallSolution candidate = pair;
            candidate.secondDepot = tile;
            appendIfGood(candidates, candidate, request);
        }
    for (const auto& [from, fromTile] : {std::pair{kBarracks, pair.barracks}, std::pair{kDepot, pair.depot}})
        for (const TilePosition tile : sealingPlacements(grid, screen, from, kFactory, fromTile, pairGroups))
        {
            MainWallSolution candidate = pair;
            candidate.factory = tile;
            candidate.addonFree = isAddonFree(grid, tile);
            appendIfGood(candidates, candidate, request);
        }
}

int buildingDistance(UnitType a, TilePosition tileA, UnitType b, TilePosition tileB)
{
    return edgeDistance(a, buildingCenter(a, tileA), b, buildingCenter(b, tileB));
}

int distanceToCommandCenter(UnitType type, TilePosition tile, const Terrain::Base* base)
{
    return edgeDistance(type, buildingCenter(type, tile), UnitTypes::Terran_Command_Center, base->Center());
}

// The Bunker must stand nearer the depot than one of the wall's buildings; the closer it hugs them
// the better. INT_MAX when the tile is rejected.
int bunkerScore(const NaturalWallSolution& candidate, TilePosition bunker)
{
    const Terrain::Base* base = candidate.base;
    const int toDepot = distanceToCommandCenter(kBunker, bunker, base);
    const bool hasSecond = candidate.secondDepot.isValid();
    if (toDepot >= distanceToCommandCenter(kDepot, candidate.depot, base) &&
        toDepot >= distanceToCommandCenter(kBarracks, candidate.barracks, base) &&
        (!hasSecond || toDepot >= distanceToCommandCenter(kDepot, candidate.secondDepot, base)))
        return INT_MAX;
    int score = std::min(buildingDistance(kBunker, bunker, kBarracks, candidate.barracks),
                         buildingDistance(kBunker, bunker, kDepot, candidate.depot));
    if (hasSecond)
        score = std::min(score, buildingDistance(kBunker, bunker, kDepot, candidate.secondDepot));
    return score;
}

// The groups the natural wall candidate's buildings seal.
std::uint64_t sealedGroups(SealingScreen& screen, const NaturalWallSolution& candidate)
{
    const std::uint64_t pair = screen.barracks.at(candidate.barracks) | screen.depots.at(candidate.depot);
    return candidate.secondDepot.isValid() ? pair | screen.depots.at(candidate.secondDepot) : pair;
}

// What naturalWallBefore compares.
using NaturalWallKey = std::tuple<int, int, bool, std::pair<int, int>, std::pair<int, int>, std::pair<int, int>>;
NaturalWallKey naturalWallKey(const NaturalWallSolution& s)
{
    return std::make_tuple(s.gapUnits, s.area, s.secondDepot.isValid(), tileKey(s.barracks), tileKey(s.depot),
                           tileKey(s.secondDepot));
}

// The second depots of thousands of pairs stand on a few hundred tiles around the box: whether a
// depot fits there before any pair is marked, and the groups it reaches, are read once per tile.
class SecondDepotTiles
{
public:
    SecondDepotTiles(const WallPlacementGrid& grid, WallGraph& screen, const TileBox& box)
        : groups(screen, kDepot, box.grown(kReach, kReach))
    {
        const TileBox& around = groups.box();
        fits.resize(std::max(0, (around.x2 - around.x1 + 1) * (around.y2 - around.y1 + 1)));
        for (int y = around.y1; y <= around.y2; ++y)
            for (int x = around.x1; x <= around.x2; ++x)
                fits[groups.indexOf(TilePosition(x, y))] = canPlaceInGrid(grid, kDepot, TilePosition(x, y));
        besideBarracks.resize(fits.size());
        besideDepots.resize(fits.size());
    }

    // The tiles beside the building, in search order, where a depot may fit beside some pair: a
    // building stands in many pairs, so they are listed once per building.
    const std::vector<TilePosition>& beside(UnitType placedType, TilePosition placedTile)
    {
        const int index = groups.indexOf(placedTile);
        if (index < 0)
            return listBeside(placedType, placedTile, farList);
        Listed& listed = (placedType == kBarracks ? besideBarracks : besideDepots)[index];
        if (!listed.done)
        {
            listBeside(placedType, placedTile, listed.tiles);
            listed.done = true;
        }
        return listed.tiles;
    }

    // False when a depot there misses some of the groups the pair leaves missing. The grid,
    // marked with the pair, is left to the caller.
    bool reachesMissing(TilePosition tile, std::uint64_t missing)
    {
        return missing == 0 || (groups.at(tile) & missing) == missing;
    }

private:
    // How far outside the box most second depots stand; any farther is read from the game's grid.
    static constexpr int kReach = 4;
    struct Listed
    {
        bool done = false;
        std::vector<TilePosition> tiles;
    };
    GroupsByTile<&WallGraph::screenGroups> groups;
    std::vector<char> fits; // not vector<bool>: read for every second depot tried
    std::vector<Listed> besideBarracks, besideDepots; // by the building's tile in the box
    std::vector<TilePosition> farList;                // for a building outside it, listed anew

    const std::vector<TilePosition>& listBeside(UnitType placedType, TilePosition placedTile,
                                                std::vector<TilePosition>& tiles) const
    {
        tiles.clear();
        tiles.reserve(2 * (placedType.tileWidth() + 2) + 2 * (placedType.tileHeight() + 3));
        forEachAdjacentTile(placedType, placedTile, [&](TilePosition tile) {
            const int index = groups.indexOf(tile);
            if (index < 0 || fits[index])
                tiles.push_back(tile);
        });
        return tiles;
    }
};

// Hands out the good candidates in naturalWallBefore's order, each evaluated only when it may come
// next: the first few nearly always settle the order. Until its evaluation a candidate stands in
// the queue with no gap units, or with one when its buildings cannot seal the wall, which its own
// key can only follow; evaluated, it goes back with its own key. Candidates that cannot seal are
// many and nearly all come up when the first few fail: they are told apart as they are queued,
// from tables, and stand where they would go once found so.
class NaturalWallQueue
{
public:
    NaturalWallQueue(std::vector<NaturalWallSolution> unevaluated, const TerranWallRequest& request,
                     const TileBox& box)
        : candidates(std::move(unevaluated)), request(request)
    {
        std::vector<Entry> entries;
        entries.reserve(candidates.size());
        std::optional<WallGraph> local;
        SealingScreen screen = sealingScreen(request, box, local);
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            Entry entry{naturalWallKey(candidates[i]), Stage::Unscreened, i};
            if (!screen.maySeal(sealedGroups(screen, candidates[i])))
            {
                std::get<0>(entry.key) = 1;
                entry.stage = Stage::Deferred;
            }
            entries.push_back(entry);
        }
        queue = Queue(std::greater<>(), std::move(entries));
    }

    // The next good candidate, none when all are out.
    NaturalWallSolution* next()
    {
        while (!queue.empty())
        {
            Entry entry = queue.top();
            queue.pop();
            NaturalWallSolution& candidate = candidates[entry.index];
            if (entry.stage == Stage::Evaluated)
                return &candidate;
            if (isGoodNaturalWall(candidate, request))
                queue.push({naturalWallKey(candidate), Stage::Evaluated, entry.index});
        }
        return nullptr;
    }

private:
    // Only a candidate offered twice ties with itself: the one evaluated goes first.
    enum class Stage
    {
        Evaluated,
        Deferred,   // its gap units bounded by one: its buildings cannot seal the wall
        Unscreened, // by none
    };
    struct Entry
    {
        NaturalWallKey key;
        Stage stage;
        size_t index;
        bool operator>(const Entry& other) const
        {
            return std::tie(key, stage, index) > std::tie(other.key, other.stage, other.index);
        }
    };
    using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;

    std::vector<NaturalWallSolution> candidates;
    const TerranWallRequest& request;
    Queue queue;
};

bool storeNaturalWall(NaturalWallQueue& candidates, WallPlacementGrid& grid, const TerranWallRequest& request,
                      bool withBunker)
{
    std::optional<NaturalWallKey> lastTried;
    while (NaturalWallSolution* found = candidates.next())
    {
        NaturalWallSolution& candidate = *found;
        if (withBunker)
        {
            // A candidate offered twice (its second depot beside both buildings) fails the same way.
            const NaturalWallKey key = naturalWallKey(candidate);
            if (key == lastTried)
                continue;
            lastTried = key;
            placeWallBunker(candidate, grid, request);
            if (!candidate.bunker.isValid())
                continue;
        }
        else
            candidate.insidePosition = wallInsidePosition(
                candidate.base, {{kDepot, candidate.depot}, {kDepot, candidate.secondDepot}, {kBarracks, candidate.barracks}});
        buildingPlacementManager.storeTerranNaturalWall(candidate);
        return true;
    }
    return false;
}
} // namespace

bool findTerranMainWall(UnitType enemyType, bool keepAddonSpace)
{
    const Terrain::ChokePoint* chokepoint = mainWallChokepoint();
    if (!chokepoint)
        return false;
    const Terrain::Base* main = baseState.mainBase;
    // Built in place: each grid made reads the map's buildable tiles from the game.
    WallPlacementGrid grid = buildChokepointGrid(chokepoint, main);
    WallSetup setup(chokepoint, 8, 6);
    const WallProblem problem = problemOf(setup, main);
    const TerranWallRequest request{problem, enemyType, keepAddonSpace};
    std::vector<MainWallSolution> candidates = searchMainWall(grid, request, setup.box);
    if (candidates.empty())
        return false;

    MainWallSolution& wall = candidates.front();
    wall.insidePosition = wallInsidePosition(
        main, {{kDepot, wall.depot}, {kDepot, wall.secondDepot}, {kBarracks, wall.barracks}, {kFactory, wall.factory}});
    auto& stored = buildingPlacementManager.storedTiles;
    stored[kBarracks].push_back(wall.barracks);
    for (const TilePosition depot : {wall.depot, wall.secondDepot})
        if (depot.isValid())
            stored[kDepot].push_back(depot);
    if (wall.factory.isValid())
        stored[kFactory].push_back(wall.factory);
    buildingPlacementManager.terranMainWall = wall;
    return true;
}

bool findTerranNaturalWall(UnitType enemyType, bool withBunker)
{
    const NaturalWallChokepoint found = naturalWallChokepoint();
    if (!found.chokepoint)
        return false;
    // A search that finds nothing leaves the grid as it found it: the wider box's search reuses it.
    WallPlacementGrid grid = buildChokepointGrid(found.chokepoint, found.wallBase);
    static constexpr std::pair<int, int> kMargins[] = {{2, 2}, {8, 6}};
    for (const auto& [mx, my] : kMargins)
    {
        WallSetup setup(found.chokepoint, mx, my);
        const WallProblem problem = problemOf(setup, found.wallBase);
        const TerranWallRequest request{problem, enemyType, false};
        NaturalWallQueue candidates(naturalWallCandidates(grid, request, setup.box), request, setup.box);
        if (storeNaturalWall(candidates, grid, request, withBunker))
            return true;
    }
    return false;
}

const Terrain::ChokePoint* mainWallChokepoint()
{
    const Terrain::Base* main = baseState.mainBase;
    if (!main)
        return nullptr;
    if (const Terrain::ChokePoint* chokepoint = singleEnemyFacing(main->GetArea(), {main->GetArea()}))
        return chokepoint;
    const Terrain::Area* between = baseState.areaBetweenMainAndNatural(main);
    return singleEnemyFacing(between, {between});
}

std::vector<MainWallSolution> searchMainWall(WallPlacementGrid& grid, const TerranWallRequest& request,
                                             const TileBox& box)
{
    std::vector<MainWallSolution> candidates = mainWallCandidates(grid, request, box, 2);
    if (candidates.empty())
    {
        candidates = mainWallCandidates(grid, request, box, 3);
        std::vector<MainWallSolution> withFactory = barracksFactoryCandidates(grid, request, box);
        candidates.insert(candidates.end(), withFactory.begin(), withFactory.end());
    }
    std::sort(candidates.begin(), candidates.end(), mainWallBefore);
    return candidates;
}

std::vector<MainWallSolution> mainWallCandidates(WallPlacementGrid& grid, const TerranWallRequest& request,
                                                 const TileBox& box, int buildings)
{
    std::vector<MainWallSolution> candidates;
    // Most candidates cannot seal: the groups the pair seals turn them down before the evaluation
    // would, and before the grid is asked whether the pair's (or the third's) building fits.
    std::optional<WallGraph> local;
    SealingScreen screen = sealingScreen(request, box, local);
    const auto besideDepot = [&](TilePosition depot) {
        if (buildings == 3)
            return adjacentPlacements(grid, kDepot, kBarracks, depot);
        return sealingPlacements(grid, screen, kDepot, kBarracks, depot, screen.depots.at(depot));
    };
    forEachBuildingPair(grid, box, kDepot, kBarracks, besideDepot, [&](TilePosition depot, TilePosition barracks) {
        if (!isControlled(kDepot, depot) && !isControlled(kBarracks, barracks))
            return;
        MainWallSolution candidate;
        candidate.base = request.problem.base;
        candidate.barracks = barracks;
        candidate.depot = depot;
        candidate.addonFree = true;
        const std::uint64_t pairGroups = screen.depots.at(depot) | screen.barracks.at(barracks);
        if (buildings == 3)
            addThirdBuildings(candidates, grid, request, candidate, screen, pairGroups);
        else if (screen.maySeal(pairGroups))
            appendIfGood(candidates, candidate, request);
    });
    return candidates;
}

std::vector<MainWallSolution> barracksFactoryCandidates(WallPlacementGrid& grid, const TerranWallRequest& request,
                                                        const TileBox& box)
{
    std::vector<MainWallSolution> candidates;
    std::optional<WallGraph> local;
    SealingScreen screen = sealingScreen(request, box, local);
    const auto besideBarracks = [&](TilePosition barracks) {
        return sealingPlacements(grid, screen, kBarracks, kFactory, barracks, screen.barracks.at(barracks));
    };
    forEachBuildingPair(grid, box, kBarracks, kFactory, besideBarracks, [&](TilePosition barracks, TilePosition factory) {
        if (!isControlled(kBarracks, barracks) && !isControlled(kFactory, factory))
            return;
        MainWallSolution candidate;
        candidate.base = request.problem.base;
        candidate.barracks = barracks;
        candidate.factory = factory;
        candidate.addonFree = isAddonFree(grid, factory);
        appendIfGood(candidates, candidate, request);
    });
    return candidates;
}

bool isGoodMainWall(const MainWallSolution& candidate, const TerranWallRequest& request)
{
    if (request.keepAddonSpace && !candidate.addonFree)
        return false;
    std::optional<WallGraph> local;
    WallGraph& graph = evaluationGraph(request.problem, local);
    if (!graph.maySealMainWall(request.problem, candidate, request.enemyType))
        return false;
    graph.evaluateMainWall(request.problem, candidate, request.enemyType);
    if (!graph.valid)
        return false;
    // Lifting the Barracks must open the wall wide enough for a Dragoon-sized unit.
    MainWallSolution opened = candidate;
    opened.barracks = TilePositions::None;
    graph.evaluateMainWall(request.problem, opened, request.enemyType);
    if (graph.valid)
        return false;
    return graph.isOpenForDragoon(graph.sourceNode);
}

bool mainWallBefore(const MainWallSolution& a, const MainWallSolution& b)
{
    const auto key = [](const MainWallSolution& s) {
        return std::make_tuple(s.factory.isValid(), !s.addonFree, s.depot.isValid(), tileKey(s.barracks),
                               tileKey(s.depot), tileKey(s.secondDepot), tileKey(s.factory));
    };
    return key(a) < key(b);
}

NaturalWallChokepoint naturalWallChokepoint()
{
    if (!baseState.naturalBase || !baseState.mainBase)
        return {};
    NaturalWallChokepoint result;
    result.wallBase = baseState.naturalEnclosed ? baseState.mainBase : baseState.naturalBase;
    const std::set<const Terrain::Area*> avoided{baseState.mainBase->GetArea(), baseState.naturalBase->GetArea()};
    result.chokepoint = singleEnemyFacing(result.wallBase->GetArea(), avoided);
    return result;
}

std::vector<NaturalWallSolution> naturalWallCandidates(WallPlacementGrid& grid, const TerranWallRequest& request,
                                                       const TileBox& box)
{
    std::vector<NaturalWallSolution> candidates;
    const auto keep = [&](NaturalWallSolution candidate) {
        candidate.area = naturalWallArea(candidate);
        candidates.push_back(candidate);
    };
    // Most candidates join nothing: the groups the pair reaches, looked up once for all its second
    // depots, turn them down before the evaluation would. The evaluation reads no grid, so the
    // second depot goes unmarked.
    std::optional<WallGraph> local;
    WallGraph& screen = terranWallScreen(request, local);
    SecondDepotTiles seconds(grid, screen, box);
    const auto besideDepot = [&](TilePosition depot) { return adjacentPlacements(grid, kDepot, kBarracks, depot); };
    forEachBuildingPair(grid, box, kDepot, kBarracks, besideDepot, [&](TilePosition depot, TilePosition barracks) {
        NaturalWallSolution candidate;
        candidate.base = request.problem.base;
        candidate.barracks = barracks;
        candidate.depot = depot;
        const std::uint64_t pairGroups = screen.screenGroups(kBarracks, barracks) | screen.screenGroups(kDepot, depot);
        if (screen.mayJoinThrough(pairGroups))
            keep(candidate);
        // The grid, marked with the pair, is read last: it turns down only what the pair covers.
        const std::uint64_t missing = screen.endsMissing(pairGroups);
        const auto trySecond = [&](TilePosition second) {
            if (!seconds.reachesMissing(second, missing) || !canPlaceInGrid(grid, kDepot, second))
                return;
            candidate.secondDepot = second;
            keep(candidate);
        };
        for (const TilePosition second : seconds.beside(kBarracks, barracks))
            trySecond(second);
        for (const TilePosition second : seconds.beside(kDepot, depot))
            trySecond(second);
    });
    return candidates;
}

bool isGoodNaturalWall(NaturalWallSolution& candidate, const TerranWallRequest& request)
{
    std::optional<WallGraph> local;
    WallGraph& graph = evaluationGraph(request.problem, local);
    graph.evaluateNaturalWall(request.problem, candidate, request.enemyType);
    if (!graph.valid)
        return false;
    // Lifting the Barracks leaves the other buildings' gaps as they are: the wall opened is the
    // graph without its node.
    if (!graph.isOpenForDragoon(graph.sourceNode, graph.buildingNode(kBarracks, candidate.barracks)))
        return false;

    candidate.gapUnits = graph.gapUnits;
    candidate.area = naturalWallArea(candidate);
    return true;
}

int naturalWallArea(const NaturalWallSolution& candidate)
{
    int left = std::min(candidate.barracks.x, candidate.depot.x);
    int top = std::min(candidate.barracks.y, candidate.depot.y);
    int right = std::max(candidate.barracks.x + 4, candidate.depot.x + 3);
    int bottom = std::max(candidate.barracks.y + 3, candidate.depot.y + 2);
    if (candidate.secondDepot.isValid())
    {
        left = std::min(left, candidate.secondDepot.x);
        top = std::min(top, candidate.secondDepot.y);
        right = std::max(right, candidate.secondDepot.x + 3);
        bottom = std::max(bottom, candidate.secondDepot.y + 2);
    }
    return (right - left) * (bottom - top);
}

bool naturalWallBefore(const NaturalWallSolution& a, const NaturalWallSolution& b)
{
    return naturalWallKey(a) < naturalWallKey(b);
}

void placeWallBunker(NaturalWallSolution& candidate, WallPlacementGrid& grid, const TerranWallRequest& request)
{
    GridMark depotMark(grid, kDepot, candidate.depot);
    GridMark barracksMark(grid, kBarracks, candidate.barracks);
    GridMark secondMark(grid, kDepot, candidate.secondDepot);
    TilePosition best = TilePositions::None;
    int bestScore = INT_MAX;
    for (int by = candidate.barracks.y - kBunkerReach; by <= candidate.barracks.y + kBunkerReach; ++by)
        for (int bx = candidate.barracks.x - kBunkerReach; bx <= candidate.barracks.x + kBunkerReach; ++bx)
        {
            const TilePosition tile(bx, by);
            if (!canPlaceInGrid(grid, kBunker, tile))
                continue;
            NaturalWallSolution trial = candidate;
            trial.bunker = tile;
            if (!isGoodNaturalWall(trial, request))
                continue;
            const int score = bunkerScore(trial, tile);
            if (score < bestScore)
            {
                bestScore = score;
                best = tile;
            }
        }
    // The wall's gap units and area are those of the chosen Bunker: the completeness test reads them.
    candidate.bunker = best;
    if (best.isValid())
    {
        isGoodNaturalWall(candidate, request);
        candidate.insidePosition = Position(32 * best.x + 48, 32 * best.y + 32);
    }
}

Position wallInsidePosition(const Terrain::Base* base, const std::vector<WallBuilding>& buildings)
{
    const TilePosition at = base->Location();
    const UnitBox depotBox{32 * at.x + 8, 32 * at.y + 9, 32 * at.x + 120, 32 * at.y + 87};
    Position inside = Positions::None;
    int widest = INT_MIN;
    for (const WallBuilding& building : buildings)
    {
        if (!building.tile.isValid())
            continue;
        const Gap gap(depotBox, Gap::footprintBox(building.type, building.tile));
        if (gap.kind == Gap::Overlapping || gap.width() <= widest)
            continue;
        widest = gap.width();
        inside = pointTowards(40, Position(gap.x2, gap.y2), Position(gap.x1, gap.y1));
    }
    return inside;
}
