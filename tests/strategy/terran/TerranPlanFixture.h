#pragma once

#include "strategy/PlanFixture.h"
#include "strategy/terran/TerranStrategy.h"
#include "strategy/terran/TerranTypes.h"

#include <set>

using TerranCount = PlanCount;
using TerranRecord = PlanRecord;

// A Terran plan holding its main, the natural its next expansion, with an army nothing near us
// outweighs.
class TerranPlanTest : public PlanTest<TerranStrategy>
{
protected:
    TerranPlanTest() : PlanTest(BWAPI::Races::Terran, 3000)
    {
        holdTheMain();
        bases.nextExpansions = {&natural};
        outweighEverything();
    }

    // Own SCVs the worker manager knows, idle.
    void addWorkers(int count)
    {
        for (int i = 0; i < count; ++i)
            workers.addWorker(&addUnit(self, TerranTypes::SCV, BWAPI::Position(200 + 20 * i, 200)));
    }

    template <class Test>
    int workersWhere(Test test) const
    {
        int count = 0;
        for (const auto& [unit, record] : workers.workers)
        {
            if (test(record))
                ++count;
        }
        return count;
    }

    // The types any Terran producer trains this frame.
    std::set<UnitType> trained() const
    {
        return trainedBy({&training.barracksMix, &training.factoryMix, &training.starportMix});
    }
};
