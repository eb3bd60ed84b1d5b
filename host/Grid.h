#pragma once
#include <cstddef>
#include <vector>

namespace host {

// A rectangle of cells stored row by row. Every read goes through `at`, so a position off
// the grid answers the outside value instead of reading past the end.
template <typename T>
class Grid
{
public:
    Grid() = default;
    Grid(int width, int height, T fill = T{}, T outside = T{})
        : width_(width), height_(height), outside_(outside),
          cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    T at(int x, int y) const { return contains(x, y) ? cells_[index(x, y)] : outside_; }

    // Writes off the grid are dropped: callers paint shapes that may cross the edge.
    void set(int x, int y, T value)
    {
        if (contains(x, y))
            cells_[index(x, y)] = value;
    }

    void fill(T value) { cells_.assign(cells_.size(), value); }

    bool operator==(const Grid& other) const = default;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    T outside_{};
    std::vector<T> cells_;
};

}
