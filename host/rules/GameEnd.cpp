#include "host/rules/GameEnd.h"

#include <vector>

namespace host {

namespace {

bool inGame(const PlayerState& player)
{
    return !player.neutral && !player.defeated && !player.leftGame;
}

std::vector<int> standing(const World& world)
{
    std::vector<int> players;
    for (const auto& player : world.players())
        if (inGame(player))
            players.push_back(player.id);
    return players;
}

bool oneSide(const World& world, const std::vector<int>& players)
{
    for (int a : players)
        for (int b : players)
            if (!world.player(a).isAlly(b))
                return false;
    return true;
}

}

void GameEnd::step(World& world)
{
    std::vector<bool> hasBuilding(world.players().size(), false);
    for (const auto& unit : world.units())
        if (unit.exists && unit.type.isBuilding() && world.validPlayer(unit.player))
            hasBuilding[static_cast<std::size_t>(unit.player)] = true;
    bool changed = false;
    for (std::size_t i = 0; i < world.players().size(); ++i) {
        auto& player = world.player(static_cast<int>(i));
        if (player.neutral || player.defeated)
            continue;
        if (!hasBuilding[i] || player.leftGame) {
            player.defeated = true;
            changed = true;
        }
    }
    const auto players = standing(world);
    if (!changed && players.size() > 1)
        return;
    if (oneSide(world, players))
        for (int id : players)
            world.player(id).victorious = true;
    world.touch();
}

bool GameEnd::isOver(const World& world)
{
    return oneSide(world, standing(world));
}

}
