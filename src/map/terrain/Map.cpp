#include "map/terrain/Map.h"

#include "map/terrain/MapImpl.h"

namespace Terrain
{
Map& Map::Instance()
{
    // Created on first use; the manager singletons' creator takes ownership once every manager
    // exists, so that at unload the analysis goes first.
    static Map* map = new detail::MapImpl;
    return *map;
}
}
