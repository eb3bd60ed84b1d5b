/*
 * Measures how many minerals the bot's workers bring in over 3000 frames against a baseline from
 * the host's own gather loop. The baseline comes from a bare host world where each starting worker
 * gets one gather command and is then left alone. The test then steps the bot's worker manager by
 * hand through the same number of frames, under the same host rules, and compares the two totals.
 */
#include "economy/WorkerFixture.h"

#include "economy/orders/IdleWorkerOrder.h"
#include "host/rules/HostRules.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace BWAPI;

constexpr int kFrames = 3000;

// The four starting workers, each sent once to its own patch and then left to the game's own
// gather-and-return loop.
int hostGatherPathIncome(host::MapData map)
{
    host::World world(std::move(map));
    world.addPlayer({"Quorvex", Races::Protoss, PlayerTypes::Player});
    world.addPlayer({"Enemy", Races::Zerg, PlayerTypes::Computer});
    world.startGame();
    host::HostRules::install(world);
    std::vector<int> workers;
    std::vector<int> patches;
    Position home;
    for (const auto& unit : world.units())
    {
        if (unit.exists && unit.player == 0 && unit.type.isWorker())
            workers.push_back(unit.id);
        if (unit.exists && unit.player == 0 && unit.type.isResourceDepot())
            home = unit.position;
    }
    for (const auto& unit : world.units())
        if (unit.exists && unit.type.isMineralField() && unit.position.getApproxDistance(home) < 320)
            patches.push_back(unit.id);
    // Nearest first, so that worker i below takes the i-th closest patch and no two workers share
    // one.
    std::sort(patches.begin(), patches.end(), [&](int a, int b) {
        return world.unit(a).position.getApproxDistance(home) < world.unit(b).position.getApproxDistance(home);
    });
    for (std::size_t i = 0; i < workers.size(); ++i)
    {
        host::Command command;
        command.player = 0;
        command.unit = workers[i];
        command.type = UnitCommandTypes::Gather;
        command.target = patches[i];
        world.queueCommand(command);
    }
    for (int i = 0; i < kFrames; ++i)
        world.step();
    return world.player(0).gatheredMinerals;
}

class GatherIncome : public WorkerFixture
{
};

// The bot's trip-by-trip gathering with its learnt re-gathers keeps up with the game's own loop.
TEST_F(GatherIncome, WorkersMineAtLeastNinetyPercentOfTheGamesOwnGatherPath)
{
    const int baseline = hostGatherPathIncome(mapFile("duel-ridge.qmap"));
    // With a baseline of 0 the final check would pass even for a bot that gathered nothing.
    ASSERT_GT(baseline, 0);
    startGame();
    host::HostRules::install(game->world());
    for (int i = 0; i < kFrames; ++i)
    {
        // Finished orders turn idle before the assignment calls, and orders are applied only after
        // them, so each frame acts on what was just settled.
        for (auto& [unit, record] : manager.workers)
            if (record.order->isDone())
                record.replaceOrder<IdleWorkerOrder>();
        manager.updateResourceAssignments();
        manager.assignIdleWorkers();
        for (auto& [unit, record] : manager.workers)
            record.order->apply();
        frame();
    }
    const int income = game->world().player(game->self()).gatheredMinerals;
    RecordProperty("baseline", baseline);
    RecordProperty("income", income);
    // Multiplying instead of dividing keeps the limit exact: a baseline of 1001 needs 901, since
    // 9010 >= 9009 but 9000 is not.
    EXPECT_GE(income * 10, baseline * 9) << "bot " << income << " host path " << baseline;
}
} // namespace
