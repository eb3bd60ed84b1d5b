/*
 * Scores build tiles as possible depot corners and greedily picks the best ones. A search first
 * marks the blocked tiles, then lets each usable mineral field and geyser reserve the tiles too
 * near it and add weights around it, and last visits the tiles by score. Each chosen depot takes
 * its resources and subtracts their weights, which lowers the scores that later tiles are tested
 * against. The grids share one layout with a border of one cell, so the stride must be set before
 * any cell is looked up.
 */
#include "map/BaseLocationFinder.h"

#include <algorithm>
#include <cmath>

namespace
{
// A depot is worth placing only where resources add up to more than this.
constexpr int kMinimumDepotScore = 400;
// A mineral field with less than this is a blocker, not a resource.
constexpr int kMinimumMineralAmount = 500;
// A resource belongs to a depot whose centre is within 288 pixels.
constexpr int kResourceRadiusSquared = 288 * 288;

struct DistanceWeights
{
    int rows[8][8];
};

// rows[g][o]: attraction of a depot with g free tiles between it and a resource, shifted o tiles
// along the resource's side beyond the band facing it: 300 over the distance.
const DistanceWeights& distanceWeights()
{
    static const DistanceWeights weights = [] {
        DistanceWeights w{};
        // With three free tiles, a depot facing the resource gets 300 / 3 = 100, and one shifted
        // by four gets 300 / 5 = 60. The entry for no distance at all is 0, as it would divide by
        // zero.
        for (int g = 0; g < 8; ++g)
            for (int o = 0; o < 8; ++o)
                w.rows[g][o] = (g == 0 && o == 0) ? 0 : static_cast<int>(std::floor(300.0 / std::sqrt(double(g * g + o * o))));
        return w;
    }();
    return weights;
}

bool isMineralField(BWAPI::UnitType type)
{
    return type == BWAPI::UnitTypes::Resource_Mineral_Field || type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_2 ||
           type == BWAPI::UnitTypes::Resource_Mineral_Field_Type_3;
}
}

void BaseLocationFinder::findBaseLocations(BWAPI::Game& game)
{
    findBaseLocations(game, [&game](BWAPI::TilePosition t) {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                if (!game.isWalkable(4 * t.x + i, 4 * t.y + j)) return false;
        return true;
    });
}

void BaseLocationFinder::findBaseLocations(BWAPI::Game& game,
                                           const std::function<bool(BWAPI::TilePosition)>& wholeTileWalkable)
{
    gridWidth_ = game.mapWidth();
    gridHeight_ = game.mapHeight();
    gridStride_ = gridWidth_ + 2;
    markBlockedTiles(wholeTileWalkable);

    const size_t cells = static_cast<size_t>(gridStride_) * (gridHeight_ + 2);
    baseCandidates_.clear();
    reservedTiles_.assign(cells, false);
    depotScores_.assign(cells, 0);

    std::vector<BWAPI::Unit> resources;
    resources.reserve(200);
    for (BWAPI::Unit mineral : game.getStaticMinerals())
    {
        if (mineral->getInitialResources() < kMinimumMineralAmount) continue;
        const BWAPI::TilePosition t = mineral->getInitialTilePosition();
        if (!footprintOnMap(2, 1, t)) continue;
        markReservedArea(2, 1, t.x, t.y);
        addResourceScore(2, 1, 1, t.x, t.y);
        resources.push_back(mineral);
    }
    for (BWAPI::Unit geyser : game.getStaticGeysers())
    {
        if (geyser->getInitialResources() == 0) continue;
        const BWAPI::TilePosition t = geyser->getInitialTilePosition();
        if (!footprintOnMap(4, 2, t)) continue;
        markReservedArea(4, 2, t.x, t.y);
        // A geyser weighs three times a mineral field: 300 for a depot facing it at three tiles.
        // One mineral field at 100 on top gives exactly 400, which is not yet enough for a depot.
        addResourceScore(4, 2, 3, t.x, t.y);
        resources.push_back(geyser);
    }
    chooseCandidates(resources);
}

void BaseLocationFinder::markBlockedTiles(const std::function<bool(BWAPI::TilePosition)>& wholeTileWalkable)
{
    // The one-cell border stays blocked: it stops every walk at the map's edge.
    blockedTiles_.assign(static_cast<size_t>(gridStride_) * (gridHeight_ + 2), true);
    for (int y = 0; y < gridHeight_; ++y)
        for (int x = 0; x < gridWidth_; ++x) blockedTiles_[cellOf(x, y)] = !wholeTileWalkable(BWAPI::TilePosition(x, y));
}

void BaseLocationFinder::chooseCandidates(std::vector<BWAPI::Unit>& resources)
{
    std::vector<int> order;
    for (int cell = gridStride_; cell < (gridHeight_ + 1) * gridStride_; ++cell)
        if (depotScores_[cell] > kMinimumDepotScore && !reservedTiles_[cell]) order.push_back(cell);
    // Equal scores keep the scan order, top row first and left to right. The list is not sorted
    // again when scores fall.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depotScores_[a] > depotScores_[b]; });

    for (int cell : order)
    {
        // Scores fall as resources are taken by earlier depots.
        if (depotScores_[cell] <= kMinimumDepotScore || reservedTiles_[cell]) continue;
        // Undoes cellOf. On a map 128 tiles wide the stride is 130 and tile (10, 5) is cell 791;
        // 791 - 131 = 660, and 660 gives column 10 and row 5.
        const int k = cell - gridStride_ - 1;
        BaseCandidate candidate;
        candidate.location = BWAPI::TilePosition(k % gridStride_, k / gridStride_);
        candidate.center = BWAPI::Position(32 * candidate.location.x + 64, 32 * candidate.location.y + 48);
        takeResources(candidate, resources);
        baseCandidates_.push_back(std::move(candidate));
    }
}

void BaseLocationFinder::takeResources(BaseCandidate& candidate, std::vector<BWAPI::Unit>& resources)
{
    for (size_t i = 0; i < resources.size();)
    {
        BWAPI::Unit resource = resources[i];
        const BWAPI::Position p = resource->getInitialPosition();
        const long long dx = p.x - candidate.center.x;
        const long long dy = p.y - candidate.center.y;
        if (dx * dx + dy * dy > kResourceRadiusSquared)
        {
            ++i;
            continue;
        }
        const BWAPI::TilePosition t = resource->getInitialTilePosition();
        if (isMineralField(resource->getInitialType()))
        {
            candidate.minerals.push_back(resource);
            // Walks the same cells as when the weights were added, because the blocked tiles have
            // not changed since.
            addResourceScore(2, 1, -1, t.x, t.y);
        }
        else
        {
            candidate.geysers.push_back(resource);
            addResourceScore(4, 2, -3, t.x, t.y);
        }
        // The last resource fills the gap, so i stays put to look at it next.
        resources[i] = resources.back();
        resources.pop_back();
    }
}

bool BaseLocationFinder::footprintOnMap(int w, int h, BWAPI::TilePosition t) const
{
    // The walks from a resource start next to it; one lying off the map would start outside the grids.
    return t.x >= 0 && t.y >= 0 && t.x + w <= gridWidth_ && t.y + h <= gridHeight_;
}

void BaseLocationFinder::markReservedArea(int w, int h, int x, int y)
{
    // A depot covers 4 x 3 tiles. With its corner at x - 6 it leaves two free columns before the
    // resource, while x - 7 leaves the required three; in the same way y - 5 leaves two free rows
    // and y - 6 three.
    for (int Y = std::max(0, y - 5); Y <= std::min(y + h + 2, gridHeight_ - 1); ++Y)
        for (int X = std::max(0, x - 6); X <= std::min(x + w + 2, gridWidth_ - 1); ++X) reservedTiles_[cellOf(X, Y)] = true;
}

bool BaseLocationFinder::lineUnblocked(int x, int y, int dx, int dy, int count) const
{
    // Walks outward from the resource; the blocked border stops it before it leaves the grid.
    for (int i = 0; i < count; ++i)
        if (blockedTiles_[cellOf(x + i * dx, y + i * dy)]) return false;
    return true;
}

void BaseLocationFinder::addResourceScore(int w, int h, int multiplier, int x, int y)
{
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    const auto m = static_cast<std::int16_t>(multiplier);
    const int(&weights)[8][8] = distanceWeights().rows;

    auto runs = [&](auto startCell, int overlap, int extraReach, int step) {
        // g counts the free tiles between depot and resource. A run that changes nothing ends the
        // side, so the walk stops at the border before a later start cell could leave the grid.
        for (int g = 3; g <= 6; ++g)
            if (addScoreRun(startCell(g), weights[g], overlap, g + extraReach, step, m) == 0) break;
    };
    // Each test covers the three free tiles and then the depot's tiles up to its corner: 3 + 3
    // rows above, 3 + 1 below, 3 + 4 columns to the left and 3 + 1 to the right.
    if (lineUnblocked(right, y - 1, 0, -1, 6))
        runs([&](int g) { return cellOf(right, y - 3 - g); }, w + 3, 0, 1);
    if (lineUnblocked(right, y + h, 0, 1, 4))
        runs([&](int g) { return cellOf(right, y + h + g); }, w + 3, 0, 1);
    // The extra step gives the exact diagonals, such as three free tiles both ways, to the left
    // and right sides alone. The runs above and below stop one tile short of them, so one resource
    // does not score a tile twice.
    if (lineUnblocked(x - 1, bottom, -1, 0, 7))
        runs([&](int g) { return cellOf(x - 4 - g, bottom); }, h + 2, 1, gridStride_);
    if (lineUnblocked(x + w, bottom, 1, 0, 4))
        runs([&](int g) { return cellOf(x + w + g, bottom); }, h + 2, 1, gridStride_);
}

// Walks forward from the start cell with falling weights, then back from it: `overlap` cells
// facing the resource at full weight, then `reach` cells of falling weight. `reach` must stay
// below 8, the length of a weight row; g = 6 with the extra step gives 7.
int BaseLocationFinder::addScoreRun(int cell, const int* weights, int overlap, int reach, int step, std::int16_t multiplier)
{
    auto add = [&](int c, int weight) {
        // Scores are 16-bit and wrap, so removing a resource cancels it exactly.
        const auto product = static_cast<std::uint16_t>(static_cast<std::int16_t>(weight) * multiplier);
        depotScores_[c] = static_cast<std::int16_t>(static_cast<std::uint16_t>(depotScores_[c]) + product);
    };
    int changed = 0;
    for (int i = 1; i <= reach; ++i)
    {
        const int c = cell + i * step;
        if (blockedTiles_[c]) break;
        add(c, weights[i]);
        ++changed;
    }
    for (int i = 0; i < overlap + reach; ++i)
    {
        const int c = cell - i * step;
        if (blockedTiles_[c]) break;
        add(c, i < overlap ? weights[0] : weights[i - overlap + 1]);
        ++changed;
    }
    return changed;
}
