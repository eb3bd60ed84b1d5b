#include "combat/UnitCluster.h"

using namespace BWAPI;

UnitCluster::UnitCluster(const std::vector<const UnitInfo*>& members) : units(members)
{
}

bool UnitCluster::isWinnableFor(Unit) const
{
    return forceEngage;
}

bool UnitCluster::isNear(Unit unit) const
{
    const auto found = gapByUnit.find(unit);
    return found != gapByUnit.end() && found->second < 256;
}

bool UnitCluster::isInOuterBand(Unit unit) const
{
    const auto found = gapByUnit.find(unit);
    return found != gapByUnit.end() && found->second >= 224 && found->second < 256;
}
