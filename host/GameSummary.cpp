/*
 * Gathers what the world, the match and the recorder know at the end of a game into one plain
 * GameSummary, then prints it or turns it into JSON and back. GameSummary::of copies all it needs,
 * so the summary can outlive its sources. Type ids become names on the way in, and text, line and
 * toJson work from the stored values alone. The JSON writers and readers come in pairs that must
 * agree on their keys, since the readers use at, which throws when a key is absent.
 */
#include "host/GameSummary.h"

#include "host/Match.h"
#include "host/World.h"

#include <cstdio>

namespace host {

namespace {

using nlohmann::json;

// Turns {0: 5} into {"Terran_Marine": 5}. The result is ordered by name, no longer by id.
std::map<std::string, int> byTypeName(const std::map<int, int>& byTypeId)
{
    std::map<std::string, int> named;
    for (const auto& [id, value] : byTypeId)
        named[BWAPI::UnitType(id).getName()] = value;
    return named;
}

json completionsJson(const std::vector<Completion>& completions)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    json list = json::array();
    for (const Completion& done : completions)
        list.push_back({{"name", done.name}, {"level", done.level}, {"frame", done.frame}});
    return list;
}

// Reads back what completionsJson wrote, in the same order; a missing key or a wrong type throws.
std::vector<Completion> completionsFrom(const json& list)
{
    std::vector<Completion> completions;
    for (const json& done : list)
        completions.push_back({done.at("name").get<std::string>(), done.at("level").get<int>(),
                               done.at("frame").get<int>()});
    return completions;
}

// Joins the two sources for one player: totals the world keeps in PlayerState, and what the
// recorder observed over time. The printed lines are not set here, because they belong to the
// seat; GameSummary::of adds them.
PlayerSummary summaryOf(const PlayerState& player, const PlayerRecord& record)
{
    PlayerSummary summary;
    summary.name = player.name;
    summary.race = player.race.getName();
    summary.mineralsGathered = player.gatheredMinerals;
    summary.gasGathered = player.gatheredGas;
    summary.unitsMade = player.unitsMade;
    summary.unitsLost = player.unitsLost;
    summary.buildingsMade = player.buildingsMade;
    summary.buildingsLost = player.buildingsLost;
    summary.chat = player.chat;
    summary.workersMade = player.workersMade;
    summary.workersLost = player.workersLost;
    summary.supplyUnitsMade = player.supplyUnitsMade;
    summary.supplyUnitsLost = player.supplyUnitsLost;
    summary.madeByType = byTypeName(player.madeByType);
    summary.lostByType = byTypeName(player.lostByType);
    summary.minerals = player.minerals;
    summary.gas = player.gas;
    const int race = player.race.getID();
    // The supply arrays have one slot for each of race ids 0 to 2. With another id both figures
    // stay 0.
    if (race >= 0 && race <= 2) {
        summary.supplyUsed = player.supplyUsed[race];
        summary.supplyTotal = player.supplyTotal[race];
    }
    summary.supplyBlockedFrames = record.supplyBlockedFrames;
    summary.upgrades = record.upgrades;
    summary.techs = record.techs;
    summary.firstStarted = byTypeName(record.firstStarted);
    summary.firstCompleted = byTypeName(record.firstCompleted);
    summary.commandsRefused = player.refusedCommands;
    for (const auto& [type, actions] : player.actionsByType)
        summary.actionsByType[BWAPI::UnitType(type).getName()] = actions;
    // An aggregate filled by position, so this order must follow the members of ActionEffects:
    // three ints from the recorder, then three maps from the player. Swapping two of the same type
    // would still compile.
    summary.effects = {record.unitsLoaded, record.unitsUnloaded, record.cloakedRevealed,
                       player.spellsCast, player.spellHits, player.spellKills};
    return summary;
}

json effectsJson(const ActionEffects& effects)
{
    return {{"units_loaded", effects.unitsLoaded},   {"units_unloaded", effects.unitsUnloaded},
            {"cloaked_revealed", effects.cloakedRevealed}, {"spells_cast", effects.spellsCast},
            {"spell_hits", effects.spellHits},       {"spell_kills", effects.spellKills}};
}

// The counterpart of effectsJson. A new effect needs a line in both, and a summary saved before
// the key existed would then fail to load.
ActionEffects effectsFrom(const json& in)
{
    ActionEffects effects;
    in.at("units_loaded").get_to(effects.unitsLoaded);
    in.at("units_unloaded").get_to(effects.unitsUnloaded);
    in.at("cloaked_revealed").get_to(effects.cloakedRevealed);
    in.at("spells_cast").get_to(effects.spellsCast);
    in.at("spell_hits").get_to(effects.spellHits);
    in.at("spell_kills").get_to(effects.spellKills);
    return effects;
}

// army_made and army_lost are derived figures, written for readers of the JSON. playerFrom ignores
// them, since armyMade and armyLost work them out again from the other counts: 60 units with 20
// workers and 5 supply units leave an army of 35.
json playerJson(const PlayerSummary& player)
{
    return {
        {"name", player.name},
        {"race", player.race},
        {"minerals_gathered", player.mineralsGathered},
        {"gas_gathered", player.gasGathered},
        {"units_made", player.unitsMade},
        {"units_lost", player.unitsLost},
        {"buildings_made", player.buildingsMade},
        {"buildings_lost", player.buildingsLost},
        {"workers_made", player.workersMade},
        {"workers_lost", player.workersLost},
        {"supply_units_made", player.supplyUnitsMade},
        {"supply_units_lost", player.supplyUnitsLost},
        {"army_made", player.armyMade()},
        {"army_lost", player.armyLost()},
        {"made_by_type", player.madeByType},
        {"lost_by_type", player.lostByType},
        {"minerals", player.minerals},
        {"gas", player.gas},
        {"supply_used", player.supplyUsed},
        {"supply_total", player.supplyTotal},
        {"supply_blocked_frames", player.supplyBlockedFrames},
        {"upgrades", completionsJson(player.upgrades)},
        {"techs", completionsJson(player.techs)},
        {"first_started", player.firstStarted},
        {"first_completed", player.firstCompleted},
        {"commands_refused", player.commandsRefused},
        {"actions_by_type", player.actionsByType},
        {"effects", effectsJson(player.effects)},
        {"chat", player.chat},
        {"printed", player.printed},
    };
}

// Takes the keys playerJson writes, except the two army figures. Each at throws on a missing key,
// so a partly filled player is not returned.
PlayerSummary playerFrom(const json& in)
{
    PlayerSummary player;
    in.at("name").get_to(player.name);
    in.at("race").get_to(player.race);
    in.at("minerals_gathered").get_to(player.mineralsGathered);
    in.at("gas_gathered").get_to(player.gasGathered);
    in.at("units_made").get_to(player.unitsMade);
    in.at("units_lost").get_to(player.unitsLost);
    in.at("buildings_made").get_to(player.buildingsMade);
    in.at("buildings_lost").get_to(player.buildingsLost);
    in.at("workers_made").get_to(player.workersMade);
    in.at("workers_lost").get_to(player.workersLost);
    in.at("supply_units_made").get_to(player.supplyUnitsMade);
    in.at("supply_units_lost").get_to(player.supplyUnitsLost);
    in.at("made_by_type").get_to(player.madeByType);
    in.at("lost_by_type").get_to(player.lostByType);
    in.at("minerals").get_to(player.minerals);
    in.at("gas").get_to(player.gas);
    in.at("supply_used").get_to(player.supplyUsed);
    in.at("supply_total").get_to(player.supplyTotal);
    in.at("supply_blocked_frames").get_to(player.supplyBlockedFrames);
    player.upgrades = completionsFrom(in.at("upgrades"));
    player.techs = completionsFrom(in.at("techs"));
    in.at("first_started").get_to(player.firstStarted);
    in.at("first_completed").get_to(player.firstCompleted);
    in.at("commands_refused").get_to(player.commandsRefused);
    in.at("actions_by_type").get_to(player.actionsByType);
    player.effects = effectsFrom(in.at("effects"));
    in.at("chat").get_to(player.chat);
    in.at("printed").get_to(player.printed);
    return player;
}

json framesJson(const FrameFigures& figures)
{
    return {{"frame_zero", figures.frameZero}, {"frames", figures.frames}, {"mean", figures.mean},
            {"p99", figures.p99},              {"max", figures.max},       {"max_frame", figures.maxFrame},
            {"over_55ms", figures.over55ms},   {"over_1s", figures.over1s}, {"over_10s", figures.over10s}};
}

// Reads the keys of framesJson. The figures are stored ready-made because the single samples are
// not in the JSON and could not be summed up again.
FrameFigures framesFrom(const json& in)
{
    FrameFigures figures;
    in.at("frame_zero").get_to(figures.frameZero);
    in.at("frames").get_to(figures.frames);
    in.at("mean").get_to(figures.mean);
    in.at("p99").get_to(figures.p99);
    in.at("max").get_to(figures.max);
    in.at("max_frame").get_to(figures.maxFrame);
    in.at("over_55ms").get_to(figures.over55ms);
    in.at("over_1s").get_to(figures.over1s);
    in.at("over_10s").get_to(figures.over10s);
    return figures;
}

}

// The later list's index 0 is game frame 1, hence slowest() + 1. With no later frames slowest
// gives -1 and maxFrame becomes 0. The limits are in milliseconds and nested: a frame of 12000 ms
// counts in all three, one of exactly 55 ms in none. The values go in by position, in the order of
// the members.
FrameFigures FrameFigures::of(double frameZero, const FrameTimes& later)
{
    // The later frames start at frame 1.
    return {frameZero,      later.count(),    later.mean(),     later.percentile99(), later.max(), later.slowest() + 1,
            later.over(55), later.over(1000), later.over(10000)};
}

GameSummary GameSummary::of(const World& world, const Match& match, const GameRecorder& recorder)
{
    GameSummary summary;
    summary.map = world.map().fileName;
    // Frames count from 0, so a game that stands at frame 99 has run 100 frames.
    summary.frames = world.frame() + 1;
    // The first player that is not neutral, in world order. The result and the bot's frame times
    // are told from this player's side, and it is also players.front(), which text relies on.
    int first = kNoPlayer;
    for (const PlayerState& player : world.players()) {
        if (player.neutral)
            continue;
        if (first == kNoPlayer)
            first = player.id;
        // A player the recorder has no entry for gets an empty record, so this needs no check.
        summary.players.push_back(summaryOf(player, recorder.record(player.id)));
        // Players are matched to seats by player id, not by position. A player without a seat
        // keeps an empty printed list.
        for (const auto& seat : match.seats())
            if (seat->player == player.id)
                summary.players.back().printed = seat->view->printed();
    }
    summary.result = outcomeName(match.outcome(first));
    // The first frame is split off before the figures are taken, so a slow start does not distort
    // the mean, the maximum or the counts over a limit.
    for (const auto& seat : match.seats())
        if (seat->player == first)
            summary.botFrames = FrameFigures::of(seat->times.first(), seat->times.afterFirst());
    return summary;
}

// The table for the console: a headline, one row per player and the bot's times. Names go into the
// headline through std::string and are not cut there.
std::string GameSummary::text() const
{
    std::string out = "map " + map + ", " + std::to_string(frames) + " frames, result for " +
                      (players.empty() ? std::string("nobody") : players.front().name) + ": " + result + "\n";
    char line[256];
    // The widths match the rows below: workers is 6 + 1 + 5 = 12 wide, buildings 9 + 1 + 6 = 16,
    // supply 4 + 1 + 4 = 9 and bank 4 + 1 + 3 = 8. Change a column in both formats together.
    std::snprintf(line, sizeof line, "%-16s %-8s %9s %6s %12s %12s %16s %9s %8s %8s\n", "player", "race",
                  "minerals", "gas", "workers m/l", "army m/l", "buildings m/l", "supply", "bank", "blocked");
    out += line;
    for (const PlayerSummary& player : players) {
        // Supply is kept in half units, so it is halved for display: 37 used prints as 18. A name
        // longer than 16 characters is not cut but pushes its row to the right, and snprintf stops
        // at the size of the buffer.
        std::snprintf(line, sizeof line, "%-16s %-8s %9d %6d %6d/%-5d %6d/%-5d %9d/%-6d %4d/%-4d %4d/%-3d %8d\n",
                      player.name.c_str(), player.race.c_str(), player.mineralsGathered, player.gasGathered,
                      player.workersMade, player.workersLost, player.armyMade(), player.armyLost(),
                      player.buildingsMade, player.buildingsLost, player.supplyUsed / 2, player.supplyTotal / 2,
                      player.minerals, player.gas, player.supplyBlockedFrames);
        out += line;
    }
    const FrameFigures& times = botFrames;
    // Reuses the row buffer, which is free again because each row has already been appended to
    // out.
    std::snprintf(line, sizeof line,
                  "bot frame ms: mean %.3f, p99 %.3f, max %.3f at frame %d; frames over 55 ms: %d, over 1 s: %d, "
                  "over 10 s: %d; frame 0 on its own: %.3f\n",
                  times.mean, times.p99, times.max, times.maxFrame, times.over55ms, times.over1s, times.over10s,
                  times.frameZero);
    return out + line;
}

// The game number comes from the caller, since a summary does not know its place in a series. The
// buffer limits the line to 255 characters, map name included.
std::string GameSummary::line(int game) const
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "game %d: %s in %d frames on %s; bot frame ms mean %.3f, max %.3f at frame %d, frame 0 %.3f\n",
                  game, result.c_str(), frames, map.c_str(), botFrames.mean, botFrames.max, botFrames.maxFrame,
                  botFrames.frameZero);
    return text;
}

// The players array keeps the order of players, so the first entry is still the one the result
// speaks of after fromJson.
nlohmann::json GameSummary::toJson() const
{
    json playerList = json::array();
    for (const PlayerSummary& player : players)
        playerList.push_back(playerJson(player));
    return {{"map", map},
            {"frames", frames},
            {"result", result},
            {"players", playerList},
            {"bot_frame_ms", framesJson(botFrames)}};
}

// Rebuilds a summary that text and line can print as they would the original. It throws on a
// missing key or a value of the wrong type and then returns nothing.
GameSummary GameSummary::fromJson(const nlohmann::json& in)
{
    GameSummary summary;
    in.at("map").get_to(summary.map);
    in.at("frames").get_to(summary.frames);
    in.at("result").get_to(summary.result);
    for (const json& player : in.at("players"))
        summary.players.push_back(playerFrom(player));
    summary.botFrames = framesFrom(in.at("bot_frame_ms"));
    return summary;
}

}
