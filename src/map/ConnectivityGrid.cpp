#include "map/ConnectivityGrid.h"

void ConnectivityGrid::update() {}

void ConnectivityGrid::invalidate() { upToDate = false; }

int ConnectivityGrid::componentAtTile(int, int) const { return 0; }

ConnectivityGrid::ComponentAt ConnectivityGrid::componentAt(BWAPI::Position position) const
{
    return {0, BWAPI::TilePosition(position)};
}

bool ConnectivityGrid::isReachable(BWAPI::Unit, BWAPI::Unit) const { return true; }

bool ConnectivityGrid::touchesComponent(int, BWAPI::Unit) const { return true; }

bool ConnectivityGrid::isWithinRangeOfComponent(int, int, BWAPI::Unit) const { return true; }

bool ConnectivityGrid::ringTouchesComponent(BWAPI::UnitType, int, BWAPI::TilePosition) const { return false; }

void ConnectivityGrid::componentsAroundFootprint(std::set<int>&, BWAPI::UnitType, BWAPI::TilePosition) const {}

bool ConnectivityGrid::bordersTwoComponents(BWAPI::Unit) const { return false; }

int ConnectivityGrid::ringCount(BWAPI::Unit, int) const { return 0; }

void ConnectivityGrid::fillComponent(int, int, int) {}
