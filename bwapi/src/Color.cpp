#include "BWAPI/Color.h"

#include <array>
#include <climits>

namespace BWAPI {

namespace {
struct PaletteEntry {
    int id;
    int red;
    int green;
    int blue;
};

// The palette entries the interface names; other indices read as grey of their own index.
constexpr std::array<PaletteEntry, 12> kNamedEntries{{
    {111, 244, 4, 4},
    {165, 12, 72, 204},
    {159, 44, 180, 148},
    {164, 136, 64, 156},
    {179, 248, 140, 20},
    {19, 112, 48, 20},
    {255, 255, 255, 255},
    {135, 252, 252, 56},
    {117, 16, 252, 24},
    {128, 0, 228, 252},
    {0, 0, 0, 0},
    {74, 120, 120, 120},
}};

PaletteEntry entryOf(int id)
{
    for (const auto& entry : kNamedEntries) {
        if (entry.id == id) {
            return entry;
        }
    }
    const int level = id < 0 ? 0 : (id > 255 ? 255 : id);
    return {id, level, level, level};
}
} // namespace

Color::Color(int red, int green, int blue) : id_(0)
{
    int best = INT_MAX;
    for (const auto& entry : kNamedEntries) {
        const int dr = entry.red - red;
        const int dg = entry.green - green;
        const int db = entry.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            id_ = entry.id;
        }
    }
}

int Color::red() const
{
    return entryOf(id_).red;
}

int Color::green() const
{
    return entryOf(id_).green;
}

int Color::blue() const
{
    return entryOf(id_).blue;
}

} // namespace BWAPI
