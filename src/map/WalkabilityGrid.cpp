#include "map/WalkabilityGrid.h"

void WalkabilityGrid::initialize() {}

void WalkabilityGrid::update() {}

bool WalkabilityGrid::isTerrainWalkable(int, int) const { return false; }

bool WalkabilityGrid::isWalkable(int, int) const { return false; }

BWAPI::Position WalkabilityGrid::nearestWalkable(BWAPI::Position, int) const { return BWAPI::Positions::None; }

void WalkabilityGrid::clearBuildingFootprints() {}

void WalkabilityGrid::clearPlannedSites() {}

void WalkabilityGrid::clearRectangle(int, int, int, int) {}
