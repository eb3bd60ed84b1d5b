/*
 * Checks that the rules turn down an order while the unit it depends on is missing and accept the
 * same order once that unit stands. The parameterised test runs a table of cases through one body:
 * fund the player, place what the case owns, find or place the actor, then issue the command. A
 * refusal is checked on two paths, through issueCommand and through a command queued straight into
 * the world. Two further tests cover conditions tied to a single building instead of the player:
 * its own addon, and whether it is training.
 */
#include "host/rules/HostRules.h"
#include "host/rules/Requirements.h"
#include "support/CaseName.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace BWAPI;

// What the player owns besides its start, what it orders and from which unit.
struct RequirementCase
{
    const char* name;
    Race race;
    std::vector<UnitType> owned;
    UnitType actor;
    UnitCommandType command;
    int what; // unit type, tech or upgrade id
    int doneLevels = 0; // levels of the upgrade already reached
    UnitType missing = UnitTypes::None; // added for the second try; None: the first try is accepted
};

class Requirement : public testing::TestWithParam<RequirementCase> {};

// The tile is converted by centreOnTiles for the given type, so callers lay buildings out on the
// tile grid and need no pixel arithmetic.
Unit place(support::TestGame& game, UnitType type, TilePosition tile)
{
    return game.addUnit(game.self(), type, host::centreOnTiles(type, tile));
}

TEST_P(Requirement, IsRefusedUntilItsUnitStandsAndNothingChangesMeanwhile)
{
    const RequirementCase& param = GetParam();
    support::TestGame game(support::TestGame::smallMap(), {param.race, Races::Terran, true});
    host::HostRules::install(game.world());
    auto& player = game.world().player(game.self());
    // Far more than any case costs, so a refusal cannot come from lack of money. The same 5000 is
    // compared again after each refused attempt.
    player.minerals = player.gas = 5000;
    // `what` names an upgrade only for an upgrade command: anything else is no index of that table.
    if (param.command == UnitCommandTypes::Upgrade)
        player.upgradeLevels[static_cast<std::size_t>(param.what)] = param.doneLevels;
    // Owned buildings go on row 24 at columns 20, 25 and so on, the actor on row 32 and the
    // missing building on row 40, which keeps their footprints apart.
    int column = 20;
    for (UnitType type : param.owned) {
        place(game, type, {column, 24});
        column += 5;
    }
    // A unit the player already has, from the start or from `owned`, is used if its type matches;
    // with several, the last one found wins. Placing another happens when there is none, as for
    // the Forge cases.
    Unit actor = nullptr;
    for (Unit unit : Broodwar->self()->getUnits())
        if (unit->getType() == param.actor)
            actor = unit;
    if (!actor)
        actor = place(game, param.actor, {20, 32});
    UnitCommand command(actor, param.command, nullptr, 16, 16, param.what);
    // A Build command carries build tiles in x and y, not pixels, so it needs coordinates of its
    // own: tile (30, 14).
    if (param.command == UnitCommandTypes::Build)
        command = UnitCommand(actor, param.command, nullptr, 30, 14, param.what);

    if (param.missing == UnitTypes::None) {
        EXPECT_TRUE(actor->issueCommand(command)) << host::errorName(game.view().lastError());
        return;
    }
    EXPECT_FALSE(actor->issueCommand(command));
    // The exact error matters: a refusal for a bad spot or a busy actor would also return false,
    // but would say nothing about the requirement.
    EXPECT_EQ(game.view().lastError(), host::CommandError::Insufficient_Tech);
    EXPECT_EQ(Broodwar->self()->minerals(), 5000);
    EXPECT_TRUE(game.world().pendingCommands().empty()) << "a refused command is never sent";

    // The rules refuse it too, should a command reach them some other way.
    host::Command direct;
    // This copy of the command goes into the world's queue without passing through issueCommand.
    // Three frames give the rules time to take it up, and unchanged minerals show that nothing was
    // started and paid for.
    direct.player = game.self();
    direct.unit = actor->getID();
    direct.type = command.type;
    direct.position = Position(command.x, command.y);
    direct.extra = command.extra;
    game.world().queueCommand(direct);
    game.step(3);
    EXPECT_EQ(game.world().player(game.self()).minerals, 5000);

    // The command object is the one refused above and only the missing unit has been added, so
    // acceptance now can be put down to that unit.
    place(game, param.missing, {20, 40});
    EXPECT_TRUE(actor->issueCommand(command)) << host::errorName(game.view().lastError());
}

// A case that leaves out the last field expects acceptance at once. For Ground Weapons, doneLevels
// 1 makes the order a request for level 2, which needs the Templar Archives; with doneLevels 0 the
// same order asks for level 1 and the Forge is enough. The Lair, Hive and Greater Spire cases
// check that a more advanced building counts for the simpler one it grew from.
const RequirementCase kRequirements[] = {
    {"Photon Cannon without a Forge", Races::Protoss, {UnitTypes::Protoss_Pylon}, UnitTypes::Protoss_Probe,
     UnitCommandTypes::Build, UnitTypes::Protoss_Photon_Cannon, 0, UnitTypes::Protoss_Forge},
    {"Templar Archives without a Citadel", Races::Protoss, {UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Cybernetics_Core},
     UnitTypes::Protoss_Probe, UnitCommandTypes::Build, UnitTypes::Protoss_Templar_Archives, 0,
     UnitTypes::Protoss_Citadel_of_Adun},
    {"Lair without a Spawning Pool", Races::Zerg, {}, UnitTypes::Zerg_Hatchery, UnitCommandTypes::Morph,
     UnitTypes::Zerg_Lair, 0, UnitTypes::Zerg_Spawning_Pool},
    {"Zergling without a Spawning Pool", Races::Zerg, {}, UnitTypes::Zerg_Hatchery, UnitCommandTypes::Train,
     UnitTypes::Zerg_Zergling, 0, UnitTypes::Zerg_Spawning_Pool},
    {"Ground Weapons 2 without Templar Archives", Races::Protoss, {}, UnitTypes::Protoss_Forge,
     UnitCommandTypes::Upgrade, UpgradeTypes::Protoss_Ground_Weapons, 1, UnitTypes::Protoss_Templar_Archives},
    {"Ground Weapons 1 needs nothing more", Races::Protoss, {}, UnitTypes::Protoss_Forge, UnitCommandTypes::Upgrade,
     UpgradeTypes::Protoss_Ground_Weapons, 0},
    {"Lurker Aspect without a Lair", Races::Zerg, {UnitTypes::Zerg_Hydralisk_Den}, UnitTypes::Zerg_Hydralisk_Den,
     UnitCommandTypes::Research, TechTypes::Lurker_Aspect, 0, UnitTypes::Zerg_Lair},
    {"Comsat Station without an Academy", Races::Terran, {}, UnitTypes::Terran_Command_Center,
     UnitCommandTypes::Build_Addon, UnitTypes::Terran_Comsat_Station, 0, UnitTypes::Terran_Academy},
    {"Metabolic Boost at a Lair", Races::Zerg, {UnitTypes::Zerg_Lair}, UnitTypes::Zerg_Spawning_Pool,
     UnitCommandTypes::Upgrade, UpgradeTypes::Metabolic_Boost, 0},
    {"Burrowing at a Hive", Races::Zerg, {}, UnitTypes::Zerg_Hive, UnitCommandTypes::Research,
     TechTypes::Burrowing, 0},
    {"Flyer Attacks at a Greater Spire", Races::Zerg, {}, UnitTypes::Zerg_Greater_Spire, UnitCommandTypes::Upgrade,
     UpgradeTypes::Zerg_Flyer_Attacks, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, Requirement, testing::ValuesIn(kRequirements), support::CaseName());

TEST(Requirements, AFactoryBuildsSiegeTanksOnlyWithItsOwnMachineShop)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Terran, Races::Zerg, true});
    host::HostRules::install(game.world());
    auto& player = game.world().player(game.self());
    player.minerals = player.gas = 5000;
    Unit bare = place(game, UnitTypes::Terran_Factory, {20, 20});
    Unit withShop = place(game, UnitTypes::Terran_Factory, {20, 28});
    Unit shop = place(game, UnitTypes::Terran_Machine_Shop, {24, 29});
    // Placing the shop does not rely on it attaching itself: the link is written by hand. A
    // Factory is four tiles wide, so with its corner at (20, 28) the addon belongs at (24, 29),
    // one row down on its right.
    game.world().unit(withShop->getID()).addon = shop->getID();
    // The player owns a Machine Shop at this point, so the refusal shows that the addon must be
    // linked to the Factory that trains.
    EXPECT_FALSE(bare->train(UnitTypes::Terran_Siege_Tank_Tank_Mode));
    EXPECT_EQ(game.view().lastError(), host::CommandError::Insufficient_Tech);
    EXPECT_TRUE(withShop->train(UnitTypes::Terran_Siege_Tank_Tank_Mode));
}

TEST(Requirements, ABuildingCannotLiftWhileItTrains)
{
    support::TestGame game(support::TestGame::smallMap(), {Races::Terran, Races::Zerg, true});
    host::HostRules::install(game.world());
    game.world().player(game.self()).minerals = 500;
    Unit barracks = place(game, UnitTypes::Terran_Barracks, {20, 20});
    ASSERT_TRUE(barracks->train(UnitTypes::Terran_Marine));
    // Lifting is tried right after the train order, before a frame has run, and again three frames
    // later, so both the pending and the running training must block it. The queued command then
    // tests the rules themselves.
    EXPECT_FALSE(barracks->lift());
    game.step(3);
    EXPECT_FALSE(barracks->lift());
    host::Command lift;
    lift.player = game.self();
    lift.unit = barracks->getID();
    lift.type = UnitCommandTypes::Lift;
    game.world().queueCommand(lift);
    game.step(3);
    EXPECT_FALSE(barracks->isLifted()) << "the rules refuse it too";
}

}
