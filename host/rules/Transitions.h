#pragma once
#include "host/World.h"
#include "host/rules/Movement.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Changes of form that take the game's time: siege and unsiege, burrow and unburrow, lift-off and
// landing. Meanwhile the unit neither moves nor fires and shows the change's order; what it becomes
// (sieged, burrowed, lifted, landed) shows only once the change is done.
class Transitions
{
public:
    explicit Transitions(Movement& movement) : movement_(movement) {}

    bool siege(World& world, int unit, bool on);
    bool burrow(World& world, int unit, bool on);
    bool liftOff(World& world, int unit);
    // Flies to the site and lands there if it is still free when the building arrives; else it
    // hovers, idle.
    bool land(World& world, int unit, BWAPI::TilePosition site);
    // Whether the unit is in the middle of a change and takes no other command.
    bool busy(int unit) const;

    void step(World& world);

private:
    enum class Kind { Siege, Unsiege, Burrow, Unburrow, LiftOff, FlyToLand, Land };
    struct Change
    {
        int unit = kNoUnit;
        Kind kind = Kind::Siege;
        int framesLeft = 0;
        BWAPI::TilePosition site = BWAPI::TilePositions::None; // where a building lands
    };

    void start(World& world, int unit, Kind kind, BWAPI::Order order, BWAPI::TilePosition site = BWAPI::TilePositions::None);
    // Advances one change; false once it is over.
    bool advance(World& world, Change& change);
    void finish(World& world, const Change& change);
    void touchDown(World& world, int unit, BWAPI::TilePosition site);
    // An add-on left standing where the building lands joins it again.
    void joinAddon(World& world, int unit, BWAPI::TilePosition site);

    Movement& movement_;
    std::vector<Change> changes_;
};

}
