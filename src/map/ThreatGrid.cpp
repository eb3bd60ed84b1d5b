#include "map/ThreatGrid.h"

int ThreatGrid::ThreatComponentGrid::regularComponentAt(int cx, int cy) const
{
    if (cx < 0 || cy < 0 || cx >= BWAPI::Broodwar->mapWidth() || cy >= BWAPI::Broodwar->mapHeight())
        return 0;
    return cells.at(cx, cy);
}

int ThreatGrid::RegularThreatComponentGrid::componentAt(int cx, int cy) const { return regularComponentAt(cx, cy); }

ThreatGrid::Cell ThreatGrid::RegularThreatComponentGrid::cellAt(BWAPI::Position position) const
{
    return {position.x / 32, position.y / 32};
}

BWAPI::Position ThreatGrid::RegularThreatComponentGrid::cellCenter(int cx, int cy) const
{
    return BWAPI::Position(32 * cx + 16, 32 * cy + 16);
}

int ThreatGrid::CrossThreatComponentGrid::componentAt(int cx, int cy) const
{
    // The corner points on the map's right and bottom edges share the last column's and row's region.
    if (cx == BWAPI::Broodwar->mapWidth())
        cx = BWAPI::Broodwar->mapWidth() - 1;
    if (cy == BWAPI::Broodwar->mapHeight())
        cy = BWAPI::Broodwar->mapHeight() - 1;
    return regularComponentAt(cx, cy);
}

ThreatGrid::Cell ThreatGrid::CrossThreatComponentGrid::cellAt(BWAPI::Position position) const
{
    return {(position.x + 16) / 32, (position.y + 16) / 32};
}

BWAPI::Position ThreatGrid::CrossThreatComponentGrid::cellCenter(int cx, int cy) const
{
    return BWAPI::Position(32 * cx, 32 * cy);
}

void ThreatGrid::update() {}

const ThreatGrid::ThreatComponentGrid& ThreatGrid::componentGridFor(BWAPI::UnitType) const { return groundComponents; }

bool ThreatGrid::airThreatAtCorner(int, int) const { return false; }

void ThreatGrid::fillGroundComponents() {}

void ThreatGrid::fillAirComponents() {}

void ThreatGrid::fillCloakedAirComponents() {}

void ThreatGrid::fillLargeAirComponents() {}

void ThreatGrid::markUnit(const UnitInfo&) {}

void ThreatGrid::markRange(TileGrid<unsigned char>&, const UnitInfo&, int) {}

void ThreatGrid::markSplash(const UnitInfo&, BWAPI::WeaponType) {}
