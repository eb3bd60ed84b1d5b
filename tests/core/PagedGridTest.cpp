#include "core/util/PagedGrid.h"

#include <gtest/gtest.h>

namespace
{
struct Entry
{
    int value = 0;
    unsigned stamp = 0;
};

// 40 x 20 entries in pages of 8: 5 x 3 pages, the last row of pages partly off the grid.
PagedGrid<Entry, 8> filledGrid()
{
    PagedGrid<Entry, 8> grid;
    grid.resize(40, 20);
    grid.at(0, 0).value = 1;
    grid.at(39, 19).value = 2;
    grid.at(9, 8) = {3, 7};
    return grid;
}

TEST(PagedGridTest, EntriesStartInitialisedAndKeepWhatIsWritten)
{
    PagedGrid<Entry, 8> grid = filledGrid();
    EXPECT_EQ(grid.at(0, 0).value, 1);
    EXPECT_EQ(grid.at(39, 19).value, 2);
    EXPECT_EQ(grid.at(9, 8).value, 3);
    EXPECT_EQ(grid.at(9, 8).stamp, 7u);
    // Neighbours on the same page and on other pages are untouched.
    EXPECT_EQ(grid.at(1, 0).value, 0);
    EXPECT_EQ(grid.at(8, 8).value, 0);
    EXPECT_EQ(grid.at(9, 9).stamp, 0u);
    EXPECT_EQ(grid.at(20, 10).value, 0);
}

TEST(PagedGridTest, OnlyTouchedPagesAreAllocated)
{
    PagedGrid<Entry, 8> grid = filledGrid();
    EXPECT_EQ(grid.allocatedPages(), 3u);
    grid.at(15, 15);  // the page of (9, 8)
    EXPECT_EQ(grid.allocatedPages(), 3u);
    grid.at(16, 0);
    EXPECT_EQ(grid.allocatedPages(), 4u);
}

TEST(PagedGridTest, ResizeKeepsEntriesOnlyWhenTheSizeInPagesStays)
{
    PagedGrid<Entry, 8> grid = filledGrid();
    grid.resize(38, 17);  // still 5 x 3 pages
    EXPECT_EQ(grid.at(9, 8).value, 3);
    grid.resize(48, 20);
    EXPECT_EQ(grid.allocatedPages(), 0u);
    EXPECT_EQ(grid.at(9, 8).value, 0);
}

TEST(PagedGridTest, ResetReturnsEveryEntryToItsStart)
{
    PagedGrid<Entry, 8> grid = filledGrid();
    grid.reset();
    EXPECT_EQ(grid.allocatedPages(), 3u);
    EXPECT_EQ(grid.at(0, 0).value, 0);
    EXPECT_EQ(grid.at(9, 8).stamp, 0u);
    EXPECT_EQ(grid.at(39, 19).value, 0);
}
} // namespace
