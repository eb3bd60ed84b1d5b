#include "combat/MicroManager.h"

#include "combat/Potentials.h"
#include "combat/TacticsManager.h"
#include "combat/UnitPotential.h"
#include "core/util/Commands.h"
#include "core/util/Geometry.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"

#include <climits>
#include <cmath>

using namespace BWAPI;

namespace
{
// How far ahead of the army a floating building scouts, and how close counts as arrived.
constexpr int kLeadDistance = 128;
constexpr int kArrivalDistance = 32;

Position stepTowards(Position start, Position goal)
{
    const double dx = goal.x - start.x;
    const double dy = goal.y - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    return Position(static_cast<int>(start.x + dx * kLeadDistance / length + 0.5),
                    static_cast<int>(start.y + dy * kLeadDistance / length + 0.5));
}

bool keepsFloating(Unit building, bool floatBuildings)
{
    const UnitType type = building->getType();
    return floatBuildings &&
           (type == UnitTypes::Terran_Barracks || type == UnitTypes::Terran_Engineering_Bay);
}

void stopUnlessIdle(Unit building)
{
    if (!building->isIdle())
        building->issueCommand(UnitCommand::stop(building));
}

void land(Unit building)
{
    if (building->getOrder() == Orders::BuildingLand)
        return;
    const UnitType type = building->getType();
    const auto& expansions = BaseState::instance().nextExpansions;
    TilePosition site = type.isResourceDepot() && !expansions.empty()
                            ? expansions.front()->Location()
                            : BuildingPlacementManager::instance().getBuildingLocation(type);
    if (site.isValid())
        building->issueCommand(UnitCommand::land(building, site.makeValid()));
}

Unit repairerOf(Unit building)
{
    for (const auto& [worker, record] : WorkerManager::instance().workers)
    {
        if (record.order->repairTarget() == building)
            return record.worker;
    }
    return nullptr;
}

Position homePosition()
{
    const BaseState& bases = BaseState::instance();
    if (bases.controlledBases.size() == 1)
        return (*bases.controlledBases.begin())->Center();
    if (bases.controlledBases.contains(bases.mainBase))
        return bases.mainBase->Center();
    const TilePosition start = Broodwar->self()->getStartLocation();
    return Position((start.x + 2) * 32, start.y * 32 + 48);
}

void goHome(Unit building, Unit repairer)
{
    const Position goal = repairer ? repairer->getPosition() : homePosition();
    if (building->getPosition().getApproxDistance(goal) <= kArrivalDistance)
        stopUnlessIdle(building);
    else
        issueMove(building, goal);
}
Unit nearestGroundUnitOnFoot(const std::vector<Unit>& groundUnits, Position position)
{
    Unit nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const Unit unit : groundUnits)
    {
        if (unit->getType().isFlyer() || unit->isLifted())
            continue;
        const int distance = unit->getDistance(position);
        if (distance < nearestDistance)
        {
            nearest = unit;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Ahead of the army's front towards its attack position, else from the defence line towards the enemy.
Position leadPosition(MicroManager& micro, Unit leader)
{
    const auto found = micro.unitRecords.find(leader);
    if (found == micro.unitRecords.end())
        return Positions::None;
    const MicroUnitRecord& record = found->second;
    Position target = Positions::None;
    if (record.attackPosition.isValid())
    {
        if (const Unit front = micro.nearestGroundUnit(record.attackPosition))
            target = pointAlongGroundPath(front->getPosition(), record.attackPosition);
    }
    if (!target.isValid() && record.defencePosition.isValid())
    {
        target = record.defencePosition;
        if (const Terrain::Base* enemyMain = TacticsManager::instance().enemyMainBase)
            target = pointAlongGroundPath(record.defencePosition, enemyMain->Center());
    }
    return target;
}

void followArmy(MicroManager& micro, Unit building)
{
    const Unit leader = nearestGroundUnitOnFoot(micro.groundUnits, building->getPosition());
    const Position target = leader ? leadPosition(micro, leader) : Positions::None;
    if (target.isValid() && moveByPotential(building, spreadPotential(target, micro.liftedBuildings)))
        return;
    stopUnlessIdle(building);
}
} // namespace

Position pointAlongGroundPath(Position start, Position goal)
{
    int length = -1;
    const auto& path = Terrain::Map::Instance().GetPath(start, goal, &length);
    if (length < 0 || !areaAtWalk(start.x / 8, start.y / 8) || !areaAtWalk(goal.x / 8, goal.y / 8))
        return start;
    for (const Terrain::ChokePoint* chokepoint : path)
    {
        const Position centre = chokepointCenter(chokepoint);
        if (start.getApproxDistance(centre) > kLeadDistance)
            return stepTowards(start, centre);
    }
    return start.getApproxDistance(goal) <= kLeadDistance ? goal : stepTowards(start, goal);
}

void MicroManager::controlLiftedBuildings()
{
    for (const Unit building : liftedBuildings)
    {
        if (!keepsFloating(building, floatBuildings))
        {
            land(building);
            continue;
        }
        const Unit repairer = repairerOf(building);
        if (building->getHitPoints() > building->getType().maxHitPoints() / 3 && !repairer)
            followArmy(*this, building);
        else
            goHome(building, repairer);
    }
}

