/*
 * Checks that a command shows in the bot's view in the frame it is given, although the world
 * carries it out only some frames later. Broodwar and the Unit handles read the bot's view;
 * game.world() reads the real state. A test usually sets the money, gives a command, checks the
 * view, lets the latency pass and checks again. That second look catches a cost taken twice, or a
 * state that drops out when the world takes over from the prediction.
 */
#include "host/rules/HostRules.h"
#include "support/CaseName.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;

// A game with the rules running, the bot's view installed, and the bot's first unit of a type.
struct RulesGame
{
    support::TestGame game;

    explicit RulesGame(Race race, Race enemyRace = Races::Zerg)
        : game(support::TestGame::smallMap(), {race, enemyRace, true})
    {
        // Runs once the game is built, because the rules are installed into its world.
        host::HostRules::install(game.world());
    }

    // Gives null when the player has no such unit. The tests use the result unchecked, so they ask
    // only for types a race starts with, which the true in the constructor puts on the map.
    Unit first(UnitType type) const
    {
        for (Unit unit : Broodwar->self()->getUnits())
            if (unit->getType() == type)
                return unit;
        return nullptr;
    }

    // Replaces the amounts, it doesn't add to them, and leaving gas out sets it to 0.
    void setMoney(int minerals, int gas = 0)
    {
        game.world().player(game.self()).minerals = minerals;
        game.world().player(game.self()).gas = gas;
    }

    // Enough frames for any command issued now to take effect.
    void passLatency() { game.step(Broodwar->getLatencyFrames() + 1); }
};

TEST(LatencyCompensation, TrainShowsInTheSameFrameAndIsPaidOnce)
{
    RulesGame rules(Races::Protoss);
    rules.setMoney(200);
    Unit nexus = rules.first(UnitTypes::Protoss_Nexus);
    const int supplyBefore = Broodwar->self()->supplyUsed();
    ASSERT_TRUE(nexus->isIdle());

    ASSERT_TRUE(nexus->train(UnitTypes::Protoss_Probe));
    EXPECT_TRUE(nexus->isTraining()) << "from the frame of the command";
    EXPECT_FALSE(nexus->isIdle());
    ASSERT_EQ(nexus->getTrainingQueue().size(), 1u);
    EXPECT_EQ(nexus->getTrainingQueue().front(), UnitTypes::Protoss_Probe);
    EXPECT_EQ(Broodwar->self()->minerals(), 150);
    // Supply is counted in halves, so a Probe takes 2.
    EXPECT_EQ(Broodwar->self()->supplyUsed(), supplyBefore + 2);

    // With a latency of 2 this looks at four frames, from the command to past the moment the world
    // starts training. The view must not flicker or charge a second 50 when it changes over.
    for (int frame = 0; frame <= Broodwar->getLatencyFrames() + 1; ++frame) {
        EXPECT_FALSE(nexus->isIdle()) << "frame " << Broodwar->getFrameCount();
        EXPECT_EQ(nexus->getTrainingQueue().size(), 1u) << "frame " << Broodwar->getFrameCount();
        EXPECT_EQ(Broodwar->self()->minerals(), 150) << "paid once, frame " << Broodwar->getFrameCount();
        rules.game.step();
    }
    // The world's own balance: 200 less one Probe at 50.
    EXPECT_EQ(rules.game.world().player(rules.game.self()).minerals, 150);
}

TEST(LatencyCompensation, CommandsInFlightSpendTheMoneyTheNextOneNeeds)
{
    RulesGame rules(Races::Terran);
    rules.setMoney(60);
    Unit center = rules.first(UnitTypes::Terran_Command_Center);
    ASSERT_TRUE(center->train(UnitTypes::Terran_SCV));
    // The first SCV leaves 10 of the 60 minerals, so the second is refused, even though the first
    // command is still in flight.
    EXPECT_FALSE(center->train(UnitTypes::Terran_SCV));
    EXPECT_EQ(rules.game.view().lastError(), host::CommandError::Insufficient_Minerals);
    rules.passLatency();
    EXPECT_EQ(center->getTrainingQueue().size(), 1u);
    EXPECT_EQ(Broodwar->self()->minerals(), 10);
}

TEST(LatencyCompensation, ResearchUpgradeAndAddonShowAtOnce)
{
    RulesGame rules(Races::Terran);
    rules.setMoney(1000, 1000);
    auto& world = rules.game.world();
    world.createUnit(rules.game.self(), UnitTypes::Terran_Barracks, host::centreOnTiles(UnitTypes::Terran_Barracks, {20, 20}));
    // The academy does the research and is also what the Comsat Station requires.
    Unit academy = rules.game.addUnit(rules.game.self(), UnitTypes::Terran_Academy,
                                      host::centreOnTiles(UnitTypes::Terran_Academy, {20, 26}));
    Unit bay = rules.game.addUnit(rules.game.self(), UnitTypes::Terran_Engineering_Bay,
                                  host::centreOnTiles(UnitTypes::Terran_Engineering_Bay, {28, 20}));
    Unit center = rules.first(UnitTypes::Terran_Command_Center);

    ASSERT_TRUE(academy->research(TechTypes::Stim_Packs));
    EXPECT_TRUE(academy->isResearching());
    EXPECT_EQ(academy->getTech(), TechTypes::Stim_Packs);
    EXPECT_TRUE(Broodwar->self()->isResearching(TechTypes::Stim_Packs));
    // The view already shows the research, so the same order is turned down before the world has
    // started it.
    EXPECT_FALSE(academy->research(TechTypes::Stim_Packs)) << "already on its way";

    ASSERT_TRUE(bay->upgrade(UpgradeTypes::Terran_Infantry_Weapons));
    EXPECT_TRUE(bay->isUpgrading());
    EXPECT_TRUE(Broodwar->self()->isUpgrading(UpgradeTypes::Terran_Infantry_Weapons));

    ASSERT_TRUE(center->buildAddon(UnitTypes::Terran_Comsat_Station));
    EXPECT_EQ(center->getBuildType(), UnitTypes::Terran_Comsat_Station);
    EXPECT_FALSE(center->isIdle());

    // 100 for Stim Packs, 100 for the first weapons level and 50 for the Comsat Station: 250
    // spent, 750 left.
    const int spent = TechTypes::Stim_Packs.mineralPrice() + UpgradeTypes::Terran_Infantry_Weapons.mineralPrice() +
                      UnitTypes::Terran_Comsat_Station.mineralPrice();
    EXPECT_EQ(Broodwar->self()->minerals(), 1000 - spent);
    rules.passLatency();
    EXPECT_EQ(Broodwar->self()->minerals(), 1000 - spent) << "the world paid what the view showed";
    EXPECT_TRUE(academy->isResearching());
    EXPECT_TRUE(bay->isUpgrading());
    EXPECT_GT(academy->getRemainingResearchTime(), 0);
}

TEST(LatencyCompensation, RemainingLatencyCountsDownThroughTheTurn)
{
    RulesGame rules(Races::Protoss);
    const int latency = Broodwar->getLatencyFrames();
    ASSERT_EQ(latency, 2) << "a LAN game's latency";
    std::vector<int> seen;
    for (int frame = 0; frame < 4; ++frame) {
        seen.push_back(Broodwar->getRemainingLatencyFrames());
        rules.game.step();
    }
    // Commands are carried out at the end of a two-frame turn, so one given on the second frame of
    // a turn waits only one frame.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1}));

    // A command takes effect exactly when the count says.
    rules.setMoney(100);
    Unit nexus = rules.first(UnitTypes::Protoss_Nexus);
    const int remaining = Broodwar->getRemainingLatencyFrames();
    ASSERT_TRUE(nexus->train(UnitTypes::Protoss_Probe));
    // After four steps the count is back at 2. One step leaves the world's queue empty, and the
    // next one fills it.
    rules.game.step(remaining - 1);
    EXPECT_EQ(rules.game.world().unit(nexus->getID()).trainingQueue.size(), 0u);
    rules.game.step();
    EXPECT_EQ(rules.game.world().unit(nexus->getID()).trainingQueue.size(), 1u);
}

struct BuilderCase
{
    const char* name;
    Race race;
    // Has to be something the race's worker may build at the start, with no other building
    // required first.
    UnitType building;
};

class WorkerWithABuildOrder : public testing::TestWithParam<BuilderCase> {};

TEST_P(WorkerWithABuildOrder, IsConstructingFromTheOrderOn)
{
    const BuilderCase& param = GetParam();
    RulesGame rules(param.race);
    // Covers the dearest of the three, the Spawning Pool at 200.
    rules.setMoney(500);
    Unit worker = rules.first(param.race.getWorker());
    ASSERT_TRUE(worker->build(param.building, {16, 16}));
    // Before the latency has passed this comes from the command alone; the same check further down
    // has to hold from the worker's real order.
    EXPECT_TRUE(worker->isConstructing());
    EXPECT_EQ(worker->getBuildType(), param.building);
    EXPECT_FALSE(worker->isIdle());
    rules.passLatency();
    EXPECT_TRUE(worker->isConstructing()) << "on its way to the site";
    EXPECT_EQ(worker->getBuildType(), param.building);
}

const BuilderCase kBuilders[] = {
    {"SCV", Races::Terran, UnitTypes::Terran_Supply_Depot},
    {"Probe", Races::Protoss, UnitTypes::Protoss_Pylon},
    {"Drone", Races::Zerg, UnitTypes::Zerg_Spawning_Pool},
};
INSTANTIATE_TEST_SUITE_P(Races, WorkerWithABuildOrder, testing::ValuesIn(kBuilders), support::CaseName());

TEST(LatencyCompensation, ProbesBuildOrderEndsWhenItsPylonStands)
{
    RulesGame rules(Races::Protoss);
    // Exactly the price of one Pylon, so the balance at the end must be 0.
    rules.setMoney(100);
    Unit probe = rules.first(UnitTypes::Protoss_Probe);
    ASSERT_TRUE(probe->build(UnitTypes::Protoss_Pylon, {14, 6}));
    // Stops on the frame the Pylon appears, since allUnitCount() includes unfinished buildings.
    // The 600 frames leave time for the walk and end the loop if nothing gets built.
    for (int frame = 0; frame < 600 && Broodwar->self()->allUnitCount(UnitTypes::Protoss_Pylon) == 0; ++frame)
        rules.game.step();
    ASSERT_EQ(Broodwar->self()->allUnitCount(UnitTypes::Protoss_Pylon), 1);
    // A Probe only starts the warp-in and is free at once, so its order ends while the Pylon is
    // still unfinished.
    EXPECT_FALSE(probe->isConstructing());
    EXPECT_EQ(probe->getBuildType(), UnitTypes::None);
    EXPECT_TRUE(probe->isIdle());
    EXPECT_EQ(Broodwar->self()->minerals(), 0) << "paid once, and nothing more held back";
}

TEST(LatencyCompensation, OrdersToSpiderMinesInterceptorsAndScarabsAreRefused)
{
    RulesGame rules(Races::Terran);
    // Interceptor and Scarab are given to a Terran player here: the refusal has to follow from the
    // unit's type, not from its owner's race.
    for (UnitType type : {UnitTypes::Terran_Vulture_Spider_Mine, UnitTypes::Protoss_Interceptor, UnitTypes::Protoss_Scarab}) {
        Unit unit = rules.game.addUnit(rules.game.self(), type, {600, 600});
        EXPECT_FALSE(unit->move({700, 700})) << type;
        EXPECT_EQ(rules.game.view().lastError(), host::CommandError::Incompatible_UnitType) << type;
    }
}

}
