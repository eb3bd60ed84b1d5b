#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// A map-sized grid of entries that start value-initialised, each square page of entries allocated
// when one of its entries is first touched. For caches that a frame's searches fill only around a
// few units: allocating and filling the whole grid at its first use cost more than the searches
// (the first fight on a large map), and a page costs only where a search looks.
template <class T, int PageSide = 16>
class PagedGrid
{
public:
    // Drops every page when the size changes; keeps them otherwise.
    void resize(int width, int height)
    {
        const int wide = (width + PageSide - 1) / PageSide;
        const int high = (height + PageSide - 1) / PageSide;
        if (wide == pagesWide && high == pagesHigh)
            return;
        pagesWide = wide;
        pagesHigh = high;
        pages.clear();
        pages.resize(std::size_t(wide) * std::size_t(high));
    }

    // The entry at (x, y), inside the size given.
    T& at(int x, int y)
    {
        // Unsigned: the page and the place in it are a shift and a mask.
        const std::size_t column = std::size_t(unsigned(x));
        const std::size_t row = std::size_t(unsigned(y));
        std::unique_ptr<T[]>& page = pages[row / PageSide * std::size_t(pagesWide) + column / PageSide];
        if (!page)
            page = std::make_unique<T[]>(std::size_t(PageSide) * PageSide);
        return page[row % PageSide * PageSide + column % PageSide];
    }

    // Every entry back to its initial value, the pages kept.
    void reset()
    {
        for (std::unique_ptr<T[]>& page : pages)
            if (page)
                std::fill_n(page.get(), std::size_t(PageSide) * PageSide, T{});
    }

    std::size_t allocatedPages() const
    {
        std::size_t count = 0;
        for (const std::unique_ptr<T[]>& page : pages)
            count += page != nullptr;
        return count;
    }

private:
    int pagesWide = 0;
    int pagesHigh = 0;
    std::vector<std::unique_ptr<T[]>> pages;
};
