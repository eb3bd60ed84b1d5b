/*
 * Turns shots into bullets the world can show and reports when projectiles arrive. launch()
 * creates a bullet and keeps a flight for it; step() moves the flights and hands back the impacts
 * that landed, whose damage is left to the caller. showHit() creates a short-lived bullet for a
 * weapon that strikes at once, and step() counts its frames down. Both lists refer to bullets by
 * index in the world's table, and a bullet ends by having its exists flag cleared.
 */
#include "host/rules/Projectiles.h"

#include <cmath>

namespace host {

void Projectiles::launch(World& world, const Impact& impact, BWAPI::Position from, BWAPI::BulletType bullet,
                         double speed)
{
    BulletState state;
    state.type = bullet;
    // A shot whose attacker id is not valid belongs to no player.
    state.player = world.validUnit(impact.attacker) ? world.unit(impact.attacker).player : kNoPlayer;
    state.source = impact.attacker;
    state.target = impact.target;
    state.position = from;
    state.targetPosition = impact.at;
    flights_.push_back({impact, world.createBullet(state), static_cast<double>(from.x), static_cast<double>(from.y),
                        speed});
}

namespace {

// The hit a weapon that strikes at once shows on its target; None for weapons with a projectile.
BWAPI::BulletType hitBulletOf(BWAPI::WeaponType weapon)
{
    namespace W = BWAPI::WeaponTypes::Enum;
    namespace B = BWAPI::BulletTypes;
    switch (weapon) {
    case W::Gauss_Rifle: return B::Gauss_Rifle_Hit;
    case W::C_10_Canister_Rifle: return B::C_10_Canister_Rifle_Hit;
    case W::Fusion_Cutter: return B::Fusion_Cutter_Hit;
    case W::Arclite_Cannon:
    case W::Arclite_Shock_Cannon: return B::Arclite_Shock_Cannon_Hit;
    case W::Burst_Lasers: return B::Burst_Lasers;
    case W::ATS_Laser_Battery:
    case W::ATA_Laser_Battery: return B::ATS_ATA_Laser_Battery;
    case W::Dual_Photon_Blasters: return B::Dual_Photon_Blasters_Hit;
    case W::Particle_Beam: return B::Particle_Beam_Hit;
    case W::Psionic_Shockwave: return B::Psionic_Shockwave_Hit;
    case W::Needle_Spines: return B::Needle_Spine_Hit;
    case W::Subterranean_Tentacle: return B::Sunken_Colony_Tentacle;
    case W::Subterranean_Spines: return B::Subterranean_Spines;
    case W::Psi_Blades:
    case W::Warp_Blades_Zeratul:
    case W::Warp_Blades_Hero:
    case W::Claws:
    case W::Kaiser_Blades:
    case W::Spines:
    case W::Flame_Thrower: return B::Melee;
    default: return B::None;
    }
}

// Frames a hit shows.
constexpr int kHitFrames = 4;

}

void Projectiles::showHit(World& world, const Impact& impact)
{
    const BWAPI::BulletType type = hitBulletOf(impact.weapon);
    if (type == BWAPI::BulletTypes::None || !world.validUnit(impact.attacker))
        return;
    const UnitState& attacker = world.unit(impact.attacker);
    BulletState state;
    state.type = type;
    state.player = attacker.player;
    state.source = attacker.transport == kNoUnit ? impact.attacker : kNoUnit;
    state.target = impact.target;
    state.position = state.targetPosition = impact.at;
    hits_.emplace_back(world.createBullet(state), kHitFrames);
}

std::vector<Impact> Projectiles::step(World& world)
{
    // Old hits run out before flights move. With kHitFrames at 4, a hit lasts through three steps
    // and is cleared by the fourth.
    for (auto& [bullet, framesLeft] : hits_)
        if (--framesLeft <= 0)
            world.bullets()[static_cast<std::size_t>(bullet)].exists = false;
    std::erase_if(hits_, [](const auto& hit) { return hit.second <= 0; });

    std::vector<Impact> landed;
    for (std::size_t i = 0; i < flights_.size();) {
        auto& flight = flights_[i];
        // A projectile follows its target while the target lives, else flies on to where it was.
        if (world.validUnit(flight.impact.target) && world.unit(flight.impact.target).exists)
            flight.impact.at = world.unit(flight.impact.target).position;
        const double dx = flight.impact.at.x - flight.x;
        const double dy = flight.impact.at.y - flight.y;
        const double distance = std::hypot(dx, dy);
        auto& bullet = world.bullets()[static_cast<std::size_t>(flight.bullet)];
        // Landing once the gap is within one frame's travel prevents overshooting: at speed 20, a
        // gap of 15 lands now. It also keeps a zero distance away from the divisions below.
        if (distance <= flight.speed) {
            bullet.exists = false;
            landed.push_back(flight.impact);
            // The last flight fills the gap and i stays put, so that flight still moves this
            // frame. The flight reference must not be used after the pop.
            flights_[i] = flights_.back();
            flights_.pop_back();
            continue;
        }
        // The step is the direction scaled to the speed: dx 30, dy 40 and speed 10 give 6 and 8.
        // Fractions stay in the flight and only the shown position is rounded, so rounding errors
        // do not add up.
        flight.x += dx / distance * flight.speed;
        flight.y += dy / distance * flight.speed;
        bullet.position = BWAPI::Position(static_cast<int>(std::lround(flight.x)), static_cast<int>(std::lround(flight.y)));
        bullet.targetPosition = flight.impact.at;
        ++i;
    }
    return landed;
}

}
