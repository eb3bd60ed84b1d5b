/*
 * Checks the figures kept about a finished game: that they survive the way to JSON text and back,
 * and that derived figures come out right. One filled-in summary serves both the round trip and
 * the army counts, so changing its numbers changes what those tests expect. Frame figures are
 * built separately from recorded times.
 */
#include "host/GameSummary.h"

#include <gtest/gtest.h>

namespace {

// Fields get values other than their defaults, so one lost on the way shows up. The strings hold
// quotes, a backslash and a line break, which JSON has to escape.
host::GameSummary fullSummary()
{
    host::GameSummary summary;
    summary.map = "duel-ridge.qmap";
    summary.frames = 10;
    summary.result = "win";
    host::PlayerSummary player;
    player.name = "Quo\"rvex";
    player.race = "Zerg";
    player.mineralsGathered = 100;
    player.gasGathered = 8;
    player.unitsMade = 6;
    player.unitsLost = 2;
    player.buildingsMade = 2;
    player.workersMade = 2;
    player.workersLost = 1;
    player.supplyUnitsMade = 1;
    player.madeByType = {{"Zerg_Drone", 2}, {"Zerg_Zergling", 3}, {"Zerg_Overlord", 1}};
    player.lostByType = {{"Zerg_Drone", 1}, {"Zerg_Zergling", 1}};
    player.minerals = 35;
    player.gas = 4;
    player.supplyUsed = 18;
    player.supplyTotal = 34;
    player.supplyBlockedFrames = 120;
    player.upgrades = {{"Metabolic_Boost", 1, 4000}};
    player.techs = {{"Burrowing", 1, 5000}};
    player.firstStarted = {{"Zerg_Spawning_Pool", 1500}};
    player.firstCompleted = {{"Zerg_Spawning_Pool", 2700}};
    player.commandsRefused = {{"not enough minerals", 3}};
    player.actionsByType = {{"Zerg_Defiler", {{"Dark_Swarm", 2}, {"Move", 7}}}, {"Zerg_Overlord", {{"Load", 1}}}};
    player.effects = {3, 2, 1, {{"Dark_Swarm", 2}}, {{"Plague", 5}}, {{"Plague", 1}}};
    player.chat = {"say \"gg\"\\", "two\nlines"};
    player.printed = {"debug line"};
    summary.players.push_back(player);
    // Filled by position: the first value is frameZero and the sixth maxFrame. A member added in
    // between would shift the rest.
    summary.botFrames = {250.5, 9, 1.25, 60, 60, 7, 1, 0, 0};
    return summary;
}

TEST(GameSummary, JsonRoundTripKeepsEveryFigure)
{
    const host::GameSummary summary = fullSummary();
    const std::string text = summary.toJson().dump();
    const host::GameSummary back = host::GameSummary::fromJson(nlohmann::json::parse(text));
    // Comparing two JSON values can't reveal a field that toJson() leaves out of both, so the
    // checks below also read the structs.
    EXPECT_EQ(back.toJson(), summary.toJson()) << text;
    ASSERT_EQ(back.players.size(), 1u);
    EXPECT_EQ(back.players[0].chat, summary.players[0].chat);
    EXPECT_EQ(back.players[0].upgrades[0].frame, 4000);
    EXPECT_EQ(back.players[0].actionsByType, summary.players[0].actionsByType);
    EXPECT_EQ(back.players[0].effects, summary.players[0].effects);
    EXPECT_EQ(back.botFrames.frameZero, 250.5);
    EXPECT_EQ(back.botFrames.maxFrame, 7);
}

TEST(GameSummary, ArmyLeavesOutWorkersAndOverlords)
{
    const nlohmann::json player = fullSummary().toJson()["players"][0];
    // 6 units made, less 2 drones and 1 overlord, leaves the 3 zerglings. Of the 2 lost, one was a
    // drone.
    EXPECT_EQ(player["army_made"], 3);
    EXPECT_EQ(player["army_lost"], 1);
    EXPECT_EQ(player["supply_units_made"], 1);
    EXPECT_EQ(player["name"], "Quo\"rvex");
}

TEST(GameSummary, FrameZeroStandsApartFromTheFrameStatistics)
{
    host::FrameTimes times;
    times.add(900); // the start: map analysis and all
    times.add(2);
    times.add(60); // frame 2
    times.add(5);
    const host::FrameFigures figures = host::FrameFigures::of(times.first(), times.afterFirst());
    EXPECT_EQ(figures.frameZero, 900);
    EXPECT_EQ(figures.frames, 3);
    // (2 + 60 + 5) / 3, with the 900 kept out. Frame numbers still count the start as 0, so the 60
    // is frame 2, and it is the only one counted as over 55 ms.
    EXPECT_EQ(figures.mean, 67.0 / 3);
    EXPECT_EQ(figures.max, 60);
    EXPECT_EQ(figures.maxFrame, 2);
    EXPECT_EQ(figures.over55ms, 1);
}

}
