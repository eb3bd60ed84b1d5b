/*
 * Lays creep in a circle round a source building and takes it away after the source falls. spread
 * marks the whole circle at once, while step goes by the frame counter: every 24 frames it looks
 * for fallen sources and queues the tiles no standing source covers, and every 4 frames it handles
 * one queued tile. Sources are remembered by unit index, so a unit has to keep its index.
 */
#include "host/rules/Creep.h"

#include <algorithm>

namespace host {

namespace {

namespace UnitTypes = BWAPI::UnitTypes;

constexpr int kHatcheryCreepTiles = 10;
constexpr int kColonyCreepTiles = 6;
// Fallen creep layers are looked for this often; creep recedes slowly, so a late look is harmless.
constexpr int kSourceCheckPeriod = 24;
// A tile of creep without a layer recedes this often (estimated: a Hatchery's creep is gone in
// about a minute of game time).
constexpr int kRecedePeriod = 4;

bool laysCreep(const UnitState& unit)
{
    return unit.exists && (unit.completed || unit.worksAsCompleted()) && Creep::reachTiles(unit.type) > 0;
}

}

int Creep::reachTiles(BWAPI::UnitType type)
{
    if (type == UnitTypes::Zerg_Hatchery || type == UnitTypes::Zerg_Lair || type == UnitTypes::Zerg_Hive)
        return kHatcheryCreepTiles;
    if (type == UnitTypes::Zerg_Creep_Colony || type == UnitTypes::Zerg_Sunken_Colony ||
        type == UnitTypes::Zerg_Spore_Colony)
        return kColonyCreepTiles;
    return 0;
}

bool Creep::covers(const UnitState& source, int x, int y)
{
    // Measured in pixels from the middle of the tile. With a reach of 10 tiles (320 pixels) and a
    // source at x 64 level with the row, tile 11 is 304 away and covered, tile 12 is 336 away and
    // not.
    const int radius = reachTiles(source.type) * 32;
    const int dx = x * 32 + 16 - source.position.x;
    const int dy = y * 32 + 16 - source.position.y;
    return dx * dx + dy * dy <= radius * radius;
}

void Creep::spread(World& world, const UnitState& source)
{
    const int tiles = reachTiles(source.type);
    if (tiles == 0)
        return;
    const BWAPI::TilePosition centre(source.position);
    for (int y = centre.y - tiles; y <= centre.y + tiles; ++y)
        for (int x = centre.x - tiles; x <= centre.x + tiles; ++x)
            if (covers(source, x, y) && world.map().buildable.at(x, y))
                world.creep().set(x, y, 1);
}

bool Creep::coveredByStanding(const World& world, int x, int y)
{
    return std::any_of(world.units().begin(), world.units().end(),
                       [x, y](const UnitState& unit) { return laysCreep(unit) && covers(unit, x, y); });
}

void Creep::step(World& world)
{
    // The look comes before the clearing, so on frame 24, which both periods divide, a newly
    // queued tile can go in the same call.
    if (world.frame() % kSourceCheckPeriod == 0)
        noteFallenSources(world);
    if (receding_.empty() || world.frame() % kRecedePeriod != 0)
        return;
    const auto tile = receding_.back();
    receding_.pop_back();
    // A layer built meanwhile keeps its creep.
    if (!coveredByStanding(world, tile.x, tile.y))
        world.creep().set(tile.x, tile.y, 0);
}

void Creep::noteFallenSources(World& world)
{
    if (sources_.size() < world.units().size())
        sources_.resize(world.units().size(), Source::Unknown);
    for (std::size_t i = 0; i < world.units().size(); ++i) {
        const auto& unit = world.unit(static_cast<int>(i));
        // Fallen is final, so a source recedes once. A building destroyed before it laid creep
        // stays Unknown and queues nothing.
        if (sources_[i] == Source::Unknown && laysCreep(unit))
            sources_[i] = Source::Standing;
        else if (sources_[i] == Source::Standing && !unit.exists) {
            sources_[i] = Source::Fallen;
            // The type and position of the unit are read here after it has ceased to exist.
            recede(world, unit);
        }
    }
}

void Creep::recede(World& world, const UnitState& fallen)
{
    const int tiles = reachTiles(fallen.type);
    const BWAPI::TilePosition centre(fallen.position);
    std::vector<BWAPI::TilePosition> bare;
    for (int y = centre.y - tiles; y <= centre.y + tiles; ++y)
        for (int x = centre.x - tiles; x <= centre.x + tiles; ++x)
            if (world.creep().at(x, y) != 0 && covers(fallen, x, y) && !coveredByStanding(world, x, y))
                bare.emplace_back(x, y);
    // Nearest the fallen centre first in the list, so the edge, taken from the back, goes first.
    std::sort(bare.begin(), bare.end(), [centre](BWAPI::TilePosition a, BWAPI::TilePosition b) {
        // Ties in distance are settled by row, then column, so the order does not depend on the
        // sort.
        const auto da = (a.x - centre.x) * (a.x - centre.x) + (a.y - centre.y) * (a.y - centre.y);
        const auto db = (b.x - centre.x) * (b.x - centre.x) + (b.y - centre.y) * (b.y - centre.y);
        return da != db ? da < db : (a.y != b.y ? a.y < b.y : a.x < b.x);
    });
    // Inserted in front, so tiles queued by earlier falls are still taken from the back before
    // these.
    receding_.insert(receding_.begin(), bare.begin(), bare.end());
}

}
