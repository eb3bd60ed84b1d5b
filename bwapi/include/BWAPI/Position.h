#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace BWAPI
{
// A point in one of the game's three grids. Scale is the size of one cell in pixels:
// 1 for pixels, 8 for walk cells, 32 for build tiles.
template <int Scale>
class Point
{
public:
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int px, int py) : x(px), y(py) {}

    // Converting between scales truncates toward the cell that holds the point.
    template <int OtherScale>
    constexpr explicit Point(const Point<OtherScale>& other)
        : x(other.x * OtherScale / Scale), y(other.y * OtherScale / Scale)
    {
    }

    constexpr bool operator==(const Point&) const = default;
    constexpr bool operator<(const Point& other) const
    {
        return x < other.x || (x == other.x && y < other.y);
    }

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(int factor) const { return {x * factor, y * factor}; }
    // Division by zero gives the point itself rather than a fault.
    constexpr Point operator/(int divisor) const { return divisor == 0 ? *this : Point{x / divisor, y / divisor}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    Point& operator*=(int f) { x *= f; y *= f; return *this; }
    Point& operator/=(int d) { *this = *this / d; return *this; }
    constexpr Point operator-() const { return {-x, -y}; }

    // True when the point lies on the current map (needs the game; false without one).
    bool isValid() const;
    // Clamps the point onto the current map.
    Point& makeValid();

    double getDistance(const Point& o) const
    {
        const double dx = static_cast<double>(x) - o.x;
        const double dy = static_cast<double>(y) - o.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    double getLength() const { return getDistance(Point{}); }

    // The game's integer approximation of the Euclidean distance.
    int getApproxDistance(const Point& o) const { return approxDistance(x - o.x, y - o.y); }

    static constexpr int approxDistance(int dx, int dy)
    {
        int a = dx < 0 ? -dx : dx;
        int b = dy < 0 ? -dy : dy;
        if (a < b) { const int t = a; a = b; b = t; }
        if (b <= a / 4) return a;
        return a + b * 3 / 8 + b * 3 / 256 - a / 64 - a / 16;
    }
};

using Position = Point<1>;
using WalkPosition = Point<8>;
using TilePosition = Point<32>;

template <int Scale>
std::ostream& operator<<(std::ostream& out, const Point<Scale>& p)
{
    return out << '(' << p.x << ", " << p.y << ')';
}

namespace Positions
{
inline constexpr Position Invalid{32000, 32000};
inline constexpr Position None{32000, 32032};
inline constexpr Position Unknown{32000, 32064};
inline constexpr Position Origin{0, 0};
}
namespace WalkPositions
{
inline constexpr WalkPosition Invalid{32000 / 8, 32000 / 8};
inline constexpr WalkPosition None{32000 / 8, 32032 / 8};
inline constexpr WalkPosition Unknown{32000 / 8, 32064 / 8};
inline constexpr WalkPosition Origin{0, 0};
}
namespace TilePositions
{
inline constexpr TilePosition Invalid{1000, 1000};
inline constexpr TilePosition None{1000, 1001};
inline constexpr TilePosition Unknown{1000, 1002};
inline constexpr TilePosition Origin{0, 0};
}
}

template <int Scale>
struct std::hash<BWAPI::Point<Scale>>
{
    size_t operator()(const BWAPI::Point<Scale>& p) const noexcept
    {
        return std::hash<long long>()((static_cast<long long>(p.x) << 32) ^ static_cast<unsigned>(p.y));
    }
};
