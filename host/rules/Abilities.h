#pragma once
#include "host/World.h"
#include "host/rules/Combat.h"
#include "host/rules/Movement.h"
#include "host/rules/Transitions.h"
#include "host/rules/Spells.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Siege, burrow, cloak, lift-off, loading into Bunkers and transports, Stim Packs; the other
// techs go to the spells.
class Abilities
{
public:
    static constexpr int kStormFrames = Spells::kStormFrames;

    Abilities(Movement& movement, Combat& combat, Spells& spells)
        : movement_(movement), combat_(combat), transitions_(movement), spells_(spells)
    {
    }

    bool siege(World& world, int unit, bool on);
    bool burrow(World& world, int unit, bool on);
    bool cloak(World& world, int unit, bool on);
    bool lift(World& world, int unit, bool on, BWAPI::TilePosition landing = BWAPI::TilePositions::None);
    bool load(World& world, int carrier, int passenger);
    bool unload(World& world, int carrier, int passenger);
    bool unloadAll(World& world, int carrier, BWAPI::Position where = BWAPI::Positions::None);
    bool useTech(World& world, int unit, BWAPI::TechType tech, int target, BWAPI::Position position);
    // Archon Warp and Dark Archon Meld: the two Templars walk to each other and merge where they meet.
    bool meld(World& world, int templar, int partner);
    // Whether the unit is sieging, burrowing, lifting off or landing, or the reverse, and takes no command.
    bool changingForm(int unit) const { return transitions_.busy(unit); }

    void step(World& world);

private:
    void boardPending(World& world);
    void stepCloaks(World& world);
    void stepMelds(World& world);
    void stepPassengers(World& world);

    Movement& movement_;
    Combat& combat_;
    Transitions transitions_;
    Spells& spells_;
    std::vector<std::pair<int, int>> boarding_; // (carrier, passenger) on their way to each other
    std::vector<std::pair<int, int>> melding_;  // (templar, partner) on their way to each other
};

}
