#pragma once

#include "core/util/Numbers.h"

#include <BWAPI.h>

#include <set>
#include <utility>

namespace Terrain
{
class Area;
class ChokePoint;
}

// Geometric questions about positions, map cells, areas and chokepoints. Positions off the map
// are accepted everywhere: they have no area, no walkable cell and no ground distance.

// 0 <= x < map width and 0 <= y < map height, in pixels.
bool isPositionInsideMap(BWAPI::Position position);

void drawCross(BWAPI::Position position, int size, BWAPI::Color colour);

bool isAnyTileVisible(BWAPI::UnitType type, BWAPI::TilePosition topLeft);
bool isAnyTileExplored(BWAPI::UnitType type, BWAPI::TilePosition topLeft);

const Terrain::Area* areaAt(BWAPI::Position position);
// The area of the walk cell, else of its first neighbour (in a fixed order) that has one.
const Terrain::Area* areaAtWalk(int x, int y);
bool hasAreaAtWalk(int x, int y);

bool isWalkableLine(BWAPI::WalkPosition from, BWAPI::WalkPosition to);

// Build tiles that the creep of a Zerg building of this type centred at the position will cover.
std::set<BWAPI::TilePosition> predictCreepTiles(BWAPI::UnitType type, BWAPI::Position position);

BWAPI::Position buildingCenter(BWAPI::UnitType type, BWAPI::TilePosition topLeft);

// The point at the given distance from `from` on the line through `to` (beyond it when farther);
// `from` itself when the two points coincide.
BWAPI::Position pointTowards(int distance, BWAPI::Position from, BWAPI::Position to);

// Length of the part of segment p1-p2 (relative to the circle's centre) inside the circle.
int chordLength(int radius, BWAPI::Position p1, BWAPI::Position p2);

BWAPI::Position rotateAround(double angle, BWAPI::Position centre, BWAPI::Position point);

int distanceToSegment(BWAPI::Position a, BWAPI::Position b, BWAPI::Position q);

BWAPI::Position chokepointCenter(const Terrain::ChokePoint* chokepoint);
std::pair<BWAPI::WalkPosition, BWAPI::WalkPosition> chokepointEnds(const Terrain::ChokePoint* chokepoint);
// One walkable walk cell beyond end e, away from the other end o; e itself when there is none.
BWAPI::WalkPosition stepOutward(BWAPI::WalkPosition e, BWAPI::WalkPosition o);
int chokepointWidth(const Terrain::ChokePoint* chokepoint);

int altitudeAt(BWAPI::Position position);

// Ground length of the path between two positions; -1 off the map, without an area or without a path.
int groundDistance(BWAPI::Position from, BWAPI::Position to);
// Shortest ground distance from a ring of radius r around the centre to the target; INT_MAX when none.
int groundDistanceFromRing(int radius, BWAPI::Position centre, BWAPI::Position target);

// Tells the map analysis that a mineral field or static neutral building is gone.
void updateMapForDestroyedUnit(BWAPI::Unit unit);
