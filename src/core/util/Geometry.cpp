/*
 * Answers geometric questions on three scales: pixels, 8-pixel walk cells and 32-pixel build
 * tiles. Walkability, visibility and buildability come from Broodwar, while areas, altitudes,
 * chokepoints and paths come from the shared Terrain::Map, which is asked about the area or
 * altitude of a cell only after that cell has passed a bounds check. Ground distances build on the
 * area lookup: groundDistanceFromRing calls groundDistance, and both first require an area at or
 * beside the points. updateMapForDestroyedUnit is the one function here that changes the map
 * analysis.
 */
#include "core/util/Geometry.h"

#include "map/terrain/Map.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

using namespace BWAPI;

namespace
{
// Rounding as the game's arithmetic does it: add a half and truncate toward zero.
int rounded(double value)
{
    // Negative values therefore lean upward: 2.5 gives 3, but -1.7 gives -1.
    return static_cast<int>(value + 0.5);
}

bool isWalkInsideMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < Broodwar->mapWidth() * 4 && y < Broodwar->mapHeight() * 4;
}

bool isWalkableWalk(int x, int y)
{
    return isWalkInsideMap(x, y) && Broodwar->isWalkable(x, y);
}

// Tests the footprint's tiles on the map only.
template <class TileTest>
bool anyFootprintTile(UnitType type, TilePosition topLeft, TileTest test)
{
    // Clipping both ends of the range means the test never receives a tile off the map; a
    // footprint wholly outside runs no iteration and yields false.
    const int right = std::min(topLeft.x + type.tileWidth(), Broodwar->mapWidth());
    const int bottom = std::min(topLeft.y + type.tileHeight(), Broodwar->mapHeight());
    for (int y = std::max(topLeft.y, 0); y < bottom; ++y)
        for (int x = std::max(topLeft.x, 0); x < right; ++x)
            if (test(x, y))
                return true;
    return false;
}

bool spreadsCreep(UnitType type)
{
    return type == UnitTypes::Zerg_Hatchery || type == UnitTypes::Zerg_Lair || type == UnitTypes::Zerg_Hive ||
           type == UnitTypes::Zerg_Creep_Colony || type == UnitTypes::Zerg_Spore_Colony ||
           type == UnitTypes::Zerg_Sunken_Colony;
}

Position walkCentre(WalkPosition cell)
{
    return Position(cell.x * 8 + 4, cell.y * 8 + 4);
}

// The map analysis answers only for cells of the map it analysed.
bool isAnalysedWalk(const Terrain::Map& map, int x, int y)
{
    // The bounds test comes first, so the analysis is asked only about cells the game itself has.
    return isWalkInsideMap(x, y) && map.Valid(WalkPosition(x, y));
}

int miniTileAltitude(int x, int y)
{
    const Terrain::Map& map = Terrain::Map::Instance();
    // Unwalkable cells and cells off the map count as altitude 0, which altitudeAt blends in like
    // any other value.
    if (!isAnalysedWalk(map, x, y) || !Broodwar->isWalkable(x, y))
        return 0;
    return map.GetMiniTile(WalkPosition(x, y)).Altitude();
}
}

bool isPositionInsideMap(Position p)
{
    return p.x >= 0 && p.y >= 0 && p.x < Broodwar->mapWidth() * 32 && p.y < Broodwar->mapHeight() * 32;
}

void drawCross(Position position, int size, Color colour)
{
    Broodwar->drawLineMap(position.x - size, position.y - size, position.x + size, position.y + size, colour);
    Broodwar->drawLineMap(position.x - size, position.y + size, position.x + size, position.y - size, colour);
}

bool isAnyTileVisible(UnitType type, TilePosition topLeft)
{
    return anyFootprintTile(type, topLeft, [](int x, int y) { return Broodwar->isVisible(x, y); });
}

bool isAnyTileExplored(UnitType type, TilePosition topLeft)
{
    return anyFootprintTile(type, topLeft, [](int x, int y) { return Broodwar->isExplored(x, y); });
}

const Terrain::Area* areaAt(Position position)
{
    return areaAtWalk(position.x / 8, position.y / 8);
}

const Terrain::Area* areaAtWalk(int x, int y)
{
    const Terrain::Map& map = Terrain::Map::Instance();
    if (isAnalysedWalk(map, x, y))
        if (const Terrain::Area* area = map.GetArea(WalkPosition(x, y)))
            return area;

    // Unwalkable edges of an area belong to it for most purposes: look at the neighbours.
    static constexpr int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // The four straight neighbours come before the diagonal ones, and the first with an area wins,
    // so a cell between two areas gets the same answer each time.
    for (const auto& [dx, dy] : kNeighbours)
    {
        if (!isAnalysedWalk(map, x + dx, y + dy))
            continue;
        if (const Terrain::Area* area = map.GetArea(WalkPosition(x + dx, y + dy)))
            return area;
    }
    return nullptr;
}

bool hasAreaAtWalk(int x, int y)
{
    return areaAtWalk(x, y) != nullptr;
}

bool isWalkableLine(WalkPosition from, WalkPosition to)
{
    int x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    // Walks along the longer axis, one cell per step, so the line has no gaps. From (0,0) to (4,2)
    // it tests (0,0), (1,1), (2,1), (3,2) and (4,2). The ends are swapped where needed because the
    // loops only count upward.
    if (std::abs(x1 - x2) >= std::abs(y1 - y2))
    {
        if (x1 > x2)
        {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        for (int x = x1; x <= x2; ++x)
        {
            // x1 == x2 in this branch means that both ends are the same cell; the test avoids
            // dividing by zero. The other branch needs no such test, since its y values always
            // differ.
            const int y = x1 == x2 ? y1 : rounded(double(x - x1) / (x2 - x1) * (y2 - y1) + y1);
            if (!isWalkableWalk(x, y))
                return false;
        }
        return true;
    }
    if (y1 > y2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    for (int y = y1; y <= y2; ++y)
    {
        const int x = rounded(double(y - y1) / (y2 - y1) * (x2 - x1) + x1);
        if (!isWalkableWalk(x, y))
            return false;
    }
    return true;
}

std::set<TilePosition> predictCreepTiles(UnitType type, Position position)
{
    std::set<TilePosition> tiles;
    if (!spreadsCreep(type))
        return tiles;

    // The inverse of buildingCenter: the footprint is the seed from which the creep grows, and it
    // is inserted without any check of the ground.
    const int left = (position.x - type.tileWidth() * 16) / 32;
    const int top = (position.y - type.tileHeight() * 16) / 32;
    for (int y = top; y < top + type.tileHeight(); ++y)
        for (int x = left; x < left + type.tileWidth(); ++x)
            tiles.insert(TilePosition(x, y));

    // Creep spreads over an ellipse 10 tiles across and about 6 down, through buildable ground only.
    const int minX = std::max(0, (position.x - 320) / 32);
    const int maxX = std::min(Broodwar->mapWidth() - 1, (position.x + 320) / 32);
    const int minY = std::max(0, (position.y - 200) / 32);
    // The last row is left out because the buildable test below also reads the tile at y + 1.
    const int maxY = std::min(Broodwar->mapHeight() - 2, (position.y + 200) / 32);
    auto touchesCreep = [&tiles](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx != 0 || dy != 0) && tiles.contains(TilePosition(x + dx, y + dy)))
                    return true;
        return false;
    };
    auto insideEllipse = [position](int x, int y) {
        const std::int64_t dx = x * 32 + 16 - position.x;
        const std::int64_t dy = y * 32 + 16 - position.y;
        // The limit is met exactly at 320 pixels sideways (25 * 320 * 320) or 200 pixels up or
        // down (64 * 200 * 200), the same reach as the loop bounds above. The tile's centre is
        // what is measured.
        return 25 * dx * dx + 64 * dy * dy <= 2560000;
    };

    // Sweeps repeat until one adds nothing, because a tile can join only once a neighbour has
    // creep. Ground inside the ellipse but cut off by unbuildable tiles thus stays out. Tiles are
    // only ever added within fixed bounds, so the loop ends.
    for (bool added = true; added;)
    {
        added = false;
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x)
            {
                if (tiles.contains(TilePosition(x, y)) || !insideEllipse(x, y))
                    continue;
                if (!Broodwar->isBuildable(x, y) || !Broodwar->isBuildable(x, y + 1) || !touchesCreep(x, y))
                    continue;
                tiles.insert(TilePosition(x, y));
                added = true;
            }
    }
    return tiles;
}

Position buildingCenter(UnitType type, TilePosition topLeft)
{
    // Half a tile is 16 pixels: a 4 by 3 building at tile (10,10) has its centre at (384,368).
    return Position(topLeft.x * 32 + type.tileWidth() * 16, topLeft.y * 32 + type.tileHeight() * 16);
}

Position pointTowards(int distance, Position from, Position to)
{
    const double length = from.getDistance(to);
    // Two equal points give no direction; staying at the start is the only sound answer.
    if (length <= 0.0)
        return from;
    // k is the share of the way to the target and may exceed 1: distance 150 towards a point 100
    // pixels off gives 1.5, which lands 50 pixels beyond it.
    const double k = distance / length;
    return Position(rounded(to.x * k + from.x * (1 - k)), rounded(to.y * k + from.y * (1 - k)));
}

int chordLength(int radius, Position p1, Position p2)
{
    // 64-bit products: the squares overflow 32 bits for map-sized segments.
    const std::int64_t dx = std::int64_t(p2.x) - p1.x;
    const std::int64_t dy = std::int64_t(p2.y) - p1.y;
    const std::int64_t lengthSquared = dx * dx + dy * dy;
    const std::int64_t cross = std::int64_t(p1.x) * p2.y - std::int64_t(p2.x) * p1.y;
    const std::int64_t r = radius;
    // Positive only if the endless line through both points passes closer to the centre than the
    // radius; a line that merely touches the circle gives 0.
    const std::int64_t disc = r * r * lengthSquared - cross * cross;
    if (disc <= 0 || lengthSquared == 0)
        return 0;

    // The line p1 + t (p2 - p1) meets the circle at t = (-(p1 . v) -+ sqrt(disc)) / |v|^2.
    const double along = double(std::int64_t(p1.x) * dx + std::int64_t(p1.y) * dy);
    const double root = std::sqrt(double(disc));
    // Clamping to 0..1 cuts the chord to the segment; if both crossings lie beyond the same end,
    // t1 equals t2 and the length is 0. For radius 5 and the segment (-10,3) to (10,3), disc is
    // 6400, t1 is 0.3 and t2 is 0.7, so the result is 0.4 * 20 = 8.
    const double t1 = std::clamp((-along - root) / double(lengthSquared), 0.0, 1.0);
    const double t2 = std::clamp((-along + root) / double(lengthSquared), 0.0, 1.0);
    return rounded((t2 - t1) * std::sqrt(double(lengthSquared)));
}

Position rotateAround(double angle, Position centre, Position point)
{
    // The angle is in radians. As y grows downward on the map, a positive angle turns clockwise on
    // screen: a quarter turn takes the offset (10,0) to (0,10).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    return Position(centre.x + rounded(c * dx - s * dy), centre.y + rounded(c * dy + s * dx));
}

int distanceToSegment(Position a, Position b, Position q)
{
    const double vx = double(b.x) - a.x;
    const double vy = double(b.y) - a.y;
    const double lengthSquared = vx * vx + vy * vy;
    Position closest = a;
    if (lengthSquared > 0)
    {
        // t is where q projects onto the segment, 0 at a and 1 at b. Outside that range the nearer
        // end is the closest point; a segment of zero length keeps a.
        const double t = ((double(q.x) - a.x) * vx + (double(q.y) - a.y) * vy) / lengthSquared;
        if (t >= 1)
            closest = b;
        else if (t > 0)
            closest = Position(rounded(a.x + t * vx), rounded(a.y + t * vy));
    }
    return rounded(q.getDistance(closest));
}

Position chokepointCenter(const Terrain::ChokePoint* chokepoint)
{
    return walkCentre(chokepoint->Center());
}

std::pair<WalkPosition, WalkPosition> chokepointEnds(const Terrain::ChokePoint* chokepoint)
{
    const WalkPosition end1 = chokepoint->Pos(Terrain::ChokePoint::end1);
    const WalkPosition end2 = chokepoint->Pos(Terrain::ChokePoint::end2);
    // Both calls use the original ends, so moving one end does not affect the direction in which
    // the other moves.
    return {stepOutward(end1, end2), stepOutward(end2, end1)};
}

WalkPosition stepOutward(WalkPosition e, WalkPosition o)
{
    const int sx = sign(e.x - o.x);
    const int sy = sign(e.y - o.y);
    // The diagonal step is preferred, then the horizontal, then the vertical one. When the ends
    // share a row or column some candidates repeat or become zero; a zero step is skipped, as it
    // would only return e itself.
    const int candidates[3][2] = {{sx, sy}, {sx, 0}, {0, sy}};
    for (const auto& [dx, dy] : candidates)
    {
        if (dx == 0 && dy == 0)
            continue;
        if (isWalkableWalk(e.x + dx, e.y + dy))
            return WalkPosition(e.x + dx, e.y + dy);
    }
    return e;
}

int chokepointWidth(const Terrain::ChokePoint* chokepoint)
{
    const WalkPosition end1 = chokepoint->Pos(Terrain::ChokePoint::end1);
    const WalkPosition end2 = chokepoint->Pos(Terrain::ChokePoint::end2);
    // Both ends are taken at their cells' top left corners, so the offset cancels out. The result
    // is in pixels and uses the approximate distance.
    return Position(end1.x * 8, end1.y * 8).getApproxDistance(Position(end2.x * 8, end2.y * 8));
}

int altitudeAt(Position position)
{
    // Blends the altitudes of the four mini tiles whose centres surround the position; subtracting
    // 4 measures from cell centres. At x = 22, wx is 2 and fx is 0.25, so cell 2 weighs three
    // quarters and cell 3 one quarter.
    const int wx = (position.x - 4) / 8;
    const int wy = (position.y - 4) / 8;
    const double fx = ((position.x - 4) % 8) * 0.125;
    const double fy = ((position.y - 4) % 8) * 0.125;
    const double top = miniTileAltitude(wx + 1, wy) * fx + miniTileAltitude(wx, wy) * (1 - fx);
    const double bottom = miniTileAltitude(wx + 1, wy + 1) * fx + miniTileAltitude(wx, wy + 1) * (1 - fx);
    return rounded(top * (1 - fy) + bottom * fy);
}

int groundDistance(Position from, Position to)
{
    if (!isPositionInsideMap(from) || !isPositionInsideMap(to))
        return -1;
    if (!hasAreaAtWalk(from.x / 8, from.y / 8) || !hasAreaAtWalk(to.x / 8, to.y / 8))
        return -1;
    // Starting at -1 makes a length that is never filled in read as no path.
    int length = -1;
    Terrain::Map::Instance().GetPath(from, to, &length);
    return length < 0 ? -1 : length;
}

int groundDistanceFromRing(int radius, Position centre, Position target)
{
    // The target is checked once here to spare sixteen hopeless path searches. The centre may lack
    // an area, since only the fallback at the end starts from it.
    if (!isPositionInsideMap(centre) || !isPositionInsideMap(target) || !hasAreaAtWalk(target.x / 8, target.y / 8))
        return INT_MAX;

    // Four offsets, each turned three times by a quarter, give sixteen points around the centre.
    // For radius 100 the offsets are (100,0), (100,25), (76,76) and (25,100).
    const int diagonal = rounded(0.7631671542828756 * radius);
    const Position basePoints[4] = {{radius, 0}, {radius, radius / 4}, {diagonal, diagonal}, {radius / 4, radius}};
    int best = INT_MAX;
    for (Position offset : basePoints)
    {
        for (int turn = 0; turn < 4; ++turn)
        {
            const Position point = centre + offset;
            // Turns the loop's own copy of the offset before the checks, so a point skipped by
            // continue still leads on to the next one.
            offset = Position(-offset.y, offset.x);
            if (!isPositionInsideMap(point) || !hasAreaAtWalk(point.x / 8, point.y / 8))
                continue;
            const int distance = groundDistance(point, target);
            if (distance >= 0)
                best = std::min(best, distance);
        }
    }
    if (best != INT_MAX)
        return best;

    // No ring point reached the target, so the path from the centre stands in, shortened by the
    // radius. A target nearer than the radius gives 0, not a negative distance.
    if (!hasAreaAtWalk(centre.x / 8, centre.y / 8))
        return INT_MAX;
    const int distance = groundDistance(centre, target);
    return distance < 0 ? INT_MAX : std::max(0, distance - radius);
}

void updateMapForDestroyedUnit(Unit unit)
{
    Terrain::Map& map = Terrain::Map::Instance();
    const UnitType type = unit->getType();
    if (type.isMineralField())
    {
        // Only minerals the analysis still holds are reported, so a repeated call for one it has
        // already dropped does nothing.
        if (map.GetMineral(unit) != nullptr)
            map.OnMineralDestroyed(unit);
        return;
    }
    // Static neutral buildings: no unit type builds them (an Infested Command Center is made in play).
    if (!type.isBuilding() || type.whatBuilds().first != UnitTypes::None ||
        type == UnitTypes::Zerg_Infested_Command_Center)
        return;
    // The analysis is told only of a building found in its own list. Returning straight after the
    // call matters, as the call may change the list being walked.
    for (const auto& building : map.StaticBuildings())
    {
        if (building->Unit() == unit)
        {
            map.OnStaticBuildingDestroyed(unit);
            return;
        }
    }
}
