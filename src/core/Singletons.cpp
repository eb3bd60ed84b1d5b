#include "core/Singletons.h"

#include "combat/MicroManager.h"
#include "combat/TacticsManager.h"
#include "core/Configuration.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/PlacementGrid.h"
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

#include <cstddef>
#include <memory>

namespace
{
// The first frame's wall searches hold placement grids of 128 KB on the stack, two at once; the
// stack's pages are touched here, at load, so that no game's first frame faults them in.
__attribute__((noinline)) void touchStackPages()
{
    constexpr std::size_t kBytes = 384 * 1024;
    constexpr std::size_t kPage = 4096;
    volatile char pages[kBytes];
    for (std::size_t i = 0; i < kBytes; i += kPage)
        pages[i] = 0;
    static_cast<void>(pages[0]);
}
} // namespace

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
    ScratchGrid::readySpares();
    touchStackPages();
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
