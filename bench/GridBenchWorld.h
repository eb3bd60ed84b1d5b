#pragma once

// A game in full swing for the grid and path benchmarks: a 128 x 128 map with the bot's analysis
// done and 400 known units, 150 of them the enemy's, spread over the walkable ground.
#include "core/InformationManager.h"
#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"
#include "map/BaseState.h"
#include "map/PathFinder.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

class GridBenchWorld
{
public:
    static constexpr int kOwnUnits = 250;
    static constexpr int kEnemyUnits = 150;

    // Armies placed over the map's first 128 x 128 tiles, or over the whole map when it is larger and
    // `wholeMap` is set; `remembered` more enemy units stand in tiles the bot no longer sees.
    explicit GridBenchWorld(const std::string& mapFile, int ownUnits = kOwnUnits, int enemyUnits = kEnemyUnits,
                            int remembered = 0, bool wholeMap = false)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / mapFile)),
          ownUnits(ownUnits), enemyUnits(enemyUnits), remembered(remembered), wholeMap(wholeMap)
    {
        world.addPlayer({"Quorvex", BWAPI::Races::Protoss, BWAPI::PlayerTypes::Player});
        world.addPlayer({"Enemy", BWAPI::Races::Terran, BWAPI::PlayerTypes::Computer});
        world.startGame();
        view = std::make_unique<host::PlayerView>(world, 0);
        BWAPI::BroodwarPtr = view.get();
        reveal();
        analyseMap();
        addArmies();
        reveal();
        InformationManager::instance().update();
        if (remembered > 0)
            hideRemembered();
    }

    ~GridBenchWorld() { forgetGame(); }

    // The bot's game-start analysis of the map its installed view shows.
    static void analyseMap()
    {
        Terrain::Map::Instance().Initialize(BWAPI::BroodwarPtr);
        Terrain::Map::Instance().SnapBasesToStartLocations();
        Terrain::Map::Instance().EnablePathUpdate();
        WalkabilityGrid::instance().initialize();
        InformationManager::instance().update();
        BaseState::instance().initialize();
        PathFinder::instance().analyseChokepoints();
    }

    // The managers outlive a benchmark's game: leave them holding none of its units.
    static void forgetGame()
    {
        InformationManager& information = InformationManager::instance();
        information.allUnits.clear();
        information.myUnits.clear();
        information.neutralUnits.clear();
        information.enemyUnits.clear();
        // The opponent model times the units it sees: start it afresh, as a new game does.
        OpponentModel::instance().onStart();
        BWAPI::BroodwarPtr = nullptr;
    }

    // Everything in sight of the bot's player, as after scouting.
    static void revealAll(host::World& world)
    {
        world.player(0).visible.fill(1);
        world.player(0).explored.fill(1);
        world.touch();
    }

    host::World world;
    std::unique_ptr<host::PlayerView> view;

private:
    int ownUnits;
    int enemyUnits;
    int remembered;
    bool wholeMap;
    std::vector<BWAPI::TilePosition> rememberedTiles;

    // The last enemy units drop out of sight; the bot keeps their records where it saw them.
    void hideRemembered()
    {
        for (const BWAPI::TilePosition tile : rememberedTiles)
            world.player(0).visible.set(tile.x, tile.y, 0);
        world.touch();
        InformationManager::instance().update();
    }

    // Everything in sight, so the bot knows every unit as it would after scouting.
    void reveal() { revealAll(world); }

    void addArmies()
    {
        const BWAPI::UnitType own[] = {BWAPI::UnitTypes::Protoss_Probe, BWAPI::UnitTypes::Protoss_Zealot,
                                       BWAPI::UnitTypes::Protoss_Dragoon, BWAPI::UnitTypes::Protoss_Pylon,
                                       BWAPI::UnitTypes::Protoss_Gateway};
        const BWAPI::UnitType enemy[] = {BWAPI::UnitTypes::Terran_Marine, BWAPI::UnitTypes::Terran_SCV,
                                         BWAPI::UnitTypes::Terran_Siege_Tank_Siege_Mode,
                                         BWAPI::UnitTypes::Terran_Goliath, BWAPI::UnitTypes::Terran_Wraith,
                                         BWAPI::UnitTypes::Terran_Missile_Turret, BWAPI::UnitTypes::Terran_Bunker,
                                         BWAPI::UnitTypes::Terran_Vulture};
        std::mt19937 random(12345);
        const int extent = wholeMap ? std::min(world.map().width, world.map().height) : 128;
        std::uniform_int_distribution<int> coordinate(2, extent - 3);
        auto place = [&](int player, BWAPI::UnitType type) {
            for (;;)
            {
                const BWAPI::TilePosition tile(coordinate(random), coordinate(random));
                if (!WalkabilityGrid::instance().isTerrainWalkable(tile.x, tile.y))
                    continue;
                world.createUnit(player, type, BWAPI::Position(32 * tile.x + 16, 32 * tile.y + 16));
                return tile;
            }
        };
        for (int i = 0; i < ownUnits; ++i)
            place(0, own[i % std::size(own)]);
        for (int i = 0; i < enemyUnits; ++i)
            place(1, enemy[i % std::size(enemy)]);
        for (int i = 0; i < remembered; ++i)
            rememberedTiles.push_back(place(1, enemy[i % std::size(enemy)]));
    }
};
