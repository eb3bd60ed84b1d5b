#pragma once

#include "strategy/RaceStrategy.h"
#include "strategy/StrategyTable.h"

#include <string>

// The Zerg plan: an opening build order, then the modes its openings hand over to.
class ZergStrategy : public RaceStrategy
{
public:
    // The StrategyMode values of the Zerg plan.
    enum Mode : int
    {
        Opening = 0,
    };

    void chooseOpening(bool oneVsOne) override;
    std::string getModeName() override;
    std::string getLateGameStrategyName() override;
    void update() override;

private:
    // The openings and modes of the Zerg plan, each named once.
    static const StrategyTable<ZergStrategy>& table();
    void runOpening();
};
