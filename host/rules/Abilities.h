#pragma once
#include "host/World.h"
#include "host/rules/Combat.h"
#include "host/rules/Movement.h"
#include "host/rules/Transitions.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Siege, burrow, cloak, lift-off, loading into Bunkers and transports, and the spells. Spell
// effects are kept simple; every spell is accepted and leaves what the game would show: energy
// spent, the effect's timer, and a bullet for Psionic Storm and EMP Shockwave.
class Abilities
{
public:
    static constexpr int kStormFrames = 72;

    Abilities(Movement& movement, Combat& combat) : movement_(movement), combat_(combat), transitions_(movement) {}

    bool siege(World& world, int unit, bool on);
    bool burrow(World& world, int unit, bool on);
    bool cloak(World& world, int unit, bool on);
    bool lift(World& world, int unit, bool on, BWAPI::TilePosition landing = BWAPI::TilePositions::None);
    bool load(World& world, int carrier, int passenger);
    bool unload(World& world, int carrier, int passenger);
    bool unloadAll(World& world, int carrier, BWAPI::Position where = BWAPI::Positions::None);
    bool useTech(World& world, int unit, BWAPI::TechType tech, int target, BWAPI::Position position);
    // Whether the unit is sieging, burrowing, lifting off or landing, or the reverse, and takes no command.
    bool changingForm(int unit) const { return transitions_.busy(unit); }

    void step(World& world);

private:
    struct Storm
    {
        int bullet = kNoUnit;
        int player = kNoPlayer;
        BWAPI::Position centre;
        int framesLeft = 0;
    };
    struct Temporary
    {
        int unit = kNoUnit;
        int framesLeft = 0;
    };

    bool spend(World& world, UnitState& caster, BWAPI::TechType tech);
    bool castOnUnit(World& world, UnitState& caster, BWAPI::TechType tech, UnitState& target);
    bool castAtPosition(World& world, UnitState& caster, BWAPI::TechType tech, BWAPI::Position position,
                        bool paid = false);
    void boardPending(World& world);
    void stepStorms(World& world);
    // EMP missiles fly to their point and strike there; the bullet shows while they fly.
    void stepEmpMissiles(World& world);
    void stepCloaks(World& world);
    void stepTemporaries(World& world);
    void stepPassengers(World& world);
    void armVultures(World& world);
    void emp(World& world, BWAPI::Position centre);
    int spawnTemporary(World& world, int player, BWAPI::UnitType type, BWAPI::Position position, int frames);

    Movement& movement_;
    Combat& combat_;
    Transitions transitions_;
    std::vector<Storm> storms_;
    std::vector<std::pair<int, BWAPI::Position>> empMissiles_; // (bullet, target point)
    std::vector<Temporary> temporaries_;
    std::vector<std::pair<int, int>> boarding_; // (carrier, passenger) on their way to each other
    std::vector<bool> minesGiven_;              // by Vulture id
};

}
