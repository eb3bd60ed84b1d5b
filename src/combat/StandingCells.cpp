#include "combat/StandingCells.h"

#include "core/util/UnitBoxes.h"

using namespace BWAPI;

namespace
{
constexpr unsigned char kUnknown = 0;
constexpr unsigned char kWalkable = 1;
constexpr unsigned char kBlocked = 2;
constexpr int kBoxMargin = 64;  // beyond the reach, for the boxes of the outermost cells
}

StandingCells::StandingCells(Unit unit, UnitType type, Position centre, int reach)
    : unit(unit), type(type), flying(type.isFlyer() || (type == unit->getType() && unit->isLifted())),
      dimensionLeft(type.dimensionLeft()), dimensionUp(type.dimensionUp()),
      dimensionRight(type.dimensionRight()), dimensionDown(type.dimensionDown()),
      mapPixelWidth(Broodwar->mapWidth() * 32), mapPixelHeight(Broodwar->mapHeight() * 32), left((centre.x - reach - kBoxMargin) / 8), top((centre.y - reach - kBoxMargin) / 8),
      side(2 * (reach + kBoxMargin) / 8 + 1), mapWalkWidth(Broodwar->mapWidth() * 4),
      mapWalkHeight(Broodwar->mapHeight() * 4), walkable(std::size_t(side) * side, kUnknown)
{
}

bool StandingCells::canStandAt(Position position)
{
    if (flying)
        return true;
    const int boxLeft = position.x - dimensionLeft;
    const int boxTop = position.y - dimensionUp;
    const int boxRight = position.x + dimensionRight;
    const int boxBottom = position.y + dimensionDown;
    for (int y = boxTop / 8; y <= boxBottom / 8; ++y)
        for (int x = boxLeft / 8; x <= boxRight / 8; ++x)
            if (!isWalkableCell(x, y))
                return false;
    return isFreeOfUnits(unit, 0, type, position);
}

bool StandingCells::isWalkableCell(int x, int y)
{
    if (x < 0 || y < 0 || x >= mapWalkWidth || y >= mapWalkHeight)
        return false;
    const int cx = x - left;
    const int cy = y - top;
    if (cx < 0 || cy < 0 || cx >= side || cy >= side)
        return Broodwar->isWalkable(x, y);
    unsigned char& cell = walkable[std::size_t(cy) * side + cx];
    if (cell == kUnknown)
        cell = Broodwar->isWalkable(x, y) ? kWalkable : kBlocked;
    return cell == kWalkable;
}
