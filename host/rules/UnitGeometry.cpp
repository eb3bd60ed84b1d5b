/*
 * Measures units as pixel boxes and works out gaps, contact points and add-on sites, with the unit
 * and point overloads of the distance reduced to the box form.
 */
#include "host/rules/UnitGeometry.h"

#include <algorithm>

namespace host {

Box boxOf(BWAPI::UnitType type, BWAPI::Position centre)
{
    return {centre.x - type.dimensionLeft(), centre.y - type.dimensionUp(), centre.x + type.dimensionRight(),
            centre.y + type.dimensionDown()};
}

Box boxOf(const UnitState& unit)
{
    return boxOf(unit.type, unit.position);
}

int boxDistance(const Box& a, const Box& b)
{
    // Inclusive edges explain the 1: a right edge at 10 and a left edge at 11 touch, as 11 - 10 -
    // 1 = 0. Overlap gives negatives, which the 0 replaces.
    const int dx = std::max({0, a.left - b.right - 1, b.left - a.right - 1});
    const int dy = std::max({0, a.top - b.bottom - 1, b.top - a.bottom - 1});
    return BWAPI::Position::approxDistance(dx, dy);
}

int boxDistance(const UnitState& a, const UnitState& b)
{
    return boxDistance(boxOf(a), boxOf(b));
}

int boxDistance(const UnitState& a, BWAPI::Position point)
{
    return boxDistance(boxOf(a), Box{point.x, point.y, point.x, point.y});
}

BWAPI::Position contactPoint(const UnitState& unit, const UnitState& site)
{
    const Box box = boxOf(site);
    const auto type = unit.type;
    // Left of a box that starts at 100, a unit reaching 5 to its right is held at x 94, so its
    // edge is at 99 and the gap is 0.
    return {std::clamp(unit.position.x, box.left - 1 - type.dimensionRight(), box.right + 1 + type.dimensionLeft()),
            std::clamp(unit.position.y, box.top - 1 - type.dimensionDown(), box.bottom + 1 + type.dimensionUp())};
}

bool isFlying(const UnitState& unit)
{
    return unit.type.isFlyer() || unit.lifted;
}

bool isOnMap(const UnitState& unit)
{
    return unit.exists && unit.transport == kNoUnit;
}

BWAPI::TilePosition addonSite(BWAPI::UnitType building, BWAPI::UnitType addon, BWAPI::TilePosition site)
{
    // A 2x2 add-on at a 4x3 building goes 4 tiles right and 3 - 2 = 1 down.
    return site + BWAPI::TilePosition(building.tileWidth(), building.tileHeight() - addon.tileHeight());
}

}
