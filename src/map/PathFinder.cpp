#include "map/PathFinder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "core/Configuration.h"
#include "core/Util.h"
#include "economy/Gap.h"
#include "economy/TrainingManager.h"
#include "map/terrain/Map.h"

namespace
{
TrainingManager& trainingManager = TrainingManager::instance();

// A waypoint nearer than this is as good as reached; the unit heads for the next one.
constexpr int kWaypointReach = 320;
// Ramps this wide or wider need no help from the top tile.
constexpr int kNarrowRampWidth = 128;

bool isOnMap(BWAPI::TilePosition tile)
{
    return tile.x >= 0 && tile.y >= 0 && tile.x < BWAPI::Broodwar->mapWidth() && tile.y < BWAPI::Broodwar->mapHeight();
}

int groundHeight(BWAPI::TilePosition tile) { return BWAPI::Broodwar->getGroundHeight(tile.x, tile.y); }

int areaHeight(const Terrain::Area* area)
{
    return groundHeight(BWAPI::TilePosition(area->Top().x / 4, area->Top().y / 4));
}

BWAPI::Position walkCellCenter(BWAPI::WalkPosition walk) { return BWAPI::Position(8 * walk.x + 4, 8 * walk.y + 4); }

double distance(BWAPI::Position a, BWAPI::Position b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Low-ground tiles around the chokepoint centre that touch other low ground: the ramp's foot. Kept
// as a small square of flags, as the ramp search asks about thousands of points near the centre.
class RampFoot
{
public:
    RampFoot(BWAPI::TilePosition center, int low) : corner(center.x - kReach, center.y - kReach)
    {
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
            {
                const BWAPI::TilePosition tile(center.x + dx, center.y + dy);
                if (!isOnMap(tile) || groundHeight(tile) != low)
                    continue;
                const BWAPI::TilePosition sides[] = {
                    {tile.x - 1, tile.y}, {tile.x + 1, tile.y}, {tile.x, tile.y + 1}, {tile.x, tile.y - 1}};
                if (std::any_of(std::begin(sides), std::end(sides),
                                [&](BWAPI::TilePosition side) { return isOnMap(side) && groundHeight(side) == low; }))
                    tiles[index(tile)] = true;
            }
    }

    // Whether a tile beside this one, left, right, below or above, belongs to the foot.
    bool touches(BWAPI::TilePosition tile) const
    {
        return contains({tile.x + 1, tile.y}) || contains({tile.x - 1, tile.y}) || contains({tile.x, tile.y + 1}) ||
               contains({tile.x, tile.y - 1});
    }

private:
    static constexpr int kReach = 5;
    static constexpr int kSide = 2 * kReach + 1;
    BWAPI::TilePosition corner;
    std::array<bool, kSide * kSide> tiles{};

    static bool inSquare(int offset) { return offset >= 0 && offset < kSide; }
    int index(BWAPI::TilePosition tile) const { return (tile.y - corner.y) * kSide + tile.x - corner.x; }
    bool contains(BWAPI::TilePosition tile) const
    {
        return inSquare(tile.x - corner.x) && inSquare(tile.y - corner.y) && tiles[index(tile)];
    }
};

// The high-ground tile next to the ramp's foot, on the line of points equally far from the
// chokepoint's two sides, nearest to the chokepoint's centre; TilePositions::None when none.
BWAPI::TilePosition findRampTile(const Terrain::ChokePoint* chokePoint, int low, int high)
{
    const BWAPI::Position center = chokepointCenter(chokePoint);
    const RampFoot foot(BWAPI::TilePosition(center.x / 32, center.y / 32), low);
    const Gap gap = Gap::fromChokePoint(chokePoint);
    const BWAPI::Position side1(gap.x1, gap.y1), side2(gap.x2, gap.y2);
    BWAPI::TilePosition best = BWAPI::TilePositions::None;
    int bestDistance = INT_MAX;
    const auto consider = [&](BWAPI::Position p) {
        const BWAPI::TilePosition tile(p.x / 32, p.y / 32);
        // The tile's own tests first: most points lie on tiles that do not touch the foot.
        if (!foot.touches(tile) || !p.isValid() || groundHeight(tile) != high ||
            !BWAPI::Broodwar->isWalkable(p.x / 8, p.y / 8))
            return;
        if (std::abs(distance(side1, p) - distance(side2, p)) > 2.0)
            return;
        const int d = static_cast<int>(distance(p, center) + 0.5);
        if (d < bestDistance)
        {
            best = tile;
            bestDistance = d;
        }
    };
    // Only points on a tile's edge count: off the edge rows, those of the edge columns, listed once.
    constexpr int kReach = 64;
    const auto onEdge = [](int pixel) { return pixel % 32 == 0 || pixel % 32 == 31; };
    std::vector<int> edgeColumns;
    for (int dx = -kReach; dx <= kReach; ++dx)
        if (onEdge(center.x + dx))
            edgeColumns.push_back(dx);
    for (int dy = -kReach; dy <= kReach; ++dy)
    {
        if (onEdge(center.y + dy))
            for (int dx = -kReach; dx <= kReach; ++dx)
                consider(BWAPI::Position(center.x + dx, center.y + dy));
        else
            for (const int dx : edgeColumns)
                consider(BWAPI::Position(center.x + dx, center.y + dy));
    }
    return best;
}

// Units too large for narrow passages; once one is ours, chokepoints they cannot pass are closed.
bool ownsLargeUnit()
{
    static const BWAPI::UnitType largeTypes[] = {
        BWAPI::UnitTypes::Protoss_Dragoon,         BWAPI::UnitTypes::Protoss_Reaver,
        BWAPI::UnitTypes::Protoss_Archon,          BWAPI::UnitTypes::Protoss_Dark_Archon,
        BWAPI::UnitTypes::Terran_Vulture,          BWAPI::UnitTypes::Terran_Siege_Tank_Tank_Mode,
        BWAPI::UnitTypes::Terran_Siege_Tank_Siege_Mode, BWAPI::UnitTypes::Terran_Goliath,
        BWAPI::UnitTypes::Zerg_Lurker,             BWAPI::UnitTypes::Zerg_Ultralisk};
    return std::any_of(std::begin(largeTypes), std::end(largeTypes), [](BWAPI::UnitType type) {
        const auto found = trainingManager.unitCounts.find(type);
        return found != trainingManager.unitCounts.end() && found->second.completed > 0;
    });
}

// Whether two areas reach each other on the ground with the `closed` chokepoints shut as well.
bool areasJoinedWithout(const Terrain::Area* from, const Terrain::Area* to,
                        const std::vector<const Terrain::ChokePoint*>& closed)
{
    std::set<const Terrain::Area*> seen{from};
    std::vector<const Terrain::Area*> open{from};
    while (!open.empty())
    {
        const Terrain::Area* area = open.back();
        open.pop_back();
        if (area == to)
            return true;
        for (const auto& [neighbour, chokePoints] : area->ChokePointsByArea())
        {
            const bool passable = std::any_of(chokePoints.begin(), chokePoints.end(), [&](const Terrain::ChokePoint* cp) {
                return !cp->Blocked() && std::find(closed.begin(), closed.end(), cp) == closed.end();
            });
            if (passable && seen.insert(neighbour).second)
                open.push_back(neighbour);
        }
    }
    return false;
}
} // namespace

void PathFinder::analyseChokepoints()
{
    // A new game in the same process starts with no ramps and no chokepoint closed.
    rampTiles.clear();
    chokepointsClosed = false;
    std::set<const Terrain::ChokePoint*> chokePoints;
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
        chokePoints.insert(area.ChokePoints().begin(), area.ChokePoints().end());
    for (const Terrain::ChokePoint* chokePoint : chokePoints)
    {
        if (chokepointWidth(chokePoint) >= kNarrowRampWidth)
            continue;
        const int height1 = areaHeight(chokePoint->GetAreas().first);
        const int height2 = areaHeight(chokePoint->GetAreas().second);
        if (height1 == height2)
            continue;
        const BWAPI::TilePosition tile = findRampTile(chokePoint, std::min(height1, height2), std::max(height1, height2));
        if (isOnMap(tile))
            rampTiles[chokePoint] = tile;
    }
}

void PathFinder::closeNarrowChokepoints()
{
    if (chokepointsClosed || !ownsLargeUnit())
        return;
    std::vector<const Terrain::ChokePoint*> narrow;
    for (const Terrain::Area& area : Terrain::Map::Instance().Areas())
        for (const Terrain::ChokePoint* chokePoint : area.ChokePoints())
        {
            if (chokePoint->Blocked() || chokePoint->GetAreas().first != &area)
                continue;
            const Gap gap = Gap::fromChokePoint(chokePoint);
            if (gap.isPassable(BWAPI::UnitTypes::Protoss_Dragoon) && gap.isPassable(BWAPI::UnitTypes::Protoss_Reaver))
                continue;
            // Closing the only way between two areas (a main left by a one-tile ramp) would leave
            // every ground unit on one side without a path, the small ones too: it stays open.
            narrow.push_back(chokePoint);
            if (!areasJoinedWithout(chokePoint->GetAreas().first, chokePoint->GetAreas().second, narrow))
                narrow.pop_back();
        }
    if (!narrow.empty())
    {
        Terrain::Map::Instance().BlockChokePoints(narrow);
        if (Configuration::instance().draw)
            BWAPI::Broodwar << "Closed " << narrow.size() << " chokepoints" << std::endl;
    }
    chokepointsClosed = true;
}

bool PathFinder::moveUnit(BWAPI::Unit unit, BWAPI::Position target, const std::function<void()>& lastStep) const
{
    // A caller without a final action has nothing to do at the end of the path: refuse it.
    if (!lastStep)
        return false;
    const BWAPI::Position position = unit->getPosition();
    const bool onGround = !unit->getType().isFlyer() && !unit->isLifted();
    if (onGround && hasAreaAtWalk(position.x / 8, position.y / 8) && hasAreaAtWalk(target.x / 8, target.y / 8))
    {
        int length = -1;
        const Terrain::ChokePointPath& path = Terrain::Map::Instance().GetPath(position, target, &length);
        if (length < 0)
            return false;
        for (const Terrain::ChokePoint* chokePoint : path)
        {
            const auto ramp = rampTiles.find(chokePoint);
            if (ramp != rampTiles.end() && isBelowChokePoint(unit, chokePoint))
            {
                const bool targetInSight = unit->getDistance(target) <= kWaypointReach &&
                                           BWAPI::Broodwar->isVisible(target.x / 32, target.y / 32);
                // Go up until the top of the ramp is in sight: the game's own paths stall below ramps.
                if (!targetInSight && !isTileBlockVisible(ramp->second))
                {
                    issueMove(unit, BWAPI::Position(32 * ramp->second.x + 16, 32 * ramp->second.y + 16));
                    return true;
                }
            }
            if (distanceToChokePoint(position, chokePoint) > kWaypointReach)
            {
                issueMove(unit, walkCellCenter(chokePoint->Center()));
                return true;
            }
        }
    }
    lastStep();
    return true;
}

BWAPI::Position PathFinder::commonWaypoint(BWAPI::Position start, const std::vector<BWAPI::Position>& targets) const
{
    if (targets.empty())
        return start;
    std::vector<Terrain::ChokePointPath> paths;
    for (const BWAPI::Position& target : targets)
    {
        int length = -1;
        paths.push_back(Terrain::Map::Instance().GetPath(start, target, &length));
        if (length < 0)
            return start;
    }
    BWAPI::Position result = start;
    for (std::size_t i = 0; i < paths.front().size(); ++i)
    {
        const Terrain::ChokePoint* chokePoint = paths.front()[i];
        const bool shared = std::all_of(paths.begin() + 1, paths.end(), [&](const Terrain::ChokePointPath& path) {
            return i < path.size() && path[i] == chokePoint;
        });
        if (!shared)
            break;
        result = walkCellCenter(chokePoint->Center());
    }
    return result;
}

bool PathFinder::isBelowChokePoint(BWAPI::Unit unit, const Terrain::ChokePoint* chokePoint) const
{
    const BWAPI::Position position = unit->getPosition();
    const Terrain::Area* area = areaAtWalk(position.x / 8, position.y / 8);
    if (!area)
        return false;
    const int low = std::min(areaHeight(chokePoint->GetAreas().first), areaHeight(chokePoint->GetAreas().second));
    return low == areaHeight(area);
}

bool PathFinder::isTileBlockVisible(BWAPI::TilePosition tile) const
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const BWAPI::TilePosition neighbour(tile.x + dx, tile.y + dy);
            if (isOnMap(neighbour) && !BWAPI::Broodwar->isVisible(neighbour.x, neighbour.y))
                return false;
        }
    return true;
}

int PathFinder::distanceToChokePoint(BWAPI::Position position, const Terrain::ChokePoint* chokePoint) const
{
    const auto [end1, end2] = chokepointEnds(chokePoint);
    return distanceToSegment(walkCellCenter(end1), walkCellCenter(end2), position);
}
