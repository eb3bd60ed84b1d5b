#pragma once
#include "host/World.h"

namespace host {

// A player with no buildings left, or who left the game, is defeated. Who has won, and the
// frame limit that ends a game undecided, are the match's to judge.
class GameEnd
{
public:
    static void step(World& world);
};

}
