#pragma once

#include "core/Singleton.h"
#include "economy/ResourceRates.h"

#include <BWAPI.h>

#include <utility>
#include <vector>

class UnitMix;

// Minerals and gas of one price.
using Cost = std::pair<int, int>;

// The frame's budget, spent in the order of the act stage, and the income estimate.
class SpendingManager : public Singleton<SpendingManager>
{
    friend class Singleton<SpendingManager>;

public:
    static constexpr int kHistoryFrames = 480;
    static constexpr int kFramesPerMinute = 1440;

    int spendableMinerals = 0; // may go negative
    int spendableGas = 0;
    int reservedMinerals = 0; // set aside by the strategy for this frame
    int reservedGas = 0;
    bool mineralsBlocked = false; // the first charge that overdrew this frame overdrew minerals
    bool gasBlocked = false;
    std::vector<int> mineralsHistory = std::vector<int>(kHistoryFrames, 0); // gathered-minerals total per frame
    int mineralsHistoryIndex = 0;                                         // oldest sample, overwritten next
    double mineralIncome = 0.0;                                           // per minute
    std::vector<int> gasHistory = std::vector<int>(kHistoryFrames, 0);
    int gasHistoryIndex = 0;
    double gasIncome = 0.0;

    // Act stage: the budget of this frame.
    void update();
    // Charges the cost whether or not it is covered; true when the budget covered it.
    bool spend(Cost cost);
    // The same, judged against the budget plus the income of the next frames.
    bool spendWithin(Cost cost, int frames);

    // What the army producers would spend per minute if they trained without pause.
    ResourceRates projectedArmySpending(BWAPI::Race race) const;
    // What worker training at the race's depots would spend per minute (Races::None: every race).
    ResourceRates projectedWorkerSpending(BWAPI::Race race) const;
    // The income per minute the projections leave over.
    Cost projectedRemainder() const;
    // The mix at the number of its producers that can train now.
    ResourceRates producerSpending(const UnitMix& mix) const;

private:
    SpendingManager() = default;
    void charge(Cost cost);
};
