#include "map/WalkabilityGrid.h"

#include <algorithm>

#include "core/InformationManager.h"
#include "economy/WorkerManager.h"
#include "map/terrain/Map.h"

namespace
{
InformationManager& informationManager = InformationManager::instance();
WorkerManager& workerManager = WorkerManager::instance();

bool isOnMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < BWAPI::Broodwar->mapWidth() && y < BWAPI::Broodwar->mapHeight();
}
} // namespace

template <class IsWalkableTile>
void WalkabilityGrid::readTerrain(IsWalkableTile isWalkableTile)
{
    // Start from nothing walkable, so no tile of an earlier, larger map stays walkable.
    terrainLayer.fill(0);
    const int width = BWAPI::Broodwar->mapWidth(), height = BWAPI::Broodwar->mapHeight();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isWalkableTile(x, y))
                terrainLayer.set(x, y, 1);
    terrainChanged = true;
    neutralsRevision = -1;
}

void WalkabilityGrid::initialize()
{
    readTerrain([](int x, int y) {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                if (!BWAPI::Broodwar->isWalkable(4 * x + i, 4 * y + j))
                    return false;
        return true;
    });
}

void WalkabilityGrid::initialize(const Terrain::Map& map)
{
    readTerrain([&map](int x, int y) { return map.GameWalkableTile(BWAPI::TilePosition(x, y)); });
}

// Buildings and planned sites rarely change, so the layer is rebuilt only when they did.
void WalkabilityGrid::update()
{
    clearedRectangles.clear();
    addBuildingFootprints();
    addUnseenNeutralFootprints();
    addPlannedSites();
    if (terrainChanged || clearedRectangles != layerRectangles)
        rebuildFrameLayer();
}

void WalkabilityGrid::rebuildFrameLayer()
{
    previousFrameLayer.copyFrom(frameLayer);
    frameLayer.copyFrom(terrainLayer);
    for (const Rectangle& rectangle : clearedRectangles)
        clearRectangle(rectangle);
    if (!frameLayer.sameCells(previousFrameLayer))
        ++frameRevision;
    layerRectangles = clearedRectangles;
    terrainChanged = false;
}

void WalkabilityGrid::addBuildingFootprints()
{
    for (const auto& [unit, info] : informationManager.allUnits)
    {
        // A lifted Terran building no longer blocks the ground under it.
        if (!info.type.isBuilding() || info.flying)
            continue;
        const int left = (info.position.x - info.type.tileWidth() * 16) / 32;
        const int top = (info.position.y - info.type.tileHeight() * 16) / 32;
        clearedRectangles.push_back({left, top, left + info.type.tileWidth() - 1, top + info.type.tileHeight() - 1});
    }
}

// A mineral wall far from our bases stays unseen for most of a game: its fields, known from the map
// since the start, block the ground as the seen ones do, or paths would lead through the wall.
void WalkabilityGrid::addUnseenNeutralFootprints()
{
    const Terrain::Map& map = Terrain::Map::Instance();
    if (neutralsRevision != map.Revision())
        listNeutrals(map);
    // The records and the neutrals are both in id order: one walk over both finds the recorded ones.
    std::vector<char> recorded(neutralFootprints.size(), 0);
    auto next = neutralsById.begin();
    for (const auto& [unit, info] : informationManager.allUnits)
    {
        const int id = unit->getID();
        while (next != neutralsById.end() && next->first < id)
            ++next;
        for (auto same = next; same != neutralsById.end() && same->first == id; ++same)
            recorded[same->second] = 1;
    }
    for (size_t k = 0; k < neutralFootprints.size(); ++k)
        if (!recorded[k])
            clearedRectangles.push_back(neutralFootprints[k]);
}

// The neutrals change only with the map's revision: their footprints and ids are read once per revision.
void WalkabilityGrid::listNeutrals(const Terrain::Map& map)
{
    neutralFootprints.clear();
    neutralsById.clear();
    const auto add = [this](const auto& neutrals) {
        for (const auto* neutral : neutrals)
        {
            // A neutral without a unit (a map drawn for a test) has no record to be found by.
            if (neutral->Unit())
                neutralsById.emplace_back(neutral->Unit()->getID(), int(neutralFootprints.size()));
            neutralFootprints.push_back(
                {neutral->TopLeft().x, neutral->TopLeft().y, neutral->BottomRight().x, neutral->BottomRight().y});
        }
    };
    add(map.Minerals());
    add(map.Geysers());
    add(map.StaticBuildings());
    std::sort(neutralsById.begin(), neutralsById.end());
    neutralsRevision = map.Revision();
}

void WalkabilityGrid::addPlannedSites()
{
    for (const auto& [worker, record] : workerManager.workers)
    {
        WorkerOrder& order = *record.order;
        const BWAPI::UnitType type = order.buildingType();
        if (type == BWAPI::UnitTypes::None || order.buildingUnit())
            continue;
        // Keep a tile free around the site so the builder and the units around can still pass.
        const BWAPI::TilePosition tile = order.buildingTile();
        clearedRectangles.push_back({tile.x - 1, tile.y - 1, tile.x + type.tileWidth(), tile.y + type.tileHeight()});
    }
}

void WalkabilityGrid::clearRectangle(const Rectangle& rectangle)
{
    const int right = std::min(rectangle.right, BWAPI::Broodwar->mapWidth() - 1);
    const int bottom = std::min(rectangle.bottom, BWAPI::Broodwar->mapHeight() - 1);
    for (int y = std::max(rectangle.top, 0); y <= bottom; ++y)
        frameLayer.fillRow(y, rectangle.left, right, 0);
}

bool WalkabilityGrid::isTerrainWalkable(int x, int y) const { return isOnMap(x, y) && terrainLayer.at(x, y) != 0; }

bool WalkabilityGrid::isWalkable(int x, int y) const { return isOnMap(x, y) && frameLayer.at(x, y) != 0; }

BWAPI::Position WalkabilityGrid::nearestWalkable(BWAPI::Position position, int radius) const
{
    const BWAPI::TilePosition tile(position.x / 32, position.y / 32);
    if (isWalkable(tile.x, tile.y))
        return position;
    BWAPI::Position best = BWAPI::Positions::None;
    int bestDistance = radius + 1;
    const int extent = (radius + 31) / 32;
    for (int y = tile.y - extent; y <= tile.y + extent; ++y)
        for (int x = tile.x - extent; x <= tile.x + extent; ++x)
        {
            if (!isWalkable(x, y))
                continue;
            const BWAPI::Position center(x * 32 + 16, y * 32 + 16);
            const int distance = center.getApproxDistance(position);
            if (distance < bestDistance)
            {
                best = center;
                bestDistance = distance;
            }
        }
    return best;
}
