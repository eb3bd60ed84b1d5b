#pragma once

// Words of the build-order vocabulary the Zerg plan uses beyond those of BuildSteps.h.
#include "core/util/Commands.h"
#include "economy/TrainingManager.h"
#include "economy/UnitMix.h"
#include "economy/WorkerManager.h"
#include "strategy/BuildOrderHelpers.h"
#include "strategy/BuildSteps.h"

#include <BWAPI.h>

namespace steps
{
inline int supply()
{
    return currentSupply();
}

inline void wantFirst(BWAPI::UnitType type, int total)
{
    want(type, total, true);
}

inline UnitMix& mixOf(BWAPI::UnitType producer)
{
    auto& training = TrainingManager::instance();
    for (auto* mix : training.mixes())
        if (mix->producer == producer)
            return *mix;
    return training.larvaMix;
}

// Gives the unit a weight in the mix of the producer that trains it.
inline void train(BWAPI::UnitType unit, double weight = 1.0)
{
    mixOf(unit.whatBuilds().first).setWeight(unit, weight);
}

inline void trainOnly(BWAPI::UnitType unit)
{
    mixOf(unit.whatBuilds().first).weights.clear();
    train(unit);
}

inline bool mixEmpty(BWAPI::UnitType producer)
{
    return !mixOf(producer).hasPositiveWeight();
}

inline void upgrade(BWAPI::UpgradeType type)
{
    requestUpgrade(type);
}

inline void research(BWAPI::TechType type)
{
    requestResearch(type);
}

inline int level(BWAPI::UpgradeType type)
{
    return upgradeLevel(type);
}

inline bool researched(BWAPI::TechType type)
{
    return BWAPI::Broodwar->self()->hasResearched(type);
}

inline int made(BWAPI::UnitType type)
{
    return unitsMade(type);
}

inline void scoutOnce()
{
    sendScout();
}
} // namespace steps
