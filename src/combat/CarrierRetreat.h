#pragma once

#include <BWAPI.h>

// Where a Carrier backs off to while its Interceptors keep fighting.

// What the Carrier's Interceptors attack: the order target of the first completed, visible
// Interceptor that has one; null when none has.
BWAPI::Unit carrierInterceptorTarget(BWAPI::Unit carrier);

// A point away from the Interceptors' target, across ground that ground units cannot follow
// where there is some, and near enough for the Carrier to stay within its Interceptors' leash.
// The Carrier must have an Interceptor target.
BWAPI::Position carrierRetreatPosition(BWAPI::Unit carrier);

// The first tile, walking from `from` to `to`, whose ground level is above `level`; None when none.
BWAPI::TilePosition firstHigherTileOnLine(BWAPI::TilePosition from, BWAPI::TilePosition to, int level);
// The first tile, walking from `from` to `to`, that is off the map or not walkable; None when none.
BWAPI::TilePosition firstUnwalkableTileOnLine(BWAPI::TilePosition from, BWAPI::TilePosition to);
