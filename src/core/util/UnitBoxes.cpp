/*
 * Turns a unit type and a centre position into an inclusive pixel box, then answers from it how
 * far apart boxes and points are and whether a unit could stand somewhere. The distance functions
 * check their positions against the map before measuring. The standing tests collect neighbours
 * from UnitGrid through one shared tile walk, drop those that isInTheWayOf excuses and compare
 * boxes; canStandAt joins this with the terrain test. Nothing is kept between calls, so answers
 * follow the records and the game of the moment.
 */
#include "core/util/UnitBoxes.h"

#include "core/UnitInfo.h"
#include "map/UnitGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using namespace BWAPI;

namespace
{
// Places the polygon's corner on the diagonal, as a share of the radius: at radius 100 it is about
// (76.3, 76.3).
constexpr double kDiagonal = 0.7631671542828756;

bool isInsideMap(Position p)
{
    return p.x >= 0 && p.y >= 0 && p.x < Broodwar->mapWidth() * 32 && p.y < Broodwar->mapHeight() * 32;
}

UnitBox grown(UnitBox box, int margin)
{
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

UnitBox recordBox(const UnitInfo& record)
{
    return unitBox(record.type, record.position);
}

// Own workers mining or drawing gas step aside, so they never block a standing spot. Only workers
// gather: the type, kept in the record, spares asking the game about every other unit.
bool isOwnGatheringUnit(const UnitInfo& record)
{
    const Unit unit = record.unit;
    return record.type.isWorker() && record.player == Broodwar->self() && unit != nullptr && unit->exists() &&
           (unit->isGatheringMinerals() || unit->isGatheringGas());
}

// Visits the records of UnitGrid on every map tile under the box.
template <class Visit>
void forEachRecordUnder(const UnitBox& box, Visit visit)
{
    // Clamping keeps the loops inside the grid. A record listed on several tiles is visited once
    // for each, so visitors must tolerate repeats.
    const int left = std::max(0, box.left / 32);
    const int top = std::max(0, box.top / 32);
    const int right = std::min(Broodwar->mapWidth() - 1, box.right / 32);
    const int bottom = std::min(Broodwar->mapHeight() - 1, box.bottom / 32);
    const UnitGrid& grid = UnitGrid::instance();
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            for (UnitInfo* record : grid.unitsAt(x, y))
                if (!visit(record))
                    return;
}
}

UnitBox unitBox(UnitType type, Position position)
{
    return {position.x - type.dimensionLeft(), position.y - type.dimensionUp(), position.x + type.dimensionRight(),
            position.y + type.dimensionDown()};
}

Position boxGap(UnitType type, Position boxPosition, Position point)
{
    if (!isInsideMap(boxPosition) || !isInsideMap(point))
        return Positions::None;
    const UnitBox box = unitBox(type, boxPosition);
    int dx = box.left - point.x;
    // The right edge belongs to the box, so one more pixel comes off on that side: for a box from
    // 10 to 20, points at 7 and 24 both give 3, and 21 gives 0.
    if (dx < 0)
        dx = std::max(0, point.x - box.right - 1);
    int dy = box.top - point.y;
    if (dy < 0)
        dy = std::max(0, point.y - box.bottom - 1);
    return Position(dx, dy);
}

int distanceToBox(UnitType type, Position boxPosition, Position point)
{
    // INT_MAX fails a comparison with a weapon range by itself, but adding to it would overflow.
    if (!isInsideMap(boxPosition) || !isInsideMap(point))
        return INT_MAX;
    return edgeDistance(unitBox(type, boxPosition), point);
}

Position boxesGap(UnitType typeA, Position positionA, UnitType typeB, Position positionB)
{
    if (!isInsideMap(positionA) || !isInsideMap(positionB))
        return Positions::None;
    return gapBetween(unitBox(typeA, positionA), unitBox(typeB, positionB));
}

int edgeDistance(UnitType typeA, Position positionA, UnitType typeB, Position positionB)
{
    if (!isInsideMap(positionA) || !isInsideMap(positionB))
        return INT_MAX;
    return edgeDistance(unitBox(typeA, positionA), unitBox(typeB, positionB));
}

double distanceToOctagon(Position offset, int radius)
{
    return Octagon(radius).distanceTo(offset);
}

// In the positive quadrant the corners are (r, E), (F, F) and (E, r). slantedNorm is the length of
// the edge between the first two and scales its line equation to pixels; it reads E and F, so they
// must stay declared before it.
Octagon::Octagon(int radius)
    : radius(radius), r(radius), E(0.25 * r), F(kDiagonal * r),
      slantedNorm(std::sqrt((r - F) * (r - F) + (F - E) * (F - E)))
{
}

double Octagon::distanceTo(Position offset) const
{
    // Only the positive quadrant is measured, so callers pass absolute offsets; a negative
    // component gives infinity.
    if (!isInsideMap(offset))
        return std::numeric_limits<double>::infinity();
    const double x = offset.x;
    const double y = offset.y;
    // A polygon of no size is a point.
    if (radius <= 0)
        return std::sqrt(x * x + y * y);

    // Mirroring on the diagonal leaves one straight and one slanted edge to examine.
    const double X = std::max(x, y);
    const double Y = std::min(x, y);
    const double slanted = ((F - E) * X + (r - F) * Y - F * (r - E)) / slantedNorm;

    // Inside, both edge distances are at most zero and the larger belongs to the nearer edge: at
    // radius 100, offset (50, 0) gives max(-50, -55.9) = -50.
    if (X <= r && (F - E) * X + (r - F) * Y <= (r - E) * F)
        return std::max(X - r, slanted);
    if (Y <= E)
        return X - r;
    // The place along the slanted edge tells whether corner (r, E), the edge or corner (F, F) is
    // nearest. At radius 100, (100, 100) lies past (F, F), about 33.5 away.
    const double along = (F - r) * X + (F - E) * Y;
    if (along <= (F - r) * r + (F - E) * E)
        return std::sqrt((X - r) * (X - r) + (Y - E) * (Y - E));
    if (along <= (2 * F - E - r) * F)
        return slanted;
    return std::sqrt((X - F) * (X - F) + (Y - F) * (Y - F));
}

bool isWalkableBox(UnitType type, Position position)
{
    const UnitBox box = unitBox(type, position);
    const int walkWidth = Broodwar->mapWidth() * 4;
    const int walkHeight = Broodwar->mapHeight() * 4;
    // Walk cells are 8 pixels wide, four to a tile side. Bounds are tested before the game is
    // asked about a cell.
    for (int y = box.top / 8; y <= box.bottom / 8; ++y)
        for (int x = box.left / 8; x <= box.right / 8; ++x)
            if (x < 0 || y < 0 || x >= walkWidth || y >= walkHeight || !Broodwar->isWalkable(x, y))
                return false;
    return true;
}

std::vector<UnitInfo*> overlappingUnits(Unit unit, Position position)
{
    const UnitBox box = unitBox(unit->getType(), position);
    std::vector<UnitInfo*> result;
    forEachRecordUnder(box, [&](UnitInfo* record) {
        if (isInTheWayOf(unit, *record) && overlaps(box, recordBox(*record)))
            result.push_back(record);
        return true;
    });
    std::sort(result.begin(), result.end(),
              [](const UnitInfo* a, const UnitInfo* b) { return UnitIdLess{}(a->unit, b->unit); });
    // unique drops only neighbouring repeats, so the sort has to come first.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool isClearOf(Unit unit, const UnitInfo* record, Position position)
{
    if (record->unit == unit || record->flying || record->burrowed || isOwnGatheringUnit(*record))
        return true;
    // Growing by one pixel demands a free pixel between the boxes: with a right edge at 20, a
    // neighbour starting at 21 blocks and one at 22 does not.
    return !overlaps(grown(unitBox(unit->getType(), position), 1), recordBox(*record));
}

bool isFreeOfUnits(Unit unit, int margin, UnitType type, Position position)
{
    const UnitBox box = grown(unitBox(type, position), margin);
    bool free = true;
    forEachRecordUnder(box, [&](UnitInfo* record) {
        if (isInTheWayOf(unit, *record) && overlaps(box, recordBox(*record)))
            free = false;
        // Returning false ends the walk at the first obstacle.
        return free;
    });
    return free;
}

bool isInTheWayOf(Unit unit, const UnitInfo& record)
{
    return record.unit != unit && !isOwnGatheringUnit(record);
}

bool canStandAt(Unit unit, int margin, Position position)
{
    if (unit->getType().isFlyer() || unit->isLifted())
        return true;
    // The margin widens only the test against units; terrain is checked with the bare box.
    return isWalkableBox(unit->getType(), position) && isFreeOfUnits(unit, margin, unit->getType(), position);
}
