#include "economy/walls/WallPlacement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "core/InformationManager.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Map.h"
#include "map/terrain/Neutral.h"

using namespace BWAPI;

namespace
{
InformationManager& informationManager = InformationManager::instance();
BaseState& baseState = BaseState::instance();

// The ground path search moves the unit this many pixels a step, and stops this near its goal.
constexpr int kPathStep = 4;
constexpr int kGoalReach = 8;

// Border cells this close to a chokepoint end belong to that end's side.
constexpr int kSideReach = 32;
// Neutral units this close to a wall box can close or open its gaps.
constexpr int kNeutralReach = 128;

// The smallest box holding every one of the boxes; for none, a box that overlaps nothing.
UnitBox boxAround(const std::vector<UnitBox>& boxes)
{
    UnitBox around{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const UnitBox& box : boxes)
        around = {std::min(around.left, box.left), std::min(around.top, box.top), std::max(around.right, box.right),
                  std::max(around.bottom, box.bottom)};
    return around;
}

bool isTileOnMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < Broodwar->mapWidth() && y < Broodwar->mapHeight();
}

bool isWalkOnMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < 4 * Broodwar->mapWidth() && y < 4 * Broodwar->mapHeight();
}

int approxDistance(Position a, Position b)
{
    return Position::approxDistance(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Free pixels between two ranges on one axis, 0 when they overlap.
int axisSeparation(int lowA, int highA, int lowB, int highB)
{
    if (highA < lowB)
        return lowB - highA;
    if (highB < lowA)
        return lowA - highB;
    return 0;
}

void clearFootprint(WallPlacementGrid& grid, UnitType type, TilePosition tile)
{
    for (int dy = 0; dy < type.tileHeight(); ++dy)
        for (int dx = 0; dx < type.tileWidth(); ++dx)
            grid.set(TilePosition(tile.x + dx, tile.y + dy), 0);
}

// Workers walk the line between depot and resource; a wall building there would cut the mining.
void clearResourceLine(WallPlacementGrid& grid, const Terrain::Base* base, UnitType resourceType,
                       TilePosition resourceTile)
{
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    const TilePosition at = base->Location();
    const UnitBox depotBox{32 * at.x, 32 * at.y, 32 * (at.x + depot.tileWidth()) - 1,
                           32 * (at.y + depot.tileHeight()) - 1};
    const Gap gap(depotBox, Gap::footprintBox(resourceType, resourceTile));
    if (gap.kind == Gap::Overlapping || gap.kind == Gap::Touching)
        return;
    const auto [p1, p2] = gap.centerLine();
    const TilePosition a(p1.x / 32, p1.y / 32);
    const TilePosition b(p2.x / 32, p2.y / 32);
    const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    const int from = alongX ? std::min(a.x, b.x) : std::min(a.y, b.y);
    const int to = alongX ? std::max(a.x, b.x) : std::max(a.y, b.y);
    for (int step = from; step <= to; ++step)
    {
        TilePosition tile = a;
        if (alongX && a.x != b.x)
            tile = TilePosition(step, static_cast<int>(std::floor(a.y + double(step - a.x) * (b.y - a.y) / (b.x - a.x) + 0.5)));
        else if (!alongX && a.y != b.y)
            tile = TilePosition(static_cast<int>(std::floor(a.x + double(step - a.y) * (b.x - a.x) / (b.y - a.y) + 0.5)), step);
        grid.set(tile, 0);
    }
}

void clearBaseAndNeutrals(WallPlacementGrid& grid, const Terrain::Base* base)
{
    clearFootprint(grid, UnitTypes::Protoss_Nexus, base->Location());
    for (const UnitInfo* neutral : informationManager.neutralUnits)
        if (neutral->type.isBuilding() && neutral->position.isValid())
            clearFootprint(grid, neutral->type, neutralTile(*neutral));
    for (const Terrain::Mineral* mineral : base->Minerals())
        clearResourceLine(grid, base, mineral->Type(), mineral->TopLeft());
    for (const Terrain::Geyser* geyser : base->Geysers())
        clearResourceLine(grid, base, geyser->Type(), geyser->TopLeft());
    for (const UnitInfo* neutral : informationManager.neutralUnits)
        if (neutral->position.isValid())
            for (const TilePosition tile : predictCreepTiles(neutral->type, neutral->position))
                grid.set(tile, 0);
}

void allowTilesInAreas(WallPlacementGrid& grid, const TileBox& box, const Terrain::Area* first,
                       const Terrain::Area* second)
{
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            if (isTileOnMap(x, y) && tileInAreas(first, second, TilePosition(x, y)))
                grid.set(TilePosition(x, y), 1);
}
} // namespace

TileBox chokepointEndsBox(const Terrain::ChokePoint* chokepoint)
{
    const auto [first, second] = chokepointEnds(chokepoint);
    return {std::min(first.x, second.x) / 4, std::min(first.y, second.y) / 4, std::max(first.x, second.x) / 4,
            std::max(first.y, second.y) / 4};
}

WallPlacementGrid::WallPlacementGrid() : WallPlacementGrid(TileBox{0, 0, kSize - 1, kSize - 1}) {}

WallPlacementGrid::WallPlacementGrid(const TileBox& readBox)
    : width(std::min(Broodwar->mapWidth(), kSize)), height(std::min(Broodwar->mapHeight(), kSize))
{
    for (int y = std::max(readBox.y1, 0); y <= std::min(readBox.y2, height - 1); ++y)
        for (int x = std::max(readBox.x1, 0); x <= std::min(readBox.x2, width - 1); ++x)
            buildable[y * kSize + x] = Broodwar->isBuildable(x, y, false);
}

WallPlacementGrid buildChokepointGrid(const Terrain::ChokePoint* chokepoint, const Terrain::Base* base)
{
    const auto [first, second] = chokepoint->GetAreas();
    const TileBox firstBox = TileBox::ofArea(first), secondBox = TileBox::ofArea(second);
    // Only tiles of the two boxes are opened.
    WallPlacementGrid grid(firstBox.joined(secondBox));
    allowTilesInAreas(grid, firstBox, first, second);
    allowTilesInAreas(grid, secondBox, first, second);
    clearBaseAndNeutrals(grid, base);
    return grid;
}

WallPlacementGrid buildAreaGrid(const Terrain::Base* base, const TileBox& box)
{
    WallPlacementGrid grid(box);
    allowTilesInAreas(grid, box, base->GetArea(), base->GetArea());
    clearBaseAndNeutrals(grid, base);
    return grid;
}

bool canPlaceInGrid(const WallPlacementGrid& grid, UnitType type, TilePosition tile)
{
    return grid.isOpen(tile, type.tileWidth(), type.tileHeight());
}

void markInGrid(UnitType type, TilePosition tile, WallPlacementGrid& grid, std::uint8_t value)
{
    if (grid.isOnMap(tile))
        grid.fill(tile, type.tileWidth(), type.tileHeight(), value);
}

GridMark::GridMark(WallPlacementGrid& grid, UnitType type, TilePosition tile) : grid(grid), type(type), tile(tile)
{
    markInGrid(type, tile, grid, 0);
}

GridMark::~GridMark()
{
    markInGrid(type, tile, grid, 1);
}

bool tileInAreas(const Terrain::Area* first, const Terrain::Area* second, TilePosition tile)
{
    const Terrain::Map& map = Terrain::Map::Instance();
    if (const Terrain::Area* area = map.GetArea(tile))
        return area == first || area == second;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
        {
            const Terrain::Area* area = map.GetArea(WalkPosition(4 * tile.x + dx, 4 * tile.y + dy));
            if (area != first && area != second)
                return false;
        }
    return true;
}

namespace
{
// An unwalkable cell beside a walk cell of either area; `areaAt(x, y)` gives a cell's area, none
// off the map.
template <class AreaAt>
bool isBorderCell(const Terrain::Area* first, const Terrain::Area* second, WalkPosition cell, const AreaAt& areaAt)
{
    // The areas come from the map analysis, which keeps the game's walkability: the game is not asked.
    if (Terrain::Map::Instance().GameWalkable(cell))
        return false;
    static constexpr int kNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& [dx, dy] : kNeighbours)
    {
        const Terrain::Area* area = areaAt(cell.x + dx, cell.y + dy);
        if (area && (area == first || area == second))
            return true;
    }
    return false;
}

// The area of every walk cell of a block and of the ring round it, each read once, when first
// asked: a border test asks for each cell's area from all eight of its neighbours.
class WalkAreas
{
public:
    WalkAreas(int x1, int y1, int x2, int y2)
        : left(x1 - 1), top(y1 - 1), width(x2 - x1 + 3), areas(static_cast<size_t>(width) * (y2 - y1 + 3), nullptr),
          read(areas.size(), 0)
    {
    }

    const Terrain::Area* operator()(int x, int y) const
    {
        const size_t i = index(x, y);
        if (!read[i])
        {
            areas[i] = isWalkOnMap(x, y) ? areaAtWalk(x, y) : nullptr;
            read[i] = 1;
        }
        return areas[i];
    }

private:
    int left, top, width;
    mutable std::vector<const Terrain::Area*> areas;
    mutable std::vector<char> read;

    size_t index(int x, int y) const { return static_cast<size_t>(y - top) * width + (x - left); }
};
} // namespace

std::vector<WalkPosition> borderWalkCells(const Terrain::Area* area, const std::vector<WalkPosition>& cells)
{
    if (cells.empty())
        return {};
    // The areas are kept for the block the cells span, not for the block they were picked from:
    // clearing that one cost more than testing the cells.
    int x1 = cells.front().x, y1 = cells.front().y, x2 = x1, y2 = y1;
    for (const WalkPosition cell : cells)
    {
        x1 = std::min(x1, cell.x);
        y1 = std::min(y1, cell.y);
        x2 = std::max(x2, cell.x);
        y2 = std::max(y2, cell.y);
    }
    const WalkAreas areas(x1, y1, x2, y2);
    std::vector<WalkPosition> border;
    for (const WalkPosition cell : cells)
        if (isBorderCell(area, area, cell, areas))
            border.push_back(cell);
    return border;
}

std::pair<WallSide, WallSide> chokepointSides(const Terrain::ChokePoint* chokepoint, const TileBox& box)
{
    const auto [end1, end2] = chokepointEnds(chokepoint);
    const auto [areaA, areaB] = chokepoint->GetAreas();
    const Position e1(end1), e2(end2);
    WallSide first, second, undecided;
    const WalkAreas areas(4 * box.x1, 4 * box.y1, 4 * box.x2 + 2, 4 * box.y2 + 2);
    for (int y = 4 * box.y1; y <= 4 * box.y2 + 2; ++y)
        for (int x = 4 * box.x1; x <= 4 * box.x2 + 2; ++x)
        {
            const WalkPosition cell(x, y);
            if (!isBorderCell(areaA, areaB, cell, areas))
                continue;
            const int d1 = approxDistance(Position(cell), e1);
            const int d2 = approxDistance(Position(cell), e2);
            if (d1 > kSideReach && d2 > kSideReach)
                undecided.push_back(cell);
            else
                (d1 < d2 ? first : second).push_back(cell);
        }

    // Grow both sides outwards from the ends through the cells within reach of one already placed.
    // The sides only grow, so each undecided cell keeps its nearest distance to each side and
    // measures only the cells added since it last looked.
    struct Pending
    {
        WalkPosition cell;
        int first = INT_MAX;
        int second = INT_MAX;
        size_t firstSeen = 0;
        size_t secondSeen = 0;

        void catchUp(const WallSide& firstSide, const WallSide& secondSide)
        {
            for (; firstSeen < firstSide.size(); ++firstSeen)
                first = std::min(first, approxDistance(Position(cell), Position(firstSide[firstSeen])));
            for (; secondSeen < secondSide.size(); ++secondSeen)
                second = std::min(second, approxDistance(Position(cell), Position(secondSide[secondSeen])));
        }
    };
    std::vector<Pending> pending;
    pending.reserve(undecided.size());
    for (const WalkPosition cell : undecided)
        pending.push_back({cell});
    for (bool moved = true; moved;)
    {
        moved = false;
        std::vector<Pending> stillPending;
        for (Pending& entry : pending)
        {
            entry.catchUp(first, second);
            if (entry.first <= kSideReach || entry.second <= kSideReach)
            {
                (entry.first >= entry.second ? second : first).push_back(entry.cell);
                moved = true;
            }
            else
                stillPending.push_back(entry);
        }
        pending.swap(stillPending);
    }
    for (Pending& entry : pending)
    {
        entry.catchUp(first, second);
        (entry.first < entry.second ? first : second).push_back(entry.cell);
    }
    return {first, second};
}

std::vector<const UnitInfo*> neutralsNearBox(const TileBox& box)
{
    std::vector<const UnitInfo*> near;
    for (const UnitInfo* neutral : informationManager.neutralUnits)
    {
        if (neutral->flying || !neutral->position.isValid())
            continue;
        const UnitBox footprint = Gap::footprintBox(neutral->type, neutralTile(*neutral));
        const int dx = axisSeparation(footprint.left, footprint.right, 32 * box.x1, 32 * box.x2 + 31);
        const int dy = axisSeparation(footprint.top, footprint.bottom, 32 * box.y1, 32 * box.y2 + 31);
        if (Position::approxDistance(dx, dy) <= kNeutralReach)
            near.push_back(neutral);
    }
    return near;
}

std::vector<TilePosition> adjacentPlacements(const WallPlacementGrid& grid, UnitType placedType, UnitType nextType,
                                             TilePosition placedTile)
{
    return adjacentPlacements(grid, placedType, nextType, placedTile, [](TilePosition) { return true; });
}

FacingChokepoints enemyFacingChokepoints(const Terrain::Area* wallArea, const std::set<const Terrain::Area*>& avoided)
{
    FacingChokepoints result;
    for (const Terrain::Area* neighbour : wallArea->AccessibleNeighbours())
    {
        bool leadsToEnemy = false;
        if (!baseState.controlledAreas.contains(neighbour))
            for (const Terrain::Area* area : reachableAreasAvoiding(neighbour, avoided))
                for (const Terrain::Base& base : area->Bases())
                    leadsToEnemy = leadsToEnemy || base.Starting();
        const auto found = wallArea->ChokePointsByArea().find(neighbour);
        if (found == wallArea->ChokePointsByArea().end())
            continue;
        for (const Terrain::ChokePoint* chokepoint : found->second)
            if (!chokepoint->Blocked())
                (leadsToEnemy ? result.enemyFacing : result.ownFacing).push_back(chokepoint);
    }
    return result;
}

bool isGroundPathOpen(UnitType unit, Position start, const UnitBox& goal, const std::vector<UnitBox>& obstacles,
                      const TileBox& box)
{
    return GroundPaths(unit, box).isOpen(start, goal, obstacles);
}

GroundPaths::GroundPaths(UnitType unit, const TileBox& box, const std::vector<UnitBox>& standing)
    : extent{-unit.dimensionLeft(), -unit.dimensionUp(), unit.dimensionRight(), unit.dimensionDown()},
      empty(box.empty()), left(32 * box.x1), top(32 * box.y1), right(32 * (box.x2 + 1) - 1),
      bottom(32 * (box.y2 + 1) - 1), columns((right - left) / kPathStep + 1), rows((bottom - top) / kPathStep + 1)
{
    if (!empty)
    {
        terrain.assign(static_cast<size_t>(columns) * rows, 0);
        pendingNext.resize(terrain.size());
        // The standing obstacles are the same in every check: the steps where the body meets one
        // are closed once, by obstacle, rather than each step testing every obstacle.
        markStepsMeeting(terrain, standing, 2);
        readBodySpans();
    }
}

// A body's pixels on one axis depend on its column or on its row alone: where they lie is read
// once per column and per row rather than once per step.
void GroundPaths::readBodySpans()
{
    // In walk cells counted from the box's first, the bounds of the cells a body covers, as
    // corners of the counts of closed cells (rows scaled to index them).
    const int stride = right / 8 - left / 8 + 2;
    columnSpans.resize(columns);
    for (int column = 0; column < columns; ++column)
    {
        const UnitBox body = bodyAt(column, 0);
        columnSpans[column] = {body.left >= left && body.right <= right, body.left / 8 - left / 8,
                               body.right / 8 - left / 8 + 1};
    }
    rowSpans.resize(rows);
    for (int row = 0; row < rows; ++row)
    {
        const UnitBox body = bodyAt(0, row);
        rowSpans[row] = {body.top >= top && body.bottom <= bottom, (body.top / 8 - top / 8) * stride,
                         (body.bottom / 8 - top / 8 + 1) * stride};
    }
}

// The gaps to the goal on each axis, by column and by row, for checks towards this goal.
void GroundPaths::readGoalGaps(const UnitBox& goal)
{
    if (gapsGoal && *gapsGoal == goal)
        return;
    gapsGoal = goal;
    columnGaps.resize(columns);
    for (int column = 0; column < columns; ++column)
        columnGaps[column] = gapBetween(bodyAt(column, 0), goal).x;
    rowGaps.resize(rows);
    for (int row = 0; row < rows; ++row)
        rowGaps[row] = gapBetween(bodyAt(0, row), goal).y;
    // A bucket for every gap a step can have, so that pushing one never grows the list.
    const int widest = *std::max_element(columnGaps.begin(), columnGaps.end()) +
                       *std::max_element(rowGaps.begin(), rowGaps.end());
    pendingTop.assign(static_cast<size_t>(widest) + 1, -1);
}

GroundPaths::StepBlock GroundPaths::stepsMeeting(const UnitBox& box) const
{
    // The body's corners lie `extent` from its position: from a step before the first column whose
    // body can reach the box to a step past the last, narrowed to those whose body does.
    const auto firstStep = [](int pixels) { return pixels / kPathStep - 1; };
    const auto meetsAcross = [&](int column) {
        const UnitBox body = bodyAt(column, 0);
        return body.left <= box.right && box.left <= body.right;
    };
    const auto meetsDown = [&](int row) {
        const UnitBox body = bodyAt(0, row);
        return body.top <= box.bottom && box.top <= body.bottom;
    };
    StepBlock block{std::max(0, firstStep(box.left - extent.right - left)),
                    std::min(columns - 1, firstStep(box.right - extent.left - left) + 2),
                    std::max(0, firstStep(box.top - extent.bottom - top)),
                    std::min(rows - 1, firstStep(box.bottom - extent.top - top) + 2)};
    while (block.firstColumn <= block.lastColumn && !meetsAcross(block.firstColumn))
        ++block.firstColumn;
    while (block.lastColumn >= block.firstColumn && !meetsAcross(block.lastColumn))
        --block.lastColumn;
    while (block.firstRow <= block.lastRow && !meetsDown(block.firstRow))
        ++block.firstRow;
    while (block.lastRow >= block.firstRow && !meetsDown(block.lastRow))
        --block.lastRow;
    return block;
}

template <class Steps>
void GroundPaths::markStepsMeeting(Steps& steps, const std::vector<UnitBox>& boxes,
                                   typename Steps::value_type mark) const
{
    for (const UnitBox& box : boxes)
    {
        const StepBlock block = stepsMeeting(box);
        if (block.firstColumn > block.lastColumn)
            continue;
        for (int row = block.firstRow; row <= block.lastRow; ++row)
            std::fill(steps.begin() + static_cast<std::ptrdiff_t>(row) * columns + block.firstColumn,
                      steps.begin() + static_cast<std::ptrdiff_t>(row) * columns + block.lastColumn + 1, mark);
    }
}

UnitBox GroundPaths::bodyAt(int column, int row) const
{
    const int x = left + kPathStep * column, y = top + kPathStep * row;
    return UnitBox{x + extent.left, y + extent.top, x + extent.right, y + extent.bottom};
}

void GroundPaths::readClosedCells()
{
    const int x0 = left / 8, y0 = top / 8;
    const int width = right / 8 - x0 + 1, height = bottom / 8 - y0 + 1;
    // Every corner is written below: only the first row and column, before any cell, are zero.
    closedBefore.resize(static_cast<size_t>(width + 1) * (height + 1));
    std::fill_n(closedBefore.begin(), width + 1, 0);
    // The map analysis keeps the game's walkability, cells off the map closed: the game is not
    // asked. Each corner adds the closed cells of its row so far to the corner above it.
    const Terrain::Map& map = Terrain::Map::Instance();
    const int mapWidth = map.WalkSize().x, mapHeight = map.WalkSize().y;
    const int onMapFirst = std::clamp(-x0, 0, width), onMapEnd = std::clamp(mapWidth - x0, onMapFirst, width);
    for (int y = 0; y < height; ++y)
    {
        const int* above = &closedBefore[static_cast<size_t>(y) * (width + 1)];
        int* corners = &closedBefore[static_cast<size_t>(y + 1) * (width + 1)];
        corners[0] = 0;
        int closedInRow = 0;
        const auto addCell = [&](int x, bool closed) {
            closedInRow += closed;
            corners[x + 1] = above[x + 1] + closedInRow;
        };
        const bool rowOnMap = y0 + y >= 0 && y0 + y < mapHeight;
        const int walkableFirst = rowOnMap ? onMapFirst : width, walkableEnd = rowOnMap ? onMapEnd : width;
        for (int x = 0; x < walkableFirst; ++x)
            addCell(x, true);
        if (walkableFirst < walkableEnd)
        {
            const char* walkable = map.GameWalkableRow(y0 + y);
            for (int x = walkableFirst; x < walkableEnd; ++x)
                addCell(x, !walkable[x0 + x]);
        }
        for (int x = walkableEnd; x < width; ++x)
            addCell(x, true);
    }
}

bool GroundPaths::isTerrainFree(int column, int row)
{
    std::uint8_t& known = terrain[static_cast<size_t>(row) * columns + column];
    if (known == 0)
        known = readTerrain(column, row);
    return known == 1;
}

// A step the standing obstacles close is known closed from the start: here only the terrain is read.
std::uint8_t GroundPaths::readTerrain(int column, int row)
{
    const BodySpan& across = columnSpans[column];
    const BodySpan& down = rowSpans[row];
    if (!across.inBox || !down.inBox)
        return 2;
    if (closedBefore.empty())
        readClosedCells();
    // The body's walk cells, counted in four reads.
    const auto at = [&](int x, int scaledY) { return closedBefore[static_cast<size_t>(scaledY) + x]; };
    const bool free = at(across.last, down.last) - at(across.first, down.last) - at(across.last, down.first) +
                          at(across.first, down.first) ==
                      0;
    return free ? 1 : 2;
}

bool GroundPaths::isFree(int column, int row, const std::vector<UnitBox>& obstacles, const UnitBox& around)
{
    if (column < 0 || row < 0 || column >= columns || row >= rows || !isTerrainFree(column, row))
        return false;
    const UnitBox body = bodyAt(column, row);
    if (!overlaps(body, around))
        return true;
    return std::none_of(obstacles.begin(), obstacles.end(), [&](const UnitBox& obstacle) { return overlaps(body, obstacle); });
}

void GroundPaths::pushStep(int column, int row)
{
    const size_t key = static_cast<size_t>(columnGaps[column] + rowGaps[row]);
    const int step = row * columns + column;
    pendingNext[step] = pendingTop[key];
    pendingTop[key] = step;
    nearestPending = std::min(nearestPending, key);
    seen[static_cast<size_t>(row) * columns + column] = 2;
}

bool GroundPaths::popStep(int& column, int& row)
{
    while (nearestPending < pendingTop.size() && pendingTop[nearestPending] < 0)
        ++nearestPending;
    if (nearestPending == pendingTop.size())
        return false;
    const int step = pendingTop[nearestPending];
    pendingTop[nearestPending] = pendingNext[step];
    column = step % columns;
    row = step / columns;
    return true;
}

int GroundPaths::startStep(Position start, const std::vector<UnitBox>& obstacles, const UnitBox& around)
{
    // The start itself may sit a few pixels too near a cliff: the nearest free step around it serves.
    const int startColumn = (start.x - left) / kPathStep, startRow = (start.y - top) / kPathStep;
    for (int reach = 0; reach <= 4; ++reach)
        for (int row = startRow - reach; row <= startRow + reach; ++row)
            for (int column = startColumn - reach; column <= startColumn + reach; ++column)
                if (isFree(column, row, obstacles, around))
                    return row * columns + column;
    return -1;
}

bool GroundPaths::staysInLastClosed(Position start, const UnitBox& goal, int step,
                                    const std::vector<UnitBox>& obstacles, const UnitBox& around)
{
    if (!lastClosed || lastClosed->start != start || lastClosed->goal != goal || lastClosed->steps[step] != 2)
        return false;
    return std::none_of(lastClosed->closedByObstacles.begin(), lastClosed->closedByObstacles.end(),
                        [&](int closed) { return isFree(closed % columns, closed / columns, obstacles, around); });
}

bool GroundPaths::isOpen(Position start, const UnitBox& goal, const std::vector<UnitBox>& obstacles)
{
    if (empty)
        return false;
    // A body clear of the box around every obstacle is clear of each.
    const UnitBox around = boxAround(obstacles);
    const int step = startStep(start, obstacles, around);
    if (step < 0)
        return false;
    // Candidate walls often close the same way: a check that cannot leave the steps the last
    // closed one reached is closed as well, without trying them all again.
    if (staysInLastClosed(start, goal, step, obstacles, around))
        return false;
    seen.assign(static_cast<size_t>(columns) * rows, 0);
    readGoalGaps(goal);
    std::fill(pendingTop.begin(), pendingTop.end(), -1);
    nearestPending = pendingTop.size();
    // The check's own obstacles are marked on its steps before the flood, which then tells a step
    // they close with one read instead of testing each obstacle.
    markStepsMeeting(seen, obstacles, 3);
    pushStep(step % columns, step / columns);
    std::vector<int> closedByObstacles;
    if (flood(closedByObstacles))
        return true;
    if (!lastClosed)
        lastClosed = ClosedRegion{};
    lastClosed->start = start;
    lastClosed->goal = goal;
    lastClosed->steps.swap(seen);
    lastClosed->closedByObstacles = std::move(closedByObstacles);
    return false;
}

bool GroundPaths::flood(std::vector<int>& closedByObstacles)
{
    // Steps nearest the goal first: where a way is open it is found without flooding the box,
    // and where none is, every step that can be reached is tried all the same.
    const auto tryStep = [&](int column, int row) {
        char& mark = seen[static_cast<size_t>(row) * columns + column];
        if (mark == 1 || mark == 2)
            return;
        const bool metByObstacle = mark == 3;
        mark = 1;
        if (!isTerrainFree(column, row))
            return;
        if (metByObstacle)
            closedByObstacles.push_back(row * columns + column);
        else
            pushStep(column, row);
    };
    int column = 0, row = 0;
    while (popStep(column, row))
    {
        if (columnGaps[column] <= kGoalReach && rowGaps[row] <= kGoalReach)
            return true;
        if (column + 1 < columns)
            tryStep(column + 1, row);
        if (column > 0)
            tryStep(column - 1, row);
        if (row + 1 < rows)
            tryStep(column, row + 1);
        if (row > 0)
            tryStep(column, row - 1);
    }
    return false;
}
