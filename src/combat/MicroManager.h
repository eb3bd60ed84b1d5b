#pragma once

#include "core/Singleton.h"
#include "core/UnitInfo.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <vector>

namespace Terrain
{
class Base;
}

// Where the strategy wants one controlled unit to attack or defend.
struct MicroUnitRecord
{
    BWAPI::Position attackPosition = BWAPI::Positions::None;
    BWAPI::Position defencePosition = BWAPI::Positions::None;
    bool pressAttack = false;
};

// The job of one Overlord or Observer.
struct DetectorTask
{
    int kind = 0; // 1: scouting a starting base
    const Terrain::Base* base = nullptr;
};

// Commands our units in combat, one routine per kind of unit.
class MicroManager : public Singleton<MicroManager>
{
    friend class Singleton<MicroManager>;

public:
    std::map<BWAPI::Unit, MicroUnitRecord, UnitIdLess> unitRecords;
    std::vector<BWAPI::Unit> enemyUnits;             // visible, spell units excluded
    std::vector<BWAPI::Unit> attackableEnemyUnits;
    std::set<BWAPI::Unit, UnitIdLess> enemiesInReach;
    std::set<BWAPI::Unit, UnitIdLess> unitsBeingLoaded;
    std::set<BWAPI::Unit, UnitIdLess> reaversAwaitingScarabs;
    std::map<BWAPI::Unit, DetectorTask, UnitIdLess> detectorTasks;
    int highTemplarsToKeep = -1;       // merged into Archons beyond this + 2; reset to 0 every frame
    bool mergeAllHighTemplars = false; // reset every frame
    int wantedDarkArchons = 0;
    bool useBunkers = true;
    bool floatBuildings = false;
    bool overlordToCentreRequested = false;
    bool overlordToCentreSent = false;
    std::set<BWAPI::Unit, UnitIdLess> baseThreats;
    std::set<BWAPI::Unit, UnitIdLess> enemiesNearMain;

    // Update stage: the unit lists of this frame.
    void collectUnits();
    // Act stage: orders every own combat unit.
    void update();
    void drawTargets() const;

private:
    MicroManager() = default;
};
