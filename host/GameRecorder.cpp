/*
 * Builds each player's record by comparing the world on every look with what the last look left
 * behind. install looks once straight away, which fixes the starting techs and upgrades as a
 * baseline, then adds a rule that calls observe again. observe sizes the tables by player and unit
 * first, because the note methods index them unchecked, then goes through the units and after them
 * the players.
 */
#include "host/GameRecorder.h"

namespace host {

namespace {

namespace UnitTypes = BWAPI::UnitTypes;

// What a unit counts as: an egg or cocoon as what hatches from it; larvae are no one's work.
BWAPI::UnitType madeType(const UnitState& unit)
{
    const bool shell = unit.type == UnitTypes::Zerg_Egg || unit.type == UnitTypes::Zerg_Lurker_Egg ||
                       unit.type == UnitTypes::Zerg_Cocoon;
    if (shell)
        return unit.buildType;
    if (unit.type == UnitTypes::Zerg_Larva || unit.type.isSpell())
        return UnitTypes::None;
    return unit.type;
}

// A Larva counts as an idle producer by itself, so a Hatchery, which producesLarva, is left out
// and judged by its Larvae.
bool isIdleProducer(const UnitState& unit)
{
    if (unit.type == UnitTypes::Zerg_Larva)
        return true;
    return unit.completed && unit.type.isBuilding() && unit.type.canProduce() && !unit.type.producesLarva() &&
           unit.trainingQueue.empty() && unit.buildType == UnitTypes::None;
}

}

std::shared_ptr<GameRecorder> GameRecorder::install(World& world)
{
    auto recorder = std::make_shared<GameRecorder>();
    recorder->observe(world);
    // The rule holds a shared_ptr of its own, so the recorder lives as long as the rule even if
    // the caller drops the returned one.
    world.addRule([recorder](World& w) { recorder->observe(w); });
    return recorder;
}

const PlayerRecord& GameRecorder::record(int player) const
{
    static const PlayerRecord nothing;
    // A negative or unknown player id gets an empty record; it is static so that the returned
    // reference stays valid.
    return player >= 0 && static_cast<std::size_t>(player) < records_.size() ? records_[player] : nothing;
}

void GameRecorder::observe(const World& world)
{
    records_.resize(world.players().size());
    known_.resize(world.players().size());
    revealed_.resize(world.players().size());
    // Old entries survive the resize. A new unit starts at kNoUnit, so one first seen aboard a
    // transport counts as loaded.
    transportOf_.resize(world.units().size(), kNoUnit);
    noteUnits(world);
    for (const PlayerState& player : world.players()) {
        if (player.neutral)
            continue;
        noteResearch(player, world.frame());
        if (supplyBlocked(world, player))
            records_[player.id].supplyBlockedFrames += 1;
    }
}

void GameRecorder::noteUnits(const World& world)
{
    for (const UnitState& unit : world.units()) {
        // Must come before the exists test, so that a dead passenger's entry is reset too.
        noteCarried(unit, world);
        if (!unit.exists || !world.validPlayer(unit.player) || world.player(unit.player).neutral)
            continue;
        if (unit.cloaked || unit.burrowed)
            noteRevealed(unit, world);
        const BWAPI::UnitType type = madeType(unit);
        if (type == UnitTypes::None)
            continue;
        PlayerRecord& record = records_[unit.player];
        // try_emplace leaves an existing entry alone, so the earliest frame stays.
        record.firstStarted.try_emplace(type.getID(), world.frame());
        // An egg is started under the type it will hatch into, but its own type differs, so it
        // does not complete that type.
        if (unit.completed && unit.type == type)
            record.firstCompleted.try_emplace(type.getID(), world.frame());
    }
}

void GameRecorder::noteCarried(const UnitState& unit, const World& world)
{
    int& before = transportOf_[static_cast<std::size_t>(unit.id)];
    const int now = unit.exists ? unit.transport : kNoUnit;
    if (now == before)
        return;
    // Transports and Bunkers; a Carrier's Interceptors ride in no cargo hold.
    const auto carrier = [&](int id) {
        return id != kNoUnit && world.validUnit(id) && world.unit(id).type.spaceProvided() > 0 &&
               world.validPlayer(unit.player);
    };
    if (carrier(now))
        records_[unit.player].unitsLoaded += 1;
    // Moving straight from one transport to another counts as both a load and an unload; dying
    // aboard counts as neither.
    if (carrier(before) && unit.exists)
        records_[unit.player].unitsUnloaded += 1;
    before = now;
}

void GameRecorder::noteRevealed(const UnitState& unit, const World& world)
{
    for (const PlayerState& watcher : world.players()) {
        if (!world.areEnemies(watcher.id, unit.player) || !world.isUnitTargetableBy(unit, watcher.id))
            continue;
        // insert reports true just the first time, so a unit that hides and is revealed again adds
        // nothing.
        if (revealed_[watcher.id].insert(unit.id).second)
            records_[watcher.id].cloakedRevealed += 1;
    }
}

void GameRecorder::noteResearch(const PlayerState& player, int frame)
{
    Known& known = known_[player.id];
    PlayerRecord& record = records_[player.id];
    // What a player has at the start it did not research.
    if (known.researched.empty()) {
        known.upgradeLevels = player.upgradeLevels;
        known.researched = player.researched;
        return;
    }
    known.upgradeLevels.resize(player.upgradeLevels.size(), 0);
    known.researched.resize(player.researched.size(), false);
    // A rise from level 0 to 2 between two looks gives two entries, levels 1 and 2, with the same
    // frame.
    for (std::size_t id = 0; id < player.upgradeLevels.size(); ++id)
        for (int level = known.upgradeLevels[id] + 1; level <= player.upgradeLevels[id]; ++level)
            record.upgrades.push_back({BWAPI::UpgradeType(static_cast<int>(id)).getName(), level, frame});
    for (std::size_t id = 0; id < player.researched.size(); ++id)
        if (player.researched[id] && !known.researched[id])
            record.techs.push_back({BWAPI::TechType(static_cast<int>(id)).getName(), 1, frame});
    known.upgradeLevels = player.upgradeLevels;
    known.researched = player.researched;
}

bool GameRecorder::supplyBlocked(const World& world, const PlayerState& player)
{
    const int race = player.race.getID();
    // The race id doubles as the index into the supply arrays. Used 36 of 36 goes on to the
    // producer search, 34 of 36 does not, and neither does 0 of 0.
    if (race < 0 || race > 2 || player.supplyUsed[race] == 0 || player.supplyUsed[race] < player.supplyTotal[race])
        return false;
    for (const UnitState& unit : world.units())
        if (unit.exists && unit.player == player.id && isIdleProducer(unit))
            return true;
    return false;
}

}
