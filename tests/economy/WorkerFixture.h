#pragma once

#include "combat/TacticsManager.h"
#include "core/Util.h"
#include "economy/WorkerManager.h"
#include "map/ConnectivityGrid.h"
#include "map/MapFixture.h"
#include "map/PathFinder.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Base.h"
#include "map/terrain/Neutral.h"

#include <vector>

// Duel Ridge as at game start (a depot and four workers in our main), with the worker manager
// taking the workers over as the update stage does.
class WorkerFixture : public MapFixture
{
protected:
    WorkerManager& manager = WorkerManager::instance();

    void startGame(BWAPI::Race race = BWAPI::Races::Protoss)
    {
        support::TestGameSetup setup;
        setup.race = race;
        start(mapFile("duel-ridge.qmap"), setup);
        WalkabilityGrid::instance().initialize();
        PathFinder::instance().analyseChokepoints();
        frame();
    }

    // One frame of the update stage as far as the workers need it.
    void frame()
    {
        nextFrame();
        WalkabilityGrid::instance().update();
        ConnectivityGrid::instance().update();
        UnitGrid::instance().update();
        TacticsManager::instance().updateClusters();
        for (const BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
            if (unit->getType().isWorker() && unit->isCompleted() && !manager.workers.contains(unit))
                manager.addWorker(unit);
    }

    std::vector<WorkerRecord*> records()
    {
        std::vector<WorkerRecord*> all;
        for (auto& [unit, record] : manager.workers)
            all.push_back(&record);
        return all;
    }

    BWAPI::Position homeCentre() const { return baseState.mainBase->Center(); }

    BWAPI::Unit addWorker(BWAPI::Position at)
    {
        const BWAPI::Unit unit = addUnit(game->self(), BWAPI::Broodwar->self()->getRace().getWorker(), at);
        manager.addWorker(unit);
        return unit;
    }

};
