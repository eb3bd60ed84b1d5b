#include "map/terrain/PagePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Terrain::detail::PagePool;

namespace
{
constexpr std::size_t kPage = 256;
constexpr std::size_t kPages = 8;

struct PagePoolTest : ::testing::Test
{
    std::vector<char> memory = std::vector<char>(kPage * kPages, 0);
    PagePool pool{memory.data(), kPage, kPages};

    static void Scribble(void* block, std::size_t bytes) { std::fill_n(static_cast<char*>(block), bytes, '\x5a'); }
    static bool Zeroed(void* block, std::size_t bytes)
    {
        const char* start = static_cast<const char*>(block);
        return std::all_of(start, start + bytes, [](char c) { return c == 0; });
    }
};
}

TEST_F(PagePoolTest, LendsRunsOfWholePagesUntilFullThenNothing)
{
    void* three = pool.Take(2 * kPage + 1);
    void* one = pool.Take(1);
    void* four = pool.Take(4 * kPage);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(static_cast<char*>(one) - static_cast<char*>(three), static_cast<std::ptrdiff_t>(3 * kPage));
    EXPECT_EQ(static_cast<char*>(four) - static_cast<char*>(one), static_cast<std::ptrdiff_t>(kPage));
    EXPECT_EQ(pool.Take(1), nullptr);
}

TEST_F(PagePoolTest, ABlockGivenBackIsLentAgainZeroed)
{
    void* first = pool.Take(3 * kPage);
    void* rest = pool.Take(5 * kPage);
    Scribble(first, 3 * kPage);
    EXPECT_TRUE(pool.Give(first, 3 * kPage));
    void* again = pool.Take(2 * kPage);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(Zeroed(again, 2 * kPage));
    EXPECT_NE(rest, nullptr);
}

TEST_F(PagePoolTest, ZeroedBlocksComeFromPagesNeverLentAndOthersFromWrittenPages)
{
    void* written = pool.Take(2 * kPage, PagePool::Contents::Any);
    Scribble(written, 2 * kPage);
    pool.Give(written, 2 * kPage);
    // Pages never lent out are still zero: a zeroed block taken from them costs no clearing.
    void* zeroed = pool.Take(2 * kPage);
    EXPECT_EQ(static_cast<char*>(zeroed) - static_cast<char*>(written), static_cast<std::ptrdiff_t>(2 * kPage));
    EXPECT_TRUE(Zeroed(zeroed, 2 * kPage));
    // A block whose contents do not matter goes to the written pages, keeping the zero ones.
    EXPECT_EQ(pool.Take(kPage, PagePool::Contents::Any), written);
    // Where only a partly written run is left, its written part is cleared.
    Scribble(zeroed, 2 * kPage);
    pool.Give(zeroed, 2 * kPage);
    void* partly = pool.Take(5 * kPage);
    EXPECT_EQ(partly, static_cast<char*>(written) + kPage);
    EXPECT_TRUE(Zeroed(partly, 5 * kPage));
}

TEST_F(PagePoolTest, ARunMustBeUnbrokenToBeLent)
{
    std::vector<void*> pages;
    for (std::size_t i = 0; i < kPages; ++i) pages.push_back(pool.Take(kPage));
    // Every other page free: room for eight pages' worth in all, but no two in a row.
    for (std::size_t i = 0; i < kPages; i += 2) pool.Give(pages[i], kPage);
    EXPECT_EQ(pool.Take(kPage + 1), nullptr);
    pool.Give(pages[1], kPage);
    EXPECT_EQ(pool.Take(3 * kPage), pages[0]);
}

TEST_F(PagePoolTest, RefusesBlocksThatAreNotItsOwn)
{
    std::vector<char> elsewhere(kPage);
    EXPECT_FALSE(pool.Give(elsewhere.data(), kPage));
    EXPECT_FALSE(pool.Give(nullptr, kPage));

    PagePool empty(nullptr, kPage, kPages);
    EXPECT_EQ(empty.Take(1), nullptr);
    EXPECT_FALSE(empty.Give(memory.data(), kPage));
}
