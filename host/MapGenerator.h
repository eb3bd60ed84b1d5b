#pragma once
#include "host/MapData.h"

#include <optional>
#include <string>
#include <string_view>

namespace host {

// What a generated map may be asked for; a field left unset is drawn from the seed.
struct MapGenOptions
{
    std::optional<int> players; // start locations, 2-4
    std::optional<int> width;   // build tiles, 96-256
    std::optional<int> height;
    std::optional<int> levels;  // heights of ground in use, 1-3 (1: flat, mains walled in but not raised)
    bool islands = false;       // every main with its natural stands alone, reached only by air

    // "players=2,size=128x96,levels=3,islands"; throws MapError on anything else.
    static MapGenOptions parse(std::string_view text);
};

// Draws a playable map from a seed: mains on high ground left by a ramp, naturals behind chokepoints
// of varied widths (open, walled, or half blocked by a neutral building, with a back door closed by
// minerals), more bases with varied mineral lines, water, doodads, hills and island bases. The same
// seed and options always give the same map. Every start reaches every other on the ground, unless
// the options ask for islands.
class MapGenerator
{
public:
    static MapData generate(unsigned seed, const MapGenOptions& options);

    // "gen:SEED[:OPTIONS]", the form --map takes.
    static bool isSpec(std::string_view text);
    static MapData fromSpec(std::string_view text);
};

}
