/*
 * Paints test maps into one MapData, which build copies out with a name and a hash. Calls take
 * effect at once and in order, so a later rectangle overwrites an earlier one, walkability
 * included; fine walk-cell work therefore comes after the fill it refines. A rectangle whose first
 * corner lies past its second paints nothing.
 */
#include "support/MapBuilder.h"

#include "host/MapWriter.h"
#include "host/Sha1.h"

namespace support {

namespace {

constexpr int kBaseMinerals = 1500;
constexpr int kBaseGas = 5000;

}

MapBuilder::MapBuilder(int width, int height) : map_(host::MapData::flat(width, height)) {}

MapBuilder& MapBuilder::fill(int x0, int y0, int x1, int y1, Terrain terrain)
{
    bool open = terrain == Terrain::Low || terrain == Terrain::High || terrain == Terrain::VeryHigh;
    int height = terrain == Terrain::High ? 2 : terrain == Terrain::VeryHigh ? 4 : terrain == Terrain::Wall ? 1 : 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            map_.groundHeight.set(x, y, static_cast<std::uint8_t>(height));
            map_.buildable.set(x, y, open ? 1 : 0);
        }
    // A tile is 4 by 4 walk cells, hence the + 3 for the last one: tiles 2 to 30 cover cells 8 to
    // 123.
    return walkCells(x0 * 4, y0 * 4, x1 * 4 + 3, y1 * 4 + 3, open);
}

MapBuilder& MapBuilder::ramp(int x0, int y0, int x1, int y1, int height)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            map_.groundHeight.set(x, y, static_cast<std::uint8_t>(height));
            map_.buildable.set(x, y, 0);
        }
    return walkCells(x0 * 4, y0 * 4, x1 * 4 + 3, y1 * 4 + 3, true);
}

MapBuilder& MapBuilder::walkCells(int x0, int y0, int x1, int y1, bool walkable)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            map_.walkable.set(x, y, walkable ? 1 : 0);
    return *this;
}

MapBuilder& MapBuilder::start(BWAPI::TilePosition tile)
{
    map_.startLocations.push_back(tile);
    return *this;
}

MapBuilder& MapBuilder::neutral(BWAPI::UnitType type, BWAPI::TilePosition tile, int resources)
{
    map_.neutrals.push_back({type, tile, resources});
    return *this;
}

MapBuilder& MapBuilder::base(BWAPI::TilePosition hall, Side side, bool isStart)
{
    if (isStart)
        start(hall);
    const BWAPI::UnitType mineral = BWAPI::UnitTypes::Resource_Mineral_Field;
    const BWAPI::UnitType geyser = BWAPI::UnitTypes::Resource_Vespene_Geyser;
    if (side == Side::Left || side == Side::Right) {
        for (int i = 0; i < 8; ++i) {
            // A field is 2 tiles wide and the hall 4, so offsets of -5 and +7 both leave three
            // free tiles between; odd rows sit one tile further out. For a hall at (8, 6) with
            // side Left, x alternates between 3 and 2 over rows 3 to 10.
            int x = side == Side::Left ? hall.x - 5 - i % 2 : hall.x + 7 + i % 2;
            neutral(mineral, {x, hall.y - 3 + i}, kBaseMinerals);
        }
        neutral(geyser, side == Side::Left ? BWAPI::TilePosition(hall.x, hall.y - 5)
                                           : BWAPI::TilePosition(hall.x, hall.y + 6), kBaseGas);
    } else {
        for (int i = 0; i < 7; ++i) {
            // Fields are one tile high and the hall three, which gives -4 and +6 for the same gap.
            // Stepping x by two keeps neighbouring fields from overlapping.
            int y = side == Side::Up ? hall.y - 4 - i % 2 : hall.y + 6 + i % 2;
            neutral(mineral, {hall.x - 5 + 2 * i, y}, kBaseMinerals);
        }
        neutral(geyser, side == Side::Up ? BWAPI::TilePosition(hall.x - 7, hall.y)
                                         : BWAPI::TilePosition(hall.x + 7, hall.y + 1), kBaseGas);
    }
    return *this;
}

host::MapData MapBuilder::build(const std::string& fileName) const
{
    // Working on a copy leaves the builder free to be extended or built again under another name.
    host::MapData map = map_;
    map.fileName = fileName;
    map.hash = host::sha1Hex(host::MapWriter::toText(map));
    return map;
}

}
