/*
 * Keeps a small map in flat row-major arrays and answers the fake game's terrain queries from
 * them. Walk cells run four to a tile each way, so there are sixteen of them per tile. The setters
 * return the game itself and can be chained; they take effect in call order, a later one
 * overwriting an earlier one where they overlap. Those that take a rectangle skip whatever lies
 * off the map, while queries there get a fixed answer.
 */
#include "TerrainGame.h"

namespace maptest
{
NeutralUnit::NeutralUnit(int id, BWAPI::UnitType type, BWAPI::TilePosition tile, int resources)
{
    this->id = id;
    this->type = type;
    this->resources = resources;
    initialTile = tile;
    // The centre in pixels: half a tile is 16, so a type 2 tiles wide and 1 high at tile (6, 0) is
    // centred on (224, 16).
    position = BWAPI::Position(tile.x * 32 + type.tileWidth() * 16, tile.y * 32 + type.tileHeight() * 16);
}

TerrainGame::TerrainGame(int width, int height)
    : width_(width),
      height_(height),
      walkable_(static_cast<size_t>(width) * height * 16, 1),
      buildable_(static_cast<size_t>(width) * height, 1),
      groundHeight_(static_cast<size_t>(width) * height, 0)
{
}

TerrainGame& TerrainGame::obstacle(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            if (x < 0 || y < 0 || x >= width_ * 4 || y >= height_ * 4) continue;
            walkable_[static_cast<size_t>(y) * width_ * 4 + x] = 0;
            // One blocked cell is enough to make its whole tile unbuildable: cell 31 spoils tile
            // 7, which holds cells 28 to 31.
            buildable_[static_cast<size_t>(y / 4) * width_ + x / 4] = 0;
        }
    return *this;
}

// Buildability is left alone, so tiles that obstacle() made unbuildable stay so until buildable()
// sets them again.
TerrainGame& TerrainGame::open(int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < width_ * 4 && y < height_ * 4) walkable_[static_cast<size_t>(y) * width_ * 4 + x] = 1;
    return *this;
}

TerrainGame& TerrainGame::buildable(int x0, int y0, int x1, int y1, bool value)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < width_ && y < height_) buildable_[static_cast<size_t>(y) * width_ + x] = value;
    return *this;
}

TerrainGame& TerrainGame::height(int x0, int y0, int x1, int y1, int groundHeight)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < width_ && y < height_) groundHeight_[static_cast<size_t>(y) * width_ + x] = groundHeight;
    return *this;
}

TerrainGame& TerrainGame::start(BWAPI::TilePosition tile)
{
    startLocations.push_back(tile);
    return *this;
}

NeutralUnit* TerrainGame::neutral(BWAPI::UnitType type, BWAPI::TilePosition tile, int resources)
{
    // Ids start at 1, as the size is read before the unit is added. A deque never moves its
    // elements when it grows at the end, so pointers handed out earlier stay valid.
    NeutralUnit* unit = &units_.emplace_back(static_cast<int>(units_.size()) + 1, type, tile, resources);
    staticNeutralUnits.insert(unit);
    if (type == BWAPI::UnitTypes::Resource_Mineral_Field || type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_2 ||
        type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_3)
        staticMinerals.insert(unit);
    if (type == BWAPI::UnitTypes::Resource_Vespene_Geyser) staticGeysers.insert(unit);
    return unit;
}

// The unit itself stays in units_: the caller's pointer remains usable and its id is not given out
// again.
void TerrainGame::remove(NeutralUnit* unit)
{
    staticNeutralUnits.erase(unit);
    staticMinerals.erase(unit);
    staticGeysers.erase(unit);
}

bool TerrainGame::isWalkable(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ * 4 || y >= height_ * 4) return false;
    return walkable_[static_cast<size_t>(y) * width_ * 4 + x] != 0;
}

bool TerrainGame::isBuildable(int x, int y, bool) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return buildable_[static_cast<size_t>(y) * width_ + x] != 0;
}

int TerrainGame::getGroundHeight(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return groundHeight_[static_cast<size_t>(y) * width_ + x];
}
}
