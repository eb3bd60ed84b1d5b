#pragma once
#include "host/World.h"
#include "host/rules/Damage.h"
#include "host/rules/Movement.h"
#include "host/rules/Projectiles.h"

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
    // Adds (or, negative, takes) hit points, shields and energy in 1/256, within the type's maxima;
    // a unit left with no hit points dies.
    void adjustVitals(World& world, int unit, int hitPoints, int shields, int energy);
    // Deals a shot that reached its target, with its splash.
    void land(World& world, const Impact& impact);
    // The Scarabs Reavers fired since the last call, to be sent off as units.
    std::vector<Impact> takeScarabs();
    void die(World& world, int unit);

    static BWAPI::WeaponType weaponAgainst(const UnitState& attacker, const UnitState& target);
    static int maxRange(const World& world, const UnitState& attacker, BWAPI::WeaponType weapon);
    static bool canTarget(const World& world, const UnitState& attacker, const UnitState& target);
    // Where the unit's shots leave from: the unit, or the Bunker it sits in.
    static const UnitState& firingFrom(const World& world, const UnitState& unit);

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
    // How far a unit looks for a target: its type's seek range (at least its weapon's) when it stands
    // guard or attack-moves, and for units that stay where they are (holding position, sieged, in a
    // Bunker, or unable to move) only what the weapon reaches from there, outside its minimum range.
    enum class Reach { Seek, Weapon };

    // An attack between the start of its animation and the shot.
    struct WindUp
    {
        int target = kNoUnit;
        BWAPI::WeaponType weapon = BWAPI::WeaponTypes::None;
        int frames = 0; // until the shot leaves
    };

    int acquire(const World& world, const UnitState& unit, Reach reach) const;
    // The last shot that struck a unit: whose, and when.
    struct Struck
    {
        int attacker = kNoUnit;
        int frame = 0;
    };
    Struck& lastStruck(int unit);
    // The enemy that last struck a unit standing guard, while the unit may still answer it; else kNoUnit.
    int attackerToAnswer(const World& world, const UnitState& unit);
    void engage(World& world, UnitState& unit, int target);
    void fire(World& world, UnitState& unit, UnitState& target, BWAPI::WeaponType weapon);
    WindUp& windUp(int unit);
    // Counts down a started attack; answers whether the unit is busy with it this frame.
    bool windsUp(World& world, UnitState& unit);
    void release(World& world, UnitState& unit);
    void spines(World& world, const Impact& impact, BWAPI::Position from);
    // Answers whether any of the hit is left once the target's Defensive Matrix took its share.
    static bool absorbByMatrix(UnitState& target, Strike& hit);
    void splash(World& world, int attacker, BWAPI::Position centre, BWAPI::WeaponType weapon, const Strike& base,
                int exclude);
    int upgradeLevel(const World& world, int player, BWAPI::UpgradeType upgrade) const;
    void becomeIdle(World& world, UnitState& unit);

    Movement& movement_;
    std::vector<Fixed> fixed_;
    std::vector<WindUp> windUps_; // by unit id
    std::vector<Struck> lastStruck_; // by unit id
    Projectiles projectiles_;
    std::vector<Impact> scarabs_;
    std::vector<int> candidates_; // this frame's units that may be fought: alive, outside, not neutral
};

}
