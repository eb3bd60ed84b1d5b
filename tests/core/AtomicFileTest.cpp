/*
 * Checks writeFileAtomically on real scratch folders: the target ends up with exactly the new
 * content, no other file stays behind, and a failed write returns false and creates nothing.
 */
#include "core/AtomicFile.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string contentOf(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int entriesIn(const fs::path& folder)
{
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    const auto folder = support::freshScratchFolder("atomic-replace");
    const auto target = folder / "points.txt";
    // The unnamed stream closes at the end of the statement, so the old text is on disk before the
    // write. Being longer, it would leave a tail if the file were overwritten without being cut.
    std::ofstream(target) << "old content that is longer than the new\n";
    ASSERT_TRUE(writeFileAtomically(target, "new\n"));
    EXPECT_EQ(contentOf(target), "new\n");
    EXPECT_EQ(entriesIn(folder), 1);
}

TEST(AtomicFile, NeverWritesThroughALinkPlantedBesideTheTarget)
{
    const auto folder = support::freshScratchFolder("atomic-planted");
    const auto target = folder / "points.txt";
    const auto victim = folder / "victim.txt";
    std::ofstream(victim) << "keep me";
    // Opening this name for writing would follow the link and overwrite the victim.
    fs::create_symlink(victim, folder / "points.txt.tmp");
    ASSERT_TRUE(writeFileAtomically(target, "mine"));
    EXPECT_EQ(contentOf(victim), "keep me");
    EXPECT_EQ(contentOf(target), "mine");
}

TEST(AtomicFile, ConsecutiveWritersEachLeaveAWholeFile)
{
    const auto folder = support::freshScratchFolder("atomic-series");
    const auto target = folder / "points.txt";
    for (int i = 0; i < 20; ++i)
    {
        // Length and letter both change each round, so leftovers of an earlier round would show.
        const std::string content(1000 + i, static_cast<char>('a' + i));
        ASSERT_TRUE(writeFileAtomically(target, content));
        EXPECT_EQ(contentOf(target), content);
    }
    EXPECT_EQ(entriesIn(folder), 1);
}

TEST(AtomicFile, FailsWithoutTouchingAnythingWhenTheFolderIsMissing)
{
    const auto folder = support::freshScratchFolder("atomic-missing");
    EXPECT_FALSE(writeFileAtomically(folder / "absent" / "points.txt", "x"));
    EXPECT_EQ(entriesIn(folder), 0);
}
} // namespace
