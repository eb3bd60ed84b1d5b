#pragma once

#include <array>
#include <span>

// The psi field of a Pylon as the game tests it, in build tiles. For a building of a given size,
// a row gives the offset dy of the building's top-left tile below the Pylon's top-left tile and the
// inclusive range of column offsets dx at which the Pylon powers it. Sizes without a shape (any
// other than 2 x 2, 3 x 2 and 4 x 3) are never powered.
namespace PsiField
{
struct Row
{
    int dy;
    int firstDx;
    int lastDx;
};

inline constexpr std::array<Row, 9> rows2x2 = {{
    {-4, -6, 5},
    {-3, -7, 6},
    {-2, -7, 7},
    {-1, -7, 7},
    {0, -7, 7},
    {1, -7, 7},
    {2, -7, 6},
    {3, -6, 5},
    {4, -3, 2},
}};

inline constexpr std::array<Row, 9> rows3x2 = {{
    {-4, -6, 5},
    {-3, -7, 6},
    {-2, -8, 7},
    {-1, -8, 7},
    {0, -8, 7},
    {1, -8, 7},
    {2, -7, 6},
    {3, -6, 5},
    {4, -3, 2},
}};

inline constexpr std::array<Row, 10> rows4x3 = {{
    {-5, -4, 1},
    {-4, -7, 4},
    {-3, -8, 5},
    {-2, -8, 6},
    {-1, -8, 6},
    {0, -8, 6},
    {1, -8, 6},
    {2, -8, 5},
    {3, -7, 4},
    {4, -4, 1},
}};

// The rows for a building of this size in tiles; empty for a size no Pylon powers.
constexpr std::span<const Row> rowsFor(int tileWidth, int tileHeight)
{
    if (tileWidth == 2 && tileHeight == 2)
        return rows2x2;
    if (tileWidth == 3 && tileHeight == 2)
        return rows3x2;
    if (tileWidth == 4 && tileHeight == 3)
        return rows4x3;
    return {};
}

// Whether a Pylon powers a building of this size whose top-left tile is (dx, dy) from its own.
constexpr bool powers(int tileWidth, int tileHeight, int dx, int dy)
{
    for (const Row& row : rowsFor(tileWidth, tileHeight))
    {
        if (row.dy == dy)
            return dx >= row.firstDx && dx <= row.lastDx;
    }
    return false;
}
}
