#pragma once
#include "host/World.h"

namespace host {

// A player with no buildings left, or who left the game, is defeated; a player who never had a
// building (a scenario of units alone) is defeated when no unit is left. Who has won, and the
// frame limit that ends a game undecided, are the match's to judge.
class GameEnd
{
public:
    static void step(World& world);
};

}
