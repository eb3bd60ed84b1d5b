#pragma once

#include "strategy/Strategy.h"

#include <BWAPI.h>

#include <memory>
#include <string>

// The player object the host drives: game start, one call per frame, the unit events and game
// end. It owns the strategy of its race.
class Quorvex : public BWAPI::AIModule
{
public:
    int maxFrameMs = 0;   // largest frame duration after frame 0
    int frameZeroMs = 0;  // duration of frame 0, the heavy first analyses
    bool started = false; // set as the last step of a successful start; no frame work before
    bool oneVsOne = false;
    bool freeForAll = false; // set only when not oneVsOne
    std::unique_ptr<Strategy> strategy;

    void onStart() override;
    void onEnd(bool isWinner) override;
    void onFrame() override;
    void onSendText(std::string text) override;
    void onReceiveText(BWAPI::Player player, std::string text) override;
    void onPlayerLeft(BWAPI::Player player) override;
    void onNukeDetect(BWAPI::Position target) override;
    void onUnitDiscover(BWAPI::Unit unit) override;
    void onUnitEvade(BWAPI::Unit unit) override;
    void onUnitShow(BWAPI::Unit unit) override;
    void onUnitHide(BWAPI::Unit unit) override;
    void onUnitCreate(BWAPI::Unit unit) override;
    void onUnitDestroy(BWAPI::Unit unit) override;
    void onUnitMorph(BWAPI::Unit unit) override;
    void onUnitRenegade(BWAPI::Unit unit) override;
    void onSaveGame(std::string gameName) override;
    void onUnitComplete(BWAPI::Unit unit) override;

    // Debug overlay of the bot's state.
    void drawStatus();

    // Steps of the game start.
    bool createStrategy();
    void noteGameKind();
    void blockKnownFalseChokepoints();

private:
    void readConfiguration();
    void analyseMap();
    void seedIncomeHistory();
    void runFrame();
    void strategyFrame();
    void updateMaxed();
    void drawDebug();
};
