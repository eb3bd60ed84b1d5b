// Tests for the test runner's --each-test-of, run by CheckTestMain.cmake: the suites here are meant to pass,
// fail or crash as their names say.
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
int changedByTheFirstTest = 0;
}

TEST(EachTestStartsFresh, ChangesAGlobal)
{
    changedByTheFirstTest = 1;
    EXPECT_EQ(changedByTheFirstTest, 1);
}

TEST(EachTestStartsFresh, SeesTheGlobalUnchanged) { EXPECT_EQ(changedByTheFirstTest, 0); }

TEST(EachTestStartsFresh, DISABLED_WouldFail) { FAIL(); }

TEST(FailuresAreReported, Passes) { SUCCEED(); }

TEST(FailuresAreReported, Fails) { EXPECT_EQ(1, 2); }

TEST(FailuresAreReported, Crashes) { std::abort(); }

TEST(FailuresAreReported, PassesAfterACrash) { SUCCEED(); }
