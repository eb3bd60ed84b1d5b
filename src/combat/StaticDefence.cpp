#include "combat/StaticDefence.h"

#include "combat/MicroManager.h"

using namespace BWAPI;

std::vector<Unit> forwardStaticDefences(Position)
{
    return {};
}

bool winsAgainstDefences(const std::vector<Unit>&, const std::set<Unit, UnitIdLess>&)
{
    return false;
}

std::pair<UnitType, TilePosition> enemyBuildingAt(Position)
{
    return {UnitTypes::None, TilePositions::None};
}

bool isOnChokepointLine(Position)
{
    return false;
}

bool MineSpotTest::accepts(int, Position)
{
    return true;
}

void MineSpotTest::collect()
{
    collected = true;
}

bool MicroManager::canBreakStaticDefence() const
{
    return false;
}

bool MicroManager::canBreakStaticDefenceWith(const UnitSet&) const
{
    return false;
}

void MicroManager::updateAttackGroup()
{
}

void MicroManager::clearAttackGroup()
{
    attackGroupEnemies.clear();
    attackGroupUnits.clear();
    attackGroupReserve.clear();
    attackGroupPosition = Positions::None;
}

Position MicroManager::commonAttackPosition() const
{
    return Positions::None;
}
