#include "host/rules/GameEnd.h"

#include <vector>

namespace host {

void GameEnd::step(World& world)
{
    std::vector<bool> hasBuilding(world.players().size(), false);
    for (const auto& unit : world.units())
        if (unit.exists && unit.type.isBuilding() && world.validPlayer(unit.player))
            hasBuilding[static_cast<std::size_t>(unit.player)] = true;
    for (std::size_t i = 0; i < world.players().size(); ++i) {
        auto& player = world.player(static_cast<int>(i));
        if (!player.neutral && !player.defeated && (!hasBuilding[i] || player.leftGame))
            player.defeated = true;
    }
}

}
