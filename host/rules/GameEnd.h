#pragma once
#include "host/World.h"

namespace host {

// A player with no buildings left, or who left the game, is defeated; when only one side is
// left standing, it has won. The frame limit that ends a game undecided is the host loop's.
class GameEnd
{
public:
    static void step(World& world);
    // Decided: at most one side is still in the game.
    static bool isOver(const World& world);
};

}
