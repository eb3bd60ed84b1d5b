#pragma once
#include "host/World.h"
#include "host/rules/Abilities.h"
#include "host/rules/Combat.h"
#include "host/rules/Commands.h"
#include "host/rules/Construction.h"
#include "host/rules/Mining.h"
#include "host/rules/Movement.h"
#include "host/rules/Production.h"
#include "host/rules/SpecialUnits.h"
#include "host/rules/Spells.h"

#include <memory>

namespace host {

// Every rule of the game the host plays, run in a fixed order each frame.
class HostRules
{
public:
    explicit HostRules(const MapData& map);

    // Adds the rules to the world's frame; the world keeps them alive.
    static std::shared_ptr<HostRules> install(World& world);

    void step(World& world);

    Movement& movement() { return movement_; }
    Mining& mining() { return mining_; }
    Construction& construction() { return construction_; }
    Production& production() { return production_; }
    Combat& combat() { return combat_; }
    Spells& spells() { return spells_; }
    SpecialUnits& specialUnits() { return specialUnits_; }
    Abilities& abilities() { return abilities_; }
    Commands& commands() { return commands_; }

private:
    Movement movement_;
    Mining mining_;
    Construction construction_;
    Production production_;
    Combat combat_;
    Spells spells_;
    SpecialUnits specialUnits_;
    Abilities abilities_;
    Commands commands_;
};

}
