#pragma once

#include <BWAPI.h>

#include "core/Singleton.h"
#include "map/Grid.h"
#include "map/RegionLabeller.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct UnitInfo;

// Where the known enemy can hurt us this frame, per build tile, and the regions free of that
// threat for ground units, small flyers, cloaked flyers and large flyers.
class ThreatGrid : public Singleton<ThreatGrid>
{
    friend class Singleton<ThreatGrid>;

public:
    struct Cell
    {
        int cx;
        int cy;
    };

    // Region ids over a grid of cells; 0 = threatened or off the map.
    class ThreatComponentGrid
    {
    public:
        virtual int componentAt(int cx, int cy) const = 0;
        virtual Cell cellAt(BWAPI::Position position) const = 0;
        virtual BWAPI::Position cellCenter(int cx, int cy) const = 0;

        TileGrid<int> cells;
        // Another value each time the cells are labelled anew, unique in the process; 0 before.
        std::uint64_t labelling = 0;

    protected:
        ~ThreatComponentGrid() = default;
        int regularComponentAt(int cx, int cy) const;
    };

    // Cells are build tiles.
    class RegularThreatComponentGrid final : public ThreatComponentGrid
    {
    public:
        int componentAt(int cx, int cy) const override;
        Cell cellAt(BWAPI::Position position) const override;
        BWAPI::Position cellCenter(int cx, int cy) const override;
    };

    // Cell (cx, cy) is the tile corner (32 cx, 32 cy): a flyer larger than a tile is centred on
    // corners, and is safe there only when none of the four tiles around the corner is threatened.
    class CrossThreatComponentGrid final : public ThreatComponentGrid
    {
    public:
        int componentAt(int cx, int cy) const override;
        Cell cellAt(BWAPI::Position position) const override;
        BWAPI::Position cellCenter(int cx, int cy) const override;
    };

    TileGrid<unsigned char> groundThreat;
    TileGrid<unsigned char> airThreat;
    TileGrid<unsigned char> nonWorkerGroundThreat;
    RegularThreatComponentGrid groundComponents;
    RegularThreatComponentGrid airComponents;
    RegularThreatComponentGrid cloakedAirComponents; // free unless under air threat and seen by a detector
    CrossThreatComponentGrid largeAirComponents;
    TileGrid<int> splashThreat; // largest outer splash radius reaching the tile, in pixels

    void update();

    const ThreatComponentGrid& componentGridFor(BWAPI::UnitType type) const;
    bool airThreatAtCorner(int x, int y) const;

    void fillGroundComponents();
    void fillAirComponents();
    void fillCloakedAirComponents();
    void fillLargeAirComponents();

private:
    ThreatGrid() = default;

    TileGrid<unsigned char> detectionLayer; // only meaningful during update
    RegionLabeller labeller;

    // The layers each component grid was last labelled from: the same layers give the same
    // regions, so a frame in which no threat changed relabels nothing.
    struct LabelledFrom
    {
        using Layers = std::initializer_list<const TileGrid<unsigned char>*>;
        // The copies are made here, as the library loads, not by the first frame's update.
        explicit LabelledFrom(std::size_t layerCount) : layers(layerCount) {}
        int width = -1;
        int height = -1;
        std::vector<TileGrid<unsigned char>> layers;
        int walkableRevision = -1; // of the walkable layer, for the grids that read it

        // Threat layers are compared on the given rows only: elsewhere both are empty.
        bool matches(Layers threatLayers, int firstRow, int lastRow, int currentWalkableRevision = -1) const;
        void remember(Layers current, int currentWalkableRevision = -1);
    };
    // Rows the markings of this update and of the last one touched; the layers are empty elsewhere.
    struct Rows
    {
        int first = 0;
        int last = -1;
    };
    Rows markedRows;
    Rows previouslyMarkedRows;
    int markedWidth = -1;
    int markedHeight = -1;

    void noteMarkedRow(int y);
    void clearMarkedLayers();
    LabelledFrom groundLabelledFrom{1};  // walkable tiles, ground threat
    LabelledFrom airLabelledFrom{1};     // air threat
    LabelledFrom cloakedLabelledFrom{2}; // air threat, detection
    LabelledFrom largeAirLabelledFrom{1};

    template <class IsFree>
    void fillRegions(ThreatComponentGrid& components, IsFree isFree);

    // Layers to mark and how far from the unit's box their threat reaches, margin included.
    struct LayerReach
    {
        TileGrid<unsigned char>* layers[4];
        int layerCount;
        int reach;
    };
    struct LayerReaches
    {
        LayerReach items[4];
        int count = 0;
    };

    void markUnit(const UnitInfo& info);
    static void addRange(LayerReaches& reaches, TileGrid<unsigned char>& layer, const UnitInfo& info,
                         int range);
    void markRanges(const UnitInfo& info, const LayerReaches& reaches);
    void markSplash(const UnitInfo& info, BWAPI::WeaponType weapon);
};
