#pragma once

#include "economy/WorkerOrder.h"

#include <set>
#include <utility>

struct UnitInfo;

namespace Terrain
{
class Area;
}

// Finds the enemy's main base, circles it out of reach of its defences, checks the natural and
// leaves along a safe route; may first sweep the map centre for proxy buildings.
class ScoutWorkerOrder : public WorkerOrder
{
public:
    enum State
    {
        SweepMapCentre = 0,
        Travel = 1,
        Circle = 2,
        Natural = 3,
        BackToMain = 4,
        Leave = 5,
        Done = 6,
    };

    ScoutWorkerOrder(WorkerRecord* owner, BWAPI::Unit worker) : WorkerOrder(owner, worker) {}

    const Terrain::Base* target = nullptr;
    int state = Travel;
    bool clockwise = true;

    // Gives the record's worker a new scouting order.
    static void start(WorkerRecord& record, bool mapCentreFirst);

    void apply() override;
    bool isDone() override;
    bool isScouting() override { return true; }
    const Terrain::Base* scoutTarget() override { return target; }

    const Terrain::Base* chooseTarget() const;
    bool enemyExpanded() const;
    // The smallest gap between the worker standing at the point and an enemy weapon's reach, with
    // the enemy record that has it; (INT_MAX, null) when no known enemy has a ground reach.
    std::pair<int, const UnitInfo*> threatMargin(BWAPI::Position point) const;
    void circleBase();
    bool dodgeThreat(BWAPI::Position point);
    BWAPI::Position exitPoint() const;
    std::set<const Terrain::Area*> areasBehind(const std::set<const Terrain::Area*>& avoid) const;
    bool safeMove(BWAPI::Position goal);

private:
    void sweepMapCentre();
    void travel();
    void circle();
    void checkNatural();
    void returnToMain();
    void leave();
    bool moveTo(BWAPI::Position goal);
    static bool isSeenEmpty(const Terrain::Base* base);
};

// Centres of the tiles of the map-centre window where a proxy building could hide unseen, rows top
// to bottom, left to right.
std::vector<BWAPI::Position> proxySpotCentres();
