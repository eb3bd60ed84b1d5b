#pragma once

#include "core/InformationManager.h"
#include "economy/BuildingManager.h"
#include "economy/TrainingManager.h"
#include "strategy/OpponentModel.h"

#include <BWAPI.h>

#include <algorithm>
#include <initializer_list>
#include <string>

// The words the build orders, modes and plans are written in: wants that raise a building type's
// count for this frame, and the counts of buildings and units their steps test.
namespace steps
{
// Wants `total` buildings of the type in all: raises the wanted count (and, with priority, the
// priority-pass count) to what is missing, never lowering either.
inline void want(BWAPI::UnitType type, int total, bool priority = false)
{
    auto& request = BuildingManager::instance().buildingRequests[type];
    const int missing = std::max(total - request.completed - request.pending, 0);
    request.wanted = std::max(request.wanted, missing);
    if (priority)
        request.wantedPriority = std::max(request.wantedPriority, missing);
}

// Completed buildings of the type.
inline int done(BWAPI::UnitType type)
{
    return BuildingManager::instance().buildingRequests[type].completed;
}

// Completed, under construction and ordered.
inline int planned(BWAPI::UnitType type)
{
    return BuildingManager::instance().countWithPlanned(type);
}

// Completed and under construction.
inline int existing(BWAPI::UnitType type)
{
    return BuildingManager::instance().countExisting(type);
}

// Own units of the type, completed or in production.
inline int all(BWAPI::UnitType type)
{
    const auto& counts = TrainingManager::instance().unitCounts;
    const auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second.all;
}

// Own completed units of the type.
inline int finished(BWAPI::UnitType type)
{
    const auto& counts = TrainingManager::instance().unitCounts;
    const auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second.completed;
}

// Supply in use in whole units, without the credit for a lost worker.
inline int rawSupply()
{
    return (BWAPI::Broodwar->self()->supplyUsed(BWAPI::Races::None) + 1) / 2;
}

// The values of OpponentModel::enemyRace.
constexpr int kZerg = 0;
constexpr int kTerran = 1;
constexpr int kProtoss = 2;

inline int enemyRace()
{
    return OpponentModel::instance().enemyRace;
}

// Enemy records of the type this frame.
inline int enemyCount(BWAPI::UnitType type)
{
    return InformationManager::instance().enemyCount(type);
}

inline bool enemyExists(BWAPI::UnitType type)
{
    return InformationManager::instance().enemyExists(type);
}

// More than one enemy High Templar: storms would tear up Reavers and their Shuttles.
inline bool enemyHasHighTemplars()
{
    return enemyCount(BWAPI::UnitTypes::Protoss_High_Templar) > 1;
}

inline bool enemyOpeningIs(std::initializer_list<const char*> names)
{
    const auto& model = OpponentModel::instance();
    const std::string current = model.enemyOpeningName(model.enemyOpening);
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return current == name; });
}
} // namespace steps
