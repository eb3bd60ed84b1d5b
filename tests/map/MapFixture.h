#pragma once

#include "core/InformationManager.h"
#include "host/MapReader.h"
#include "map/BaseState.h"
#include "map/terrain/Map.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A game on a map file or a built map, with the map analysis and the bases set up as at game start.
class MapFixture : public testing::Test
{
protected:
    std::unique_ptr<support::TestGame> game;
    BaseState& baseState = BaseState::instance();

    // The records point at this game's units, which go with it: the next test starts from none.
    ~MapFixture() override { InformationManager::instance().allUnits.clear(); }

    static host::MapData mapFile(const std::string& name)
    {
        return host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / name);
    }

    void start(host::MapData map, support::TestGameSetup setup = {})
    {
        game = std::make_unique<support::TestGame>(std::move(map), setup);
        Terrain::Map::Instance().Initialize(BWAPI::BroodwarPtr);
        Terrain::Map::Instance().SnapBasesToStartLocations();
        Terrain::Map::Instance().EnablePathUpdate();
        InformationManager::instance().update();
        baseState.initialize();
    }

    // The next frame's picture of the world.
    void nextFrame()
    {
        game->step();
        InformationManager::instance().update();
        baseState.update();
    }

    BWAPI::Unit addUnit(int player, BWAPI::UnitType type, BWAPI::Position position, bool completed = true)
    {
        return game->addUnit(player, type, position, completed);
    }

    BWAPI::Unit addBuilding(int player, BWAPI::UnitType type, BWAPI::TilePosition tile, bool completed = true)
    {
        return addUnit(player, type,
                       BWAPI::Position(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight()),
                       completed);
    }
};
