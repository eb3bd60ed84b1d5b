// Tiles chosen ahead for the Protoss openings: a proxy Pylon with two Gateways near the enemy,
// and Gateways, a Pylon, a Photon Cannon or a Shield Battery at the main's chokepoint.
#include "economy/BuildingPlacementManager.h"

#include "core/Util.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementScan.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"

#include <algorithm>
#include <array>
#include <tuple>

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

bool isSet(const PlacementGrid& grid, TilePosition tile)
{
    return isTileOnMap(tile.x, tile.y) && grid.at(tile.x, tile.y);
}

// Visits every scan tile and layout whose three buildings fit their grids.
template <class Visit>
void forEachFittingLayout(const PlacementGrid& pylonFits, const PlacementGrid& gatewayFits, Visit&& visit)
{
    forEachScanTile(kPylon, [&](TilePosition tile) {
        for (const GatewayLayout& layout : kGatewayLayouts)
        {
            const GatewayGroup group{tile + layout.pylon, tile + layout.firstGateway, tile + layout.secondGateway};
            if (isSet(pylonFits, group.pylon) && isSet(gatewayFits, group.firstGateway) &&
                isSet(gatewayFits, group.secondGateway))
                visit(group);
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
struct ChokepointSetup
{
    Position chokepoint = Positions::None;
    PlacementGrid grid;

    ChokepointSetup()
    {
        const Terrain::ChokePoint* exit = singleBorderChokePoint(homeBase());
        if (!exit)
            return;
        chokepoint = chokepointCenter(exit);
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

    // The score depends on the Pylon alone: measured once per Pylon tile.
    TileGrid<int> pylonScores;
    pylonScores.fill(-2);
    Smallest<GatewayGroup> best;
    forEachFittingLayout(fitGrid(kPylon, grid, 1), fitGrid(kGateway, grid, 1), [&](const GatewayGroup& group) {
        int score = pylonScores.at(group.pylon.x, group.pylon.y);
        if (score == -2)
        {
            score = maxGroundDistanceToEnemyStarts(centerOf2x2(group.pylon));
            pylonScores.set(group.pylon.x, group.pylon.y, score);
        }
        if (score > 0)
            best.offer(group, score);
    });
    if (!best.found)
        return TilePositions::None;

    storedTiles[kPylon].push_back(best.best.pylon);
    storedTiles[kGateway].push_back(best.best.firstGateway);
    storedTiles[kGateway].push_back(best.best.secondGateway);
    reservedPylonTile = best.best.pylon;
    return best.best.pylon;
}

void BuildingPlacementManager::findMainGatewayTiles()
{
    const ChokepointSetup setup;
    if (!setup.found() || !baseState.mainBase)
        return;

    std::vector<std::tuple<int, int, int>> gateways; // score, x, y
    forEachScanTile(kGateway, [&](TilePosition tile) {
        if (canPlaceWithMargin(kGateway, setup.grid, 2, tile.x, tile.y))
            gateways.emplace_back(distanceToBox(kGateway, gatewayCenter(tile), setup.chokepoint), tile.x, tile.y);
    });
    std::ranges::sort(gateways);

    const PlacementGrid pylonFits = fitGrid(kPylon, setup.grid, 1);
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
    const PlacementGrid pylonFits = fitGrid(kPylon, setup.grid, 2);
    const PlacementGrid gatewayFits = fitGrid(kGateway, setup.grid, 2);
    forEachFittingLayout(pylonFits, gatewayFits, [&](GatewayGroup group) {
        const int first = distanceToBox(kGateway, gatewayCenter(group.firstGateway), chokepoint);
        const int second = distanceToBox(kGateway, gatewayCenter(group.secondGateway), chokepoint);
        const int score = first + second;
        if (!best.beats(score))
            return;
        if (withCannon)
        {
            if (first < kCannonClearance || second < kCannonClearance)
                return;
            group.cannon = findCannon(group);
            if (group.cannon == TilePositions::None)
                return;
        }
        best.offer(group, score);
    });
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
    const PlacementGrid power = powerGrid(kBattery);
    Smallest<TilePosition> best;
    forEachScanTile(kBattery, [&](TilePosition tile) {
        if (power.at(tile.x, tile.y) && canPlaceWithMargin(kBattery, setup.grid, 0, tile.x, tile.y))
            best.offer(tile, distanceToBox(kBattery, Position(32 * tile.x + 48, 32 * tile.y + 32), setup.chokepoint));
    });
    if (best.found && best.key > 0)
        storedTiles[kBattery].push_back(best.best);
}
