#pragma once

#include <BWAPI.h>

#include <vector>

// What a sieged tank could shoot: one enemy in range, and the value its shell's splash destroys
// around that enemy.
struct SiegeTarget
{
    BWAPI::Unit target = nullptr;
    int distance = 0;  // edge distance from the tank
    double score = 0.0;
};

// May the tank siege now? Not when enemies could walk under its minimum range before the siege
// completes, or flyers already reach it, unless our force around it is strong.
bool isSafeToSiege(BWAPI::Unit tank);

// The enemies a sieged tank reaches beyond its minimum range, each scored by the splash of a shell
// fired at it on all listed enemies.
std::vector<SiegeTarget> siegeTargets(BWAPI::Unit tank, const std::vector<BWAPI::Unit>& enemies);
// Highest score, then nearest, then lowest id; null when there is none.
const SiegeTarget* bestSiegeTarget(const std::vector<SiegeTarget>& targets);
