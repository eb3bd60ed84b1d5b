#pragma once

#include <BWAPI.h>

#include <vector>

struct UnitInfo;

// Distances between unit boxes, measured as the game measures weapon reach, and the tests that
// decide whether a unit could stand at a position.

struct UnitBox
{
    int left = 0;
    int top = 0;
    int right = 0;   // inclusive
    int bottom = 0;  // inclusive

    bool operator==(const UnitBox&) const = default;
    // The same box, moved by these pixels.
    UnitBox moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

UnitBox unitBox(BWAPI::UnitType type, BWAPI::Position position);
inline bool overlaps(const UnitBox& a, const UnitBox& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
// The per-axis gaps and the game's distance between two boxes, for callers that keep boxes.
inline BWAPI::Position gapBetween(const UnitBox& a, const UnitBox& b)
{
    int dx = a.left - b.right - 1;
    if (dx < 0)
        dx = b.left - a.right - 1 > 0 ? b.left - a.right - 1 : 0;
    int dy = a.top - b.bottom - 1;
    if (dy < 0)
        dy = b.top - a.bottom - 1 > 0 ? b.top - a.bottom - 1 : 0;
    return BWAPI::Position(dx, dy);
}
inline int edgeDistance(const UnitBox& a, const UnitBox& b)
{
    const BWAPI::Position gap = gapBetween(a, b);
    return BWAPI::Position::approxDistance(gap.x, gap.y);
}

// The game's distance from a box to a point, for callers that keep boxes.
inline int edgeDistance(const UnitBox& box, BWAPI::Position point)
{
    int dx = box.left - point.x;
    if (dx < 0)
        dx = point.x - box.right - 1 > 0 ? point.x - box.right - 1 : 0;
    int dy = box.top - point.y;
    if (dy < 0)
        dy = point.y - box.bottom - 1 > 0 ? point.y - box.bottom - 1 : 0;
    return BWAPI::Position::approxDistance(dx, dy);
}

// Per-axis gaps, (32000, 32032) (Positions::None) when a position is off the map.
BWAPI::Position boxGap(BWAPI::UnitType type, BWAPI::Position boxPosition, BWAPI::Position point);
int distanceToBox(BWAPI::UnitType type, BWAPI::Position boxPosition, BWAPI::Position point);
BWAPI::Position boxesGap(BWAPI::UnitType typeA, BWAPI::Position positionA,
                         BWAPI::UnitType typeB, BWAPI::Position positionB);
// The distance the game uses between two units; INT_MAX when a position is off the map.
int edgeDistance(BWAPI::UnitType typeA, BWAPI::Position positionA,
                 BWAPI::UnitType typeB, BWAPI::Position positionB);

// Signed distance of an offset from a twelve-sided polygon approximating a circle of the radius;
// +infinity for an offset outside the map's pixel extent.
double distanceToOctagon(BWAPI::Position offset, int radius);

// The polygon of distanceToOctagon with what depends on its radius worked out once, for callers
// that measure many offsets against one radius.
class Octagon
{
public:
    explicit Octagon(int radius);
    double distanceTo(BWAPI::Position offset) const;

private:
    int radius;
    double r;
    double E;
    double F;
    double slantedNorm;
};

bool isWalkableBox(BWAPI::UnitType type, BWAPI::Position position);
std::vector<UnitInfo*> overlappingUnits(BWAPI::Unit unit, BWAPI::Position position);
bool isClearOf(BWAPI::Unit unit, const UnitInfo* record, BWAPI::Position position);
bool isFreeOfUnits(BWAPI::Unit unit, int margin, BWAPI::UnitType type, BWAPI::Position position);
// A recorded unit that keeps the unit from standing where its box overlaps: any other than the unit
// itself and our own gatherers, which step aside.
bool isInTheWayOf(BWAPI::Unit unit, const UnitInfo& record);
bool canStandAt(BWAPI::Unit unit, int margin, BWAPI::Position position);
