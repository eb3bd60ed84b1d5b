#pragma once

#include "combat/MicroRecords.h"

#include <BWAPI.h>

#include <array>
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
// one command is issued. Everything lives for one call.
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

    BWAPI::Unit darkTemplar;
    const RaidSurroundings& surroundings;
    BWAPI::Position attackPosition;
    BWAPI::Position defencePosition;
    BWAPI::Position origin;

    // Per cell of the search grid.
    std::vector<int> life;          // survival budget left on arrival, frames; -1 unreached
    std::vector<int> cost;          // frames from the start
    std::vector<int> parent;        // previous cell on the best way; -1 none
    std::vector<int> detectedFrom;  // arrival cost from which a detector sees the cell
    std::vector<char> closed;
    std::map<const UnitInfo*, int> killTimes;

    int cellIndex(BWAPI::Position position) const;
    BWAPI::Position cellPosition(int cell) const;
    bool isInGrid(BWAPI::Position position) const;

    int survivalBudget() const;
    void markDetection();
    void search(int startLife);
    int killTime(const UnitInfo* record);
    bool isAhead(const UnitInfo* record) const;

    void addTargetOptions(std::vector<Option>& options);
    void addGoalOptions(std::vector<Option>& options) const;
    bool isBetter(const Option& a, const Option& b) const;
    int targetKey(const Option& option) const;
    std::vector<BWAPI::Position> pathTo(int cell) const;

    bool act(const Option& choice);
    bool attack(const UnitInfo* target, BWAPI::Position movePoint);
    bool moveTo(BWAPI::Position position);
};
