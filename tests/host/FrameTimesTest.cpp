#include "host/FrameTimes.h"

#include <gtest/gtest.h>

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
