#pragma once

#include "economy/BuildingPlacementManager.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementGrid.h"
#include "map/MapFixture.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "strategy/OpponentModel.h"
#include "support/MapBuilder.h"

#include <string>

// Placement on a real or built map with the map analysis and bases as at game start, and the
// placement manager started for the bot's race against a chosen enemy race (8: not known yet).
class PlacementMapFixture : public MapFixture
{
protected:
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();

    void startPlacement(host::MapData map, BWAPI::Race race, int enemyRace = OpponentModel::kUnknownRace)
    {
        support::TestGameSetup setup;
        setup.race = race;
        start(std::move(map), setup);
        OpponentModel::instance().enemyRace = enemyRace;
        WalkabilityGrid::instance().initialize();
        refresh();
        placement.onStart();
    }

    // The grids that placement reads, after units were added.
    void refresh()
    {
        InformationManager::instance().update();
        baseState.update();
        WalkabilityGrid::instance().update();
        UnitGrid::instance().update();
    }

    static host::MapData builtMap(support::Side side)
    {
        return support::MapBuilder(64, 64)
            .base({20, 20}, side, true)
            .base({52, 50}, support::Side::Right, true)
            .build("sides.qmap");
    }

    static bool overlaps(BWAPI::TilePosition a, BWAPI::UnitType at, BWAPI::TilePosition b, BWAPI::UnitType bt)
    {
        return a.x < b.x + bt.tileWidth() && b.x < a.x + at.tileWidth() && a.y < b.y + bt.tileHeight() &&
               b.y < a.y + at.tileHeight();
    }
};
