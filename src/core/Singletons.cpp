#include "core/Singletons.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"
#include "map/ConnectivityGrid.h"
#include "map/PathFinder.h"
#include "map/RoomGrid.h"
#include "map/ThreatGrid.h"
#include "map/UnitGrid.h"
#include "map/WalkabilityGrid.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"

#include <memory>

bool createSingletons()
{
    Terrain::Map::Instance();
    Configuration::instance();
    BaseState::instance();
    PathFinder::instance();
    WalkabilityGrid::instance();
    ConnectivityGrid::instance();
    ThreatGrid::instance();
    UnitGrid::instance();
    RoomGrid::instance();
    MicroManager::instance();
    InformationManager::instance();
    TacticsManager::instance();
    OpponentModel::instance();
    WorkerManager::instance();
    BuildingManager::instance();
    BuildingPlacementManager::instance();
    SpendingManager::instance();
    TrainingManager::instance();
    ResultStore::instance();
    // Built last, so destroyed first at unload: the map analysis goes before the managers.
    static const std::unique_ptr<Terrain::Map> mapOwner(&Terrain::Map::Instance());
    return true;
}

void renewSingletons()
{
    UnitGrid::instance().clear();
    MicroManager::renew();
    InformationManager::renew();
    TacticsManager::renew();
    OpponentModel::renew();
    WorkerManager::renew();
    BuildingManager::renew();
    BuildingPlacementManager::renew();
    SpendingManager::renew();
    TrainingManager::renew();
    ResultStore::renew();
}
