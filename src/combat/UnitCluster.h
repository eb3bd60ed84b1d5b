#pragma once

#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <set>

// One group of enemy units with the strengths of both sides around it.
struct UnitCluster
{
    std::set<BWAPI::Unit, UnitIdLess> engagedUnits; // own units engaged with the cluster this frame
};
