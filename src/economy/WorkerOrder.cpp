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

// No weapon reaches farther than this (a sieged tank's range plus the threat margins), and the
// potential's climb stays within a few steps of the worker: units farther away add nothing.
constexpr int kThreatReach = 640;

// The visible, completed units of every enemy player that could reach the position.
std::vector<Unit> threatsNear(Position at)
{
    std::vector<Unit> threats;
    for (const Player enemy : Broodwar->enemies())
        for (const Unit unit : enemy->getUnits())
            if (unit->isVisible() && unit->isCompleted() && unit->getPosition().getApproxDistance(at) <= kThreatReach)
                threats.push_back(unit);
    return threats;
}
} // namespace

bool WorkerOrder::fleeFromThreats()
{
    const auto threats = threatsNear(worker->getPosition());
    // Without a threat in reach every spot is as good as staying.
    if (threats.empty())
        return false;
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

bool WorkerOrder::isStepPoint(Position point) const
{
    const Position at = worker->getPosition();
    return point.isValid() && isWalkableLine(WalkPosition(at.x / 8, at.y / 8), WalkPosition(point.x / 8, point.y / 8));
}

Position WorkerOrder::positionAwayFrom(Position centre) const
{
    Position at = worker->getPosition();
    if (at == centre)
        at.y += 10;
    return at;
}
