/*
 * Translates between palette indices and red, green and blue values. Building a Color from
 * channels picks the nearest named entry and stores only its id; the channel getters go the other
 * way, looking the id up again on each call.
 */
#include "BWAPI/Color.h"

#include <array>
#include <climits>
#include <cmath>

namespace BWAPI {

namespace {
struct PaletteEntry {
    int id;
    int red;
    int green;
    int blue;
};

// The palette entries the interface names.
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

// Indices the interface does not name get colours of their own, spread round the colour wheel
// by the golden angle in three brightnesses, so that two nearby indices never look alike.
PaletteEntry generatedEntry(int id)
{
    // Hue is in sixths of the wheel, from 0 up to 6. For id 1 it is 137.508 / 60 = 2.29, so sector
    // 2 applies and the result is (48, 191, 90).
    const double hue = std::fmod(id * 137.508, 360.0) / 60.0;
    // Cycles through 0.95, 0.75 and 0.55.
    const double value = 0.95 - 0.2 * (id % 3);
    const double saturation = 0.75;
    const double chroma = value * saturation;
    const double second = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    const double rgb[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                              {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
    const double* sector = rgb[static_cast<int>(hue) % 6];
    // Added to all channels so that the strongest one equals value.
    const double base = value - chroma;
    const auto channel = [&](double c) { return static_cast<int>(std::lround((c + base) * 255)); };
    return {id, channel(sector[0]), channel(sector[1]), channel(sector[2])};
}

// Named entries are searched first, so they keep their listed colours.
PaletteEntry entryOf(int id)
{
    for (const auto& entry : kNamedEntries) {
        if (entry.id == id) {
            return entry;
        }
    }
    return generatedEntry(id < 0 ? 0 : (id > 255 ? 255 : id));
}
} // namespace

// Compares squared distances, which order the same as real ones without a root. For (250, 0, 0)
// entry 111 wins with 36 + 16 + 16 = 68.
Color::Color(int red, int green, int blue) : id_(0)
{
    int best = INT_MAX;
    for (const auto& entry : kNamedEntries) {
        const int dr = entry.red - red;
        const int dg = entry.green - green;
        const int db = entry.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so on a tie the earlier entry stays.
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
