/*
 * Checks larva growth, egg morphs, the training queue and supply limits by running small games
 * frame by frame. A test starts a RulesWorld, sets minerals or supply straight on the player,
 * issues commands and steps the world before reading units and player totals back. Commands are
 * given a few frames to take effect, so the frame sums below count from the command and leave a
 * small margin. Supply is counted in half units throughout, two for a Marine or a Drone.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// Morphing one of the three starting Larvae opens a slot, and the timer has to fill that slot and
// then stop.
TEST(Production, HatcheryGrowsALarvaEvery342FramesUpToThree)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int hatchery = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front();
    ASSERT_EQ(game.larvaeOf(hatchery), 3);
    const int larva = game.unitsOf(game.first, UnitTypes::Zerg_Larva).front();
    game.command(larva, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, UnitTypes::Zerg_Drone);
    game.steps(3);
    EXPECT_EQ(game.world.unit(larva).type, UnitTypes::Zerg_Egg);
    EXPECT_EQ(game.larvaeOf(hatchery), 2);
    // With a period of 342 frames, a stretch of 342 holds one due moment wherever the timer stood
    // when the Larva left. The 684 frames after it hold two more, which must add nothing to a full
    // Hatchery.
    game.steps(342);
    EXPECT_EQ(game.larvaeOf(hatchery), 3);
    game.steps(342 * 2);
    EXPECT_EQ(game.larvaeOf(hatchery), 3) << "never more than three";
}

TEST(Production, LarvaTimerRunsOnWhileTheHatcheryIsFull)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int hatchery = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front();
    // Enough for all three Drones at 50 each, so no morph is held back by price.
    game.world.player(game.first).minerals = 500;
    game.steps(250);
    ASSERT_EQ(game.larvaeOf(hatchery), 3);
    for (int larva : game.unitsOf(game.first, UnitTypes::Zerg_Larva))
        game.command(larva, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, UnitTypes::Zerg_Drone);
    game.steps(5);
    ASSERT_EQ(game.larvaeOf(hatchery), 0);
    // The timer that started with the game falls due at frame 342, not 342 frames after the Larvae went.
    game.steps(342 - 255 + 2);
    EXPECT_EQ(game.larvaeOf(hatchery), 1);
    game.steps(342);
    EXPECT_EQ(game.larvaeOf(hatchery), 2);
}

// One egg is paid for once, at 50 minerals, and yields two units. Their supply is taken when the
// egg forms, so the total of 10 must be the same before and after hatching.
TEST(Production, EggHatchesAfterTheUnitsBuildTimeAndZerglingsComeInPairs)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    game.world.player(game.first).minerals = 200;
    const auto hatchery = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front();
    // Zerglings require a Spawning Pool, so one is placed directly instead of being built.
    game.world.createUnit(game.first, UnitTypes::Zerg_Spawning_Pool,
                          game.world.unit(hatchery).position + Position(160, 0));
    const int larva = game.unitsOf(game.first, UnitTypes::Zerg_Larva).front();
    game.command(larva, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, UnitTypes::Zerg_Zergling);
    game.steps(3);
    // Drones 4, Overlord 0, an egg of two Zerglings: 4 x 2 + 2 x 1 half units.
    EXPECT_EQ(game.world.player(game.first).supplyUsed[Races::Zerg.getID()], 10);
    // Together with the three steps above this makes exactly one build time since the command. The
    // egg formed a little after the command, so it must still be closed; the next four steps cover
    // that delay.
    game.steps(UnitTypes::Zerg_Zergling.buildTime() - 3);
    EXPECT_TRUE(game.unitsOf(game.first, UnitTypes::Zerg_Zergling).empty());
    game.steps(4);
    EXPECT_EQ(game.unitsOf(game.first, UnitTypes::Zerg_Zergling).size(), 2u);
    EXPECT_EQ(game.world.player(game.first).minerals, 150);
    EXPECT_EQ(game.world.player(game.first).supplyUsed[Races::Zerg.getID()], 10);
}

// Six Marines are ordered and the sixth must neither queue nor cost anything: 1000 - 5 x 50 leaves
// 750.
TEST(Production, TrainingQueueHoldsFive)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 1000;
    const int barracks = game.world.createUnit(game.first, UnitTypes::Terran_Barracks,
                                               host::centreOnTiles(UnitTypes::Terran_Barracks, {12, 12}));
    for (int i = 0; i < 6; ++i)
        game.command(barracks, UnitCommandTypes::Train, host::kNoUnit, Positions::None, UnitTypes::Terran_Marine);
    game.steps(3);
    EXPECT_EQ(game.world.unit(barracks).trainingQueue.size(), 5u);
    EXPECT_EQ(game.world.player(game.first).minerals, 1000 - 5 * 50);
    game.steps(UnitTypes::Terran_Marine.buildTime());
    // The list includes units still in training, which is why two Marines are expected and the
    // completed flag tells them apart. The finished one is expected first.
    const auto marines = game.unitsOf(game.first, UnitTypes::Terran_Marine);
    ASSERT_EQ(marines.size(), 2u) << "the first out, the second in training";
    EXPECT_TRUE(game.world.unit(marines[0]).completed);
    EXPECT_FALSE(game.world.unit(marines[1]).completed);
}

// The first Marine raises supply from 18 to the limit of 20. The second order would need 22, so
// the queue stays at one and only 50 minerals are gone.
TEST(Production, TrainingNeedsFreeSupply)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 1000;
    const int barracks = game.world.createUnit(game.first, UnitTypes::Terran_Barracks,
                                               host::centreOnTiles(UnitTypes::Terran_Barracks, {12, 12}));
    // The Command Center gives 10 supply (20 half units); leave room for one Marine.
    game.world.player(game.first).supplyUsed[Races::Terran.getID()] = 18;
    game.command(barracks, UnitCommandTypes::Train, host::kNoUnit, Positions::None, UnitTypes::Terran_Marine);
    game.steps(3);
    game.command(barracks, UnitCommandTypes::Train, host::kNoUnit, Positions::None, UnitTypes::Terran_Marine);
    game.steps(3);
    EXPECT_EQ(game.world.unit(barracks).trainingQueue.size(), 1u);
    EXPECT_EQ(game.world.player(game.first).minerals, 950);
}


TEST(Production, OverlordMorphsEvenWithMoreSupplyUsedThanProvided)
{
    // Lost Overlords leave more supply used than provided; the Overlord, needing none, still morphs.
    for (const int freeSupply : {0, -10})
    {
        SCOPED_TRACE(freeSupply);
        RulesWorld game(Races::Zerg, Races::Terran);
        game.world.startGame();
        // The reference is kept across the steps below, so the final checks read the player's
        // current state and not a copy.
        auto& owner = game.world.player(game.first);
        owner.minerals = 100;
        const int slot = Races::Zerg.getID();
        // Subtracting a negative value puts use above the total: -10 means ten half units, or five
        // supply, too many. With 0 the two are equal.
        owner.supplyUsed[slot] = owner.supplyTotal[slot] - freeSupply;
        const int larva = game.unitsOf(game.first, UnitTypes::Zerg_Larva).front();
        game.command(larva, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, UnitTypes::Zerg_Overlord);
        game.steps(3);
        EXPECT_EQ(game.world.unit(larva).type, UnitTypes::Zerg_Egg);
        // The 100 minerals are exactly one Overlord's price, so zero shows that the morph was
        // charged in full.
        EXPECT_EQ(owner.minerals, 0);
        EXPECT_TRUE(owner.refusedCommands.empty());
    }
}
}
