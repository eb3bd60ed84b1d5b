#pragma once

#include "support/FakeGame.h"

#include <deque>
#include <vector>

namespace maptest
{
// A static neutral unit: a mineral field, a geyser, a neutral building or a critter.
class NeutralUnit : public fake::FakeUnit
{
public:
    NeutralUnit(int id, BWAPI::UnitType type, BWAPI::TilePosition tile, int resources);
};

// The static terrain of a map as the game reports it, built in a few lines for tests:
// walkability per walk cell, buildability and ground height per tile, start locations and the
// static neutral units.
class TerrainGame : public fake::FakeGame
{
public:
    // Flat, walkable, buildable low ground.
    TerrainGame(int width, int height);
    // Walk cells (corners inclusive) the game reports unwalkable; their tiles become unbuildable.
    TerrainGame& obstacle(int x0, int y0, int x1, int y1);
    // Walk cells the game reports walkable again.
    TerrainGame& open(int x0, int y0, int x1, int y1);
    // Tiles (corners inclusive).
    TerrainGame& buildable(int x0, int y0, int x1, int y1, bool value);
    TerrainGame& height(int x0, int y0, int x1, int y1, int groundHeight);
    TerrainGame& start(BWAPI::TilePosition tile);
    NeutralUnit* neutral(BWAPI::UnitType type, BWAPI::TilePosition tile, int resources = 0);
    // Removes a neutral from the game's lists, as when it is destroyed.
    void remove(NeutralUnit* unit);

    int mapWidth() const override { return width_; }
    int mapHeight() const override { return height_; }
    bool isWalkable(int x, int y) const override;
    bool isBuildable(int x, int y, bool includeBuildings) const override;
    int getGroundHeight(int x, int y) const override;

private:
    int width_;
    int height_;
    std::vector<char> walkable_;
    std::vector<char> buildable_;
    std::vector<int> groundHeight_;
    std::deque<NeutralUnit> units_;
};
}
