#pragma once

#include "combat/TacticsManager.h"
#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/BuildingPlacementManager.h"
#include "economy/SpendingManager.h"
#include "economy/TrainingManager.h"
#include "economy/WorkerManager.h"
#include "map/BaseState.h"

// Short names for the managers the Zerg modes and steps ask every frame.
namespace zerg
{
inline auto& buildings = BuildingManager::instance();
inline auto& placement = BuildingPlacementManager::instance();
inline auto& training = TrainingManager::instance();
inline auto& workers = WorkerManager::instance();
inline auto& spending = SpendingManager::instance();
inline auto& tactics = TacticsManager::instance();
inline auto& information = InformationManager::instance();
inline auto& baseState = BaseState::instance();
} // namespace zerg
