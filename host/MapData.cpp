/*
 * Builds blank terrain from a size: open low ground with no bases, neutrals, name or hash.
 */
#include "host/MapData.h"

namespace host {

MapData MapData::flat(int width, int height)
{
    MapData map;
    map.width = width;
    map.height = height;
    map.walkable = Grid<std::uint8_t>(width * 4, height * 4, 1);
    map.buildable = Grid<std::uint8_t>(width, height, 1);
    map.groundHeight = Grid<std::uint8_t>(width, height, 0);
    return map;
}

}
