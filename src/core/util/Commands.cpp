#include "core/util/Commands.h"

#include "core/InformationManager.h"
#include "core/util/RandomEngine.h"
#include "map/PathFinder.h"

#include <cmath>
#include <unordered_map>

using namespace BWAPI;

namespace
{
// A wandering unit's drawn point, and where it stood when last sent on towards it.
struct WanderTarget
{
    Position target = Positions::None;
    Position lastStop = Positions::None;
};

// Near enough to the drawn point to draw the next, and the least a unit must have come on
// since its last stop to be still under way.
constexpr int kWanderArrival = 64;
constexpr int kWanderProgress = 32;

std::unordered_map<int, WanderTarget>& wanderTargets()
{
    static std::unordered_map<int, WanderTarget> targets;
    return targets;
}

int rounded(double value)
{
    return static_cast<int>(value + 0.5);
}

void send(Unit unit, UnitCommandType type, Unit target, Position position)
{
    unit->issueCommand(UnitCommand(unit, type, target, position.x, position.y, 0));
}

struct SpeedUpgrade
{
    UnitType type;
    UpgradeType upgrade;
};

const SpeedUpgrade kSpeedUpgrades[] = {
    {UnitTypes::Terran_Vulture, UpgradeTypes::Ion_Thrusters},
    {UnitTypes::Zerg_Overlord, UpgradeTypes::Pneumatized_Carapace},
    {UnitTypes::Zerg_Zergling, UpgradeTypes::Metabolic_Boost},
    {UnitTypes::Zerg_Hydralisk, UpgradeTypes::Muscular_Augments},
    {UnitTypes::Zerg_Ultralisk, UpgradeTypes::Anabolic_Synthesis},
    {UnitTypes::Protoss_Zealot, UpgradeTypes::Leg_Enhancements},
    {UnitTypes::Protoss_Shuttle, UpgradeTypes::Gravitic_Drive},
    {UnitTypes::Protoss_Observer, UpgradeTypes::Gravitic_Boosters},
    {UnitTypes::Protoss_Scout, UpgradeTypes::Gravitic_Thrusters},
};
}

void issueMove(Unit unit, Position position)
{
    if (unit->isMoving() && (unit->getOrderTargetPosition() == position || unit->getTargetPosition() == position))
        return;
    Position clamped = position;
    clamped.makeValid();
    send(unit, UnitCommandTypes::Move, nullptr, clamped);
}

void issueAttack(Unit unit, Unit target)
{
    if (unit->getOrder() == Orders::AttackUnit && (unit->getOrderTarget() == target || unit->getTarget() == target))
        return;
    send(unit, UnitCommandTypes::Attack_Unit, target, Positions::None);
}

void issueRightClick(Unit unit, Unit target)
{
    if (unit->getOrderTarget() == target || unit->getTarget() == target)
        return;
    send(unit, UnitCommandTypes::Right_Click_Unit, target, Positions::None);
}

bool moveRandomly(Unit unit)
{
    // An earlier random move is still under way.
    if (unit->isMoving())
        return true;
    const int width = Broodwar->mapWidth() * 32;
    const int height = Broodwar->mapHeight() * 32;
    if (width <= 0 || height <= 0)
        return false;
    // The path finder leads a unit one chokepoint at a time, so it stops on the way: a point drawn
    // anew at every stop would keep it wandering near where it started. The drawn point is kept
    // until the unit gets there or stops getting nearer (a point it cannot reach).
    WanderTarget& wander = wanderTargets()[unit->getID()];
    const Position position = unit->getPosition();
    const bool onTheWay = wander.target.isValid() && position.getApproxDistance(wander.target) > kWanderArrival &&
                          position.getApproxDistance(wander.lastStop) > kWanderProgress;
    if (!onTheWay)
    {
        const int y = std::uniform_int_distribution<int>(0, height - 1)(randomEngine());
        const int x = std::uniform_int_distribution<int>(0, width - 1)(randomEngine());
        wander.target = Position(x, y);
    }
    wander.lastStop = position;
    const Position target = wander.target;
    return PathFinder::instance().moveUnit(unit, target, [unit, target] { issueMove(unit, target); });
}

Position predictPosition(Unit unit, int frames)
{
    double vx = unit->getVelocityX();
    double vy = unit->getVelocityY();
    const UnitType type = unit->getType();
    // Units that reach full speed at once move at it even when the velocity lags a frame behind.
    if ((vx != 0.0 || vy != 0.0) && !type.isFlyer() && !unit->isLifted() && type.acceleration() == 1)
    {
        const double scale = type.topSpeed() / std::sqrt(vx * vx + vy * vy);
        vx *= scale;
        vy *= scale;
    }
    Position predicted = unit->getPosition() + Position(rounded(frames * vx), rounded(frames * vy));
    predicted.makeValid();
    return predicted;
}

double topSpeed(Player player, UnitType type)
{
    const double base = type.topSpeed();
    for (const SpeedUpgrade& entry : kSpeedUpgrades)
    {
        if (entry.type != type)
            continue;
        if (InformationManager::instance().upgradeLevel(player, entry.upgrade) <= 0)
            return base;
        const double upgraded = type == UnitTypes::Protoss_Scout ? base + 427.0 / 256 : base * 1.5;
        return std::max(upgraded, 853.0 / 256);
    }
    return base;
}

bool hasUpgrade(UpgradeType upgrade, int level)
{
    const Player self = Broodwar->self();
    const int current = self->getUpgradeLevel(upgrade);
    return current >= level || (current == level - 1 && self->isUpgrading(upgrade));
}

bool hasTech(TechType tech)
{
    const Player self = Broodwar->self();
    return self->hasResearched(tech) || self->isResearching(tech);
}
