#include "core/Quorvex.h"

#include <BWAPI.h>

// The two entry points the host looks up by name.
extern "C" __attribute__((visibility("default"))) void gameInit(BWAPI::Game* game)
{
    BWAPI::BroodwarPtr = game;
}

extern "C" __attribute__((visibility("default"))) BWAPI::AIModule* newAIModule()
{
    return new Quorvex();
}
