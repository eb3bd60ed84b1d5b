#pragma once

#include "core/GameFixture.h"
#include "core/InformationManager.h"
#include "economy/WorkerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fake game whose terrain is drawn in build tiles: '.' walkable and buildable, '#' neither, 'x'
// walkable but for one walk cell in its top-left corner, 'c' buildable with creep, 'r' walkable but
// not buildable (a ramp).
class DrawnTerrainGame : public fake::FakeGame
{
public:
    std::vector<std::string> rows;
    std::vector<std::string> heights;  // a digit per tile; 0 where none is drawn

    bool isWalkable(int walkX, int walkY) const override
    {
        const char tile = tileAt(walkX / 4, walkY / 4);
        if (tile == 'x')
            return walkX % 4 != 0 || walkY % 4 != 0;
        return tile == '.' || tile == 'c' || tile == 'r';
    }
    bool isBuildable(int tileX, int tileY, bool) const override
    {
        const char tile = tileAt(tileX, tileY);
        return tile == '.' || tile == 'x' || tile == 'c';
    }
    bool hasCreep(int tileX, int tileY) const override { return tileAt(tileX, tileY) == 'c'; }
    bool isVisible(int, int) const override { return true; }
    int getGroundHeight(int tileX, int tileY) const override
    {
        if (tileY < 0 || tileY >= static_cast<int>(heights.size()) || tileX < 0 ||
            tileX >= static_cast<int>(heights[tileY].size()))
            return 0;
        return heights[tileY][tileX] - '0';
    }

private:
    char tileAt(int x, int y) const
    {
        if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0 || x >= static_cast<int>(rows[y].size()))
            return '#';
        return rows[y][x];
    }
};

// A planned building whose construction has not started, or has when `building` is set.
class PlannedBuildingOrder : public WorkerOrder
{
public:
    PlannedBuildingOrder(BWAPI::UnitType type, BWAPI::TilePosition tile, BWAPI::Unit building = nullptr)
        : WorkerOrder(nullptr, nullptr), type(type), tile(tile), building(building)
    {
    }
    void apply() override {}
    bool isDone() override { return false; }
    BWAPI::UnitType buildingType() override { return type; }
    BWAPI::TilePosition buildingTile() override { return tile; }
    BWAPI::Unit buildingUnit() override { return building; }

private:
    BWAPI::UnitType type;
    BWAPI::TilePosition tile;
    BWAPI::Unit building;
};

// The bot's view of a small drawn map with unit records placed by hand, as the information
// manager would keep them.
class GridFixture : public BasicGameFixture<DrawnTerrainGame>
{
protected:
    InformationManager& information = InformationManager::instance();

    GridFixture() { enemy.race = BWAPI::Races::Terran; }

    // The managers outlive the test: leave them holding none of its units.
    ~GridFixture() override
    {
        information.allUnits.clear();
        information.enemyUnits.clear();
        WorkerManager::instance().workers.clear();
    }

    void drawTerrain(std::vector<std::string> rows)
    {
        game.width = static_cast<int>(rows.front().size());
        game.height = static_cast<int>(rows.size());
        game.rows = std::move(rows);
    }

    fake::FakeUnit& addUnit(fake::FakePlayer& owner, BWAPI::UnitType type, BWAPI::Position position, bool completed = true)
    {
        auto& unit = BasicGameFixture::addUnit(owner, type, position);
        unit.completed = completed;
        UnitInfo& info = information.allUnits[&unit];
        info.unit = &unit;
        info.player = &owner;
        info.type = type;
        info.position = position;
        info.flying = type.isFlyer();
        if (&owner == &enemy)
            information.enemyUnits.push_back(&info);
        return unit;
    }

    // A building of the type whose top-left tile is the given one.
    fake::FakeUnit& addBuilding(fake::FakePlayer& owner, BWAPI::UnitType type, BWAPI::TilePosition tile,
                                bool completed = true)
    {
        return addUnit(owner, type,
                       BWAPI::Position(32 * tile.x + 16 * type.tileWidth(), 32 * tile.y + 16 * type.tileHeight()),
                       completed);
    }

    void removeUnit(fake::FakeUnit& unit)
    {
        unit.alive = false;
        information.allUnits.erase(&unit);
    }

    void planBuilding(BWAPI::UnitType type, BWAPI::TilePosition tile, BWAPI::Unit building = nullptr)
    {
        auto& worker = addUnit(self, BWAPI::UnitTypes::Protoss_Probe, BWAPI::Position(8, 8));
        auto& record = WorkerManager::instance().workers[&worker];
        record.worker = &worker;
        record.order = std::make_unique<PlannedBuildingOrder>(type, tile, building);
    }
};
