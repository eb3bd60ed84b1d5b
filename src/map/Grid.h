#pragma once

#include <algorithm>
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

    void fill(T value) { std::fill(cells.begin(), cells.end(), value); }

    void copyFrom(const FlatGrid& other) { std::copy(other.cells.begin(), other.cells.end(), cells.begin()); }

private:
    static int index(int x, int y) { return y * Width + x; }

    std::vector<T> cells;
};

// Build-tile grids are 256 x 256 whatever the map's size; tiles beyond the map stay empty.
template <class T>
using TileGrid = FlatGrid<T, 256, 256>;

// Walk-cell grids are 1024 x 1024 on the same convention.
template <class T>
using WalkGrid = FlatGrid<T, 1024, 1024>;
