/*
 * Keeps a set of tiles in our areas that are still to be seen and sends the worker to the nearest
 * one. Tiles drop out as soon as they are visible, whoever sees them, and an empty set starts the
 * next sweep. Besides running out of sweeps, the order can end through what is known of the
 * enemy's opening.
 */
#include "economy/orders/ScoutForProxies.h"

#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <limits>

using namespace BWAPI;

namespace
{
constexpr int kMaxSweeps = 2;
constexpr int kCannonRush = 27;
constexpr int kRushCannonBorderDistance = 768;

void dropVisible(std::set<TilePosition>& tiles)
{
    std::erase_if(tiles, [](TilePosition tile) { return Broodwar->isVisible(tile); });
}
} // namespace

void ScoutForProxies::apply()
{
    dropVisible(tiles);
    if (tiles.empty())
    {
        // The counter is raised as each sweep starts, so sweeps start at counts 0, 1 and 2 and the
        // order ends at 3.
        if (sweeps > kMaxSweeps)
        {
            done = true;
            return;
        }
        ++sweeps;
        const auto& areas = BaseState::instance().controlledAreas;
        const auto& map = Terrain::Map::Instance();
        for (int y = 0; y < Broodwar->mapHeight(); ++y)
            for (int x = 0; x < Broodwar->mapWidth(); ++x)
                if (areas.contains(map.GetArea(TilePosition(x, y))))
                    tiles.emplace(x, y);
        dropVisible(tiles);
        // Everything is in view already, so there is nowhere to walk and further sweeps are
        // skipped.
        if (tiles.empty())
        {
            done = true;
            return;
        }
    }
    TilePosition nearest = *tiles.begin();
    int best = std::numeric_limits<int>::max();
    for (const TilePosition tile : tiles)
        if (const int d = worker->getDistance(Position(tile.x * 32 + 16, tile.y * 32 + 16)); d < best)
        {
            best = d;
            nearest = tile;
        }
    const Position centre(nearest.x * 32 + 16, nearest.y * 32 + 16);
    if (centre.isValid())
        issueMove(worker, centre);
}

bool ScoutForProxies::isDone()
{
    if (done)
        return true;
    const int opening = OpponentModel::instance().enemyOpening;
    // An opening of 0 or a cannon rush keeps the search going; any other value ends it. In a
    // cannon rush it goes on until a Photon Cannon is known within 768 of our border.
    if (opening != 0 && opening != kCannonRush)
        return true;
    if (opening != kCannonRush)
        return false;
    for (const UnitInfo* info : InformationManager::instance().enemyUnits)
        if (info->type == UnitTypes::Protoss_Photon_Cannon && info->borderDistance <= kRushCannonBorderDistance)
            return true;
    return false;
}
