#include "combat/RaidPlanner.h"

#include "combat/Potentials.h"
#include "combat/UnitPotential.h"
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "core/util/Commands.h"
#include "core/util/Geometry.h"
#include "core/util/UnitBoxes.h"
#include "core/util/Weapons.h"
#include "economy/PlacementFit.h"
#include "map/PathFinder.h"
#include "map/UnitGrid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <tuple>

using namespace BWAPI;

namespace
{
// The grids keep a frame of closed cells around the square, so a step needs no bounds check.
constexpr int kStride = RaidPlanner::kSide + 2;
constexpr int kCells = kStride * kStride;
constexpr int kRadius = RaidPlanner::kRadiusCells * RaidPlanner::kCellSize;
// Both a straight and a diagonal step of 8 px take a Dark Templar 2 frames at its 4.92 px per frame.
constexpr int kStepFrames = 2;
constexpr double kDarkTemplarSpeed = 4.92;
// Steps along the path taken by one move command.
constexpr int kStepsPerMove = 8;

const UnitType kDarkTemplar = UnitTypes::Protoss_Dark_Templar;

int largestDimension(UnitType type)
{
    return std::max({type.dimensionLeft(), type.dimensionUp(), type.dimensionRight(), type.dimensionDown()});
}

bool isMelee(UnitType type)
{
    return type.isWorker() || type == UnitTypes::Protoss_Zealot || type == UnitTypes::Protoss_Dark_Templar ||
           type == UnitTypes::Zerg_Zergling || type == UnitTypes::Zerg_Ultralisk;
}

bool exists(const UnitInfo* record)
{
    return record->unit != nullptr && record->unit->exists();
}

bool isInvincible(const UnitInfo* record)
{
    return exists(record) ? record->unit->isInvincible() : record->type.isInvincible();
}

// Frames as an int; a time too long to count is treated like no time at all, as the game's
// truncation of such a value would give.
int framesOf(double frames)
{
    if (!std::isfinite(frames) || frames >= static_cast<double>(INT_MAX) || frames <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(frames);
}

// Lower is more worth killing: detectors first, then Comsats, mining workers, key buildings.
int targetClass(const UnitInfo* record, bool complete)
{
    const UnitType type = record->type;
    if (type.isDetector())
        return complete ? 1 : 2;
    if (type == UnitTypes::Terran_Comsat_Station)
        return complete ? 3 : 4;
    if (type.isWorker() && exists(record) &&
        (record->unit->isGatheringMinerals() || record->unit->isGatheringGas()))
        return 5;
    if (type.isResourceDepot())
        return complete ? 300 : 301;
    if (type == UnitTypes::Protoss_Forge || type == UnitTypes::Protoss_Robotics_Facility ||
        type == UnitTypes::Protoss_Observatory || type == UnitTypes::Terran_Academy ||
        type == UnitTypes::Terran_Engineering_Bay || type == UnitTypes::Terran_Science_Facility ||
        type == UnitTypes::Zerg_Evolution_Chamber)
        return complete ? 302 : 303;
    if (type.isWorker())
        return 304;
    return 600;
}

int floorMod(int value, int divisor)
{
    const int remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Which Dark Templar boxes around the search's origin stand on walkable ground, answered from a
// table of the walk cells summed once per search instead of each box asking its cells again.
class WalkableBoxes
{
public:
    void prepare(Position origin)
    {
        walkWidth = Broodwar->mapWidth() * 4;
        walkHeight = Broodwar->mapHeight() * 4;
        firstX = std::clamp((origin.x - kRadius - kDarkTemplar.dimensionLeft()) / 8 - 1, 0, walkWidth - 1);
        firstY = std::clamp((origin.y - kRadius - kDarkTemplar.dimensionUp()) / 8 - 1, 0, walkHeight - 1);
        const int lastX = std::clamp((origin.x + kRadius + kDarkTemplar.dimensionRight()) / 8 + 1, 0, walkWidth - 1);
        const int lastY = std::clamp((origin.y + kRadius + kDarkTemplar.dimensionDown()) / 8 + 1, 0, walkHeight - 1);
        width = lastX - firstX + 1;
        height = lastY - firstY + 1;
        blocked.emplace(width, height,
                        [&](int x, int y) { return !Broodwar->isWalkable(firstX + x, firstY + y); });
        // The walk cells each column and row of the square's boxes span.
        for (int index = 0; index < RaidPlanner::kSide; ++index)
        {
            const int x = origin.x - kRadius + index * RaidPlanner::kCellSize;
            const int y = origin.y - kRadius + index * RaidPlanner::kCellSize;
            columns[index] = {(x - kDarkTemplar.dimensionLeft()) / 8, (x + kDarkTemplar.dimensionRight()) / 8};
            rows[index] = {(y - kDarkTemplar.dimensionUp()) / 8, (y + kDarkTemplar.dimensionDown()) / 8};
        }
    }

    // As isWalkableBox for a Dark Templar at the square's cell.
    bool at(int column, int row, Position position) const
    {
        const auto [left, right] = columns[column];
        const auto [top, bottom] = rows[row];
        if (left < 0 || top < 0 || right >= walkWidth || bottom >= walkHeight)
            return false;
        if (left < firstX || top < firstY || right >= firstX + width || bottom >= firstY + height)
            return isWalkableBox(kDarkTemplar, position);
        return blocked->in(left - firstX, top - firstY, right - firstX, bottom - firstY) == 0;
    }

private:
    int walkWidth = 0, walkHeight = 0;
    int firstX = 0, firstY = 0, width = 0, height = 0;
    std::optional<TileCounts> blocked;  // unwalkable walk cells, counted from (firstX, firstY)
    std::array<std::pair<int, int>, RaidPlanner::kSide> columns{};
    std::array<std::pair<int, int>, RaidPlanner::kSide> rows{};
};

// A unit standing where the Dark Templar would walk; it must be killed to pass unless it already
// touches the cell the step starts from.
struct Blocker
{
    const UnitInfo* record = nullptr;
    UnitBox box;
    bool touchesNoCell = false;  // flying or burrowed: never counted as touching the Dark Templar
    int killTime = -1;           // frames, once asked
};

// The search's queue. Cells leave it best first: the most life left, then the fewest frames
// taken, then the earliest queued. A cell never enters with a better key than the last one out,
// so a radix heap serves: keys are kept in buckets by the highest bit in which they differ from
// the last key out, and only the lowest bucket is ever split.
class OpenCells
{
public:
    void reset(int maxLife)
    {
        for (std::vector<Entry>& bucket : buckets)
            bucket.clear();
        next = 0;
        last = 0;
        count = 0;
        sequence = 0;
        topLife = maxLife;
    }

    bool empty() const { return count == 0; }

    void push(int life, int cost, int cell)
    {
        const Entry entry{keyOf(life, cost), sequence++, cell};
        buckets[bucketOf(entry.key)].push_back(entry);
        ++count;
    }

    int pop()
    {
        refill();
        --count;
        return buckets[0][next++].cell;
    }

    // The key of the next cell out; the queue must not be empty.
    std::uint64_t topKey()
    {
        refill();
        return last;
    }

    std::uint64_t keyOf(int life, int cost) const
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(topLife - life)) << 32) |
               static_cast<std::uint32_t>(cost);
    }

private:
    struct Entry
    {
        std::uint64_t key = 0;  // life lost above, frames taken below: smaller leaves first
        int sequence = 0;
        int cell = 0;
    };

    // Once the entries equal to the last key out are all out, the lowest bucket holds the next key:
    // its entries are spread over the buckets below by their distance to it.
    void refill()
    {
        std::vector<Entry>& equal = buckets[0];
        if (next < equal.size())
            return;
        equal.clear();
        next = 0;
        std::size_t index = 1;
        while (buckets[index].empty())
            ++index;
        std::vector<Entry>& lowest = buckets[index];
        last = std::min_element(lowest.begin(), lowest.end(),
                                [](const Entry& a, const Entry& b) { return a.key < b.key; })
                   ->key;
        for (const Entry& entry : lowest)
            buckets[bucketOf(entry.key)].push_back(entry);
        lowest.clear();
        // Cells with equal keys leave in the order they came.
        std::sort(equal.begin(), equal.end(), [](const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
    }

    std::size_t bucketOf(std::uint64_t key) const
    {
        return key == last ? 0 : 64 - std::countl_zero(key ^ last);
    }

    std::array<std::vector<Entry>, 65> buckets;
    std::size_t next = 0;  // entries of the lowest bucket already out
    std::uint64_t last = 0;
    int count = 0;
    int sequence = 0;
    int topLife = 0;
};

bool isOwnGatherer(const UnitInfo* record)
{
    return record->player == Broodwar->self() && exists(record) &&
           (record->unit->isGatheringMinerals() || record->unit->isGatheringGas());
}
} // namespace

// The search's grids, kept from one plan to the next: a plan runs on every frame that Dark
// Templars meet enemies, and filling fresh grids cost about as much as searching them.
struct RaidPlanner::SearchGrids
{
    std::vector<int> life;          // survival budget left on arrival, frames; -1 unreached
    std::vector<int> cost;          // frames from the start
    std::vector<int> parent;        // previous cell on the best way; -1 none
    std::vector<int> detectedFrom;  // arrival cost from which a detector sees the cell
    // Closed cells are settled or can never be entered: off the map, unwalkable, or taken by a unit
    // that cannot be cut down.
    std::vector<char> closed;
    // The cells of the target being settled that are still open, and the best key among its cells
    // already out of the queue.
    std::vector<char> watched;
    std::vector<int> watchedCells;
    int watchedLeft = 0;
    std::uint64_t settledKey = 0;
    bool settled = false;
    // The enemies standing in each cell, as ranges of one shared list.
    std::vector<int> blockerFirst;
    std::vector<int> blockerCount;
    std::vector<int> blockerList;
    std::vector<char> impassable;
    std::vector<Blocker> blockers;
    OpenCells open;
    int start = 0;
    // The square's columns and rows that lie inside the map.
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    WalkableBoxes walkable;

    void reset()
    {
        life.assign(kCells, -1);
        cost.assign(kCells, INT_MAX);
        parent.assign(kCells, -1);
        detectedFrom.assign(kCells, INT_MAX);
        closed.assign(kCells, 1);
        watched.assign(kCells, 0);
        watchedCells.clear();
        watchedLeft = 0;
        blockerFirst.assign(kCells, 0);
        blockerCount.assign(kCells, 0);
        blockerList.clear();
        impassable.assign(kCells, 0);
        blockers.clear();
    }
};

namespace
{
RaidPlanner::SearchGrids& sharedGrids()
{
    static RaidPlanner::SearchGrids grids;
    return grids;
}
} // namespace

RaidPlanner::RaidPlanner(Unit darkTemplar, const RaidSurroundings& surroundings, Position attackPosition,
                         Position defencePosition)
    : darkTemplar(darkTemplar),
      surroundings(surroundings),
      attackPosition(attackPosition),
      defencePosition(defencePosition),
      origin(darkTemplar->getPosition()),
      grids(sharedGrids())
{
    grids.reset();
}

bool RaidPlanner::run()
{
    const int startLife = survivalBudget();
    markDetection();
    collectBlockers();
    startSearch(startLife);

    std::vector<Option> options;
    addTargetOptions(options);
    // Moving on only counts when no target can be killed safely, and needs the whole square.
    const bool safeKill =
        std::any_of(options.begin(), options.end(), [](const Option& option) { return option.kind == 1; });
    if (!safeKill)
    {
        searchAll();
        addGoalOptions(options);
    }
    if (options.empty())
        return false;
    const Option* choice = &options.front();
    for (const Option& option : options)
    {
        if (isBetter(option, *choice))
            choice = &option;
    }
    return act(*choice);
}

bool RaidPlanner::isInGrid(Position position) const
{
    return std::abs(position.x - origin.x) <= kRadius && std::abs(position.y - origin.y) <= kRadius;
}

int RaidPlanner::cellAt(int column, int row)
{
    return (row + 1) * kStride + column + 1;
}

int RaidPlanner::cellIndex(Position position) const
{
    return cellAt((position.x - origin.x + kRadius) / kCellSize, (position.y - origin.y + kRadius) / kCellSize);
}

Position RaidPlanner::cellPosition(int cell) const
{
    return Position(origin.x - kRadius + (cell % kStride - 1) * kCellSize,
                    origin.y - kRadius + (cell / kStride - 1) * kCellSize);
}

// Frames the Dark Templar lives under the threats around it; melee attackers crowd each other
// out, so together they count as one average attacker.
int RaidPlanner::survivalBudget() const
{
    double rangedShields = 0.0, rangedHitPoints = 0.0, meleeShields = 0.0, meleeHitPoints = 0.0;
    int meleeCount = 0;
    for (const SurroundingEnemy& threat : surroundings.threats)
    {
        const UnitInfo* record = threat.info;
        const int marines = record->type == UnitTypes::Terran_Bunker
                                ? InformationManager::instance().bunkerMarineCount(record->unit)
                                : 0;
        const auto [shields, hitPoints] =
            typeDamagePerFrame(record->player, record->type, kDarkTemplar, Broodwar->self(), marines);
        if (shields <= 0.0 || hitPoints <= 0.0)
            continue;
        if (isMelee(record->type))
        {
            meleeShields += shields;
            meleeHitPoints += hitPoints;
            ++meleeCount;
        }
        else
        {
            rangedShields += shields;
            rangedHitPoints += hitPoints;
        }
    }
    double shieldDamage = rangedShields;
    double hitPointDamage = rangedHitPoints;
    if (meleeCount > 0)
    {
        shieldDamage += meleeShields / meleeCount;
        hitPointDamage += meleeHitPoints / meleeCount;
    }
    if (shieldDamage <= 0.0 || hitPointDamage <= 0.0)
        return 1;
    const double frames = darkTemplar->getHitPoints() / hitPointDamage + darkTemplar->getShields() / shieldDamage;
    return std::max(1, framesOf(frames));
}

void RaidPlanner::markDetection()
{
    const int mapRight = Broodwar->mapWidth() * 32;
    const int mapBottom = Broodwar->mapHeight() * 32;
    const int left = kDarkTemplar.dimensionLeft(), up = kDarkTemplar.dimensionUp();
    const int right = kDarkTemplar.dimensionRight(), down = kDarkTemplar.dimensionDown();
    // The gap along one axis between the Dark Templar's box around a cell and the detector's box,
    // as the game measures it; -1 for a cell off the map.
    const auto axisGap = [](int at, int low, int high, int boxLow, int boxHigh, int mapEnd) {
        if (at < 0 || at >= mapEnd)
            return -1;
        const int before = at - low - boxHigh - 1;
        return before >= 0 ? before : std::max(0, boxLow - (at + high) - 1);
    };
    std::array<int, kSide> columnGaps{};
    for (const SurroundingEnemy& detector : surroundings.detectors)
    {
        const UnitInfo* record = detector.info;
        const int range = record->detectionRange();
        if (range < 0 || !isPositionInsideMap(record->position))
            continue;
        const UnitBox box = unitBox(record->type, record->position);
        // Only cells within the detector's reach can be seen by it.
        const int reach = range + largestDimension(record->type) + largestDimension(kDarkTemplar) + kCellSize;
        const int firstColumn = std::max(0, (record->position.x - reach - origin.x + kRadius) / kCellSize);
        const int lastColumn = std::min(kSide - 1, (record->position.x + reach - origin.x + kRadius) / kCellSize);
        const int firstRow = std::max(0, (record->position.y - reach - origin.y + kRadius) / kCellSize);
        const int lastRow = std::min(kSide - 1, (record->position.y + reach - origin.y + kRadius) / kCellSize);
        for (int column = firstColumn; column <= lastColumn; ++column)
            columnGaps[column] =
                axisGap(origin.x - kRadius + column * kCellSize, left, right, box.left, box.right, mapRight);
        for (int row = firstRow; row <= lastRow; ++row)
        {
            const int rowGap = axisGap(origin.y - kRadius + row * kCellSize, up, down, box.top, box.bottom, mapBottom);
            if (rowGap < 0)
                continue;
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const int cell = cellAt(column, row);
                if (columnGaps[column] >= 0 && Position::approxDistance(columnGaps[column], rowGap) <= range)
                    grids.detectedFrom[cell] = std::min(grids.detectedFrom[cell], detector.framesUntilComplete);
            }
        }
    }
}

// Lists, for every cell inside the map, the units that stand in the Dark Templar's way there:
// each unit of the grid around the square marks the block of cells whose box it overlaps.
void RaidPlanner::collectBlockers()
{
    grids.firstColumn = std::max(0, (kRadius - origin.x + kCellSize - 1) / kCellSize);
    grids.lastColumn = std::min(kSide - 1, (Broodwar->mapWidth() * 32 - 1 - origin.x + kRadius) / kCellSize);
    grids.firstRow = std::max(0, (kRadius - origin.y + kCellSize - 1) / kCellSize);
    grids.lastRow = std::min(kSide - 1, (Broodwar->mapHeight() * 32 - 1 - origin.y + kRadius) / kCellSize);
    grids.walkable.prepare(origin);

    const UnitType ownType = darkTemplar->getType();
    const int left = origin.x - kRadius;
    const int top = origin.y - kRadius;
    std::vector<const UnitInfo*> nearby;
    const UnitGrid& unitGrid = UnitGrid::instance();
    const int tileLeft = std::max(0, (left + grids.firstColumn * kCellSize - ownType.dimensionLeft()) / 32);
    const int tileRight =
        std::min(Broodwar->mapWidth() - 1, (left + grids.lastColumn * kCellSize + ownType.dimensionRight()) / 32);
    const int tileTop = std::max(0, (top + grids.firstRow * kCellSize - ownType.dimensionUp()) / 32);
    const int tileBottom =
        std::min(Broodwar->mapHeight() - 1, (top + grids.lastRow * kCellSize + ownType.dimensionDown()) / 32);
    for (int y = tileTop; y <= tileBottom; ++y)
        for (int x = tileLeft; x <= tileRight; ++x)
            for (const UnitInfo* record : unitGrid.unitsAt(x, y))
                nearby.push_back(record);
    std::sort(nearby.begin(), nearby.end());
    nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());

    struct Block
    {
        int blocker, firstColumn, lastColumn, firstRow, lastRow;
    };
    std::vector<Block> blocks;
    for (const UnitInfo* record : nearby)
    {
        if (record->unit == darkTemplar || isOwnGatherer(record))
            continue;
        const UnitBox box = unitBox(record->type, record->position);
        // The cells whose box overlaps the unit's.
        const Block block{static_cast<int>(grids.blockers.size()),
                          std::max(grids.firstColumn, ceilDivide(box.left - ownType.dimensionRight() - left, kCellSize)),
                          std::min(grids.lastColumn, floorDivide(box.right + ownType.dimensionLeft() - left, kCellSize)),
                          std::max(grids.firstRow, ceilDivide(box.top - ownType.dimensionDown() - top, kCellSize)),
                          std::min(grids.lastRow, floorDivide(box.bottom + ownType.dimensionUp() - top, kCellSize))};
        if (block.firstColumn > block.lastColumn || block.firstRow > block.lastRow)
            continue;
        const bool cannotPass = record->player == Broodwar->self() || isInvincible(record);
        grids.blockers.push_back({record, box, record->flying || record->burrowed, -1});
        blocks.push_back(block);
        for (int row = block.firstRow; row <= block.lastRow; ++row)
        {
            for (int column = block.firstColumn; column <= block.lastColumn; ++column)
            {
                ++grids.blockerCount[cellAt(column, row)];
                if (cannotPass)
                    grids.impassable[cellAt(column, row)] = 1;
            }
        }
    }
    int next = 0;
    for (int cell = 0; cell < kCells; ++cell)
    {
        grids.blockerFirst[cell] = next;
        next += grids.blockerCount[cell];
        grids.blockerCount[cell] = 0;
    }
    grids.blockerList.resize(next);
    for (const Block& block : blocks)
    {
        for (int row = block.firstRow; row <= block.lastRow; ++row)
        {
            for (int column = block.firstColumn; column <= block.lastColumn; ++column)
            {
                const int cell = cellAt(column, row);
                grids.blockerList[grids.blockerFirst[cell] + grids.blockerCount[cell]++] = block.blocker;
            }
        }
    }
}

// Opens the cells of the square that lie inside the map and can be entered; the start is searched
// from however it stands.
void RaidPlanner::startSearch(int startLife)
{
    grids.start = cellIndex(origin);
    for (int row = grids.firstRow; row <= grids.lastRow; ++row)
    {
        for (int column = grids.firstColumn; column <= grids.lastColumn; ++column)
        {
            const int cell = cellAt(column, row);
            if (cell == grids.start ||
                (!grids.impassable[cell] && grids.walkable.at(column, row, cellPosition(cell))))
                grids.closed[cell] = 0;
        }
    }
    grids.closed[grids.start] = 0;
    grids.life[grids.start] = startLife;
    grids.cost[grids.start] = 0;
    grids.open.reset(startLife);
    grids.open.push(startLife, 0, grids.start);
}

// Searches until the best of the cells is known: all of them are out of the queue, or one is and
// every cell still to come is worse. Cells leave the queue best first, and a step only ever leads
// to a worse key, so the first of them out is the best.
void RaidPlanner::searchUntilSettled(const std::vector<int>& cells)
{
    for (const int cell : grids.watchedCells)
        grids.watched[cell] = 0;
    grids.watchedCells.clear();
    grids.watchedLeft = 0;
    grids.settled = false;
    for (const int cell : cells)
    {
        if (grids.closed[cell])
        {
            // Out of the queue already, or never to be entered.
            if (grids.life[cell] >= 0)
            {
                const std::uint64_t key = grids.open.keyOf(grids.life[cell], grids.cost[cell]);
                grids.settledKey = grids.settled ? std::min(grids.settledKey, key) : key;
                grids.settled = true;
            }
        }
        else if (!grids.watched[cell])
        {
            grids.watched[cell] = 1;
            grids.watchedCells.push_back(cell);
            ++grids.watchedLeft;
        }
    }
    search(true);
}

void RaidPlanner::searchAll()
{
    search(false);
}

// Best first on the pair (life left, frames taken): the way that keeps the most life wins, the
// quicker of two equally safe ones. A cell's way is settled once it leaves the queue.
void RaidPlanner::search(bool untilSettled)
{
    static constexpr std::array<int, 8> kNeighbours = {1, -1, -kStride, kStride, kStride + 1, kStride - 1,
                                                       -kStride + 1, -kStride - 1};
    const UnitType ownType = darkTemplar->getType();
    OpenCells& open = grids.open;
    // The grids are read through plain pointers: none of them changes size during the search.
    int* const life = grids.life.data();
    int* const cost = grids.cost.data();
    int* const parent = grids.parent.data();
    char* const closed = grids.closed.data();
    char* const watched = grids.watched.data();
    const int* const detectedFrom = grids.detectedFrom.data();
    const int* const blockerCount = grids.blockerCount.data();
    while (!open.empty())
    {
        if (untilSettled &&
            (grids.watchedLeft == 0 || (grids.settled && open.topKey() > grids.settledKey)))
            return;
        const int current = open.pop();
        if (closed[current])
            continue;
        closed[current] = 1;
        if (watched[current])
        {
            watched[current] = 0;
            --grids.watchedLeft;
            if (!grids.settled)
            {
                grids.settled = true;
                grids.settledKey = open.keyOf(life[current], cost[current]);
            }
        }
        const int currentLife = life[current];
        if (currentLife <= 0)
            continue;
        const int currentCost = cost[current];
        for (const int offset : kNeighbours)
        {
            const int cell = current + offset;
            if (closed[cell])
                continue;
            int step = kStepFrames;
            if (blockerCount[cell] > 0)
                step += passingTime(cell, unitBox(ownType, cellPosition(current)));
            const int newCost = currentCost + step;
            const int newLife = detectedFrom[cell] <= newCost ? std::max(0, currentLife - step) : currentLife;
            if (newLife > life[cell] || (newLife == life[cell] && newCost < cost[cell]))
            {
                life[cell] = newLife;
                cost[cell] = newCost;
                parent[cell] = current;
                open.push(newLife, newCost, cell);
            }
        }
    }
}

// The frames spent cutting down the enemies that block the cell but do not touch the box the step
// starts from.
int RaidPlanner::passingTime(int cell, const UnitBox& from)
{
    const UnitBox touching{from.left - 1, from.top - 1, from.right + 1, from.bottom + 1};
    int time = 0;
    const int first = grids.blockerFirst[cell];
    for (int i = first; i < first + grids.blockerCount[cell]; ++i)
    {
        const int blocker = grids.blockerList[i];
        if (grids.blockers[blocker].touchesNoCell || !overlaps(touching, grids.blockers[blocker].box))
            time += blockerKillTime(blocker);
    }
    return time;
}

int RaidPlanner::blockerKillTime(int blocker)
{
    Blocker& entry = grids.blockers[blocker];
    if (entry.killTime < 0)
        entry.killTime = killTime(entry.record);
    return entry.killTime;
}

int RaidPlanner::killTime(const UnitInfo* record)
{
    if (const auto cached = killTimes.find(record); cached != killTimes.end())
        return cached->second;
    const auto [shieldDamage, hitPointDamage] =
        typeDamagePerFrame(Broodwar->self(), kDarkTemplar, record->type, record->player, 0);
    int time = 1;
    if (shieldDamage > 0.0 && hitPointDamage > 0.0)
    {
        int shields = record->shields;
        // Unseen Protoss shields recharge.
        if (record->type.getRace() == Races::Protoss && !exists(record))
            shields = std::min(record->type.maxShields(),
                               shields + (Broodwar->getFrameCount() - record->lastSeenFrame) * 7 / 256);
        time = std::max(1, framesOf(shields / shieldDamage + record->estimatedHitPoints() / hitPointDamage + 0.5));
    }
    killTimes[record] = time;
    return time;
}

// An enemy at least as near to the army's target as the raider lies ahead of it.
bool RaidPlanner::isAhead(const UnitInfo* record) const
{
    if (!isPositionInsideMap(attackPosition))
        return true;
    const int own = groundDistance(darkTemplar->getPosition(), attackPosition);
    if (own < 0)
        return true;
    if (exists(record))
    {
        const int predicted = groundDistance(predictPosition(record->unit, 8), attackPosition);
        if (predicted >= 0)
            return own >= predicted;
    }
    const int recorded = groundDistance(record->position, attackPosition);
    return recorded >= 0 ? own >= recorded : true;
}

// The cells from which the Dark Templar's weapon reaches the target, scanned row by row over the
// square its reach spans.
RaidPlanner::TargetSpots RaidPlanner::reachOf(const SurroundingEnemy& entry) const
{
    TargetSpots spots;
    spots.entry = &entry;
    const UnitInfo* target = entry.info;
    if (!isPositionInsideMap(target->position))
        return spots;
    const int range = unitTypeRange(Broodwar->self(), kDarkTemplar, target->flying);
    const int weaponRange = unitTypeRange(Broodwar->self(), kDarkTemplar, target->type.isFlyer());
    const WeaponType weapon = kDarkTemplar.groundWeapon();
    const int minRange = weapon == WeaponTypes::None ? 0 : weapon.minRange();
    const UnitBox targetBox = unitBox(target->type, target->position);
    const int reach = (range + largestDimension(target->type) + 27) / kCellSize * kCellSize;
    const Position corner(target->position.x - floorMod(target->position.x - origin.x, kCellSize),
                          target->position.y - floorMod(target->position.y - origin.y, kCellSize));
    for (int dy = -reach; dy <= reach; dy += kCellSize)
    {
        for (int dx = -reach; dx <= reach; dx += kCellSize)
        {
            const Position spot(corner.x + dx, corner.y + dy);
            if (!isPositionInsideMap(spot) || !isInGrid(spot))
                continue;
            const int distance = edgeDistance(targetBox, unitBox(kDarkTemplar, spot));
            if (minRange <= distance && distance <= weaponRange)
                spots.cells.push_back(cellIndex(spot));
        }
    }
    return spots;
}

int RaidPlanner::priorityOf(const UnitInfo* target, bool complete)
{
    const int targetClassValue = targetClass(target, complete);
    const int areaBonus = ownArea && target->area == ownArea        ? 100
                          : targetArea && target->area == targetArea ? 200
                                                                     : 300;
    int priority = areaBonus + targetClassValue;
    // Mobile enemies behind the raider are chased only as a last resort.
    const bool inTargetArea = targetArea && target->area == targetArea;
    if (!inTargetArea && targetClassValue >= 300 && target->type.canMove() && !isAhead(target))
        priority += 1000;
    return priority;
}

// Targets are settled most worth killing first: once one is killed safely, a target whose least
// priority is higher can no longer be chosen, and the search need not reach it.
void RaidPlanner::addTargetOptions(std::vector<Option>& options)
{
    ownArea = areaAt(darkTemplar->getPosition());
    targetArea = isPositionInsideMap(attackPosition) ? areaAt(attackPosition) : nullptr;
    std::vector<TargetSpots> targets;
    for (const SurroundingEnemy& entry : surroundings.targets)
    {
        targets.push_back(reachOf(entry));
        targets.back().leastPriority = priorityOf(entry.info, true);
    }
    std::vector<int> order(targets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&targets](int a, int b) { return targets[a].leastPriority < targets[b].leastPriority; });

    std::vector<std::vector<Option>> byTarget(targets.size());
    int safeKillPriority = INT_MAX;
    for (const int index : order)
    {
        if (targets[index].leastPriority > safeKillPriority)
            break;
        searchUntilSettled(targets[index].cells);
        if (addTargetOption(targets[index], byTarget[index]) && byTarget[index].back().kind == 1)
            safeKillPriority = std::min(safeKillPriority, byTarget[index].back().priority);
    }
    for (const std::vector<Option>& targetOptions : byTarget)
        options.insert(options.end(), targetOptions.begin(), targetOptions.end());
}

bool RaidPlanner::addTargetOption(const TargetSpots& spots, std::vector<Option>& options)
{
    const std::vector<int>& life = grids.life;
    const std::vector<int>& cost = grids.cost;
    int best = -1;
    for (const int cell : spots.cells)
    {
        if (life[cell] <= 0 ||
            (best >= 0 && (life[cell] < life[best] || (life[cell] == life[best] && cost[cell] >= cost[best]))))
            continue;
        best = cell;
    }
    if (best < 0)
        return false;
    const UnitInfo* target = spots.entry->info;
    const int priority = priorityOf(target, spots.entry->framesUntilComplete <= cost[best]);
    const int kill = killTime(target);
    const int lifeAfter =
        grids.detectedFrom[best] <= kill + cost[best] ? std::max(0, life[best] - kill) : life[best];
    options.push_back({lifeAfter > 0 ? 1 : 3, best, target, priority, life[best], cost[best]});
    return true;
}

void RaidPlanner::addGoalOptions(std::vector<Option>& options) const
{
    const Position goal = isPositionInsideMap(attackPosition) ? attackPosition : defencePosition;
    std::vector<int> cells;
    for (const int column : {0, kSide - 1})
        for (int row = 0; row < kSide; ++row)
            cells.push_back(cellAt(column, row));
    for (const int row : {0, kSide - 1})
        for (int column = 0; column < kSide; ++column)
            cells.push_back(cellAt(column, row));
    if (isPositionInsideMap(goal) && isInGrid(goal))
        cells.push_back(cellIndex(goal));

    for (const int cell : cells)
    {
        if (grids.life[cell] < 1)
            continue;
        const int distance = groundDistance(cellPosition(cell), goal);
        if (distance < 0)
            continue;
        const int priority = distance + static_cast<int>(grids.cost[cell] * kDarkTemplarSpeed + 0.5);
        options.push_back({2, cell, nullptr, priority, grids.life[cell], grids.cost[cell]});
    }
}

int RaidPlanner::targetKey(const Option& option) const
{
    if (!option.target)
        return 0;
    if (option.target->unit == darkTemplar->getOrderTarget())
        return INT_MIN;
    return option.target->unit->getID();
}

bool RaidPlanner::isBetter(const Option& a, const Option& b) const
{
    const Position pa = cellPosition(a.cell);
    const Position pb = cellPosition(b.cell);
    return std::make_tuple(a.kind, a.priority, -a.life, a.cost, targetKey(a), pa.x, pa.y) <
           std::make_tuple(b.kind, b.priority, -b.life, b.cost, targetKey(b), pb.x, pb.y);
}

std::vector<Position> RaidPlanner::pathTo(int cell) const
{
    std::vector<Position> path;
    for (int step = cell; step >= 0; step = grids.parent[step])
        path.push_back(cellPosition(step));
    std::reverse(path.begin(), path.end());
    return path;
}

bool RaidPlanner::act(const Option& choice)
{
    const std::vector<Position> path = pathTo(choice.cell);
    const int steps = static_cast<int>(path.size());
    const Position here = darkTemplar->getPosition();
    for (int i = 0; i < std::min(kStepsPerMove, steps); ++i)
    {
        // An enemy standing in the first steps of the way is cut down before anything else.
        const UnitInfo* nearest = nullptr;
        int nearestDistance = INT_MAX;
        for (const UnitInfo* blocker : overlappingUnits(darkTemplar, path[i]))
        {
            const int distance = blocker->player == Broodwar->self()
                                     ? INT_MAX
                                     : edgeDistance(kDarkTemplar, here, blocker->type, blocker->position);
            if (!nearest || distance < nearestDistance)
            {
                nearest = blocker;
                nearestDistance = distance;
            }
        }
        if (nearest && nearest->player != Broodwar->self())
            return attack(nearest, path[i]);
    }
    if (steps >= kStepsPerMove)
        return moveTo(path[kStepsPerMove - 1]);
    const Position spot = cellPosition(choice.cell);
    const int latencyReach = static_cast<int>(
        std::ceil(kDarkTemplar.topSpeed() * Broodwar->getRemainingLatencyFrames()));
    if (choice.target && here.getApproxDistance(spot) < latencyReach)
        return attack(choice.target, spot);
    return moveTo(spot);
}

bool RaidPlanner::attack(const UnitInfo* target, Position movePoint)
{
    if (moveByPotential(darkTemplar, stormAvoidPotential()))
        return true;
    if (exists(target) &&
        PathFinder::instance().moveUnit(darkTemplar, target->unit->getPosition(),
                                        attackOrChaseFallback(darkTemplar, target->unit)))
        return true;
    return moveTo(movePoint);
}

bool RaidPlanner::moveTo(Position position)
{
    if (!isPositionInsideMap(position))
        return false;
    return PathFinder::instance().moveUnit(darkTemplar, position, moveFallback(darkTemplar, position));
}
