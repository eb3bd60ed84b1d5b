/*
 * Tracks per unit when a shot leaves, when an attack animation stalls a move and when a target
 * choice has aged. The update methods are polled with the current unit and carry their result
 * between calls in attackFrame and lastPosition, which the next call and isAttacking rely on. A
 * start seen in the game replaces a predicted one.
 */
#include "combat/MicroRecords.h"

#include "core/Util.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
Unit lastAttackTarget(Unit unit)
{
    const UnitCommand command = unit->getLastCommand();
    if (command.getType() != UnitCommandTypes::Attack_Unit)
        return nullptr;
    const Unit target = command.getTarget();
    return target && target->exists() && target->isVisible() ? target : nullptr;
}
} // namespace

// A Dragoon's shot leaves six frames after the attack starts; a new command before that cancels it.
void DragoonAttackRecord::update(Unit u)
{
    unit = u;
    const int current = frame();
    if (attackFrame < current && current - attackFrame <= 6 - latency())
        return;
    attackFrame = -1;
    if (u->isStartingAttack())
        attackFrame = current;
    else if (lastAttackTarget(u))
        attackFrame = std::max({current + 1, current + u->getGroundWeaponCooldown(), u->getLastCommandFrame() + latency()});
}

bool DragoonAttackRecord::isAttacking() const
{
    if (attackFrame < 0 || !unit)
        return false;
    const int sinceAttack = frame() - attackFrame;
    if (sinceAttack >= 0)
        return sinceAttack <= 6 - latency();
    // A start that is latency or more frames ahead leaves room for a new command. With a latency
    // of 3, a start 4 frames ahead gives false, while one 2 frames ahead goes on to the range
    // check.
    if (-latency() >= sinceAttack)
        return false;
    const Unit target = lastAttackTarget(unit);
    if (!target || !isAttackable(target))
        return false;
    const int ahead = -sinceAttack;
    const int distance = edgeDistance(unit->getType(), predictPosition(unit, ahead), target->getType(),
                                      predictPosition(target, ahead));
    return distance <= weaponRange(Broodwar->self(), WeaponTypes::Phase_Disruptor);
}

void StallRecord::update(Unit u)
{
    unit = u;
    const Position position = u->getPosition();
    const bool moved = lastPosition.isValid() && position != lastPosition;
    const bool stopped = u->getLastCommand().getType() == UnitCommandTypes::Stop &&
                         Broodwar->getRemainingLatencyFrames() == Broodwar->getLatencyFrames();
    if (!u->isMoving() || (attackFrame >= 0 && (moved || stopped)))
        attackFrame = -1;
    else if (u->isAttackFrame())
        attackFrame = frame();
    lastPosition = position;
}

bool TargetChoice::needsRefresh(Unit unit) const
{
    const int current = frame();
    // A choice made last frame on the unit's off frame survives unless its target is gone; from
    // two frames of age it is renewed whatever the parity.
    if (current >= chosenFrame + 2 || current % 2 == unit->getID() % 2)
        return true;
    if (!target)
        return false;
    return !(target->exists() && target->isVisible() && isAttackable(target));
}
