/*
 * Carries out one build job in small steps: apply notes whether construction has begun, looks at
 * what stands on the site and then picks an action. Spider Mines come before everything else.
 * Otherwise approach walks the worker in and gives the build command until started is set, and
 * checkFailedStart clears started again when the worker has stopped and no building stands.
 * Repeated failures set blocked, which sends the worker around an occupied site. isDone only reads
 * the state these steps leave behind.
 */
#include "economy/orders/BuildWorkerOrder.h"

#include "core/Util.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/UnitGrid.h"

#include <limits>

using namespace BWAPI;

namespace
{
constexpr int kWaitFrames = 240;
constexpr double kSideStepTurn = 3.14159265358979323846 / 12;

// Arms the deadline on the first call and sets failed on a later call once it is reached: armed at
// frame 1000, it fails from frame 1240 on. The caller puts the deadline back to -1 when the
// obstacle is gone, so that the next wait gets its full length.
void waitOrFail(int& deadline, bool& failed)
{
    const int now = Broodwar->getFrameCount();
    if (deadline < 0)
        deadline = now + kWaitFrames;
    else if (now >= deadline)
        failed = true;
}
} // namespace

void drawFootprint(UnitType type, TilePosition tile)
{
    Broodwar->drawBoxMap(Position(tile.x * 32, tile.y * 32),
                         Position((tile.x + type.tileWidth()) * 32, (tile.y + type.tileHeight()) * 32), Colors::White,
                         false);
}

Position BuildWorkerOrder::centre() const
{
    // Tile corner plus half the footprint, in pixels: a 4x3 building at tile (10, 20) has its
    // centre at (384, 688).
    return {tile.x * 32 + type.tileWidth() * 16, tile.y * 32 + type.tileHeight() * 16};
}

bool BuildWorkerOrder::buildingStands() const
{
    return UnitGrid::instance().hasOwnBuilding(type, tile);
}

std::pair<int, int> BuildWorkerOrder::reservedCost()
{
    // Once the building exists its price has been paid, and reserving it again would count the
    // cost twice.
    if (building)
        return {0, 0};
    return {type.mineralPrice(), type.gasPrice()};
}

void BuildWorkerOrder::draw()
{
    drawFootprint(type, tile);
}

BuildWorkerOrder::SiteUnits BuildWorkerOrder::siteUnits() const
{
    SiteUnits site;
    // The geyser under a refinery is no blocker.
    if (type.isRefinery())
        return site;
    const Position c = centre();
    // A building's body can be smaller than its tiles, so units found on the tiles are tested
    // again against the body. A unit that just touches the edge still counts as in the way.
    const int left = c.x - type.dimensionLeft();
    const int top = c.y - type.dimensionUp();
    const int right = c.x + type.dimensionRight();
    const int bottom = c.y + type.dimensionDown();
    const Unitset units = Broodwar->getUnitsInRectangle(tile.x * 32, tile.y * 32, (tile.x + type.tileWidth()) * 32,
                                                        (tile.y + type.tileHeight()) * 32);
    for (const Unit unit : units)
    {
        if (unit->isFlying() || unit->isLoaded() || unit->getType().isSpell() || unit == worker)
            continue;
        // The building this order has placed must not count as its own blocker.
        if (unit->getType() == type && unit->getTilePosition() == tile)
            continue;
        const UnitBox box = unitBox(unit->getType(), unit->getPosition());
        if (box.left > right || box.top > bottom || box.right < left || box.bottom < top)
            continue;
        if (unit->getType() == UnitTypes::Terran_Vulture_Spider_Mine)
            site.spiderMines.push_back(unit);
        else if (isAttackable(unit))
            site.attackable.push_back(unit);
        else
            site.hidden.push_back(unit);
    }
    return site;
}

void BuildWorkerOrder::apply()
{
    if (!started && worker->isConstructing())
        started = true;
    if (type.getRace() == Races::Terran && !building && worker->getBuildUnit())
        building = worker->getBuildUnit();

    const SiteUnits site = siteUnits();
    if (!site.spiderMines.empty())
    {
        Unit nearest = nullptr;
        int best = std::numeric_limits<int>::max();
        for (const Unit mine : site.spiderMines)
            if (const int d = worker->getDistance(mine); d < best)
            {
                best = d;
                nearest = mine;
            }
        issueAttack(worker, nearest);
        return;
    }
    if (!started)
        approach(site);
    else
        checkFailedStart(site);

    if (blocked)
    {
        if (buildingStands())
            blocked = false;
        else if (!site.attackable.empty() || !site.hidden.empty())
            sideStep();
    }
}

void BuildWorkerOrder::approach(const SiteUnits& site)
{
    const Position c = centre();
    // Farther away than about half the sight range the worker only walks, and neither deadline is
    // started or checked. A sight range of 256 gives 256 / 32 * 16 = 128 pixels.
    if (worker->getDistance(c) > worker->getType().sightRange() / 32 * 16)
    {
        const Unit unit = worker;
        failed = !PathFinder::instance().moveUnit(worker, c, [unit, c] { issueMove(unit, c); });
        return;
    }
    const Player self = Broodwar->self();
    const bool affordable =
        self->minerals() >= type.mineralPrice() && (type.gasPrice() <= 0 || self->gas() >= type.gasPrice());
    if (site.empty())
    {
        if (affordable)
            worker->build(type, tile);
        blockedDeadline = -1;
    }
    else
    {
        // A depot on its own base's site waits for blockers as long as it takes.
        const bool depotOnBase = type.isResourceDepot() && BaseState::instance().baseAt(tile);
        if (!depotOnBase)
            waitOrFail(blockedDeadline, failed);
    }
    if (affordable)
        unaffordableDeadline = -1;
    else
        waitOrFail(unaffordableDeadline, failed);
}

void BuildWorkerOrder::checkFailedStart(const SiteUnits& site)
{
    if (worker->isConstructing() || buildingStands())
        return;
    // Visible units in the way are the usual, passing cause; they do not count as a blocked site.
    const bool onlyVisibleUnits = !site.attackable.empty() && site.hidden.empty() && site.spiderMines.empty();
    // The third counted failure sets blocked. The short-circuit keeps failures caused by visible
    // units alone out of the count.
    if (!onlyVisibleUnits && ++failedStarts > 2)
        blocked = true;
    started = false;
}

void BuildWorkerOrder::sideStep()
{
    const Position c = centre();
    const Position w = positionAwayFrom(c);
    Position p = pointTowards(96, c, w);
    // Takes the largest distance, from 96 down to 8, that gives a usable step point, and stays
    // with 96 if none does. That point is then turned by 15 degrees around the centre. If the
    // turned point is unusable, no move is given this time and the next call tries the other
    // direction.
    for (int n = 96; n >= 8; n -= 8)
        if (isStepPoint(pointTowards(n, c, w)))
        {
            p = pointTowards(n, c, w);
            break;
        }
    const Position q = rotateAround(turnPositive ? kSideStepTurn : -kSideStepTurn, c, p);
    if (isStepPoint(q))
        issueMove(worker, q);
    else
        turnPositive = !turnPositive;
}

bool BuildWorkerOrder::isDone()
{
    if (failed)
        return true;
    if (!started)
        return false;
    // An SCV has to stay until construction ends, so a standing building is not enough while it is
    // still constructing. Workers of the other races are free as soon as the building stands.
    if (type.getRace() == Races::Terran && worker->isConstructing())
        return false;
    return buildingStands();
}
