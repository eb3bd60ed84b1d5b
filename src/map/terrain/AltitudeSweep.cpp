#include "map/terrain/AltitudeSweep.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>

namespace Terrain::detail
{
namespace
{
// An origin that has reached nothing for this many altitude units never will again.
constexpr int kSpentAltitude = 16;
// The last altitude of an origin found spent, until it leaves the list.
constexpr int kSpentMark = INT_MIN;

int altitudeOfSquaredLength(long long squared)
{
    return static_cast<std::uint16_t>(static_cast<int>(std::sqrt(static_cast<double>(squared)) * 8 + 0.5));
}

// The least squared length of an altitude: the first above (2a - 1)^2 / 256, as 8 * sqrt(s) never
// lies on a half (256 s is even, an odd square odd).
int leastSquaredOfAltitude(int altitude)
{
    return altitude == 0 ? 0 : (2 * altitude - 1) * (2 * altitude - 1) / 256 + 1;
}

// Exact squared distance along a line to the nearest sample (lower envelope of parabolas), in
// integer arithmetic so no rounding can make a bound too high. The samples are column distances
// on a grown map of at most 1026 cells a side, so every squared length fits an int.
class LineDistance
{
public:
    explicit LineDistance(int length) : apex_(length), start_(length), squared_(length) {}

    void Run(const std::uint16_t* g, int* d, int n)
    {
        for (int q = 0; q < n; ++q) squared_[q] = g[q] * g[q];
        // The parabolas of the envelope by apex, each lowest from its start on.
        int k = 0;
        apex_[0] = 0;
        start_[0] = 0;
        for (int u = 1; u < n; ++u)
        {
            while (k >= 0 && At(start_[k], apex_[k]) > At(start_[k], u)) --k;
            if (k < 0)
            {
                k = 0;
                apex_[0] = u;
                continue;
            }
            const int start = 1 + LastNoHigher(apex_[k], u);
            if (start < n)
            {
                apex_[++k] = u;
                start_[k] = start;
            }
        }
        for (int u = n - 1; u >= 0; --u)
        {
            d[u] = At(u, apex_[k]);
            if (u == start_[k]) --k;
        }
    }

private:
    int At(int x, int apex) const { return (x - apex) * (x - apex) + squared_[apex]; }
    // The last point where the parabola at p (p < u) lies no higher than the one at u; never
    // negative here, so the division rounds down.
    int LastNoHigher(int p, int u) const { return (u * u - p * p + squared_[u] - squared_[p]) / (2 * (u - p)); }

    std::vector<int> apex_, start_, squared_;
};
}

AltitudeSweep::AltitudeSweep(int width, int height, std::span<altitude_t> cells)
    : width_(width), height_(height), cells_(cells)
{
}

UnsetLargeVector<AltitudeSweep::Offset> AltitudeSweep::SortedOffsets(int range)
{
    // A counting sort by altitude keeps offsets of equal altitude in the order they are listed.
    std::vector<int> count(altitudeOfSquaredLength(2LL * range * range) + 2, 0);
    for (int dy = 0; dy <= range; ++dy)
        for (int dx = dy; dx <= range; ++dx)
            if (dx != 0 || dy != 0) ++count[altitudeOfSquaredLength(dx * dx + dy * dy) + 1];
    for (size_t a = 1; a < count.size(); ++a) count[a] += count[a - 1];
    UnsetLargeVector<Offset> offsets(count.back());
    for (int dy = 0; dy <= range; ++dy)
        for (int dx = dy; dx <= range; ++dx)
            if (dx != 0 || dy != 0)
            {
                const int altitude = altitudeOfSquaredLength(dx * dx + dy * dy);
                offsets[count[altitude]++] = {static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy), altitude};
            }
    return offsets;
}

int AltitudeSweep::NearnessShift(int altitude)
{
    // An altitude's band holds at most altitude / 32 + 1 squared lengths.
    int shift = 0;
    while (((altitude >> 5) >> shift) >= kNearnessLevels) ++shift;
    return shift;
}

int AltitudeSweep::NearnessLevel(int squared, int altitude)
{
    return (squared - leastSquaredOfAltitude(altitude)) >> NearnessShift(altitude);
}

UnsetLargeVector<std::uint16_t> AltitudeSweep::KeysOfSquaredLengths(int farthest)
{
    // Walked altitude by altitude: a table read costs less than a square root per cell.
    UnsetLargeVector<std::uint16_t> keys(static_cast<size_t>(farthest) + 1);
    for (int altitude = 0, squared = 0; squared <= farthest; ++altitude)
    {
        const int shift = NearnessShift(altitude);
        const int least = leastSquaredOfAltitude(altitude);
        const int end = std::min(leastSquaredOfAltitude(altitude + 1), farthest + 1);
        for (; squared < end; ++squared)
            keys[squared] = static_cast<std::uint16_t>(altitude * kNearnessLevels + ((squared - least) >> shift));
    }
    return keys;
}

void AltitudeSweep::FindOrigins()
{
    const size_t grownCells = static_cast<size_t>(width_ + 2) * (height_ + 2);
    originAt_.Resize(grownCells);
    std::fill_n(firstDue_, kDeadlineRing, -1);
    live_.assign((grownCells + 63) / 64, 0);
    // Origins in scan order of the grown map: its border, and the sea cells beside land.
    for (int y = -1; y <= height_; ++y)
    {
        const bool outside = y < 0 || y == height_;
        const altitude_t* row = outside ? nullptr : cells_.data() + static_cast<size_t>(y) * width_;
        const altitude_t* above = !outside && y > 0 ? row - width_ : nullptr;
        const altitude_t* below = !outside && y + 1 < height_ ? row + width_ : nullptr;
        for (int x = -1; x <= width_; ++x)
            if (outside || x < 0 || x == width_ || IsShore(row, above, below, x)) AddOrigin(OriginCell(x, y));
    }
    // Every origin starts out having reached nothing.
    for (const Origin& origin : origins_) Schedule(origin.id, kSpentAltitude);
    spentAt_.assign((origins_.size() + 63) / 64, 0);
}

bool AltitudeSweep::IsShore(const altitude_t* row, const altitude_t* above, const altitude_t* below, int x) const
{
    if (row[x] != 0) return false;
    return (x > 0 && row[x - 1] != 0) || (x + 1 < width_ && row[x + 1] != 0) || (above && above[x] != 0) ||
           (below && below[x] != 0);
}

void AltitudeSweep::AddOrigin(int cell)
{
    const int position = static_cast<int>(origins_.size());
    live_[cell >> 6] |= std::uint64_t{1} << (cell & 63);
    origins_.push_back({cell, 0, position});
    due_.emplace_back();
    Place(origins_.back(), position);
}

UnsetLargeVector<std::uint16_t> AltitudeSweep::ReachKeys(LargeVector<int>& waitingAt) const
{
    // The distance of each cell's nearest origin: along its column first (a pass down and a pass
    // up; the rows outside the map are all origins), then along its row.
    const int w = width_ + 2, h = height_ + 2;
    UnsetLargeVector<std::uint16_t> column(static_cast<size_t>(w) * h);
    std::fill_n(column.begin(), w, 0);
    for (size_t i = w; i < column.size(); ++i)
        column[i] = Live(static_cast<int>(i)) ? 0 : static_cast<std::uint16_t>(column[i - w] + 1);
    for (size_t i = column.size() - w; i-- > 0;)
        column[i] = std::min(column[i], static_cast<std::uint16_t>(column[i + w] + 1));

    // No cell lies farther from the outside of the map than half its narrower side.
    const int farthest = (std::min(w, h) / 2 + 1) * (std::min(w, h) / 2 + 1);
    const UnsetLargeVector<std::uint16_t> keyOf = KeysOfSquaredLengths(farthest);
    waitingAt.assign(static_cast<size_t>(keyOf[farthest]) + 2, 0);
    // Each row's reach goes over column rows already read, so one buffer serves both.
    UnsetLargeVector<std::uint16_t>& reach = column;
    std::vector<int> squared(w);
    LineDistance lineDistance(w);
    for (int y = 0; y < height_; ++y)
    {
        lineDistance.Run(column.data() + static_cast<size_t>(y + 1) * w, squared.data(), w);
        const altitude_t* cells = cells_.data() + static_cast<size_t>(y) * width_;
        std::uint16_t* rowReach = reach.data() + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x)
        {
            const std::uint16_t key = keyOf[squared[x + 1]];
            rowReach[x] = key;
            waitingAt[key + 1] += cells[x] == -1;
        }
    }
    reach.resize(cells_.size());
    return column;
}

AltitudeSweep::Waiting AltitudeSweep::WaitingCells() const
{
    // In the order they come within reach (a counting sort: keys are small integers), each
    // as its packed position, which spares the sweep a division per cell.
    Waiting waiting;
    LargeVector<int>& count = waiting.endAt;
    const UnsetLargeVector<std::uint16_t> reach = ReachKeys(count);
    for (size_t a = 1; a < count.size(); ++a) count[a] += count[a - 1];
    waiting.cells.resize(count.back());
    for (int y = 0, cell = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x, ++cell)
            if (cells_[cell] == -1) waiting.cells[count[reach[cell]]++] = PackedCell(x, y);
    // Each key's start has moved on to its end.
    count.pop_back();
    return waiting;
}

void AltitudeSweep::Forget(int cell)
{
    originAt_[cell] = 0;
    live_[cell >> 6] &= ~(std::uint64_t{1} << (cell & 63));
}

void AltitudeSweep::RemoveSpentOrigins(int altitude)
{
    int lowest = INT_MAX, highest = -1;
    for (int due = sweptAltitude_ + 1; due <= altitude; ++due)
    {
        // After a jump of the sweep a list can also hold deadlines a ring's length later; they are
        // told apart by the sweep's altitude, as every origin is.
        int id = std::exchange(firstDue_[due % kDeadlineRing], -1);
        while (id >= 0)
        {
            const DueLink link = due_[id];
            Origin& origin = origins_[link.position];
            if (origin.lastAltitude + kSpentAltitude > altitude)
            {
                // It reached something since: due again later.
                Schedule(id, origin.lastAltitude + kSpentAltitude);
            }
            else
            {
                origin.lastAltitude = kSpentMark;
                spentAt_[link.position >> 6] |= std::uint64_t{1} << (link.position & 63);
                lowest = std::min(lowest, link.position);
                highest = std::max(highest, link.position);
            }
            id = link.next;
        }
    }
    sweptAltitude_ = std::max(sweptAltitude_, altitude);
    if (highest < 0) return;

    // The list order decides which origin reaches a contested cell, so removal keeps the order a
    // scan from the front gives: the last origin moves into each freed place, and a spent origin
    // moved so leaves at once. The marks give the spent positions in that order.
    spent_.clear();
    for (int word = lowest >> 6; word <= highest >> 6; ++word)
    {
        for (std::uint64_t bits = spentAt_[word]; bits != 0; bits &= bits - 1)
            spent_.push_back(word * 64 + std::countr_zero(bits));
        spentAt_[word] = 0;
    }
    for (const int position : spent_)
    {
        if (position >= static_cast<int>(origins_.size())) break;
        Forget(origins_[position].cell);
        while (static_cast<int>(origins_.size()) - 1 > position && origins_.back().lastAltitude == kSpentMark)
        {
            Forget(origins_.back().cell);
            origins_.pop_back();
        }
        origins_[position] = origins_.back();
        origins_.pop_back();
        if (position < static_cast<int>(origins_.size())) Place(origins_[position], position);
    }
}

void AltitudeSweep::StepsOf(const Offset* begin, const Offset* end, AltitudeSteps& steps) const
{
    const int stride = width_ + 2;
    steps.images.clear();
    steps.widest = 0;
    for (const Offset* o = begin; o != end; ++o)
    {
        const int a = o->dx, b = o->dy;
        // An offset on an axis or a diagonal has four images; they are listed twice, so that every
        // offset's images are read as eight.
        if (b == 0)
            steps.images.push_back({{-a, a, -a * stride, a * stride, -a, a, -a * stride, a * stride},
                                    4,
                                    a,
                                    NearnessLevel(a * a, o->altitude)});
        else
            steps.images.push_back({{-b * stride - a, -b * stride + a, b * stride - a, b * stride + a, -a * stride - b,
                                     -a * stride + b, a * stride - b, a * stride + b},
                                    a == b ? 4 : 8,
                                    a,
                                    NearnessLevel(a * a + b * b, o->altitude)});
        steps.widest = std::max(steps.widest, a);
    }
}

int AltitudeSweep::FirstLiveOriginAt(int here, const ImageSteps& images) const
{
    // Only the images holding a live origin are read in the (much larger) position grid.
    unsigned first = UINT_MAX;
    for (int i = 0; i < images.count; ++i)
        if (Live(here + images.step[i])) first = std::min(first, static_cast<unsigned>(PositionAt(here + images.step[i])));
    return static_cast<int>(first);
}

void AltitudeSweep::ReachCells(std::span<const int> cells, int level, int altitude, const Offset* offsets,
                               const AltitudeSteps& steps, std::vector<int>& missed)
{
    // Cells nearer the map's edge than the altitude's widest offset are looked at one by one; the
    // rest offset by offset, each offset's images over every cell it may reach that no earlier
    // offset has, so the first offset still finds a cell first.
    pending_.clear();
    for (const int packed : cells)
    {
        const int x = PackedX(packed), y = PackedY(packed);
        const int border = std::min({x + 1, y + 1, width_ - x, height_ - y});
        if (border >= steps.widest)
        {
            pending_.push_back({packed, OriginCell(x, y)});
            continue;
        }
        if (const int origin = FirstOriginNearEdge(x, y, border, level, offsets, steps); origin >= 0)
            Reach(packed, origin, altitude);
        else
            missed.push_back(packed);
    }
    for (const ImageSteps& offsetImages : steps.images)
    {
        if (pending_.empty()) return;
        if (offsetImages.level < level) continue;
        // A copy the compiler can keep apart from the list it rewrites.
        const ImageSteps images = offsetImages;
        size_t kept = 0;
        for (const PendingCell& cell : pending_)
        {
            if (AnyLiveAt(cell.here, images))
                Reach(cell.packed, FirstLiveOriginAt(cell.here, images), altitude);
            else
                pending_[kept++] = cell;
        }
        pending_.resize(kept);
    }
    for (const PendingCell& cell : pending_) missed.push_back(cell.packed);
}

void AltitudeSweep::Reach(int packed, int origin, int altitude)
{
    cells_[static_cast<size_t>(PackedY(packed)) * width_ + PackedX(packed)] = static_cast<altitude_t>(altitude);
    origins_[origin].lastAltitude = altitude;
    highest_ = static_cast<altitude_t>(altitude);
}

int AltitudeSweep::FirstOriginNearEdge(int x, int y, int border, int level, const Offset* offsets,
                                       const AltitudeSteps& steps) const
{
    const int here = OriginCell(x, y);
    for (size_t k = 0; k < steps.images.size(); ++k)
    {
        const ImageSteps& images = steps.images[k];
        if (images.level < level) continue;
        if (images.widest > border)
        {
            if (const int first = FirstOriginNearBorder(x, y, offsets[k]); first >= 0) return first;
        }
        else if (AnyLiveAt(here, images))
            return FirstLiveOriginAt(here, images);
    }
    return -1;
}

int AltitudeSweep::FirstOriginNearBorder(int x, int y, const Offset& o) const
{
    const int mirrors[8][2] = {{o.dx, o.dy},  {-o.dx, o.dy}, {o.dx, -o.dy}, {-o.dx, -o.dy},
                               {o.dy, o.dx},  {-o.dy, o.dx}, {o.dy, -o.dx}, {-o.dy, -o.dx}};
    int first = INT_MAX;
    for (const auto& m : mirrors)
    {
        const int ox = x - m[0], oy = y - m[1];
        if (ox < -1 || ox > width_ || oy < -1 || oy > height_) continue;
        const int index = PositionAt(OriginCell(ox, oy));
        if (index >= 0) first = std::min(first, index);
    }
    return first == INT_MAX ? -1 : first;
}

altitude_t AltitudeSweep::Run()
{
    const UnsetLargeVector<Offset> offsets = SortedOffsets(std::max(width_, height_) / 2 + 3);
    FindOrigins();
    // The sweep reads the cells' reach only through the waiting list's ends.
    const Waiting waiting = WaitingCells();

    // Cells in reach that no origin has reached yet; few, as a cell's nearest origin is most
    // often still live when the sweep comes to it.
    std::vector<int> missed, stillMissed;
    // One altitude's image steps; the buffer serves every altitude.
    AltitudeSteps steps;
    size_t nextWaiting = 0;
    for (size_t group = 0; group < offsets.size();)
    {
        const int altitude = offsets[group].altitude;
        size_t groupEnd = group;
        while (groupEnd < offsets.size() && offsets[groupEnd].altitude == altitude) ++groupEnd;

        RemoveSpentOrigins(altitude);
        if (origins_.empty()) break;
        StepsOf(&offsets[group], offsets.data() + groupEnd, steps);
        // Within one altitude the order of the cells does not matter: which origins are live
        // changes only between altitudes. A cell's level says which of its altitude's offsets can
        // reach it at all; the cells missed before come first, and any offset may reach them.
        for (int level = -1; level < kNearnessLevels; ++level)
        {
            std::span<const int> cells = missed;
            if (level >= 0)
            {
                const size_t key = static_cast<size_t>(altitude) * kNearnessLevels + level;
                const size_t reached = static_cast<size_t>(waiting.endAt[std::min(key, waiting.endAt.size() - 1)]);
                cells = std::span(waiting.cells).subspan(nextWaiting, reached - nextWaiting);
                nextWaiting = reached;
            }
            ReachCells(cells, std::max(level, 0), altitude, &offsets[group], steps, stillMissed);
        }
        missed.swap(stillMissed);
        stillMissed.clear();
        group = groupEnd;
    }
    return highest_;
}
}
