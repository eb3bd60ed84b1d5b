#pragma once

#include <BWAPI.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A depot's top-left tile with the resources that belong to it.
struct BaseCandidate
{
    BWAPI::TilePosition location;
    // The depot's centre in pixels.
    BWAPI::Position center;
    std::vector<BWAPI::Unit> minerals;
    std::vector<BWAPI::Unit> geysers;
};

// Decides where a resource depot should stand for every cluster of resources. Each build tile is
// scored as a depot's top-left tile: resources add weights to the tiles three free tiles away
// along straight walkable lines, tiles too close to a resource are reserved, and the best tiles
// are taken greedily, each taking the resources within 288 pixels.
class BaseLocationFinder
{
public:
    // Rebuilds everything from the game's static resources and walkability.
    void findBaseLocations(BWAPI::Game& game);
    // The same, told which tiles the game reports wholly walkable by one who has read them.
    void findBaseLocations(BWAPI::Game& game, const std::function<bool(BWAPI::TilePosition)>& wholeTileWalkable);

    // The chosen depots, in the order they were chosen.
    const std::vector<BaseCandidate>& baseCandidates() const { return baseCandidates_; }
    std::vector<BaseCandidate> takeBaseCandidates() { return std::move(baseCandidates_); }

    // Marks the cells where a depot's top-left tile would stand too close to a resource of
    // w x h tiles at (x, y).
    void markReservedArea(int w, int h, int x, int y);
    // Adds (multiplier positive) or removes (negative) one resource's weights on its four sides.
    void addResourceScore(int w, int h, int multiplier, int x, int y);
    // One straight run of weights from a cell; returns the number of cells changed.
    int addScoreRun(int cell, const int* weights, int overlap, int reach, int step, std::int16_t multiplier);

    // Grid access for tests: the cell of tile (x, y).
    int cellOf(int x, int y) const { return (y + 1) * gridStride_ + (x + 1); }
    bool footprintOnMap(int w, int h, BWAPI::TilePosition t) const;
    std::int16_t score(int x, int y) const { return depotScores_.at(cellOf(x, y)); }
    bool reserved(int x, int y) const { return reservedTiles_.at(cellOf(x, y)); }

private:
    void markBlockedTiles(const std::function<bool(BWAPI::TilePosition)>& wholeTileWalkable);
    bool lineUnblocked(int x, int y, int dx, int dy, int count) const;
    void scoreSide(int testX, int testY, int testDx, int testDy, int testCount, int runX, int runY, int runDx,
                   int runDy, int overlap, int reachExtra, int step, int multiplier);
    void chooseCandidates(std::vector<BWAPI::Unit>& resources);
    void takeResources(BaseCandidate& candidate, std::vector<BWAPI::Unit>& resources);

    int gridWidth_ = 0;
    int gridHeight_ = 0;
    int gridStride_ = 0;
    std::vector<bool> blockedTiles_;
    std::vector<bool> reservedTiles_;
    std::vector<std::int16_t> depotScores_;
    std::vector<BaseCandidate> baseCandidates_;
};
