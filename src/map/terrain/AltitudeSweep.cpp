#include "map/terrain/AltitudeSweep.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Terrain::detail
{
namespace
{
// An origin that has reached nothing for this many altitude units never will again.
constexpr int kSpentAltitude = 16;

int altitudeOfSquaredLength(long long squared)
{
    return static_cast<std::uint16_t>(static_cast<int>(std::sqrt(static_cast<double>(squared)) * 8 + 0.5));
}

// Exact squared distance along a line to the nearest finite sample (lower envelope of parabolas),
// in integer arithmetic so no rounding can make a bound too high.
void distanceTransform(const std::vector<long long>& f, std::vector<long long>& d, long long infinity)
{
    const int n = static_cast<int>(f.size());
    struct Fraction
    {
        long long num, den;
    };
    std::vector<int> v(n);
    std::vector<Fraction> z(n + 1);
    int k = -1;
    auto meet = [&](int q, int p) {
        return Fraction{(f[q] + 1LL * q * q) - (f[p] + 1LL * p * p), 2LL * (q - p)};
    };
    for (int q = 0; q < n; ++q)
    {
        if (f[q] >= infinity) continue;
        while (k > 0)
        {
            const Fraction s = meet(q, v[k]);
            if (s.num * z[k].den > z[k].num * s.den) break;
            --k;
        }
        if (k >= 0) z[k + 1] = meet(q, v[k]);
        v[++k] = q;
    }
    if (k < 0)
    {
        std::fill(d.begin(), d.end(), infinity);
        return;
    }
    for (int q = 0, j = 0; q < n; ++q)
    {
        while (j < k && z[j + 1].num < 1LL * q * z[j + 1].den) ++j;
        d[q] = 1LL * (q - v[j]) * (q - v[j]) + f[v[j]];
    }
}
}

AltitudeSweep::AltitudeSweep(int width, int height, std::vector<altitude_t>& cells)
    : width_(width), height_(height), cells_(cells)
{
}

std::vector<AltitudeSweep::Offset> AltitudeSweep::SortedOffsets(int range)
{
    std::vector<Offset> offsets;
    for (int dy = 0; dy <= range; ++dy)
        for (int dx = dy; dx <= range; ++dx)
            if (dx != 0 || dy != 0) offsets.push_back({dx, dy, altitudeOfSquaredLength(dx * dx + dy * dy)});
    std::stable_sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) { return a.altitude < b.altitude; });
    return offsets;
}

bool AltitudeSweep::IsSea(int x, int y) const
{
    return cells_[static_cast<size_t>(y) * width_ + x] == 0;
}

void AltitudeSweep::FindOrigins()
{
    originAt_.assign(static_cast<size_t>(width_ + 2) * (height_ + 2), -1);
    auto onMap = [&](int x, int y) { return 0 <= x && x < width_ && 0 <= y && y < height_; };
    const int around[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (int y = -1; y <= height_; ++y)
        for (int x = -1; x <= width_; ++x)
        {
            bool origin = !onMap(x, y);
            if (!origin && IsSea(x, y))
                for (const auto& d : around)
                    origin = origin || (onMap(x + d[0], y + d[1]) && !IsSea(x + d[0], y + d[1]));
            if (!origin) continue;
            originAt_[OriginCell(x, y)] = static_cast<int>(origins_.size());
            origins_.push_back({x, y, 0});
        }
}

std::vector<long long> AltitudeSweep::SquaredDistanceToOrigins() const
{
    const int w = width_ + 2, h = height_ + 2;
    const long long infinity = LLONG_MAX / 4;
    std::vector<long long> grid(static_cast<size_t>(w) * h);
    std::vector<long long> line, result;
    line.resize(h);
    result.resize(h);
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y) line[y] = originAt_[static_cast<size_t>(y) * w + x] >= 0 ? 0 : infinity;
        distanceTransform(line, result, infinity);
        for (int y = 0; y < h; ++y) grid[static_cast<size_t>(y) * w + x] = result[y];
    }
    line.resize(w);
    result.resize(w);
    for (int y = 0; y < h; ++y)
    {
        std::copy_n(grid.begin() + static_cast<long>(y) * w, w, line.begin());
        distanceTransform(line, result, infinity);
        std::copy_n(result.begin(), w, grid.begin() + static_cast<long>(y) * w);
    }
    return grid;
}

void AltitudeSweep::RemoveSpentOrigins(int altitude)
{
    // The list order decides which origin reaches a contested cell, so removal keeps the order a
    // scan from the front gives: the last origin moves into each freed place.
    for (size_t i = 0; i < origins_.size();)
    {
        if (altitude - origins_[i].lastAltitude < kSpentAltitude)
        {
            ++i;
            continue;
        }
        originAt_[OriginCell(origins_[i].x, origins_[i].y)] = -1;
        origins_[i] = origins_.back();
        origins_.pop_back();
        if (i < origins_.size()) originAt_[OriginCell(origins_[i].x, origins_[i].y)] = static_cast<int>(i);
    }
}

int AltitudeSweep::FirstOriginReaching(int x, int y, const Offset* begin, const Offset* end) const
{
    for (const Offset* o = begin; o != end; ++o)
    {
        const int mirrors[8][2] = {{o->dx, o->dy},  {-o->dx, o->dy}, {o->dx, -o->dy}, {-o->dx, -o->dy},
                                   {o->dy, o->dx},  {-o->dy, o->dx}, {o->dy, -o->dx}, {-o->dy, -o->dx}};
        int first = INT_MAX;
        for (const auto& m : mirrors)
        {
            const int ox = x - m[0], oy = y - m[1];
            if (ox < -1 || ox > width_ || oy < -1 || oy > height_) continue;
            const int index = originAt_[OriginCell(ox, oy)];
            if (index >= 0) first = std::min(first, index);
        }
        if (first != INT_MAX) return first;
    }
    return -1;
}

altitude_t AltitudeSweep::Run()
{
    const std::vector<Offset> offsets = SortedOffsets(std::max(width_, height_) / 2 + 3);
    FindOrigins();

    // Waiting cells in the order they come within reach of their nearest origin (a counting sort:
    // altitudes are small integers).
    const std::vector<long long> squared = SquaredDistanceToOrigins();
    std::vector<int> reachAltitude(cells_.size(), -1);
    std::vector<int> count(65537, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            const size_t cell = static_cast<size_t>(y) * width_ + x;
            if (cells_[cell] != -1) continue;
            reachAltitude[cell] = altitudeOfSquaredLength(squared[OriginCell(x, y)]);
            ++count[reachAltitude[cell] + 1];
        }
    for (size_t a = 1; a < count.size(); ++a) count[a] += count[a - 1];
    std::vector<std::pair<int, int>> waiting(count.back());
    for (size_t cell = 0; cell < cells_.size(); ++cell)
        if (reachAltitude[cell] >= 0)
            waiting[count[reachAltitude[cell]]++] = {reachAltitude[cell], static_cast<int>(cell)};

    altitude_t highest = 0;
    std::vector<int> inReach;
    size_t nextWaiting = 0;
    for (size_t group = 0; group < offsets.size();)
    {
        const int altitude = offsets[group].altitude;
        size_t groupEnd = group;
        while (groupEnd < offsets.size() && offsets[groupEnd].altitude == altitude) ++groupEnd;

        RemoveSpentOrigins(altitude);
        if (origins_.empty()) break;
        for (; nextWaiting < waiting.size() && waiting[nextWaiting].first <= altitude; ++nextWaiting)
            inReach.push_back(waiting[nextWaiting].second);

        size_t kept = 0;
        for (const int cell : inReach)
        {
            const int origin = FirstOriginReaching(cell % width_, cell / width_, &offsets[group], offsets.data() + groupEnd);
            if (origin < 0)
            {
                inReach[kept++] = cell;
                continue;
            }
            cells_[cell] = static_cast<altitude_t>(altitude);
            origins_[origin].lastAltitude = altitude;
            highest = static_cast<altitude_t>(altitude);
        }
        inReach.resize(kept);
        group = groupEnd;
    }
    return highest;
}
}
