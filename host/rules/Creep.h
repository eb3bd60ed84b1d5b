#pragma once
#include "host/World.h"

#include <BWAPI.h>

#include <vector>

namespace host {

// Creep: laid round a Hatchery, Lair or Hive and round a Creep Colony and what it becomes once they
// are finished, and receding, a tile at a time from the edge in, where the last of them fell.
class Creep
{
public:
    // How far the unit's creep reaches, in tiles; 0 for units that lay none.
    static int reachTiles(BWAPI::UnitType type);
    static void spread(World& world, const UnitState& source);

    void step(World& world);

private:
    enum class Source : unsigned char { Unknown, Standing, Fallen };

    // Finds creep layers that fell since the last look and sets their creep receding.
    void noteFallenSources(World& world);
    void recede(World& world, const UnitState& fallen);
    static bool coveredByStanding(const World& world, int x, int y);
    static bool covers(const UnitState& source, int x, int y);

    std::vector<Source> sources_;               // by unit id
    std::vector<BWAPI::TilePosition> receding_; // tiles that lose their creep, the last one first
};

}
