#include "combat/CarrierRetreat.h"

#include "core/Util.h"
#include "map/WalkabilityGrid.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

using namespace BWAPI;

namespace
{
constexpr int kRetreatDistance = 512;
constexpr int kInterceptorLeash = 312;  // the Carrier's box stays this near the target

// Ground units climb a level per ramp; a cliff is a step of a whole level.
int groundLevel(TilePosition tile)
{
    return Broodwar->getGroundHeight(tile) / 2;
}

bool isTileOnMap(TilePosition tile)
{
    return tile.x >= 0 && tile.y >= 0 && tile.x < Broodwar->mapWidth() && tile.y < Broodwar->mapHeight();
}

// Visits the tiles of the segment from `from` towards `to`, one per step of the major axis, and
// returns the first that meets the test.
template <class Test>
TilePosition firstTileOnLine(TilePosition from, TilePosition to, Test meets)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const bool majorIsY = std::abs(dy) > std::abs(dx);
    const int majorLength = majorIsY ? std::abs(dy) : std::abs(dx);
    const int majorStep = (majorIsY ? dy : dx) >= 0 ? 1 : -1;
    const int minorStep = (majorIsY ? dx : dy) >= 0 ? 1 : -1;
    const double slope = majorLength == 0 ? 0.0 : std::abs(double(majorIsY ? dx : dy) / majorLength);
    double error = 0.0;
    int major = 0;
    int minor = 0;
    for (int step = 0; step <= majorLength; ++step)
    {
        const TilePosition tile = majorIsY ? TilePosition(from.x + minor, from.y + major)
                                           : TilePosition(from.x + major, from.y + minor);
        if (meets(tile))
            return tile;
        major += majorStep;
        error += slope;
        if (error >= 0.5)
        {
            error -= 1.0;
            minor += minorStep;
        }
    }
    return TilePositions::None;
}

struct RetreatDirection
{
    Position point;
    int distance;  // to the first tile that meets the walk's test
    int angle;     // degrees off straight away
};

// The direction whose line meets the wanted ground first, the straightest on a tie.
template <class FirstTile>
std::optional<Position> bestDirection(Unit carrier, Position straightAway, FirstTile firstTile)
{
    const Position here = carrier->getPosition();
    std::optional<RetreatDirection> best;
    for (int angle = -60; angle <= 60; angle += 10)
    {
        const Position point = rotateAround(angle * std::numbers::pi / 180.0, here, straightAway).makeValid();
        const TilePosition tile = firstTile(TilePosition(here), TilePosition(point));
        if (!isTileOnMap(tile))
            continue;
        const int distance = here.getApproxDistance(Position(tile.x * 32 + 16, tile.y * 32 + 16));
        if (!best || distance < best->distance || (distance == best->distance && std::abs(angle) < best->angle))
            best = RetreatDirection{point, distance, std::abs(angle)};
    }
    if (!best)
        return std::nullopt;
    return best->point;
}
} // namespace

TilePosition firstHigherTileOnLine(TilePosition from, TilePosition to, int level)
{
    return firstTileOnLine(from, to, [level](TilePosition tile) { return groundLevel(tile) > level; });
}

TilePosition firstUnwalkableTileOnLine(TilePosition from, TilePosition to)
{
    return firstTileOnLine(from, to, [](TilePosition tile) {
        return !isTileOnMap(tile) || !WalkabilityGrid::instance().isTerrainWalkable(tile.x, tile.y);
    });
}

Unit carrierInterceptorTarget(Unit carrier)
{
    for (const Unit interceptor : carrier->getInterceptors())
    {
        if (interceptor->isCompleted() && interceptor->isVisible() && interceptor->getOrderTarget())
            return interceptor->getOrderTarget();
    }
    return nullptr;
}

Position carrierRetreatPosition(Unit carrier)
{
    const Unit target = carrierInterceptorTarget(carrier);
    const Position here = carrier->getPosition();
    const int targetLevel = groundLevel(TilePosition(target->getPosition()));
    const Position predicted = predictPosition(target, Broodwar->getRemainingLatencyFrames());
    const Position mirrored(2 * here.x - predicted.x, 2 * here.y - predicted.y);
    const Position straightAway = pointTowards(kRetreatDistance, here, mirrored);

    std::optional<Position> chosen = bestDirection(carrier, straightAway, [targetLevel](TilePosition from, TilePosition to) {
        return firstHigherTileOnLine(from, to, targetLevel);
    });
    if (!chosen)
        chosen = bestDirection(carrier, straightAway, firstUnwalkableTileOnLine);
    Position goal = straightAway;
    goal = chosen ? *chosen : goal.makeValid();

    // The farthest point towards the goal that keeps the Carrier on its Interceptors' leash.
    int near = 0;
    int far = here.getApproxDistance(goal);
    while (near + 1 < far)
    {
        const int middle = (near + far) / 2;
        const Position point = pointTowards(middle, here, goal);
        if (edgeDistance(UnitTypes::Protoss_Carrier, point, target->getType(), target->getPosition()) <=
            kInterceptorLeash)
            near = middle;
        else
            far = middle;
    }
    return pointTowards(near, here, goal);
}
