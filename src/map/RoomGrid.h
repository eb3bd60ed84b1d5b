#pragma once

#include "core/Singleton.h"
#include "map/Grid.h"

// Per walk cell, the width of the corridor or open space around it, estimated once at game start
// from the altitude of the map analysis along rows and columns.
class RoomGrid : public Singleton<RoomGrid>
{
    friend class Singleton<RoomGrid>;

public:
    WalkGrid<int> rooms; // pixels; INT_MAX where nothing was computed

    void initialize();

private:
    RoomGrid() = default;
};
