/*
 * Orders pointers by id for use in sets, and computes a unit set's mean position and the joint
 * units of a player set.
 */
#include <BWAPI/Bullet.h>
#include <BWAPI/Bulletset.h>
#include <BWAPI/Player.h>
#include <BWAPI/Playerset.h>
#include <BWAPI/Unit.h>
#include <BWAPI/Unitset.h>

namespace BWAPI
{
// Equal ids, or two nulls, compare as equivalent, so the order follows ids rather than addresses.
bool UnitIdOrder::operator()(const UnitInterface* a, const UnitInterface* b) const
{
    // Null sorts first so a set holding it stays well ordered.
    if (!a || !b) return !a && b;
    return a->getID() < b->getID();
}

bool PlayerIdOrder::operator()(const PlayerInterface* a, const PlayerInterface* b) const
{
    if (!a || !b) return !a && b;
    return a->getID() < b->getID();
}

bool BulletIdOrder::operator()(const BulletInterface* a, const BulletInterface* b) const
{
    if (!a || !b) return !a && b;
    return a->getID() < b->getID();
}

const Unitset Unitset::none;

Position Unitset::getPosition() const
{
    if (empty()) return Positions::None;
    // The sums are at least 64 bits wide so that many large coordinates can't overflow them.
    long long sx = 0;
    long long sy = 0;
    for (const UnitInterface* u : *this) {
        sx += u->getPosition().x;
        sy += u->getPosition().y;
    }
    const long long n = static_cast<long long>(size());
    // Integer division drops the fraction: x values 10 and 13 give 23 / 2 = 11.
    return {static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

Unitset Playerset::getUnits() const
{
    Unitset units;
    for (const PlayerInterface* p : *this) units.insert(p->getUnits().begin(), p->getUnits().end());
    return units;
}
}
