#include "combat/UnitPotential.h"

using namespace BWAPI;

void UnitPotential::repelFrom(double, Unit, int)
{
}

void UnitPotential::addDistanceTo(double, Unit)
{
}

void UnitPotential::repelFromThreats(double, const std::vector<Unit>&, int)
{
}

void UnitPotential::repelFromFriends(const std::vector<Unit>&, Unit, int)
{
}

void UnitPotential::avoidStorms()
{
}

void UnitPotential::avoidEmpTargets()
{
}

void UnitPotential::avoidBuildings()
{
}

void UnitPotential::kite(const std::vector<Unit>&)
{
}

bool moveByPotential(Unit, Potential)
{
    return false;
}
