#include "economy/WorkerOrder.h"

#include "combat/UnitPotential.h"
#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"

#include <limits>
#include <vector>

using namespace BWAPI;

namespace
{
// Within this edge distance of the depot a worker is home and holds position.
constexpr int kHomeDistance = 32;

std::vector<Unit> visibleEnemies()
{
    std::vector<Unit> threats;
    for (const Player enemy : Broodwar->enemies())
        for (const Unit unit : enemy->getUnits())
            if (unit->isVisible() && unit->isCompleted())
                threats.push_back(unit);
    return threats;
}
} // namespace

bool WorkerOrder::fleeFromThreats()
{
    const auto threats = visibleEnemies();
    return moveByPotential(worker, [&threats](UnitPotential& potential) {
        potential.repelFromThreats(1.0, threats, 0);
    });
}

bool WorkerOrder::goToSafeBase()
{
    const auto& threatened = WorkerManager::instance().threatenedBases;
    Position goal = Positions::None;
    int nearest = std::numeric_limits<int>::max();
    for (const Terrain::Base* base : BaseState::instance().controlledBases)
    {
        if (threatened.contains(base))
            continue;
        const Position centre = depotCenter(base);
        const int distance = groundDistance(centre, worker->getPosition());
        if (distance >= 0 && distance < nearest)
        {
            nearest = distance;
            goal = centre;
        }
    }
    if (!goal.isValid())
        return false;
    const UnitType depot = Broodwar->self()->getRace().getResourceDepot();
    if (edgeDistance(worker->getType(), worker->getPosition(), depot, goal) > kHomeDistance)
        PathFinder::instance().moveUnit(worker, goal, [this, goal] { issueMove(worker, goal); });
    else if (worker->getOrder() != Orders::HoldPosition)
        worker->holdPosition();
    return true;
}
