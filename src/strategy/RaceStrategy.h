#pragma once

#include "strategy/Strategy.h"

#include <string>

// What an opening drops as it hands over to a mode.
struct OpeningExit
{
    bool clearTiles = false;     // the building tiles its searches stored: later buildings go anywhere
    bool releaseWorkers = false; // the workers it held a chokepoint with go back to mining
};
inline constexpr OpeningExit kClearTiles{.clearTiles = true};
inline constexpr OpeningExit kReleaseWorkers{.releaseWorkers = true};


// What the strategies of the three races share: the mode they run, the opening they chose, and the
// steps by which an opening hands over to a mode and launches its attack. Each race names its
// openings and modes in its table (StrategyTable.h); its build orders are written in the words of
// BuildSteps.h.
class RaceStrategy : public Strategy
{
public:
    int mode = 0;                // the race's mode; 0 is "Opening" for every race
    std::string opening;         // fixed once chosen
    bool attackLaunched = false; // the opening reached its attack point and now decides attacks normally

    std::string getOpeningName() override;

protected:
    // The mode runs from the next frame.
    void leaveOpening(int nextMode, OpeningExit exit = {});
    // The opening's frame starts from nothing: no army first, workers after the buildings, and
    // every production mix empty until the build order restates it.
    void startOpeningFrame();
    // The first launch sets the army attacking; the latch then holds for the rest of the game.
    void launchAttack();
    // Once launched, the attack is decided as usual each frame.
    void decideAttackOnceLaunched();
};
