#include "map/terrain/AltitudeSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
using Terrain::altitude_t;

// The sweep as first stated: every live origin tries every offset, offsets in increasing length.
std::vector<altitude_t> originByOrigin(int width, int height, std::vector<altitude_t> cells)
{
    const int range = std::max(width, height) / 2 + 3;
    struct Offset
    {
        int dx, dy, a;
    };
    std::vector<Offset> offsets;
    for (int dy = 0; dy <= range; ++dy)
        for (int dx = dy; dx <= range; ++dx)
            if (dx || dy) offsets.push_back({dx, dy, static_cast<int>(std::sqrt(double(dx * dx + dy * dy)) * 8 + 0.5)});
    std::stable_sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) { return a.a < b.a; });

    auto onMap = [&](int x, int y) { return 0 <= x && x < width && 0 <= y && y < height; };
    auto at = [&](int x, int y) -> altitude_t& { return cells[static_cast<size_t>(y) * width + x]; };
    struct Origin
    {
        int x, y, last;
    };
    std::vector<Origin> origins;
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x)
        {
            bool origin = !onMap(x, y);
            if (!origin && at(x, y) == 0)
                for (const auto& d : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}})
                    origin = origin || (onMap(x + d.first, y + d.second) && at(x + d.first, y + d.second) != 0);
            if (origin) origins.push_back({x, y, 0});
        }
    for (const Offset& o : offsets)
        for (size_t i = 0; i < origins.size();)
        {
            if (o.a - origins[i].last >= 16)
            {
                origins[i] = origins.back();
                origins.pop_back();
                continue;
            }
            const int mirrors[8][2] = {{o.dx, o.dy}, {-o.dx, o.dy}, {o.dx, -o.dy}, {-o.dx, -o.dy},
                                       {o.dy, o.dx}, {-o.dy, o.dx}, {o.dy, -o.dx}, {-o.dy, -o.dx}};
            for (const auto& m : mirrors)
            {
                const int x = origins[i].x + m[0], y = origins[i].y + m[1];
                if (!onMap(x, y) || at(x, y) != -1) continue;
                at(x, y) = static_cast<altitude_t>(o.a);
                origins[i].last = o.a;
            }
            ++i;
        }
    return cells;
}

struct SweepCase
{
    const char* name;
    int width, height;
    int seaBlobs;
};

const SweepCase sweepCases[] = {
    {"open square", 40, 40, 0},
    {"open oblong", 64, 24, 0},
    {"a few lakes and cliffs", 60, 50, 6},
    {"broken ground", 80, 80, 40},
    // Wide enough for altitudes over 480, whose offsets span more squared lengths than there are
    // nearness levels.
    {"wide open plain", 150, 136, 0},
};

TEST(AltitudeSweep, GivesEveryCellTheAltitudeOfTheOriginByOriginSweep)
{
    std::mt19937 random(7);
    for (const SweepCase& c : sweepCases)
    {
        std::vector<altitude_t> cells(static_cast<size_t>(c.width) * c.height, -1);
        for (int blob = 0; blob < c.seaBlobs; ++blob)
        {
            const int x0 = random() % c.width, y0 = random() % c.height;
            const int w = 1 + random() % 12, h = 1 + random() % 12;
            for (int y = y0; y < std::min(c.height, y0 + h); ++y)
                for (int x = x0; x < std::min(c.width, x0 + w); ++x) cells[static_cast<size_t>(y) * c.width + x] = 0;
        }
        const std::vector<altitude_t> expected = originByOrigin(c.width, c.height, cells);
        std::vector<altitude_t> swept = cells;
        const altitude_t highest = Terrain::detail::AltitudeSweep(c.width, c.height, swept).Run();
        EXPECT_EQ(swept, expected) << c.name;
        EXPECT_EQ(highest, *std::max_element(expected.begin(), expected.end())) << c.name;
    }
}

// A round island's shore origins each reach only a thin wedge, and those wedges go so thin near
// the centre that origins are spent before the cells they are nearest to: the centre ends one
// unit higher than its distance to the shore. A sweep that gave every cell its nearest shore
// distance would give 113 there.
TEST(AltitudeSweep, SpentOriginsLeaveARoundIslandsCentreAboveItsShoreDistance)
{
    const int size = 31;
    const double centre = 15, radius = 15.3;
    std::vector<altitude_t> cells(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - centre) * (x - centre) + (y - centre) * (y - centre) <= radius * radius)
                cells[static_cast<size_t>(y) * size + x] = -1;
    const std::vector<altitude_t> expected = originByOrigin(size, size, cells);
    std::vector<altitude_t> swept = cells;
    Terrain::detail::AltitudeSweep(size, size, swept).Run();
    EXPECT_EQ(swept, expected);

    // Each of the four cells round the centre has its nearest shore cell ten cells off along both
    // axes, (4, 4) for (14, 14): 113 units away.
    for (const auto& [x, y] : {std::pair{14, 14}, {16, 14}, {14, 16}, {16, 16}})
    {
        EXPECT_EQ(expected[static_cast<size_t>(y) * size + x], 114) << x << "," << y;
        EXPECT_EQ(swept[static_cast<size_t>(y) * size + x], 114) << x << "," << y;
    }
}
}
