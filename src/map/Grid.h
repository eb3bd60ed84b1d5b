#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

// A fixed-size grid stored as one flat array, row after row (index y * Width + x).
// Cells off the grid read as empty and writes to them are dropped, so callers never
// index memory outside the array, whatever position they compute.
template <class T, int Width, int Height>
class FlatGrid
{
public:
    static constexpr int width = Width;
    static constexpr int height = Height;
    static constexpr int cellCount = Width * Height;

    FlatGrid() : cells(cellCount, T{}) {}

    static bool contains(int x, int y) { return x >= 0 && y >= 0 && x < Width && y < Height; }

    T at(int x, int y) const { return contains(x, y) ? cells[index(x, y)] : T{}; }

    void set(int x, int y, T value)
    {
        if (contains(x, y))
            cells[index(x, y)] = value;
    }

    // The same by flat index (y * Width + x), for scans that walk the array in order.
    static bool containsIndex(int i) { return static_cast<unsigned>(i) < static_cast<unsigned>(cellCount); }
    T at(int i) const { return containsIndex(i) ? cells[i] : T{}; }
    void set(int i, T value)
    {
        if (containsIndex(i))
            cells[i] = value;
    }

    // Sets the cells of row y from column first to column last, the part on the grid only.
    void fillRow(int y, int first, int last, T value)
    {
        if (y < 0 || y >= Height)
            return;
        first = std::max(first, 0);
        last = std::min(last, Width - 1);
        if (first <= last)
            std::fill(cells.begin() + index(first, y), cells.begin() + index(last, y) + 1, value);
    }

    // Sets row y from column 0 on to the values, those past the grid's width dropped.
    void setRow(int y, const std::vector<T>& values)
    {
        if (y < 0 || y >= Height)
            return;
        const auto count = std::min(values.size(), static_cast<std::size_t>(Width));
        std::copy_n(values.begin(), count, cells.begin() + index(0, y));
    }

    // Sets the cells of the top-left width x height corner, where a map smaller than the grid lies.
    void fillArea(int areaWidth, int areaHeight, T value)
    {
        for (int y = 0; y < std::min(areaHeight, Height); ++y)
            fillRow(y, 0, areaWidth - 1, value);
    }

    void fill(T value) { std::fill(cells.begin(), cells.end(), value); }

    void copyFrom(const FlatGrid& other) { std::copy(other.cells.begin(), other.cells.end(), cells.begin()); }
    // The same for rows first to last only (rows off the grid are left out).
    void copyRowsFrom(const FlatGrid& other, int first, int last)
    {
        first = std::max(first, 0);
        last = std::min(last, Height - 1);
        if (first <= last)
            std::copy(other.cells.begin() + index(0, first), other.cells.begin() + index(0, last + 1),
                      cells.begin() + index(0, first));
    }

    bool sameCells(const FlatGrid& other) const { return cells == other.cells; }

    // The same for rows first to last only (rows off the grid are left out).
    bool sameRows(const FlatGrid& other, int first, int last) const
    {
        first = std::max(first, 0);
        last = std::min(last, Height - 1);
        if (first > last)
            return true;
        return std::equal(cells.begin() + index(0, first), cells.begin() + index(0, last + 1),
                          other.cells.begin() + index(0, first));
    }

    // Whether every cell of row y is empty (rows off the grid are).
    bool isRowEmpty(int y) const
    {
        static const std::array<T, Width> emptyRow{};
        if (y < 0 || y >= Height)
            return true;
        return std::equal(emptyRow.begin(), emptyRow.end(), cells.begin() + index(0, y));
    }

    static int index(int x, int y) { return y * Width + x; }

private:

    std::vector<T> cells;
};

// Build-tile grids are 256 x 256 whatever the map's size; tiles beyond the map stay empty.
template <class T>
using TileGrid = FlatGrid<T, 256, 256>;

// Walk-cell grids are 1024 x 1024 on the same convention.
template <class T>
using WalkGrid = FlatGrid<T, 1024, 1024>;
