#pragma once

#include <BWAPI.h>

// One unit taking simulated hits: combat code plays volleys against it to see what survives.
struct DamageTarget
{
    double startShields = 0.0;
    double startHitPoints = 0.0;
    double shields = 0.0;
    double hitPoints = 0.0;
    int shieldArmor = 0;  // the owner's Plasma Shields level, for a type with shields
    int armor = 0;
    int sizeType = 0;     // 1 small, 2 medium, 3 large
    bool flying = false;

    DamageTarget() = default;
    explicit DamageTarget(BWAPI::Unit unit);

    // One attack of the type; an attack shared by several targets passes their number as divisor.
    void applyAttacks(BWAPI::UnitType attackerType, BWAPI::Player attackerPlayer, int bunkerMarines, int divisor);
};
