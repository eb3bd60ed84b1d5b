#include "map/RoomGrid.h"

void RoomGrid::initialize() {}
