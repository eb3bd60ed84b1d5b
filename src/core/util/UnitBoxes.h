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
};

UnitBox unitBox(BWAPI::UnitType type, BWAPI::Position position);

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

bool isWalkableBox(BWAPI::UnitType type, BWAPI::Position position);
std::vector<UnitInfo*> overlappingUnits(BWAPI::Unit unit, BWAPI::Position position);
bool isClearOf(BWAPI::Unit unit, const UnitInfo* record, BWAPI::Position position);
bool isFreeOfUnits(BWAPI::Unit unit, int margin, BWAPI::UnitType type, BWAPI::Position position);
bool canStandAt(BWAPI::Unit unit, int margin, BWAPI::Position position);
