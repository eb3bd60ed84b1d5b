#pragma once

#include "map/PathCellTests.h"

#include "core/util/UnitBoxes.h"

#include <BWAPI.h>

#include <vector>

// The safe cell nearest to a threatened target that the unit can reach without crossing threats;
// Positions::None when no such cell lies within 20 cells of the target.
BWAPI::Position nearestSafePosition(BWAPI::Unit unit, BWAPI::Position target);


// Do all cells of the straight line between the two cells pass the test? Where the line runs
// between two rows (or columns), the cell on the side it leans towards must pass as well.
bool isStraightLineInComponent(const ThreatComponentCellTest& test, int x0, int y0, int x1, int y1);

// An enemy as a flee step measures it, read once for all units of a routine.
struct ThreatReading
{
    BWAPI::Unit unit;
    UnitBox box;
    int airRange;
    int groundRange;
};

std::vector<ThreatReading> readThreats(const std::vector<BWAPI::Unit>& threats);

// The threats whose reach a flee step of the unit could touch; the others add nothing to its potential.
std::vector<BWAPI::Unit> threatsWithinReach(BWAPI::Unit unit, const std::vector<ThreatReading>& threats);
