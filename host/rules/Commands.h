#pragma once
#include "host/World.h"
#include "host/rules/Abilities.h"
#include "host/rules/Combat.h"
#include "host/rules/Construction.h"
#include "host/rules/Mining.h"
#include "host/rules/Movement.h"
#include "host/rules/Production.h"

namespace host {

// Turns the commands whose latency has passed into orders, each for the rule that carries it out.
// A command the game would refuse (no money, wrong unit, no room) changes nothing.
class Commands
{
public:
    struct Rules
    {
        Movement& movement;
        Mining& mining;
        Construction& construction;
        Production& production;
        Combat& combat;
        Abilities& abilities;
    };

    explicit Commands(Rules rules) : rules_(rules) {}

    void step(World& world);
    // Answers whether the command was accepted.
    bool apply(World& world, const Command& command);

private:
    bool move(World& world, UnitState& unit, BWAPI::Position position, BWAPI::Order order);
    bool rightClick(World& world, UnitState& unit, int target);
    bool train(World& world, UnitState& unit, BWAPI::UnitType type);
    bool stop(World& world, UnitState& unit, BWAPI::Order order);
    void leaveJob(World& world, UnitState& unit);

    Rules rules_;
};

}
