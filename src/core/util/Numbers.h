#pragma once

// Small integer helpers shared by the grids, the path searches and the wall geometry.

// -1, 0 or 1 by the sign of the value.
template <class Number>
constexpr int sign(Number value)
{
    return (value > Number{0}) - (value < Number{0});
}

// Integer division rounding towards minus and plus infinity, for cell grids that reach off the map
// (negative offsets); the divisor is positive.
constexpr int floorDivide(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
constexpr int ceilDivide(int value, int divisor) { return -floorDivide(-value, divisor); }
