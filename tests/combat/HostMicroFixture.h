#pragma once

#include "combat/MicroGame.h"
#include "core/util/UnitBoxes.h"
#include "host/World.h"

#include <functional>
#include <vector>

// One unit routine on its own, with the host's rules, on 64 x 64 tiles of open ground: a test places a handful of units,
// and on each frame the update stage runs, then the routine under test, then the world steps on.
class HostMicroFixture : public MicroGame
{
protected:
    explicit HostMicroFixture(BWAPI::Race enemyRace = BWAPI::Races::Zerg)
    {
        start(openGround(64, 64), BWAPI::Races::Protoss, enemyRace);
        module.controlled = false;
        attach();
    }

    host::World& world() { return game->world(); }
    void research(BWAPI::TechType tech) { world().player(game->self()).researched[tech.getID()] = true; }

    // The bot sees every enemy unit once, as a scout passing by would show them, and remembers them.
    void revealEnemies()
    {
        std::vector<BWAPI::Position> positions;
        for (const host::UnitState& unit : world().units())
        {
            if (unit.exists && unit.player == game->enemy())
                positions.push_back(unit.position);
        }
        std::vector<int> scouts;
        for (const BWAPI::Position position : positions)
            scouts.push_back(world().createUnit(game->self(), BWAPI::UnitTypes::Protoss_Observer, position, true));
        world().updateVision();
        updateManagers();
        for (const int scout : scouts)
        {
            world().killUnit(scout);
            world().forgetLoss(scout);
        }
        world().updateVision();
    }

    // The unit lists and records of this frame, with the strategy's orders for the unit.
    void collect(BWAPI::Unit unit = nullptr, BWAPI::Position attack = BWAPI::Positions::None,
                 BWAPI::Position defence = BWAPI::Positions::None)
    {
        updateManagers();
        if (!unit)
            return;
        MicroUnitRecord& record = micro.unitRecords[unit];
        record.attackPosition = attack;
        record.defencePosition = defence;
    }

    // Runs the routine on each of the frames, the world stepping after each; `watch` sees every frame.
    void play(int frames, const std::function<void()>& routine, const std::function<void()>& watch = [] {})
    {
        module.setTargets = [this, routine] {
            routine();
            micro.expireSpellMemory();
        };
        for (int i = 0; i < frames; ++i)
        {
            game->step();
            watch();
        }
        module.setTargets = nullptr;
    }

    // The game's distance between two units as they stand, seen or not.
    int gap(BWAPI::Unit a, BWAPI::Unit b)
    {
        return edgeDistance(state(a).type, state(a).position, state(b).type, state(b).position);
    }

    const host::Command& lastCommand(BWAPI::Unit unit) { return state(unit).lastCommand; }
};
