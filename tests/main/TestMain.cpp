// The test executables' entry point. Besides GoogleTest's own flags it takes --each-test-of=SUITE[:FIRST:COUNT]:
// every test of that suite (or COUNT of them from the FIRST, in the order listed) then runs in a child process
// forked from this one, so each test starts from the state a fresh process has (the bot's singletons
// included) while the process itself, whose start with the sanitizers costs more than most tests, starts
// once for them all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr std::string_view kEachTestOf = "--each-test-of=";

struct TestRange
{
    std::string suite;  // empty: no range asked for
    int first = 0;
    int count = std::numeric_limits<int>::max();
};

TestRange parseRange(std::string_view text)
{
    TestRange range;
    const size_t colon = text.find(':');
    range.suite = text.substr(0, colon);
    if (colon != std::string_view::npos)
        std::sscanf(std::string(text.substr(colon + 1)).c_str(), "%d:%d", &range.first, &range.count);
    return range;
}

// Removes the option from the arguments and returns its range, with an empty suite without it.
TestRange takeRangeOption(int& argc, char** argv)
{
    TestRange range;
    int kept = 0;
    for (int i = 0; i < argc; ++i)
    {
        const std::string_view argument(argv[i]);
        if (argument.starts_with(kEachTestOf))
            range = parseRange(argument.substr(kEachTestOf.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return range;
}

// The full names of the range's tests that are not disabled, in the order listed.
std::vector<std::string> testsOf(const TestRange& range)
{
    std::vector<std::string> names;
    const testing::UnitTest& unitTest = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unitTest.total_test_suite_count(); ++i)
    {
        const testing::TestSuite& suite = *unitTest.GetTestSuite(i);
        if (range.suite != suite.name()) continue;
        for (int j = 0; j < suite.total_test_count(); ++j)
        {
            const std::string name = suite.GetTestInfo(j)->name();
            if (!name.starts_with("DISABLED_")) names.push_back(range.suite + "." + name);
        }
    }
    const auto first = std::min<size_t>(std::max(range.first, 0), names.size());
    const auto last = first + std::min<size_t>(std::max(range.count, 0), names.size() - first);
    return {names.begin() + first, names.begin() + last};
}

// True when the test passed in its own child process.
bool runForked(const std::string& fullName)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("fork");
        return false;
    }
    if (child == 0)
    {
        GTEST_FLAG_SET(filter, fullName);
        std::fflush(nullptr);
        _exit(RUN_ALL_TESTS());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (WIFSIGNALED(status)) std::printf("%s: ended by signal %d\n", fullName.c_str(), WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int runEachTestOf(const TestRange& range)
{
    const std::vector<std::string> tests = testsOf(range);
    if (tests.empty())
    {
        std::printf("no test in %s from %d\n", range.suite.c_str(), range.first);
        return 1;
    }
    std::vector<std::string> failed;
    for (const std::string& test : tests)
        if (!runForked(test)) failed.push_back(test);
    std::printf("%zu of %zu tests of %s passed\n", tests.size() - failed.size(), tests.size(), range.suite.c_str());
    for (const std::string& test : failed) std::printf("FAILED %s\n", test.c_str());
    return failed.empty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    const TestRange range = takeRangeOption(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return range.suite.empty() ? RUN_ALL_TESTS() : runEachTestOf(range);
}
