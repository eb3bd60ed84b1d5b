#pragma once

#include <BWAPI.h>

// The current frame, and the frames before a command sent now reaches the game.
inline int frame()
{
    return BWAPI::Broodwar->getFrameCount();
}

inline int latency()
{
    return BWAPI::Broodwar->getRemainingLatencyFrames();
}
