#pragma once

#include "combat/MicroRecords.h"
#include "core/util/UnitBoxes.h"

#include <BWAPI.h>

#include <map>
#include <vector>

struct UnitInfo;

namespace Terrain
{
class Area;
}

// Plans one move of a Dark Templar among enemies: a search over the 640 x 640 px square around it
// finds, for every spot, the way there that keeps it alive longest while detectors see it; then
// every enemy it can kill on the way is weighed against moving on towards the army's target, and
// one command is issued. The search runs only as far as the decision needs: once an enemy worth
// more than every one still unsettled is known to be killed safely, the rest of the square cannot
// change the choice. Its grids are kept from one plan to the next.
class RaidPlanner
{
public:
    RaidPlanner(BWAPI::Unit darkTemplar, const RaidSurroundings& surroundings, BWAPI::Position attackPosition,
                BWAPI::Position defencePosition);

    // True when a command was issued.
    bool run();

    static constexpr int kCellSize = 8;
    static constexpr int kRadiusCells = 40;
    static constexpr int kSide = 2 * kRadiusCells + 1;

    struct SearchGrids;

private:
    // A candidate decision; the smallest by kind, then priority, wins.
    struct Option
    {
        int kind = 0;  // 1 kill a target and survive, 2 move towards the goal, 3 kill a target and die
        int cell = -1;
        const UnitInfo* target = nullptr;
        int priority = 0;
        int life = 0;
        int cost = 0;
    };

    // A target with the cells from which the Dark Templar reaches it, in the order they are weighed.
    struct TargetSpots
    {
        const SurroundingEnemy* entry = nullptr;
        std::vector<int> cells;
        int leastPriority = 0;  // its priority should it be complete on arrival
    };

    BWAPI::Unit darkTemplar;
    const RaidSurroundings& surroundings;
    BWAPI::Position attackPosition;
    BWAPI::Position defencePosition;
    BWAPI::Position origin;
    SearchGrids& grids;
    std::map<const UnitInfo*, int> killTimes;
    const Terrain::Area* ownArea = nullptr;
    const Terrain::Area* targetArea = nullptr;

    static int cellAt(int column, int row);
    int cellIndex(BWAPI::Position position) const;
    BWAPI::Position cellPosition(int cell) const;
    bool isInGrid(BWAPI::Position position) const;

    int survivalBudget() const;
    void markDetection();
    void collectBlockers();
    void startSearch(int startLife);
    void searchUntilSettled(const std::vector<int>& cells);
    void searchAll();
    void search(bool untilSettled);
    int killTime(const UnitInfo* record);
    int passingTime(int cell, const UnitBox& from);
    int blockerKillTime(int blocker);
    bool isAhead(const UnitInfo* record) const;

    TargetSpots reachOf(const SurroundingEnemy& entry) const;
    int priorityOf(const UnitInfo* target, bool complete);
    void addTargetOptions(std::vector<Option>& options);
    bool addTargetOption(const TargetSpots& spots, std::vector<Option>& options);
    void addGoalOptions(std::vector<Option>& options) const;
    bool isBetter(const Option& a, const Option& b) const;
    int targetKey(const Option& option) const;
    std::vector<BWAPI::Position> pathTo(int cell) const;

    bool act(const Option& choice);
    bool attack(const UnitInfo* target, BWAPI::Position movePoint);
    bool moveTo(BWAPI::Position position);
};
