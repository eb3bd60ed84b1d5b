#pragma once

#include "core/Singleton.h"

#include <BWAPI.h>

#include <vector>

// Minerals, gas and supply per minute.
struct ResourceRates
{
    double minerals = 0.0;
    double gas = 0.0;
    double supply = 0.0; // half supply units
};

// The frame's budget, spent in the order of the act stage, and the income estimate.
class SpendingManager : public Singleton<SpendingManager>
{
    friend class Singleton<SpendingManager>;

public:
    static constexpr int kHistoryFrames = 480;

    int spendableMinerals = 0; // may go negative
    int spendableGas = 0;
    int reservedMinerals = 0; // set aside by the strategy for this frame
    int reservedGas = 0;
    bool mineralsBlocked = false;
    bool gasBlocked = false;
    std::vector<int> mineralsHistory = std::vector<int>(kHistoryFrames, 0); // gathered-minerals total per frame
    int mineralsHistoryIndex = 0;                                         // oldest sample, overwritten next
    double mineralIncome = 0.0;                                           // per minute
    std::vector<int> gasHistory = std::vector<int>(kHistoryFrames, 0);
    int gasHistoryIndex = 0;
    double gasIncome = 0.0;

    // Act stage: the budget of this frame.
    void update();
    // What the army producers would spend per minute if they trained without pause.
    ResourceRates projectedArmySpending(BWAPI::Race race) const;

private:
    SpendingManager() = default;
};
