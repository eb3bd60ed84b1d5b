#pragma once

#include <BWAPI.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Terrain
{
class Area;
class Base;
class ChokePoint;
class Geyser;
class Graph;
class Map;
class Mineral;
class Neutral;
class Ressource;
class StaticBuilding;
namespace detail
{
class MapImpl;

// A walk cell as y * 2^16 + x, for the lists of cells the analysis goes through in an order of
// its own: reading a cell's position back then costs no division. Maps are at most 1024 walk
// cells wide.
inline constexpr int kPackedShift = 16;
inline constexpr int kPackedMask = (1 << kPackedShift) - 1;
inline int PackedCell(int x, int y) { return (y << kPackedShift) | x; }
inline int PackedX(int packed) { return packed & kPackedMask; }
inline int PackedY(int packed) { return packed >> kPackedShift; }
}

using altitude_t = std::int16_t;
using areaId_t = std::int16_t;

// Mini-tile area id of walkable cells covered by a neutral that blocks a passage.
inline constexpr areaId_t kBlockingCP = -32768;

// The chokepoints a ground path crosses, in order.
using ChokePointPath = std::vector<const ChokePoint*>;

// One walk cell where two provisional areas met while the areas grew.
struct FrontierEntry
{
    areaId_t first = 0;
    areaId_t second = 0;
    BWAPI::WalkPosition position;
};

namespace utils
{
// Words left free for the users of a record; the analysis never reads them.
template <int Words = 3>
class UserData
{
public:
    std::int32_t Data(int i) const { return words_.at(i); }
    void SetData(int i, std::int32_t value) { words_.at(i) = value; }

private:
    std::array<std::int32_t, Words> words_{};
};
}
}
