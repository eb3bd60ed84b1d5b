#include "combat/Potentials.h"

#include "combat/MicroManager.h"
#include "core/Util.h"

using namespace BWAPI;

Potential stormAvoidPotential()
{
    return [](UnitPotential& potential) { potential.avoidStorms(); };
}

Potential weightedRepelPotential(std::map<Unit, int, UnitIdLess> weights)
{
    return [weights = std::move(weights)](UnitPotential& potential) {
        for (const auto& [other, weight] : weights)
            potential.repelFrom(double(weight), other, 132);
    };
}

Potential stayInRangePotential(Unit, int)
{
    return stormAvoidPotential();
}

Potential siegeRangePotential(Unit, int, int)
{
    return stormAvoidPotential();
}

Potential tankCombatPotential(Unit, const std::vector<Unit>&, const std::vector<Unit>&)
{
    return stormAvoidPotential();
}

Potential threatFleePotential(const std::vector<Unit>& enemies)
{
    return [&enemies](UnitPotential& potential) {
        potential.repelFromThreats(1.0, enemies, 32);
        potential.avoidStorms();
    };
}

Potential spreadPotential(Position, const std::vector<Unit>&)
{
    return stormAvoidPotential();
}

Potential fleePotential()
{
    return stormAvoidPotential();
}

Potential approachPotential(Position)
{
    return stormAvoidPotential();
}

LastStep moveFallback(Unit unit, Position position)
{
    return [unit, position] { issueMove(unit, position); };
}

LastStep attackOrMoveFallback(Unit unit, Unit, Position position)
{
    return moveFallback(unit, position);
}

LastStep throttledMoveFallback(Unit unit, Position position)
{
    return moveFallback(unit, position);
}

LastStep tankAttackOrMoveFallback(Unit unit, Unit, Position position)
{
    return moveFallback(unit, position);
}

LastStep followFallback(Unit unit, Unit other)
{
    return [unit, other] { issueMove(unit, other->getPosition()); };
}

LastStep attackOrChaseFallback(Unit unit, Unit target)
{
    return [unit, target] { issueMove(unit, target->getPosition()); };
}
