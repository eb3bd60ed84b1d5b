#include "combat/StandingCells.h"

#include "core/UnitInfo.h"
#include "map/UnitGrid.h"

#include <algorithm>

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
      mapWalkHeight(Broodwar->mapHeight() * 4), walkable(std::size_t(side) * side, kUnknown),
      tileLeft(std::max(0, (centre.x - reach - kBoxMargin) / 32)), tileTop(std::max(0, (centre.y - reach - kBoxMargin) / 32)),
      tileSide(2 * (reach + kBoxMargin) / 32 + 2), obstacleSpans(std::size_t(tileSide) * tileSide)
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
    return isFreeOfUnits(position);
}

// The same test as the free function over the same tiles of UnitGrid, with each tile's boxes kept.
bool StandingCells::isFreeOfUnits(Position position)
{
    const UnitBox box{position.x - dimensionLeft, position.y - dimensionUp, position.x + dimensionRight,
                      position.y + dimensionDown};
    const int left = std::max(0, box.left / 32);
    const int top = std::max(0, box.top / 32);
    const int right = std::min(mapPixelWidth / 32 - 1, box.right / 32);
    const int bottom = std::min(mapPixelHeight / 32 - 1, box.bottom / 32);
    if (left < tileLeft || top < tileTop || right >= tileLeft + tileSide || bottom >= tileTop + tileSide)
        return ::isFreeOfUnits(unit, 0, type, position);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const Span& span = obstaclesOnTile(x, y);
            for (int i = span.first; i < span.first + span.count; ++i)
            {
                const UnitBox& other = obstacles[std::size_t(i)];
                if (box.left <= other.right && other.left <= box.right && box.top <= other.bottom &&
                    other.top <= box.bottom)
                    return false;
            }
        }
    return true;
}

const StandingCells::Span& StandingCells::obstaclesOnTile(int x, int y)
{
    Span& span = obstacleSpans[std::size_t(y - tileTop) * tileSide + (x - tileLeft)];
    if (span.first >= 0)
        return span;
    span.first = int(obstacles.size());
    for (const UnitInfo* record : UnitGrid::instance().unitsAt(x, y))
    {
        if (isInTheWayOf(unit, *record))
            obstacles.push_back(unitBox(record->type, record->position));
    }
    span.count = int(obstacles.size()) - span.first;
    return span;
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
