#include "map/terrain/Map.h"

#include "map/terrain/MapImpl.h"

namespace Terrain
{
Map& Map::Instance()
{
    static detail::MapImpl map;
    return map;
}
}
