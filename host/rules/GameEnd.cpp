/*
 * Marks beaten players by sweeping the units once for who still owns a unit or a building, then
 * judging each player. The defeated flag is set here and never cleared.
 */
#include "host/rules/GameEnd.h"

#include <vector>

namespace host {

void GameEnd::step(World& world)
{
    std::vector<bool> hasBuilding(world.players().size(), false);
    std::vector<bool> hasUnit(world.players().size(), false);
    for (const auto& unit : world.units()) {
        if (!unit.exists || !world.validPlayer(unit.player))
            continue;
        hasUnit[static_cast<std::size_t>(unit.player)] = true;
        if (unit.type.isBuilding())
            hasBuilding[static_cast<std::size_t>(unit.player)] = true;
    }
    for (std::size_t i = 0; i < world.players().size(); ++i) {
        auto& player = world.player(static_cast<int>(i));
        // A scenario may start a player with units alone: it plays on until they are gone.
        const bool everBuilt = player.buildingsMade > 0 || player.buildingsLost > 0;
        // With no building standing, having ever made or lost one is enough for defeat, even if
        // units remain; otherwise the last unit decides.
        const bool beaten = hasBuilding[i] ? false : everBuilt || !hasUnit[i];
        if (!player.neutral && !player.defeated && (beaten || player.leftGame))
            player.defeated = true;
    }
}

}
