#pragma once
#include "host/World.h"
#include "host/rules/Damage.h"
#include "host/rules/Movement.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Fighting: attack orders and auto-acquire, weapon ranges and minimum ranges, cooldowns, damage
// with armour, shields and upgrades, splash, regeneration, timers and deaths.
class Combat
{
public:
    explicit Combat(Movement& movement) : movement_(movement) {}

    bool attack(World& world, int unit, int target);
    bool attackMove(World& world, int unit, BWAPI::Position position);

    // Deals damage as weapons and spells do, and kills the unit when nothing is left.
    void strike(World& world, int attacker, int target, const Strike& strike);
    // Hit points, shields and energy as the game counts them, in 1/256.
    Vitals vitals(const World& world, int unit);
    void setEnergy(World& world, int unit, int energy);
    void die(World& world, int unit);

    static BWAPI::WeaponType weaponAgainst(const UnitState& attacker, const UnitState& target);
    static int maxRange(const World& world, const UnitState& attacker, BWAPI::WeaponType weapon);
    static bool canTarget(const World& world, const UnitState& attacker, const UnitState& target);

    void step(World& world);

private:
    struct Fixed
    {
        int hitPoints = 0; // 1/256
        int shields = 0;
        int energy = 0;
        int seenHitPoints = -1; // what was written to the unit: anything else was set from outside
        int seenShields = -1;
        int seenEnergy = -1;
    };

    Fixed& fixed(const World& world, int unit);
    void store(World& world, int unit, const Fixed& f);
    void tickTimers(World& world, UnitState& unit);
    void regenerate(World& world, UnitState& unit);
    void act(World& world, UnitState& unit);
    int acquire(const World& world, const UnitState& unit, int range) const;
    void engage(World& world, UnitState& unit, int target);
    void fire(World& world, UnitState& unit, UnitState& target, BWAPI::WeaponType weapon);
    void splash(World& world, const UnitState& attacker, BWAPI::Position centre, BWAPI::WeaponType weapon,
                const Strike& base, int exclude);
    int upgradeLevel(const World& world, int player, BWAPI::UpgradeType upgrade) const;
    void becomeIdle(World& world, UnitState& unit);

    Movement& movement_;
    std::vector<Fixed> fixed_;
    std::vector<int> candidates_; // this frame's units that may be fought: alive, outside, not neutral
};

}
