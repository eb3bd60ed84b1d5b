/*
 * Runs abilities through the full rules: spells, Siege Mode, Bunkers and the merging of Templars.
 * The tests set up a caster or transport in a RulesWorld, give it research and energy by writing
 * to the records, issue a command and step until the order has been carried out. Results are read
 * from the world's records, so what one player can see does not matter to the checks. Ids returned
 * by createUnit() stand for the units throughout.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

struct SpellCase
{
    const char* name;
    Race race;
    UnitType caster;
    TechType tech;
    bool onUnit; // aimed at the enemy unit, else at its position
    // Rows that leave this out aim at a Marine. Lockdown names a Vulture because it works on
    // mechanical units only.
    UnitType target = UnitTypes::Terran_Marine;
};

// Every spell the bot casts is accepted and costs its energy.
const SpellCase kSpells[] = {
    {"Psionic Storm", Races::Protoss, UnitTypes::Protoss_High_Templar, TechTypes::Psionic_Storm, false},
    {"EMP Shockwave", Races::Terran, UnitTypes::Terran_Science_Vessel, TechTypes::EMP_Shockwave, false},
    {"Irradiate", Races::Terran, UnitTypes::Terran_Science_Vessel, TechTypes::Irradiate, true},
    {"Defensive Matrix", Races::Terran, UnitTypes::Terran_Science_Vessel, TechTypes::Defensive_Matrix, true},
    {"Lockdown", Races::Terran, UnitTypes::Terran_Ghost, TechTypes::Lockdown, true, UnitTypes::Terran_Vulture},
    {"Scanner Sweep", Races::Terran, UnitTypes::Terran_Comsat_Station, TechTypes::Scanner_Sweep, false},
    {"Dark Swarm", Races::Zerg, UnitTypes::Zerg_Defiler, TechTypes::Dark_Swarm, false},
    {"Plague", Races::Zerg, UnitTypes::Zerg_Defiler, TechTypes::Plague, false},
    {"Stasis Field", Races::Protoss, UnitTypes::Protoss_Arbiter, TechTypes::Stasis_Field, false},
    {"Maelstrom", Races::Protoss, UnitTypes::Protoss_Dark_Archon, TechTypes::Maelstrom, false},
    {"Feedback", Races::Protoss, UnitTypes::Protoss_Dark_Archon, TechTypes::Feedback, true},
};

class Spells : public testing::TestWithParam<SpellCase> {};

// Runs once per row of kSpells. The energy left shows that the spell was really cast: Psionic
// Storm costs 75, so 125 of the 200 must remain, while a refused order would leave all 200.
TEST_P(Spells, SpellIsCastAndItsEnergySpent)
{
    const auto& c = GetParam();
    RulesWorld game(c.race, Races::Terran);
    game.world.startGame();
    auto& me = game.world.player(game.first);
    // Research is indexed by the tech's id and is set by hand, since without it the order would be
    // refused.
    me.researched[c.tech.getID()] = true;
    const int caster = game.world.createUnit(game.first, c.caster, Position(1000, 1000));
    game.world.unit(caster).energy = 200;
    const int marine = game.world.createUnit(game.second, c.target, Position(1100, 1000));
    game.world.unit(marine).order = Orders::HoldPosition;
    // The target has only just been created, so sight is updated before an order is aimed at it.
    game.world.updateVision();
    if (c.onUnit)
        game.command(caster, UnitCommandTypes::Use_Tech_Unit, marine, Positions::None, c.tech);
    else
        game.command(caster, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(1100, 1000), c.tech);
    game.steps(3);
    EXPECT_EQ(game.world.unit(caster).energy, 200 - c.tech.energyCost()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Abilities, Spells, testing::ValuesIn(kSpells),
                         support::CaseName());

TEST(Abilities, PsionicStormLeavesABulletAndHurtsWhatStandsInIt)
{
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    game.world.player(game.first).researched[TechTypes::Psionic_Storm.getID()] = true;
    const int templar = game.world.createUnit(game.first, UnitTypes::Protoss_High_Templar, Position(1000, 1000));
    game.world.unit(templar).energy = 100;
    const int marine = game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(1150, 1000));
    game.world.unit(marine).order = Orders::HoldPosition;
    game.command(templar, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(1150, 1000),
                 TechTypes::Psionic_Storm);
    game.steps(3);
    // Three frames are enough for the cast at 150 pixels, and the storm is then the only bullet in
    // the world.
    ASSERT_EQ(game.world.bullets().size(), 1u);
    EXPECT_EQ(game.world.bullets()[0].type, BulletTypes::Psionic_Storm);
    EXPECT_TRUE(game.world.bullets()[0].exists);
    // Runs out the storm's whole life. The ended bullet keeps its place in the list with exists
    // cleared, so index 0 still refers to it.
    game.steps(host::Abilities::kStormFrames);
    EXPECT_FALSE(game.world.bullets()[0].exists);
    EXPECT_FALSE(game.world.unit(marine).exists) << "112 damage kills a Marine";
}

TEST(Abilities, SpellWithoutResearchOrEnergyIsRefused)
{
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    const int templar = game.world.createUnit(game.first, UnitTypes::Protoss_High_Templar, Position(1000, 1000));
    // More than the 75 a storm costs, so the missing research is what stops it. A refusal shows as
    // unspent energy and no bullet, not as an error.
    game.world.unit(templar).energy = 100;
    game.command(templar, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(1100, 1000),
                 TechTypes::Psionic_Storm);
    game.steps(3);
    EXPECT_EQ(game.world.unit(templar).energy, 100);
    EXPECT_TRUE(game.world.bullets().empty());
}

// A Bunker under construction takes nobody in: Marines sent to it while the SCV builds wait
// outside, and board once it is finished.
TEST(Abilities, MarinesBoardABunkerOnlyOnceItIsFinished)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).minerals = 500;
    // A Bunker requires a Barracks, and the minerals set above cover its price.
    game.world.createUnit(game.first, UnitTypes::Terran_Barracks, Position(1000, 600));
    const int scv = game.unitsOf(game.first, UnitTypes::Terran_SCV).front();
    // For Build the position is in tiles and gives the top left corner, unlike the pixel positions
    // of the other commands here.
    game.command(scv, UnitCommandTypes::Build, host::kNoUnit, Position(10, 9), UnitTypes::Terran_Bunker);
    // Long enough for the SCV to arrive and start, but short of the full build time. The two
    // checks that follow make sure the test really has an unfinished Bunker.
    game.steps(200);
    const auto bunkers = game.unitsOf(game.first, UnitTypes::Terran_Bunker);
    ASSERT_EQ(bunkers.size(), 1u);
    const int bunker = bunkers.front();
    ASSERT_FALSE(game.world.unit(bunker).completed);

    // A Bunker reaches 32 pixels below its centre, so 60 puts the Marines just outside it, and 20
    // to either side keeps them apart.
    const Position below = game.world.unit(bunker).position + Position(0, 60);
    const int clicked = game.world.createUnit(game.first, UnitTypes::Terran_Marine, below - Position(20, 0));
    const int loaded = game.world.createUnit(game.first, UnitTypes::Terran_Marine, below + Position(20, 0));
    // Boarding can be ordered by a right click or by Load, and an unfinished Bunker must turn down
    // both.
    game.command(clicked, UnitCommandTypes::Right_Click_Unit, bunker);
    game.command(loaded, UnitCommandTypes::Load, bunker);
    game.steps(60);
    EXPECT_TRUE(game.world.unit(bunker).loadedUnits.empty());
    for (const int marine : {clicked, loaded})
        EXPECT_EQ(game.world.unit(marine).transport, host::kNoUnit);

    // Steps at most the full build time, so the loop ends even if construction stalls; the check
    // after it then reports the failure.
    for (int frame = 0; frame < UnitTypes::Terran_Bunker.buildTime(); ++frame)
        if (!game.world.unit(bunker).completed)
            game.steps(1);
    ASSERT_TRUE(game.world.unit(bunker).completed);
    // Both orders are given again, so the test does not require the earlier ones to have survived
    // the wait.
    game.command(clicked, UnitCommandTypes::Right_Click_Unit, bunker);
    game.command(loaded, UnitCommandTypes::Load, bunker);
    game.steps(60);
    EXPECT_EQ(game.world.unit(bunker).loadedUnits.size(), 2u);
}

TEST(Abilities, TankSiegesAndMarinesEnterABunker)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.world.player(game.first).researched[TechTypes::Tank_Siege_Mode.getID()] = true;
    const int tank = game.world.createUnit(game.first, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(1000, 1000));
    const int bunker = game.world.createUnit(game.first, UnitTypes::Terran_Bunker, Position(1200, 1000));
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1200, 1100));
    game.command(tank, UnitCommandTypes::Siege);
    game.command(marine, UnitCommandTypes::Right_Click_Unit, bunker);
    game.steps(60);
    EXPECT_EQ(game.world.unit(tank).type, UnitTypes::Terran_Siege_Tank_Siege_Mode);
    // Boarding is recorded on both sides, in the Marine's transport and in the Bunker's list. Both
    // are checked here and again after unloading, as they must not disagree.
    EXPECT_EQ(game.world.unit(marine).transport, bunker);
    EXPECT_EQ(game.world.unit(bunker).loadedUnits, std::vector<int>{marine});
    game.command(bunker, UnitCommandTypes::Unload_All);
    game.steps(3);
    EXPECT_EQ(game.world.unit(marine).transport, host::kNoUnit);
    EXPECT_TRUE(game.world.unit(bunker).loadedUnits.empty());
}

}

namespace {

struct MeldCase
{
    const char* name;
    UnitType templar;
    UnitType archon;
    TechType tech;
    // When set, the second Templar is sent elsewhere after the merge has begun, and both must
    // survive as they were.
    bool partnerTurnsAway; // given another order while they walk
};

const MeldCase kMelds[] = {
    {"High Templar warp an Archon", UnitTypes::Protoss_High_Templar, UnitTypes::Protoss_Archon, TechTypes::Archon_Warp, false},
    {"Dark Templar meld a Dark Archon", UnitTypes::Protoss_Dark_Templar, UnitTypes::Protoss_Dark_Archon,
     TechTypes::Dark_Archon_Meld, false},
    {"partner walking off calls it off", UnitTypes::Protoss_High_Templar, UnitTypes::Protoss_Archon,
     TechTypes::Archon_Warp, true},
};

class Melding : public testing::TestWithParam<MeldCase> {};

// One command to the first Templar must engage both: the partner takes the same order with the
// first as its target. They start 200 pixels apart, so after four frames they are still walking,
// which leaves time to call the merge off.
TEST_P(Melding, TemplarsWalkToEachOtherAndMergeWhereTheyMeet)
{
    const MeldCase& c = GetParam();
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    const int first = game.world.createUnit(game.first, c.templar, Position(1000, 1000));
    const int second = game.world.createUnit(game.first, c.templar, Position(1200, 1000));
    game.command(first, UnitCommandTypes::Use_Tech_Unit, second, Positions::None, c.tech);
    game.steps(4);
    ASSERT_TRUE(game.world.unit(second).exists) << "not merged from afar";
    EXPECT_EQ(game.world.unit(second).order, c.tech.getOrder());
    EXPECT_EQ(game.world.unit(second).orderTarget, first);
    if (c.partnerTurnsAway)
        game.command(second, UnitCommandTypes::Move, host::kNoUnit, Position(1600, 1000));
    game.steps(200);

    const auto archons = game.unitsOf(game.first, c.archon);
    const auto& player = game.world.player(game.first);
    if (c.partnerTurnsAway) {
        EXPECT_TRUE(archons.empty());
        EXPECT_EQ(game.unitsOf(game.first, c.templar).size(), 2u);
        // The remaining checks describe a finished Archon, which this case must not produce.
        return;
    }
    ASSERT_EQ(archons.size(), 1u);
    EXPECT_TRUE(game.unitsOf(game.first, c.templar).empty());
    const Position at = game.world.unit(archons[0]).position;
    // The midpoint of 1000 and 1200 is 1100, and 50 pixels either way allow for uneven walking.
    EXPECT_GT(at.x, 1050) << "formed between the two, not where the first stood";
    EXPECT_LT(at.x, 1150);
    // at() throws if the type was never counted, so a missing entry fails the test as well.
    EXPECT_EQ(player.madeByType.at(c.archon.getID()), 1);
    EXPECT_TRUE(player.lostByType.empty()) << "the Templars are not lost";
}

INSTANTIATE_TEST_SUITE_P(Abilities, Melding, testing::ValuesIn(kMelds), support::CaseName());

}
