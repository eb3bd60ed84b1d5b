/*
 * Walks an SCV to an unfinished building and right-clicks it until the game reports that building
 * as the one the SCV is working on. From then on apply gives no more commands, and isDone waits
 * for the SCV to have no build unit.
 */
#include "economy/orders/ContinueBuildWorkerOrder.h"

#include "core/Util.h"
#include "economy/orders/BuildWorkerOrder.h"
#include "map/PathFinder.h"

using namespace BWAPI;

void ContinueBuildWorkerOrder::apply()
{
    if (resumed)
        return;
    if (worker->getBuildUnit() == building)
    {
        resumed = true;
        return;
    }
    if (!building->exists())
    {
        gone = true;
        return;
    }
    const UnitType type = building->getType();
    const TilePosition tile = building->getTilePosition();
    const Position centre(tile.x * 32 + type.tileWidth() * 16, tile.y * 32 + type.tileHeight() * 16);
    const Unit unit = worker;
    const Unit target = building;
    // A right click on the unfinished building resumes its construction.
    gone = !PathFinder::instance().moveUnit(worker, centre, [unit, target] { issueRightClick(unit, target); });
}

bool ContinueBuildWorkerOrder::isDone()
{
    // Without the resumed test the order would end at once, since the SCV has no build unit while
    // still walking.
    return gone || (resumed && !worker->getBuildUnit());
}

void ContinueBuildWorkerOrder::draw()
{
    drawFootprint(building->getType(), building->getTilePosition());
}
