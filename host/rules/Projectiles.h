#pragma once
#include "host/World.h"
#include "host/rules/Damage.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// A shot that reaches its target: now for weapons that hit at once, on arrival for projectiles.
struct Impact
{
    int attacker = kNoUnit;
    int target = kNoUnit;
    BWAPI::Position at;
    BWAPI::WeaponType weapon = BWAPI::WeaponTypes::None;
    Strike hit;
    bool missed = false; // fired up a cliff and missed: it lands without damage
};

// Projectiles in flight: each follows its target and lands when it gets there. They show in the
// world's bullets while they fly.
class Projectiles
{
public:
    void launch(World& world, const Impact& impact, BWAPI::Position from, BWAPI::BulletType bullet, double speed);
    // A weapon that hits at once shows its hit where the target stands, for a few frames. A shot
    // from inside a Bunker shows with no source, as the game reports it.
    void showHit(World& world, const Impact& impact);
    // Moves every projectile; answers those that landed this frame.
    std::vector<Impact> step(World& world);

private:
    struct Flight
    {
        Impact impact;
        int bullet = kNoUnit;
        double x = 0;
        double y = 0;
        double speed = 0;
    };

    std::vector<Flight> flights_;
    std::vector<std::pair<int, int>> hits_; // (bullet, frames left)
};

}
