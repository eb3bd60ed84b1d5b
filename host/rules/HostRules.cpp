/*
 * Owns the rule objects, wires them together and runs them once per world frame. Commands go first
 * and movement comes after mining, so a walk that mining starts is advanced in the same frame.
 */
#include "host/rules/HostRules.h"
#include "host/rules/GameEnd.h"

namespace host {

// Members are built in declaration order, so movement_ has to stay declared ahead of mining_,
// which binds a reference to it.
HostRules::HostRules(const MapData& map)
    : movement_(map), mining_(movement_), construction_(movement_, mining_), combat_(movement_),
      spells_(movement_, combat_), specialUnits_(movement_, combat_), abilities_(movement_, combat_, spells_),
      commands_(Commands::Rules{movement_, mining_, construction_, production_, combat_, abilities_})
{
}

std::shared_ptr<HostRules> HostRules::install(World& world)
{
    auto rules = std::make_shared<HostRules>(world.map());
    world.addRule([rules](World& w) { rules->step(w); });
    return rules;
}

void HostRules::step(World& world)
{
    commands_.step(world);
    production_.step(world);
    construction_.step(world);
    mining_.step(world);
    combat_.step(world);
    abilities_.step(world);
    spells_.step(world);
    specialUnits_.step(world);
    movement_.step(world);
    GameEnd::step(world);
    // The rules change units in place: views must look again.
    world.touch();
}

}
