#pragma once
#include <BWAPI/DamageType.h>
#include <BWAPI/UnitSizeType.h>

namespace host {

// Hit points and shields as the game keeps them: in 1/256 of a point, so that half-point hits
// (the least any hit deals) add up.
constexpr int kFixedPoint = 256;

struct Vitals
{
    int hitPoints = 0; // 1/256 points
    int shields = 0;   // 1/256 points
};

// One attack: `hits` blows of `damage` points each (a Zealot's attack is two of 8).
struct Strike
{
    int damage = 0; // per hit, with the attacker's weapon upgrades
    int hits = 1;
    BWAPI::DamageType type = BWAPI::DamageTypes::Normal;
    int percent = 100; // splash falls off to 50 and 25
};

// The target's defences with its upgrades.
struct Defence
{
    BWAPI::UnitSizeType size = BWAPI::UnitSizeTypes::Small;
    int armor = 0;
    int shieldArmor = 0;
};

// Percent of a hit a damage type deals to a unit size (Concussive against Large: 25).
int damagePercent(BWAPI::DamageType type, BWAPI::UnitSizeType size);

// Applies the strike and answers the hit points (1/256) taken, shields not counted.
int applyStrike(Vitals& target, const Strike& strike, const Defence& defence);

}
