#pragma once

#include "map/PathCellTests.h"

#include <BWAPI.h>

// The safe cell nearest to a threatened target that the unit can reach without crossing threats;
// Positions::None when no such cell lies within 20 cells of the target.
BWAPI::Position nearestSafePosition(BWAPI::Unit unit, BWAPI::Position target);


// Do all cells of the straight line between the two cells pass the test? Where the line runs
// between two rows (or columns), the cell on the side it leans towards must pass as well.
bool isStraightLineInComponent(const ThreatComponentCellTest& test, int x0, int y0, int x1, int y1);
