/*
 * Measures the opening between two obstacles and works out where units must stand to plug it.
 * Construction classifies the opening by axis and stores its corners, and the later calculations
 * branch on that kind. It can be filled with a computed number of equal blockers, or with a given
 * list of unit types run through a placer for one axis. A diagonal opening is first solved along
 * both axes as if it were straight, then one of the two rows is slid onto the line between the
 * corners. Pixel ranges include both ends, which is why lengths carry a + 1.
 */
#include "economy/Gap.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>

#include "core/Util.h"

namespace
{
// The dimensions count pixels on either side of the position, whose own pixel is added: 8 left and
// 8 right make 17.
int unitWidth(BWAPI::UnitType type) { return type.dimensionLeft() + type.dimensionRight() + 1; }
int unitHeight(BWAPI::UnitType type) { return type.dimensionUp() + type.dimensionDown() + 1; }

// One axis of the gap between two boxes: the free range, or the shared range when they overlap.
struct AxisGap
{
    int first;
    int second;
    bool separated;
    bool touching;
};

AxisGap axisGap(int firstLow, int firstHigh, int secondLow, int secondHigh)
{
    // Boxes ending at 31 and starting at 40 leave 32 to 39 free. If the second starts at 32, the
    // result is 32 and 31: crossed ends mean that no pixel is free. The mirrored case below runs
    // downwards, so its comparison is reversed.
    if (firstHigh < secondLow)
    {
        const int first = firstHigh + 1, second = secondLow - 1;
        return {first, second, true, first > second};
    }
    if (firstLow > secondHigh)
    {
        const int first = firstLow - 1, second = secondHigh + 1;
        return {first, second, true, first < second};
    }
    return {std::max(firstLow, secondLow), std::min(firstHigh, secondHigh), false, false};
}

// n units of extent `extent` spread evenly over `free + n * extent` pixels starting at `start`:
// the offsets where each unit's footprint begins.
template <class Place>
void spreadEvenly(int count, int start, int free, int extent, Place place)
{
    for (int i = 0; i < count; ++i)
    {
        // The rest is divided among the openings still to come, so the remainder drifts to the
        // last ones: 10 free pixels around 2 units become 3, 3 and 4.
        const int share = free / (count + 1 - i);
        free -= share;
        start += share;
        place(start);
        start += extent;
    }
}
} // namespace

Gap::Gap(const UnitBox& first, const UnitBox& second)
{
    const AxisGap x = axisGap(first.left, first.right, second.left, second.right);
    const AxisGap y = axisGap(first.top, first.bottom, second.top, second.bottom);
    x1 = x.first;
    x2 = x.second;
    y1 = y.first;
    y2 = y.second;
    // A box from 0 to 31 on both axes and one at x 64 to 95, y 16 to 47 are apart in x alone. That
    // gives Horizontal, with x from 32 to 63 and the shared rows 16 to 31 as y. Boxes apart on
    // both axes are Touching only if they touch on both.
    if (!x.separated && !y.separated)
        kind = Overlapping;
    else if (x.separated && !y.separated)
        kind = x.touching ? Touching : Horizontal;
    else if (!x.separated)
        kind = y.touching ? Touching : Vertical;
    else
        kind = x.touching && y.touching ? Touching : Diagonal;
}

Gap Gap::fromChokePoint(const Terrain::ChokePoint* chokePoint)
{
    const auto [first, second] = chokepointEnds(chokePoint);
    return betweenWalkCells(first, second);
}

Gap Gap::betweenWalkCells(BWAPI::WalkPosition a, BWAPI::WalkPosition b)
{
    Gap gap;
    // Two equal cells end up here as well and give a Horizontal gap 8 pixels wide.
    if (a.y == b.y || a.x == b.x)
    {
        // The rectangle covers both end cells whole, lower coordinate first.
        gap.kind = a.y == b.y ? Horizontal : Vertical;
        if ((gap.kind == Horizontal && a.x > b.x) || (gap.kind == Vertical && a.y > b.y))
            std::swap(a, b);
        gap.x1 = 8 * a.x;
        gap.y1 = 8 * a.y;
        gap.x2 = 8 * b.x + 7;
        gap.y2 = 8 * b.y + 7;
        return gap;
    }
    // Each corner takes the outer edge of its cell.
    gap.kind = Diagonal;
    // The corners are not swapped here, so the direction survives: cells (10, 5) and (14, 8) give
    // (80, 40) and (119, 71).
    gap.x1 = 8 * a.x + (a.x > b.x ? 7 : 0);
    gap.y1 = 8 * a.y + (a.y > b.y ? 7 : 0);
    gap.x2 = 8 * b.x + (b.x > a.x ? 7 : 0);
    gap.y2 = 8 * b.y + (b.y > a.y ? 7 : 0);
    return gap;
}

namespace
{
UnitBox footprintAtOrigin(BWAPI::UnitType type)
{
    // A building's position is the middle of its tiles, and half a tile is 16 pixels.
    const int x = 16 * type.tileWidth(), y = 16 * type.tileHeight();
    return {x - type.dimensionLeft(), y - type.dimensionUp(), x + type.dimensionRight(), y + type.dimensionDown()};
}
}

UnitBox Gap::footprintBox(BWAPI::UnitType type, BWAPI::TilePosition tile)
{
    // The wall searches ask this hundreds of thousands of times, and each of a type's sizes is a
    // call into the type data: a type's footprint at tile 0,0 is read once and moved.
    static constexpr int kKeptTypes = 256;
    static std::array<std::optional<UnitBox>, kKeptTypes> atOrigin;
    const int id = type.getID();
    if (id < 0 || id >= kKeptTypes)
        return footprintAtOrigin(type).moved(32 * tile.x, 32 * tile.y);
    std::optional<UnitBox>& kept = atOrigin[id];
    // Filled on first use and never refreshed, which relies on a type's sizes staying constant.
    if (!kept)
        kept = footprintAtOrigin(type);
    return kept->moved(32 * tile.x, 32 * tile.y);
}

UnitBox Gap::walkCellBox(BWAPI::WalkPosition cell)
{
    return {8 * cell.x, 8 * cell.y, 8 * cell.x + 7, 8 * cell.y + 7};
}

int Gap::width() const
{
    switch (kind)
    {
    case Touching:
        // Needs its own case, since crossed ends such as 32 and 31 would come out as 2 pixels.
        return 0;
    case Horizontal:
        return std::abs(x2 - x1) + 1;
    case Vertical:
        return std::abs(y2 - y1) + 1;
    case Diagonal:
        return std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1;
    default:
        // An overlap has no opening to measure; the largest int keeps it from passing for a narrow
        // one.
        return INT_MAX;
    }
}

bool Gap::isPassable(BWAPI::UnitType type) const
{
    // The corner difference is two pixels short of the opening, so a unit needs that much slack.
    const bool alongX = unitWidth(type) < std::abs(x2 - x1);
    const bool alongY = unitHeight(type) < std::abs(y2 - y1);
    switch (kind)
    {
    case Horizontal:
        return alongX;
    case Vertical:
        return alongY;
    case Diagonal:
        // Room along either axis is enough here. With corners 31 apart, a unit of up to 30 pixels
        // fits.
        return alongX || alongY;
    default:
        return false;
    }
}

int Gap::horizontalBlockers(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const
{
    const int blockerWidth = unitWidth(blockerType);
    // n blockers leave n + 1 openings, each of which must stay narrower than the stopped unit. The
    // smallest such n is a division rounded up, rewritten here as one rounded down. With corners
    // 99 apart and both types 17 wide it is 116 / 33 = 3: the 49 free pixels split into openings
    // of 12 or 13, while 2 blockers would leave 66 for three openings of at most 16.
    return std::max(0, (std::abs(x2 - x1) + blockerWidth) / (unitWidth(stoppedType) - 1 + blockerWidth));
}

int Gap::verticalBlockers(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const
{
    const int blockerHeight = unitHeight(blockerType);
    return std::max(0, (std::abs(y2 - y1) + blockerHeight) / (unitHeight(stoppedType) - 1 + blockerHeight));
}

int Gap::blockerCount(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const
{
    switch (kind)
    {
    case Horizontal:
        return horizontalBlockers(blockerType, stoppedType);
    case Vertical:
        return verticalBlockers(blockerType, stoppedType);
    case Diagonal:
        return std::max(horizontalBlockers(blockerType, stoppedType), verticalBlockers(blockerType, stoppedType));
    default:
        return 0;
    }
}

std::vector<BWAPI::Position> Gap::blockHorizontally(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const
{
    const int blockerWidth = unitWidth(blockerType);
    const int count = horizontalBlockers(blockerType, stoppedType);
    std::vector<BWAPI::Position> positions;
    if (count <= 0)
        return positions;
    const int y = (y1 + y2) / 2;
    spreadEvenly(count, std::min(x1, x2), std::abs(x2 - x1) + 1 - count * blockerWidth, blockerWidth,
                 [&](int start) { positions.emplace_back(start + blockerType.dimensionLeft(), y); });
    return positions;
}

std::vector<BWAPI::Position> Gap::blockVertically(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const
{
    const int blockerHeight = unitHeight(blockerType);
    const int count = verticalBlockers(blockerType, stoppedType);
    std::vector<BWAPI::Position> positions;
    if (count <= 0)
        return positions;
    const int x = (x1 + x2) / 2;
    spreadEvenly(count, std::min(y1, y2), std::abs(y2 - y1) + 1 - count * blockerHeight, blockerHeight,
                 [&](int start) { positions.emplace_back(x, start + blockerType.dimensionUp()); });
    return positions;
}

namespace
{
// How far the middle of the type's box lies right of (x) or below (y) its position.
BWAPI::Position boxMiddleOffset(BWAPI::UnitType type)
{
    if (type == BWAPI::UnitTypes::None)
        return BWAPI::Position(0, 0);
    // A type reaching 5 up and 13 down has its middle 4 pixels below its position.
    return BWAPI::Position((type.dimensionRight() - type.dimensionLeft()) / 2,
                           (type.dimensionDown() - type.dimensionUp()) / 2);
}
} // namespace

void Gap::moveOntoDiagonalByX(std::vector<BWAPI::Position>& positions, BWAPI::UnitType boxType) const
{
    const BWAPI::Position offset = boxMiddleOffset(boxType);
    // Keeps y and solves the line between the corners for x, adding 0.5 to round. From (100, 200)
    // to (140, 280), y 240 gives x 120 without an offset. The division needs y1 and y2 to differ,
    // so the positions must come from a row placed along y.
    for (BWAPI::Position& position : positions)
        position.x = static_cast<int>(static_cast<double>(position.y + offset.y - y1) / (y2 - y1) * (x2 - x1) + x1 +
                                      0.5) -
                     offset.x;
}

void Gap::moveOntoDiagonalByY(std::vector<BWAPI::Position>& positions, BWAPI::UnitType boxType) const
{
    const BWAPI::Position offset = boxMiddleOffset(boxType);
    for (BWAPI::Position& position : positions)
        position.y = static_cast<int>(static_cast<double>(position.x + offset.x - x1) / (x2 - x1) * (y2 - y1) + y1 +
                                      0.5) -
                     offset.y;
}

std::vector<BWAPI::Position> Gap::blockingPositions(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const
{
    switch (kind)
    {
    case Horizontal:
        return blockHorizontally(blockerType, stoppedType);
    case Vertical:
        return blockVertically(blockerType, stoppedType);
    case Diagonal:
        break;
    default:
        return {};
    }
    std::vector<BWAPI::Position> horizontal = blockHorizontally(blockerType, stoppedType);
    std::vector<BWAPI::Position> vertical = blockVertically(blockerType, stoppedType);
    // The axis that needs more blockers decides, which keeps the number equal to blockerCount; on
    // a tie the horizontal row is used.
    if (horizontal.size() < vertical.size())
    {
        if (std::abs(x2 - x1) >= unitHeight(blockerType))
            moveOntoDiagonalByX(vertical, blockerType);
        return vertical;
    }
    if (std::abs(y2 - y1) >= unitWidth(blockerType))
        moveOntoDiagonalByY(horizontal, blockerType);
    return horizontal;
}

std::vector<BWAPI::Position> Gap::placeUnits(const std::vector<BWAPI::UnitType>& unitTypes, BWAPI::UnitType stoppedType,
                                             bool stopWhenClosed, bool requireClosed) const
{
    if (kind == Horizontal)
        return spreadIfClosed(HorizontalPlacer(*this, unitTypes, stoppedType, stopWhenClosed), requireClosed);
    if (kind == Vertical)
        return spreadIfClosed(VerticalPlacer(*this, unitTypes, stoppedType, stopWhenClosed), requireClosed);
    std::vector<BWAPI::Position> positions;
    if (kind != Diagonal)
        return positions;
    const HorizontalPlacer horizontal(*this, unitTypes, stoppedType, stopWhenClosed);
    const VerticalPlacer vertical(*this, unitTypes, stoppedType, stopWhenClosed);
    // A diagonal counts as plugged only when both axes are closed. After that the row with more
    // units is used, and on a tie the vertical one, unlike in blockingPositions.
    if (requireClosed && (!horizontal.isClosed() || !vertical.isClosed()))
        return positions;
    if (horizontal.count > vertical.count)
    {
        horizontal.spread(positions);
        moveOntoDiagonalByY(positions);
    }
    else
    {
        vertical.spread(positions);
        moveOntoDiagonalByX(positions);
    }
    return positions;
}

std::vector<BWAPI::Position> Gap::spreadIfClosed(const Placer& placer, bool requireClosed)
{
    std::vector<BWAPI::Position> positions;
    if (!requireClosed || placer.isClosed())
        placer.spread(positions);
    return positions;
}

std::pair<BWAPI::Position, BWAPI::Position> Gap::centerLine() const
{
    switch (kind)
    {
    case Horizontal:
        return {BWAPI::Position(x1, (y1 + y2) / 2), BWAPI::Position(x2, (y1 + y2) / 2)};
    case Vertical:
        return {BWAPI::Position((x1 + x2) / 2, y1), BWAPI::Position((x1 + x2) / 2, y2)};
    case Diagonal:
        return {BWAPI::Position(x1, y1), BWAPI::Position(x2, y2)};
    default:
        // Touching or overlapping obstacles have no line between them, so callers must test for
        // None before using the pair.
        return {BWAPI::Positions::None, BWAPI::Positions::None};
    }
}

// The list is held by reference and must outlive the placer.
Gap::Placer::Placer(int begin, int end, int fixedCoordinate, const std::vector<BWAPI::UnitType>& unitTypes,
                    int stopExtent)
    : begin(begin), end(end), fixedCoordinate(fixedCoordinate), unitTypes(unitTypes), stopExtent(stopExtent)
{
}

int Gap::Placer::length() const { return std::abs(end - begin) + 1; }

void Gap::Placer::fill(bool stopWhenClosed)
{
    const int available = length();
    for (BWAPI::UnitType type : unitTypes)
    {
        if (stopWhenClosed && usedExtent + (stopExtent - 1) * count >= available)
            break;
        const int extent = unitExtent(type);
        // The first unit that does not fit ends the filling even if a smaller one follows. The
        // chosen units are thus the first count entries of the list, which spread relies on.
        if (usedExtent + extent > available)
            break;
        ++count;
        usedExtent += extent;
    }
}

// Compares the free pixels with the most that count + 1 openings can hold while each stays too
// small for the stopped unit. The total is enough because spread shares the free pixels evenly.
// With no unit placed, an opening narrower than the stopped unit is already closed.
bool Gap::Placer::isClosed() const { return length() - usedExtent <= (count + 1) * (stopExtent - 1); }

void Gap::Placer::spread(std::vector<BWAPI::Position>& positions) const
{
    // The vector may already hold positions, and only those added here may be reversed at the end.
    const std::size_t first = positions.size();
    int start = std::min(begin, end);
    int free = length() - usedExtent;
    for (int i = 0; i < count; ++i)
    {
        const int share = free / (count + 1 - i);
        start += share;
        addPosition(positions, start, unitTypes[i]);
        start += unitExtent(unitTypes[i]);
        free -= share;
    }
    // List the positions from the first corner towards the second.
    if (begin > end)
        std::reverse(positions.begin() + static_cast<std::ptrdiff_t>(first), positions.end());
}

Gap::HorizontalPlacer::HorizontalPlacer(const Gap& gap, const std::vector<BWAPI::UnitType>& unitTypes,
                                        BWAPI::UnitType stoppedType, bool stopWhenClosed)
    : Placer(gap.x1, gap.x2, (gap.y1 + gap.y2) / 2, unitTypes, unitWidth(stoppedType))
{
    // Called here and not in the base constructor, because fill uses the virtual unitExtent, which
    // has no implementation until the derived object is being built.
    fill(stopWhenClosed);
}

int Gap::HorizontalPlacer::unitExtent(BWAPI::UnitType type) const { return unitWidth(type); }

void Gap::HorizontalPlacer::addPosition(std::vector<BWAPI::Position>& positions, int offset, BWAPI::UnitType type) const
{
    positions.emplace_back(offset + type.dimensionLeft(), fixedCoordinate);
}

Gap::VerticalPlacer::VerticalPlacer(const Gap& gap, const std::vector<BWAPI::UnitType>& unitTypes,
                                    BWAPI::UnitType stoppedType, bool stopWhenClosed)
    : Placer(gap.y1, gap.y2, (gap.x1 + gap.x2) / 2, unitTypes, unitHeight(stoppedType))
{
    fill(stopWhenClosed);
}

int Gap::VerticalPlacer::unitExtent(BWAPI::UnitType type) const { return unitHeight(type); }

void Gap::VerticalPlacer::addPosition(std::vector<BWAPI::Position>& positions, int offset, BWAPI::UnitType type) const
{
    // The offset is the unit's top edge, so its upper dimension is added to reach the position.
    positions.emplace_back(fixedCoordinate, offset + type.dimensionUp());
}
