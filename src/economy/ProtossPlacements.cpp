// Tiles chosen ahead for the Protoss openings: a proxy Pylon with two Gateways near the enemy,
// and Gateways, a Pylon, a Photon Cannon or a Shield Battery at the main's chokepoint.
#include "economy/BuildingPlacementManager.h"

#include "combat/TacticsManager.h"
#include "core/Util.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementScan.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"

#include <algorithm>
#include <array>
#include <climits>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
auto& baseState = BaseState::instance();

const UnitType kPylon = UnitTypes::Protoss_Pylon;
const UnitType kGateway = UnitTypes::Protoss_Gateway;
const UnitType kCannon = UnitTypes::Protoss_Photon_Cannon;
const UnitType kBattery = UnitTypes::Protoss_Shield_Battery;

// Offsets from a scan tile to a Pylon and two Gateways that never overlap and that the Pylon
// powers, in the order they are tried.
struct GatewayLayout
{
    TilePosition pylon;
    TilePosition firstGateway;
    TilePosition secondGateway;
};

constexpr std::array<GatewayLayout, 6> kGatewayLayouts = {{
    {{4, 0}, {0, 0}, {6, 0}},
    {{0, 3}, {0, 0}, {0, 5}},
    {{2, 1}, {0, 3}, {4, 0}},
    {{4, 3}, {0, 3}, {4, 0}},
    {{4, 3}, {0, 0}, {6, 5}},
    {{4, 3}, {6, 0}, {0, 5}},
}};

struct GatewayGroup
{
    TilePosition pylon = TilePositions::None;
    TilePosition firstGateway = TilePositions::None;
    TilePosition secondGateway = TilePositions::None;
    TilePosition cannon = TilePositions::None;
};

// Read only on fit grids, which mark tiles on the map alone: a tile off it reads as unset.
bool isSet(const PlacementGrid& fits, TilePosition tile)
{
    return fits.at(tile.x, tile.y) != 0;
}

GatewayGroup groupAt(TilePosition tile, std::size_t layout)
{
    const GatewayLayout& offsets = kGatewayLayouts[layout];
    return {tile + offsets.pylon, tile + offsets.firstGateway, tile + offsets.secondGateway};
}

// The layouts reach this far right of and below their scan tile.
constexpr int kLayoutReachX = 6;
constexpr int kLayoutReachY = 5;

// Visits every scan tile and layout whose three buildings fit their grids, fits lying only within
// the box.
template <class Visit>
void forEachFittingLayout(const PlacementGrid& pylonFits, const PlacementGrid& gatewayFits, const TileBox& box,
                          Visit&& visit)
{
    const TileBox scan{box.x1 - kLayoutReachX, box.y1 - kLayoutReachY, box.x2, box.y2};
    forEachScanTileIn(kPylon, scan, [&](TilePosition tile) {
        for (std::size_t layout = 0; layout < kGatewayLayouts.size(); ++layout)
        {
            const GatewayGroup group = groupAt(tile, layout);
            if (isSet(pylonFits, group.pylon) && isSet(gatewayFits, group.firstGateway) &&
                isSet(gatewayFits, group.secondGateway))
                visit(group, tile, layout);
        }
    });
}

Position centerOf2x2(TilePosition tile)
{
    return Position(32 * tile.x + 32, 32 * tile.y + 32);
}

Position gatewayCenter(TilePosition tile)
{
    return Position(32 * tile.x + 64, 32 * tile.y + 48);
}

// The main's chokepoint and the grid the chokepoint searches share; no chokepoint: nothing to do.
// The grid blocks every tile beyond the box of the planned areas, so the searches scan that box.
struct ChokepointSetup
{
    Position chokepoint = Positions::None;
    PlacementGrid grid;
    TileBox box{0, 0, -1, -1};

    ChokepointSetup()
    {
        const Terrain::ChokePoint* exit = singleBorderChokePoint(homeBase());
        if (!exit)
            return;
        chokepoint = chokepointCenter(exit);
        box = areasBox(baseState.plannedAreas);
        markOutsideAreas(grid, baseState.plannedAreas);
        markOccupiedTiles(grid);
        markBaseDepots(grid);
        markCannonTiles(grid);
        markResources(grid);
        markNeutralCreep(grid);
    }

    bool found() const { return chokepoint != Positions::None; }
};

void markGroup(PlacementGrid& grid, const GatewayGroup& group, unsigned char value)
{
    for (const auto& [type, tile] : {std::pair{kPylon, group.pylon}, std::pair{kGateway, group.firstGateway},
                                     std::pair{kGateway, group.secondGateway}})
    {
        if (value)
            markFootprint(grid, type, tile.x, tile.y);
        else
            clearFootprint(grid, type, tile.x, tile.y);
    }
}
} // namespace

TilePosition BuildingPlacementManager::findProxyGatewayTiles()
{
    const PlacementGrid grid = proxyGrid();

    const LongestGroundDistance toEnemyStarts(TacticsManager::instance().getPossibleEnemyStartBases());
    // The score depends on the Pylon alone: the first group in scan order stands for its Pylon. A
    // group's rank is its scan tile's place in the scan, then its layout.
    const int width = Broodwar->mapWidth();
    constexpr int kLayouts = kGatewayLayouts.size();
    PlacementGrid pylonsSeen;
    ShortestByFloor groups;
    const TileBox map{0, 0, Broodwar->mapWidth() - 1, Broodwar->mapHeight() - 1};
    const FitSums fits(grid);
    forEachFittingLayout(fitGrid(kPylon, fits, 1), fitGrid(kGateway, fits, 1), map,
                         [&](const GatewayGroup& group, TilePosition tile, std::size_t layout) {
        if (isSet(pylonsSeen, group.pylon))
            return;
        pylonsSeen.set(group.pylon.x, group.pylon.y, 1);
        groups.add(toEnemyStarts.floor(centerOf2x2(group.pylon)), (tile.y * width + tile.x) * kLayouts + layout);
    });
    auto groupOf = [&](std::uint32_t rank) {
        const int tile = int(rank) / kLayouts;
        return groupAt(TilePosition(tile % width, tile / width), rank % kLayouts);
    };
    const Smallest<std::uint32_t> nearest = groups.shortest([&](std::uint32_t rank, int enough) {
        return toEnemyStarts.from(centerOf2x2(groupOf(rank).pylon), enough);
    });
    if (!nearest.found)
        return TilePositions::None;

    const GatewayGroup best = groupOf(nearest.best);
    storedTiles[kPylon].push_back(best.pylon);
    storedTiles[kGateway].push_back(best.firstGateway);
    storedTiles[kGateway].push_back(best.secondGateway);
    reservedPylonTile = best.pylon;
    return best.pylon;
}

void BuildingPlacementManager::findMainGatewayTiles()
{
    const ChokepointSetup setup;
    if (!setup.found() || !baseState.mainBase)
        return;

    std::vector<std::tuple<int, int, int>> gateways; // score, x, y
    forEachScanTileIn(kGateway, setup.box, [&](TilePosition tile) {
        if (canPlaceWithMargin(kGateway, setup.grid, 2, tile.x, tile.y))
            gateways.emplace_back(distanceToBox(kGateway, gatewayCenter(tile), setup.chokepoint), tile.x, tile.y);
    });
    std::ranges::sort(gateways);

    const PlacementGrid pylonFits = fitGrid(kPylon, setup.grid, 1, setup.box);
    const Position nexus = baseState.mainBase->Center();
    auto pylonScore = [&](TilePosition pylon) {
        return edgeDistance(kPylon, centerOf2x2(pylon), UnitTypes::Protoss_Nexus, nexus);
    };
    for (const auto& [score, x, y] : gateways)
    {
        // Only Pylons within the psi reach of the Gateway can power it: scan that window, in scan order.
        Smallest<TilePosition> pylon;
        for (int py = y - 4; py <= y + 5; ++py)
        {
            for (int px = x - 6; px <= x + 8; ++px)
            {
                const TilePosition tile(px, py);
                if (isSet(pylonFits, tile) && isPoweredBy(kGateway, tile, TilePosition(x, y)))
                    pylon.offer(tile, pylonScore(tile));
            }
        }
        if (pylon.found)
        {
            storedTiles[kPylon].push_back(pylon.best);
            storedTiles[kGateway].push_back(TilePosition(x, y));
            return;
        }
    }
}

void BuildingPlacementManager::findGatewayCannonTiles(bool withCannon)
{
    ChokepointSetup setup;
    if (!setup.found())
        return;
    const Position chokepoint = setup.chokepoint;
    constexpr int kCannonClearance = 128;

    // The cannon nearest the chokepoint that the Pylon powers, with the group in place.
    auto findCannon = [&](const GatewayGroup& group) {
        markGroup(setup.grid, group, 1);
        Smallest<TilePosition> cannon;
        for (int dy = -8; dy <= 8; ++dy)
        {
            for (int dx = -8; dx <= 8; ++dx)
            {
                const TilePosition tile = group.pylon + TilePosition(dx, dy);
                if (!isPoweredBy(kCannon, group.pylon, tile) ||
                    !canPlaceWithMargin(kCannon, setup.grid, 1, tile.x, tile.y))
                    continue;
                const int distance = distanceToBox(kCannon, centerOf2x2(tile), chokepoint);
                if (distance >= kCannonClearance)
                    cannon.offer(tile, distance);
            }
        }
        markGroup(setup.grid, group, 0);
        return cannon.found ? cannon.best : TilePositions::None;
    };

    Smallest<GatewayGroup> best;
    // Groups that need a cannon: the cannon search is dear, so it runs from the best score up and
    // stops at the first group with a cannon, the group a scan in order would keep. Each is kept as
    // its score, then its scan tile (row by row) and layout, which sort in scan order.
    std::vector<std::tuple<int, int, int, std::size_t>> needCannon; // score, y, x, layout
    const PlacementGrid pylonFits = fitGrid(kPylon, setup.grid, 2, setup.box);
    const PlacementGrid gatewayFits = fitGrid(kGateway, setup.grid, 2, setup.box);
    // A Gateway tile stands in many groups: its distance is measured once. Fitting tiles lie in the box.
    const int boxWidth = setup.box.x2 - setup.box.x1 + 1;
    std::vector<int> gatewayDistances(setup.box.empty() ? 0 : std::size_t(boxWidth) * (setup.box.y2 - setup.box.y1 + 1), -1);
    const auto gatewayDistance = [&](TilePosition tile) {
        int& distance = gatewayDistances[std::size_t(tile.y - setup.box.y1) * boxWidth + (tile.x - setup.box.x1)];
        if (distance < 0)
            distance = distanceToBox(kGateway, gatewayCenter(tile), chokepoint);
        return distance;
    };
    forEachFittingLayout(pylonFits, gatewayFits, setup.box, [&](const GatewayGroup& group, TilePosition tile,
                                                                 std::size_t layout) {
        const int first = gatewayDistance(group.firstGateway);
        const int second = gatewayDistance(group.secondGateway);
        const int score = first + second;
        if (!withCannon)
            best.offer(group, score);
        else if (first >= kCannonClearance && second >= kCannonClearance)
            needCannon.emplace_back(score, tile.y, tile.x, layout);
    });
    std::ranges::sort(needCannon);
    for (const auto& [score, y, x, layout] : needCannon)
    {
        GatewayGroup group = groupAt(TilePosition(x, y), layout);
        group.cannon = findCannon(group);
        if (group.cannon != TilePositions::None)
        {
            best.offer(group, score);
            break;
        }
    }
    if (!best.found || best.key <= 0)
        return;

    storedTiles[kPylon].push_back(best.best.pylon);
    storedTiles[kGateway].push_back(best.best.firstGateway);
    storedTiles[kGateway].push_back(best.best.secondGateway);
    if (best.best.cannon != TilePositions::None)
        storedTiles[kCannon].push_back(best.best.cannon);
}

void BuildingPlacementManager::findShieldBatteryTile()
{
    const ChokepointSetup setup;
    if (!setup.found())
        return;
    ScratchGrid power;
    markPower(power, kBattery);
    Smallest<TilePosition> best;
    forEachScanTileIn(kBattery, setup.box, [&](TilePosition tile) {
        if (power->at(tile.x, tile.y) && canPlaceWithMargin(kBattery, setup.grid, 0, tile.x, tile.y))
            best.offer(tile, distanceToBox(kBattery, Position(32 * tile.x + 48, 32 * tile.y + 32), setup.chokepoint));
    });
    if (best.found && best.key > 0)
        storedTiles[kBattery].push_back(best.best);
}
