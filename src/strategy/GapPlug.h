#pragma once

#include "economy/Gap.h"

#include <BWAPI.h>

#include <utility>
#include <vector>

struct FfeWallSolution;

// One gap of our wall that melee units are to plug, with the units that could and where they
// stand. Built afresh each frame.
struct GapPlug
{
    Gap gap;
    int width = 0;
    BWAPI::Position lineStart = BWAPI::Positions::None;
    BWAPI::Position lineEnd = BWAPI::Positions::None;
    BWAPI::Position midpoint = BWAPI::Positions::None;
    std::vector<std::pair<BWAPI::Unit, int>> candidates; // with their signed distance to the gap
    std::vector<BWAPI::UnitType> types;                  // of the candidates, in their order
    std::vector<BWAPI::Position> positions;              // where the first candidates stand

    explicit GapPlug(const Gap& gap);

    // Places the candidates across the gap: only when they close it, and with fillOnlyAsNeeded
    // no more of them than it takes.
    void placeCandidates(bool fillOnlyAsNeeded);
    // Sends the placed candidates to their spots in line order; returns the units sent.
    std::vector<BWAPI::Unit> assignCandidates(bool inFormation) const;
    // The point lies on the enemy's side of the wall.
    bool isBeyondWall(const FfeWallSolution& wall, BWAPI::Position point) const;
};

// Category 0 (melee, and workers when they may block) before the rest, then nearer first, then by id.
void sortInBlockOrder(std::vector<std::pair<BWAPI::Unit, int>>& candidates, bool workersBlock);
// Orders the first count units along the direction, then by id.
void sortInLineOrder(std::vector<std::pair<BWAPI::Unit, int>>& candidates, std::size_t count,
                     BWAPI::Position direction);
bool isMeleeFormationType(BWAPI::UnitType type);
