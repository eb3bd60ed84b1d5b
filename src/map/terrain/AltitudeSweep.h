#pragma once

#include "map/terrain/Defs.h"
#include "map/terrain/LazyZeroArray.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Terrain::detail
{
// Altitude of every walk cell: its distance in pixels to the nearest sea cell or the outside of
// the map. Origins are the cells just outside the map and the sea cells on a shore; offsets are
// taken in increasing length, and each cell gets the length of the first offset at which a live
// origin reaches it. An origin dies once it has reached nothing for 16 altitude units (two walk
// cells), which is part of the result.
//
// The sweep is done cell by cell rather than origin by origin: a cell can only be reached from
// its nearest origin's distance on, so each offset length is tried only on the cells that have
// come within reach, and each of those asks which live origins sit at the offset's eight
// mirror images. The first offset, then the first origin in list order, wins, exactly as when
// every origin tries every offset.
class AltitudeSweep
{
public:
    // Cells row by row: 0 for sea, -1 for a cell waiting for its altitude.
    AltitudeSweep(int width, int height, std::span<altitude_t> cells);

    // Fills the waiting cells and returns the highest altitude given.
    altitude_t Run();

private:
    struct Offset
    {
        std::int16_t dx, dy;
        int altitude;
    };
    // The distinct mirror images of an offset as steps on the grown map (four on an axis or a
    // diagonal, else eight), its larger coordinate, and the nearness level of its length.
    struct ImageSteps
    {
        int step[8];
        int count;
        int widest;
        int level;
    };
    // One altitude's offsets, and the widest of them.
    struct AltitudeSteps
    {
        std::vector<ImageSteps> images;
        int widest = 0;
    };
    struct Origin
    {
        int cell; // on the map grown by one cell
        int lastAltitude;
    };
    // An origin to look at again once the sweep is at this altitude: spent by then unless it
    // reached something since, in which case it is looked at again later.
    struct Deadline
    {
        int altitude;
        int cell;
    };
    // Deadlines fall at most kSpentAltitude past the sweep, so a small ring of lists keyed by
    // altitude holds them all.
    static constexpr int kDeadlineRing = 64;

    static UnsetLargeVector<Offset> SortedOffsets(int range);
    int OriginCell(int x, int y) const { return (y + 1) * (width_ + 2) + (x + 1); }
    void FindOrigins();
    bool IsShore(const altitude_t* row, const altitude_t* above, const altitude_t* below, int x) const;
    void AddOrigin(int cell);
    // The lengths of one altitude's offsets, and the distances of the cells whose nearest origin
    // lies at that altitude, fall in one band of squared lengths; the band is cut into a few
    // levels. Offsets of a lower level than a cell's nearest origin reach it from no origin at
    // all, which saves looking at them in the open, where an altitude has many offsets.
    // Fifteen levels keep every key of a map up to 1024 walk cells a side (altitudes up to 4112)
    // within 16 bits.
    static constexpr int kNearnessLevels = 15;
    static int NearnessShift(int altitude);
    static int NearnessLevel(int squared, int altitude);
    // The reach key of every squared length up to the farthest.
    static UnsetLargeVector<std::uint16_t> KeysOfSquaredLengths(int farthest);
    // The reach key of each cell (its nearest origin's altitude and nearness level); counts the
    // waiting cells of each key at one past it.
    UnsetLargeVector<std::uint16_t> ReachKeys(std::vector<int>& waitingAt) const;
    // The waiting cells in the order they come within reach, and for each reach key the end of
    // the cells reached by then.
    struct Waiting
    {
        UnsetLargeVector<int> cells;
        std::vector<int> endAt;
    };
    Waiting WaitingCells() const;
    void Schedule(int cell, int altitude) { deadlines_[altitude % kDeadlineRing].push_back({altitude, cell}); }
    int PositionAt(int cell) const { return originAt_[cell] - 1; }
    void Place(int cell, int position) { originAt_[cell] = position + 1; }
    bool Live(int cell) const { return (live_[cell >> 6] >> (cell & 63)) & 1; }
    void Forget(int cell);
    void RemoveSpentOrigins(int altitude);
    void StepsOf(const Offset* begin, const Offset* end, AltitudeSteps& steps) const;
    // The list position of the origin that reaches the cell at one of the altitude's offsets
    // first, or -1.
    int FirstOriginReaching(int packed, int level, const Offset* offsets, const AltitudeSteps& steps) const;
    // The same for a cell nearer the map's edge than the altitude's widest offset.
    int FirstOriginNearEdge(int x, int y, int border, int level, const Offset* offsets, const AltitudeSteps& steps) const;
    // The list position of the first live origin at one of an offset's images, or -1.
    int FirstOriginAt(int here, const ImageSteps& images) const;
    int FirstOriginNearBorder(int x, int y, const Offset& o) const;

    int width_;
    int height_;
    std::span<altitude_t> cells_;
    LargeVector<Origin> origins_;
    // One more than the list position of the live origin at each cell of the map grown by one
    // cell, 0 for none; written only along the shores.
    LazyZeroArray<int> originAt_;
    // One bit per cell of the grown map: a live origin sits there. Small enough to stay in cache
    // while most lookups find nothing.
    LargeVector<std::uint64_t> live_;
    std::vector<Deadline> deadlines_[kDeadlineRing];
    // One bit per list position: an origin found spent since the last removal.
    std::vector<std::uint64_t> spentAt_;
    std::vector<int> spent_;
    int sweptAltitude_ = 0;
};
}
