#pragma once

#include <utility>
#include <vector>

#include <BWAPI.h>

#include "core/Singleton.h"
#include "map/Grid.h"

namespace Terrain
{
class Map;
}

// Whether a ground unit can stand on a build tile: once for the bare terrain, fixed at game
// start, and once for this frame, with building footprints and planned building sites removed.
class WalkabilityGrid : public Singleton<WalkabilityGrid>
{
    friend class Singleton<WalkabilityGrid>;

public:
    TileGrid<unsigned char> terrainLayer; // 1 = all sixteen walk cells of the tile are walkable
    TileGrid<unsigned char> frameLayer;   // 1 = walkable terrain with no building or planned site on it
    int frameRevision = 0;                // another value each time frameLayer's cells change

    // The terrain layer as the game reports it; the same read from the map analysis' copy of the
    // game's walkability, which costs no call into the game.
    void initialize();
    void initialize(const Terrain::Map& map);
    void update();

    bool isTerrainWalkable(int x, int y) const;
    bool isWalkable(int x, int y) const;
    BWAPI::Position nearestWalkable(BWAPI::Position position, int radius) const;

private:
    WalkabilityGrid() = default;

    // Tiles cleared from the terrain, unclamped: the frame layer is the terrain less these.
    struct Rectangle
    {
        int left;
        int top;
        int right;
        int bottom;
        bool operator==(const Rectangle&) const = default;
    };
    std::vector<Rectangle> clearedRectangles;
    std::vector<Rectangle> layerRectangles; // those the frame layer was last built from
    bool terrainChanged = true;
    TileGrid<unsigned char> previousFrameLayer; // only meaningful during update
    std::vector<Rectangle> neutralFootprints;        // the map's neutrals, in the map's list order
    std::vector<std::pair<int, int>> neutralsById;  // (unit id, index in neutralFootprints), by id
    int neutralsRevision = -1;                       // the map revision the two lists were read at

    template <class IsWalkableTile>
    void readTerrain(IsWalkableTile isWalkableTile);
    void addBuildingFootprints();
    void addUnseenNeutralFootprints();
    void listNeutrals(const Terrain::Map& map);
    void addPlannedSites();
    void rebuildFrameLayer();
    void clearRectangle(const Rectangle& rectangle);
};
