#include "combat/RaidPlanner.h"

#include "combat/Potentials.h"
#include "combat/UnitPotential.h"
#include "core/InformationManager.h"
#include "core/UnitInfo.h"
#include "core/util/Commands.h"
#include "core/util/Geometry.h"
#include "core/util/UnitBoxes.h"
#include "core/util/Weapons.h"
#include "map/PathFinder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <queue>
#include <tuple>

using namespace BWAPI;

namespace
{
constexpr int kCells = RaidPlanner::kSide * RaidPlanner::kSide;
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
} // namespace

RaidPlanner::RaidPlanner(Unit darkTemplar, const RaidSurroundings& surroundings, Position attackPosition,
                         Position defencePosition)
    : darkTemplar(darkTemplar),
      surroundings(surroundings),
      attackPosition(attackPosition),
      defencePosition(defencePosition),
      origin(darkTemplar->getPosition()),
      life(kCells, -1),
      cost(kCells, INT_MAX),
      parent(kCells, -1),
      detectedFrom(kCells, INT_MAX),
      closed(kCells, 0)
{
}

bool RaidPlanner::run()
{
    const int startLife = survivalBudget();
    markDetection();
    search(startLife);

    std::vector<Option> options;
    addTargetOptions(options);
    addGoalOptions(options);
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

int RaidPlanner::cellIndex(Position position) const
{
    return ((position.y - origin.y + kRadius) / kCellSize) * kSide + (position.x - origin.x + kRadius) / kCellSize;
}

Position RaidPlanner::cellPosition(int cell) const
{
    return Position(origin.x - kRadius + (cell % kSide) * kCellSize, origin.y - kRadius + (cell / kSide) * kCellSize);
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
    for (const SurroundingEnemy& detector : surroundings.detectors)
    {
        const UnitInfo* record = detector.info;
        const int range = record->detectionRange();
        if (range < 0)
            continue;
        // Only cells within the detector's reach can be seen by it.
        const int reach = range + largestDimension(record->type) + largestDimension(kDarkTemplar) + kCellSize;
        const int firstColumn = std::max(0, (record->position.x - reach - origin.x + kRadius) / kCellSize);
        const int lastColumn = std::min(kSide - 1, (record->position.x + reach - origin.x + kRadius) / kCellSize);
        const int firstRow = std::max(0, (record->position.y - reach - origin.y + kRadius) / kCellSize);
        const int lastRow = std::min(kSide - 1, (record->position.y + reach - origin.y + kRadius) / kCellSize);
        for (int row = firstRow; row <= lastRow; ++row)
        {
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const int cell = row * kSide + column;
                if (edgeDistance(kDarkTemplar, cellPosition(cell), record->type, record->position) <= range)
                    detectedFrom[cell] = std::min(detectedFrom[cell], detector.framesUntilComplete);
            }
        }
    }
}

namespace
{
// Which Dark Templar boxes around the search's origin stand on walkable ground, answered from a
// table of the walk cells summed once per search instead of each box asking its cells again.
class WalkableBoxes
{
public:
    explicit WalkableBoxes(Position origin)
    {
        const int radius = RaidPlanner::kRadiusCells * RaidPlanner::kCellSize;
        walkWidth = Broodwar->mapWidth() * 4;
        walkHeight = Broodwar->mapHeight() * 4;
        firstX = std::clamp((origin.x - radius - kDarkTemplar.dimensionLeft()) / 8 - 1, 0, walkWidth - 1);
        firstY = std::clamp((origin.y - radius - kDarkTemplar.dimensionUp()) / 8 - 1, 0, walkHeight - 1);
        const int lastX = std::clamp((origin.x + radius + kDarkTemplar.dimensionRight()) / 8 + 1, 0, walkWidth - 1);
        const int lastY = std::clamp((origin.y + radius + kDarkTemplar.dimensionDown()) / 8 + 1, 0, walkHeight - 1);
        width = lastX - firstX + 1;
        height = lastY - firstY + 1;
        blockedSums.assign((width + 1) * (height + 1), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                blockedSums[(y + 1) * (width + 1) + x + 1] = (Broodwar->isWalkable(firstX + x, firstY + y) ? 0 : 1) +
                                                             blockedSums[y * (width + 1) + x + 1] +
                                                             blockedSums[(y + 1) * (width + 1) + x] -
                                                             blockedSums[y * (width + 1) + x];
    }

    // As isWalkableBox for a Dark Templar at the position.
    bool at(Position position) const
    {
        const UnitBox box = unitBox(kDarkTemplar, position);
        const int left = box.left / 8, right = box.right / 8, top = box.top / 8, bottom = box.bottom / 8;
        if (left < 0 || top < 0 || right >= walkWidth || bottom >= walkHeight)
            return false;
        if (left < firstX || top < firstY || right >= firstX + width || bottom >= firstY + height)
            return isWalkableBox(kDarkTemplar, position);
        const int x0 = left - firstX, x1 = right - firstX + 1, y0 = top - firstY, y1 = bottom - firstY + 1;
        const int blocked = blockedSums[y1 * (width + 1) + x1] - blockedSums[y0 * (width + 1) + x1] -
                            blockedSums[y1 * (width + 1) + x0] + blockedSums[y0 * (width + 1) + x0];
        return blocked == 0;
    }

private:
    int walkWidth = 0, walkHeight = 0;
    int firstX = 0, firstY = 0, width = 0, height = 0;
    std::vector<int> blockedSums;  // unwalkable cells above and left of each corner
};
} // namespace

// Best first on the pair (life left, frames taken): the way that keeps the most life wins, the
// quicker of two equally safe ones.
void RaidPlanner::search(int startLife)
{
    using Entry = std::tuple<int, int, int, int>;  // life, -cost, -sequence, cell
    std::priority_queue<Entry> open;
    int sequence = 0;
    const int start = cellIndex(origin);
    life[start] = startLife;
    cost[start] = 0;
    open.emplace(startLife, 0, -sequence++, start);

    static constexpr std::array<std::pair<int, int>, 8> kNeighbours = {
        {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
    // The grid's columns and rows that lie inside the map.
    const int firstColumn = std::max(0, (kRadius - origin.x + kCellSize - 1) / kCellSize);
    const int lastColumn = std::min(kSide - 1, (Broodwar->mapWidth() * 32 - 1 - origin.x + kRadius) / kCellSize);
    const int firstRow = std::max(0, (kRadius - origin.y + kCellSize - 1) / kCellSize);
    const int lastRow = std::min(kSide - 1, (Broodwar->mapHeight() * 32 - 1 - origin.y + kRadius) / kCellSize);
    const WalkableBoxes walkable(origin);
    // Whether a cell can be entered and who stands in it do not change during the search; the
    // enemies standing in a cell are kept as a range of one shared list.
    std::vector<char> entryChecked(kCells, 0);
    std::vector<std::pair<int, int>> blockerRanges(kCells, {0, 0});
    std::vector<UnitInfo*> blockers;

    while (!open.empty())
    {
        const int current = std::get<3>(open.top());
        open.pop();
        if (closed[current])
            continue;
        closed[current] = 1;
        if (life[current] <= 0)
            continue;
        const Position here = cellPosition(current);
        const int column = current % kSide;
        const int row = current / kSide;
        for (const auto& [dx, dy] : kNeighbours)
        {
            if (column + dx < firstColumn || column + dx > lastColumn || row + dy < firstRow || row + dy > lastRow)
                continue;
            const int cell = current + dy * kSide + dx;
            const Position next(here.x + dx * kCellSize, here.y + dy * kCellSize);
            if (closed[cell])
                continue;
            if (!entryChecked[cell])
            {
                entryChecked[cell] = 1;
                if (!walkable.at(next))
                {
                    closed[cell] = 1;
                    continue;
                }
                const std::vector<UnitInfo*> standing = overlappingUnits(darkTemplar, next);
                const bool impassable = std::any_of(standing.begin(), standing.end(), [](const UnitInfo* r) {
                    return r->player == Broodwar->self() || isInvincible(r);
                });
                if (impassable)
                {
                    closed[cell] = 1;
                    continue;
                }
                blockerRanges[cell] = {static_cast<int>(blockers.size()), static_cast<int>(standing.size())};
                blockers.insert(blockers.end(), standing.begin(), standing.end());
            }
            // An enemy that blocks the next cell but not this one must be killed to pass.
            int step = kStepFrames;
            const auto [first, count] = blockerRanges[cell];
            for (int i = first; i < first + count; ++i)
            {
                if (isClearOf(darkTemplar, blockers[i], here))
                    step += killTime(blockers[i]);
            }
            const int newCost = cost[current] + step;
            const int newLife = detectedFrom[cell] <= newCost ? std::max(0, life[current] - step) : life[current];
            if (newLife > life[cell] || (newLife == life[cell] && newCost < cost[cell]))
            {
                life[cell] = newLife;
                cost[cell] = newCost;
                parent[cell] = current;
                open.emplace(newLife, -newCost, -sequence++, cell);
            }
        }
    }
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

void RaidPlanner::addTargetOptions(std::vector<Option>& options)
{
    const Terrain::Area* ownArea = areaAt(darkTemplar->getPosition());
    const Terrain::Area* targetArea = isPositionInsideMap(attackPosition) ? areaAt(attackPosition) : nullptr;
    for (const SurroundingEnemy& entry : surroundings.targets)
    {
        const UnitInfo* target = entry.info;
        const int range = unitTypeRange(Broodwar->self(), kDarkTemplar, target->flying);
        const int reach = (range + largestDimension(target->type) + 27) / kCellSize * kCellSize;
        const Position corner(target->position.x - floorMod(target->position.x - origin.x, kCellSize),
                              target->position.y - floorMod(target->position.y - origin.y, kCellSize));
        int best = -1;
        for (int dy = -reach; dy <= reach; dy += kCellSize)
        {
            for (int dx = -reach; dx <= reach; dx += kCellSize)
            {
                const Position spot(corner.x + dx, corner.y + dy);
                if (!isPositionInsideMap(spot) || !isInGrid(spot))
                    continue;
                const int cell = cellIndex(spot);
                if (life[cell] <= 0 || (best >= 0 && (life[cell] < life[best] ||
                                                      (life[cell] == life[best] && cost[cell] >= cost[best]))))
                    continue;
                if (isTypeInWeaponRange(Broodwar->self(), 0, kDarkTemplar, spot, target->type, target->position))
                    best = cell;
            }
        }
        if (best < 0)
            continue;

        const int targetClassValue = targetClass(target, entry.framesUntilComplete <= cost[best]);
        const int areaBonus = ownArea && target->area == ownArea        ? 100
                              : targetArea && target->area == targetArea ? 200
                                                                         : 300;
        int priority = areaBonus + targetClassValue;
        // Mobile enemies behind the raider are chased only as a last resort.
        const bool inTargetArea = targetArea && target->area == targetArea;
        if (!inTargetArea && targetClassValue >= 300 && target->type.canMove() && !isAhead(target))
            priority += 1000;

        const int kill = killTime(target);
        const int lifeAfter = detectedFrom[best] <= kill + cost[best] ? std::max(0, life[best] - kill) : life[best];
        options.push_back({lifeAfter > 0 ? 1 : 3, best, target, priority, life[best], cost[best]});
    }
}

void RaidPlanner::addGoalOptions(std::vector<Option>& options) const
{
    const Position goal = isPositionInsideMap(attackPosition) ? attackPosition : defencePosition;
    std::vector<int> cells;
    for (const int column : {0, kSide - 1})
        for (int row = 0; row < kSide; ++row)
            cells.push_back(row * kSide + column);
    for (const int row : {0, kSide - 1})
        for (int column = 0; column < kSide; ++column)
            cells.push_back(row * kSide + column);
    if (isPositionInsideMap(goal) && isInGrid(goal))
        cells.push_back(cellIndex(goal));

    for (const int cell : cells)
    {
        if (life[cell] < 1)
            continue;
        const int distance = groundDistance(cellPosition(cell), goal);
        if (distance < 0)
            continue;
        const int priority = distance + static_cast<int>(cost[cell] * kDarkTemplarSpeed + 0.5);
        options.push_back({2, cell, nullptr, priority, life[cell], cost[cell]});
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
    for (int step = cell; step >= 0; step = parent[step])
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
