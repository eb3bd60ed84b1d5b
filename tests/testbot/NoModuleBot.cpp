// A bot library that forgets to export newAIModule, for the loader's error message.
#include <BWAPI.h>

extern "C" __attribute__((visibility("default"))) void gameInit(BWAPI::Game* game)
{
    BWAPI::BroodwarPtr = game;
}
