#include "host/FrameTimes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(FrameTimes, SummarisesSamplesAgainstTournamentLimits)
{
    host::FrameTimes times;
    for (int i = 1; i <= 100; ++i)
        times.add(i);          // 1 .. 100 ms
    times.add(1500);           // one frame over a second
    times.add(12000);          // one over ten seconds
    EXPECT_EQ(times.count(), 102);
    EXPECT_NEAR(times.mean(), (5050 + 1500 + 12000) / 102.0, 1e-9);
    EXPECT_EQ(times.percentile99(), 1500);
    EXPECT_EQ(times.max(), 12000);
    EXPECT_EQ(times.slowest(), 101);
    EXPECT_EQ(times.over(55), 47);
    EXPECT_EQ(times.over(1000), 2);
    EXPECT_EQ(times.over(10000), 1);
}

// Replays are compared frame by frame: line N must be frame N, the start included.
TEST(FrameTimes, WritesEveryFrameAsALineInFrameOrder)
{
    host::FrameTimes times;
    for (double sample : {61.5, 0.1234, 7.0})
        times.add(sample);
    std::ostringstream out;
    times.writeLines(out);
    EXPECT_EQ(out.str(), "0 61.5000\n1 0.1234\n2 7.0000\n");
    std::ostringstream none;
    host::FrameTimes().writeLines(none);
    EXPECT_EQ(none.str(), "");
}

TEST(FrameTimes, EmptyIsAllZero)
{
    host::FrameTimes times;
    EXPECT_EQ(times.mean(), 0);
    EXPECT_EQ(times.percentile99(), 0);
    EXPECT_EQ(times.max(), 0);
    EXPECT_EQ(times.slowest(), -1);
    EXPECT_EQ(times.over(55), 0);
}

}
