#include "host/rules/Projectiles.h"

#include <cmath>

namespace host {

void Projectiles::launch(World& world, const Impact& impact, BWAPI::Position from, BWAPI::BulletType bullet,
                         double speed)
{
    BulletState state;
    state.type = bullet;
    state.player = world.validUnit(impact.attacker) ? world.unit(impact.attacker).player : kNoPlayer;
    state.source = impact.attacker;
    state.target = impact.target;
    state.position = from;
    state.targetPosition = impact.at;
    flights_.push_back({impact, world.createBullet(state), static_cast<double>(from.x), static_cast<double>(from.y),
                        speed});
}

std::vector<Impact> Projectiles::step(World& world)
{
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
        if (distance <= flight.speed) {
            bullet.exists = false;
            landed.push_back(flight.impact);
            flights_[i] = flights_.back();
            flights_.pop_back();
            continue;
        }
        flight.x += dx / distance * flight.speed;
        flight.y += dy / distance * flight.speed;
        bullet.position = BWAPI::Position(static_cast<int>(std::lround(flight.x)), static_cast<int>(std::lround(flight.y)));
        bullet.targetPosition = flight.impact.at;
        ++i;
    }
    return landed;
}

}
