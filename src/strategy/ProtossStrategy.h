#pragma once

#include "strategy/Strategy.h"

#include <string>

class ProtossStrategy : public Strategy
{
public:
    int mode = 0; // the StrategyMode; 0 is "Opening"
    int lateGameStrategy = 0; // 0 "none", 1 "arbiters", 2 "carriers"
    std::string opening;

    void chooseOpening(bool oneVsOne) override;
    std::string getModeName() override;
    std::string getOpeningName() override;
    std::string getLateGameStrategyName() override;
    void update() override;
};
