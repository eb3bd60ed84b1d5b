#include "combat/MicroRecords.h"

using namespace BWAPI;

void DragoonAttackRecord::update(Unit u)
{
    unit = u;
}

bool DragoonAttackRecord::isAttacking() const
{
    return false;
}

void StallRecord::update(Unit u)
{
    unit = u;
}

bool TargetChoice::needsRefresh(Unit) const
{
    return true;
}
