#pragma once
#include "host/World.h"
#include "host/rules/Combat.h"
#include "host/rules/Movement.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Units that act on their own: a Carrier's Interceptors (launched at its target, fighting, coming
// back to dock, dying and rebuilt), the Reavers' Scarabs crawling to their targets, Spider Mines
// (burrowing, waiting, chasing and blowing up), and Shield Batteries recharging shields.
class SpecialUnits
{
public:
    SpecialUnits(Movement& movement, Combat& combat) : movement_(movement), combat_(combat) {}

    void step(World& world);

    // A Spider Mine laid at `position`, digging in.
    static int layMine(World& world, int player, BWAPI::Position position);
    // Hover units glide over Spider Mines without setting them off.
    static bool hovers(BWAPI::UnitType type);

private:
    struct Scarab
    {
        int unit = kNoUnit;
        Impact impact;
        int framesLeft = 0;
    };

    void stepCarriers(World& world);
    void stockInterceptors(World& world, int carrier);
    void directInterceptors(World& world, int carrier);
    void dock(World& world, UnitState& interceptor, const UnitState& carrier);
    void launchScarabs(World& world);
    void stepScarabs(World& world);
    void armVultures(World& world);
    void stepMines(World& world);
    int mineVictim(const World& world, const UnitState& mine) const;
    void stepBatteries(World& world);

    Movement& movement_;
    Combat& combat_;
    std::vector<Scarab> scarabs_;
    std::vector<bool> minesGiven_; // by Vulture id
};

}
