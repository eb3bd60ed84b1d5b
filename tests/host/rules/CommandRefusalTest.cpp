/*
 * Gives one production order that cannot be carried out and checks that the player's
 * refusedCommands counts it once, under the right reason. Each case sets money and supply by hand
 * so that a single obstacle remains. The order then goes to a building placed for the test or, for
 * Zerg, to a Larva the start already has.
 */
#include "RulesWorld.h"

#include "host/rules/UnitGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// A production order that comes to nothing is counted under the reason the game would give, so that
// a summary tells a supply block from a missing building.
struct RefusalCase
{
    const char* name;
    Race race;
    UnitType producer; // placed completed at the player's start; Larva means one of the Hatchery's
    UnitType made;
    int minerals;
    // A Zergling takes 1 and a Drone 2, so 1 is room for half a pair, which must still be refused.
    int freeSupply; // in half units
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

const RefusalCase kRefusals[] = {
    {"Marine without supply", Races::Terran, UnitTypes::Terran_Barracks, UnitTypes::Terran_Marine, 500, 0,
     "Insufficient_Supply"},
    {"Drone without supply", Races::Zerg, UnitTypes::Zerg_Larva, UnitTypes::Zerg_Drone, 500, 0, "Insufficient_Supply"},
    {"Zergling pair with room for one", Races::Zerg, UnitTypes::Zerg_Larva, UnitTypes::Zerg_Zergling, 500, 1,
     "Insufficient_Supply"},
    {"Firebat without Academy", Races::Terran, UnitTypes::Terran_Barracks, UnitTypes::Terran_Firebat, 500, 20,
     "Insufficient_Tech"},
    {"Marine without money", Races::Terran, UnitTypes::Terran_Barracks, UnitTypes::Terran_Marine, 10, 20,
     "Insufficient_Minerals"},
};

class CommandRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(CommandRefusal, CountsTheReasonTheGameGives)
{
    const RefusalCase& refusal = GetParam();
    RulesWorld game(refusal.race, Races::Terran);
    game.world.startGame();
    auto& owner = game.world.player(game.first);
    owner.minerals = refusal.minerals;
    // Enough for the Firebat, so that gas does not become the reason for a refusal.
    owner.gas = 100;
    const int slot = refusal.race.getID();
    // Supply is kept per race and set from the top down: with a total of 20 and 1 free, 19 are in
    // use.
    owner.supplyUsed[slot] = owner.supplyTotal[slot] - refusal.freeSupply;
    int producer = host::kNoUnit;
    if (refusal.producer == UnitTypes::Zerg_Larva) {
        const auto larvae = game.unitsOf(game.first, UnitTypes::Zerg_Larva);
        ASSERT_FALSE(larvae.empty());
        producer = larvae.front();
    } else {
        producer = game.world.createUnit(game.first, refusal.producer,
                                         host::centreOnTiles(refusal.producer, TilePosition(14, 4)));
    }
    // A Larva turns into the new unit, while a building trains it, so the two need different
    // commands.
    const auto command = refusal.producer == UnitTypes::Zerg_Larva ? UnitCommandTypes::Morph : UnitCommandTypes::Train;
    game.command(producer, command, host::kNoUnit, Positions::None, refusal.made);
    game.steps(3);
    const auto& refused = game.world.player(game.first).refusedCommands;
    // Must hold before begin() is read below, and shows that no second reason was noted for the
    // same order.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.begin()->first, refusal.reason);
    // Several frames have passed since the order, so a count of 1 also shows that it was not
    // refused anew on each of them.
    EXPECT_EQ(refused.begin()->second, 1);
}

INSTANTIATE_TEST_SUITE_P(Production, CommandRefusal, testing::ValuesIn(kRefusals), support::CaseName());

}
