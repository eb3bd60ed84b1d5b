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
// The sweep is done from the cells rather than from the origins: a cell can only be reached from
// its nearest origin's distance on, so each offset length is tried only on the cells that have
// come within reach, which ask whether live origins sit at the offset's eight mirror images. An
// altitude's offsets are tried one after another over all its cells still waiting, so a cell
// is reached at the first offset, then from the first origin in list order, exactly as when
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
    // The mirror images of an offset as steps on the grown map, how many are distinct (four on an
    // axis or a diagonal, else eight), its larger coordinate, and the nearness level of its length.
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
        int id; // its first list position, which stays with it as others leave
    };
    // Origins to look at again once the sweep is at a given altitude: spent by then unless they
    // reached something since, in which case they are looked at again later. Deadlines fall at
    // most kSpentAltitude past the sweep, so a small ring of lists keyed by altitude holds them
    // all; an origin is due once at a time, so the lists are chained through its id, which also
    // gives its list position.
    struct DueLink
    {
        int next;
        int position;
    };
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
    UnsetLargeVector<std::uint16_t> ReachKeys(LargeVector<int>& waitingAt) const;
    // The waiting cells in the order they come within reach, and for each reach key the end of
    // the cells reached by then.
    struct Waiting
    {
        UnsetLargeVector<int> cells;
        LargeVector<int> endAt;
    };
    Waiting WaitingCells() const;
    void Schedule(int id, int altitude)
    {
        int& first = firstDue_[altitude % kDeadlineRing];
        due_[id].next = first;
        first = id;
    }
    int PositionAt(int cell) const { return originAt_[cell] - 1; }
    void Place(const Origin& origin, int position)
    {
        originAt_[origin.cell] = position + 1;
        due_[origin.id].position = position;
    }
    bool Live(int cell) const { return (live_[cell >> 6] >> (cell & 63)) & 1; }
    void Forget(int cell);
    void RemoveSpentOrigins(int altitude);
    void StepsOf(const Offset* begin, const Offset* end, AltitudeSteps& steps) const;
    // A cell still waiting at the altitude, with its place on the grown map.
    struct PendingCell
    {
        int packed;
        int here;
    };
    // Gives the cells the altitude where one of its offsets (of the level or above) reaches them
    // from a live origin, crediting the origin of the first offset in list order, and the one
    // first in the list among that offset's images; adds the others to the missed ones.
    void ReachCells(std::span<const int> cells, int level, int altitude, const Offset* offsets,
                    const AltitudeSteps& steps, std::vector<int>& missed);
    void Reach(int packed, int origin, int altitude);
    // Whether a live origin sits at one of an offset's images: eight reads, which the compiler
    // unrolls.
    bool AnyLiveAt(int here, const ImageSteps& images) const
    {
        for (int i = 0; i < 8; ++i)
            if (Live(here + images.step[i])) return true;
        return false;
    }
    // The list position of the first live origin at an offset's images, one of which holds one.
    int FirstLiveOriginAt(int here, const ImageSteps& images) const;
    // The list position of the origin that reaches a cell nearer the map's edge than the
    // altitude's widest offset first, or -1.
    int FirstOriginNearEdge(int x, int y, int border, int level, const Offset* offsets, const AltitudeSteps& steps) const;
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
    // The first id of each list, -1 for none, and each origin's link by id.
    int firstDue_[kDeadlineRing];
    UnsetLargeVector<DueLink> due_;
    // One bit per list position: an origin found spent since the last removal.
    std::vector<std::uint64_t> spentAt_;
    std::vector<int> spent_;
    int sweptAltitude_ = 0;
    // The cells of one altitude and level still waiting; the buffer serves every altitude.
    UnsetLargeVector<PendingCell> pending_;
    altitude_t highest_ = 0;
};
}
