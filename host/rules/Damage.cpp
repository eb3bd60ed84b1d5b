/*
 * Turns a strike into lost shields and hit points, counted in 1/256 of a point. applyStrike scales
 * one blow and applies it hit by hit; each blow passes shields, armour and the size factor in that
 * order.
 */
#include "host/rules/Damage.h"

#include <algorithm>

namespace host {

namespace {

// The least damage a hit that reaches hit points deals: half a point.
constexpr int kMinimumHit = kFixedPoint / 2;

int applyHit(Vitals& target, int damage, const Strike& strike, const Defence& defence)
{
    // Shields soak the hit first, reduced only by shield armour and never by size.
    if (target.shields > 0) {
        damage = std::max(damage - defence.shieldArmor * kFixedPoint, 0);
        const int absorbed = std::min(target.shields, damage);
        target.shields -= absorbed;
        damage -= absorbed;
        // Returning before the minimum below keeps a fully soaked blow from costing hit points.
        if (damage == 0)
            return 0;
    }
    if (strike.type != BWAPI::DamageTypes::Ignore_Armor && strike.type != BWAPI::DamageTypes::Independent)
        damage -= defence.armor * kFixedPoint;
    // Size scales what armour leaves: 10 Explosive against a Medium target with armour 2 deals 8 *
    // 75% = 6 points. A negative result is raised by the minimum below.
    damage = damage * damagePercent(strike.type, defence.size) / 100;
    if (strike.type == BWAPI::DamageTypes::Independent)
        damage = kFixedPoint;
    damage = std::max(damage, kMinimumHit);
    const int taken = std::min(damage, target.hitPoints);
    target.hitPoints -= taken;
    return taken;
}

}

int damagePercent(BWAPI::DamageType type, BWAPI::UnitSizeType size)
{
    using namespace BWAPI;
    if (type == DamageTypes::Concussive) {
        if (size == UnitSizeTypes::Medium)
            return 50;
        if (size == UnitSizeTypes::Large)
            return 25;
        return 100;
    }
    if (type == DamageTypes::Explosive) {
        if (size == UnitSizeTypes::Small)
            return 50;
        if (size == UnitSizeTypes::Medium)
            return 75;
        return 100;
    }
    return 100;
}

int applyStrike(Vitals& target, const Strike& strike, const Defence& defence)
{
    int taken = 0;
    // Multiplying first keeps fractions: 5 damage at 25 percent is 320, or 1.25 points.
    const int perHit = strike.damage * kFixedPoint * strike.percent / 100;
    for (int hit = 0; hit < strike.hits && target.hitPoints > 0; ++hit)
        taken += applyHit(target, perHit, strike, defence);
    return taken;
}

}
