#pragma once

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/FrameDriver.h"
#include "host/rules/HostRules.h"
#include "map/MapFixture.h"
#include "map/PathFinder.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"

#include <functional>

// The small open map on the host with both players' units placed by the test, the bot's update
// stage run every frame and then one unit routine of the micro manager.
class MicroScenario : public MapFixture
{
protected:
    MicroManager& micro = MicroManager::instance();
    TacticsManager& tactics = TacticsManager::instance();

    void startSmallMap(BWAPI::Race race, BWAPI::Race enemyRace)
    {
        start(support::TestGame::smallMap(), {race, enemyRace, false});
        host::HostRules::install(game->world());
        WalkabilityGrid::instance().initialize();
        PathFinder::instance().analyseChokepoints();
        updateManagers();
    }

    BWAPI::Unit own(BWAPI::UnitType type, BWAPI::Position position) { return addUnit(game->self(), type, position); }
    BWAPI::Unit enemy(BWAPI::UnitType type, BWAPI::Position position)
    {
        return addUnit(game->enemy(), type, position);
    }

    const Terrain::Base* enemyStartBase() const
    {
        for (const Terrain::Base* base : baseState.allBases)
            if (base->Starting() && base != baseState.mainBase)
                return base;
        return nullptr;
    }

    // Frames of the game with the routine commanding our units; stops early once `done` holds.
    void play(int frames, const std::function<void()>& routine, const std::function<bool()>& done = nullptr)
    {
        for (int i = 0; i < frames && !(done && done()); ++i)
        {
            game->step();
            updateManagers();
            routine();
        }
    }
};
