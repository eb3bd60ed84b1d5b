/*
 * Follows Zerg morphs from the order to the finished or cancelled result, for units, for a
 * Hatchery becoming a Lair and for Drones becoming buildings. The world is checked directly for
 * types, prices and supply, while a PlayerView passes events to UnitEvents, which records what a
 * bot would be told about one unit. Tests that check events dispatch once at the start and clear
 * the record, so that only later changes are compared. Stepping comes before dispatching, because
 * the events describe what the frames changed.
 */
#include "RulesWorld.h"

#include "host/PlayerView.h"
#include "host/ViewUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// Writes down the unit events of one unit.
class UnitEvents : public AIModule
{
public:
    explicit UnitEvents(int id) : id_(id) {}
    std::vector<std::string> lines;
    void onUnitMorph(Unit unit) override { add("morph", unit); }
    void onUnitComplete(Unit unit) override { add("complete", unit); }

private:
    // The type is read while the event is delivered, so a line names what the unit is at that
    // dispatch, as in "morph Zerg_Lurker_Egg". Events of other units are dropped by their id.
    void add(const char* kind, Unit unit)
    {
        if (unit->getID() == id_)
            lines.push_back(std::string(kind) + " " + unit->getType().getName());
    }
    int id_;
};

// One morph from start to finish: `from` turns into `shell`, the egg or cocoon, and later into
// `to`, all under the same unit id.
struct UnitMorphCase
{
    const char* name;
    UnitType from;
    UnitType to;
    UnitType shell;
    UnitType needs;                  // a building the morph requires
    TechType tech = TechTypes::None; // research the morph requires
};

class UnitMorph : public testing::TestWithParam<UnitMorphCase> {};

TEST_P(UnitMorph, TurnsTheUnitItselfIntoOneOfTheNewType)
{
    const UnitMorphCase& param = GetParam();
    RulesWorld game(Races::Zerg, Races::Terran);
    // The supply and unit counts at the end hold only if the player owns nothing beyond what is
    // created below, so this start must bring no units.
    game.world.startGame(0, false);
    auto& player = game.world.player(game.first);
    player.minerals = player.gas = 1000;
    // No Overlord or Hatchery is placed to give supply, so the cap is set by hand; without it
    // there would be no room for the new unit.
    player.supplyTotal[Races::Zerg.getID()] = 100;
    if (param.tech != TechTypes::None)
        player.researched[static_cast<std::size_t>(param.tech.getID())] = true;
    game.world.createUnit(game.first, param.needs, Position(600, 600));
    const int unit = game.world.createUnit(game.first, param.from, Position(300, 300));
    // Counted once the required building and the unit both stand, so any rise afterwards would be
    // a second unit made by the morph.
    const std::size_t unitsBefore = game.world.units().size();
    host::PlayerView view(game.world, game.first);
    UnitEvents events(unit);
    view.dispatchEvents(events); // the units as they stand at the start
    events.lines.clear();

    game.command(unit, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, param.to);
    // A few frames let the order take effect. Dispatching now, while the unit is still in its
    // shell, gives the shell its own line ahead of the hatching.
    game.steps(3);
    view.dispatchEvents(events);
    EXPECT_EQ(game.world.unit(unit).type, param.shell);
    EXPECT_TRUE(game.world.unit(unit).morphing);
    // Together with the three frames already run this goes slightly past the build time, so the
    // morph is over.
    game.steps(param.to.buildTime());
    view.dispatchEvents(events);
    EXPECT_EQ(game.world.unit(unit).type, param.to);
    // What hatches is a finished unit of its own: the bot counts it as made.
    const std::string shell = std::string("morph ") + param.shell.getName();
    const std::string to = param.to.getName();
    EXPECT_EQ(events.lines, (std::vector<std::string>{shell, "morph " + to, "complete " + to}));
    EXPECT_TRUE(game.world.unit(unit).exists);
    EXPECT_EQ(game.world.units().size(), unitsBefore) << "no second unit";
    EXPECT_EQ(game.unitsOf(game.first, param.to).size(), 1u);
    EXPECT_TRUE(game.unitsOf(game.first, param.from).empty());
    // The new unit's supply has to replace the old one's. A Hydralisk counts 2 and a Lurker 4 in
    // these units, so the total must be 4, not 6.
    EXPECT_EQ(player.supplyUsed[Races::Zerg.getID()], param.to.supplyRequired());
}

// Rows without a tech keep the default None, and the test then researches nothing.
const UnitMorphCase kUnitMorphs[] = {
    {"Hydralisk to Lurker", UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Lurker_Egg,
     UnitTypes::Zerg_Hydralisk_Den, TechTypes::Lurker_Aspect},
    {"Mutalisk to Guardian", UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Cocoon,
     UnitTypes::Zerg_Greater_Spire},
    {"Mutalisk to Devourer", UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Devourer, UnitTypes::Zerg_Cocoon,
     UnitTypes::Zerg_Greater_Spire},
    {"Larva to Mutalisk", UnitTypes::Zerg_Larva, UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Egg, UnitTypes::Zerg_Spire},
    {"Larva to Drone", UnitTypes::Zerg_Larva, UnitTypes::Zerg_Drone, UnitTypes::Zerg_Egg, UnitTypes::Zerg_Spawning_Pool},
};
INSTANTIATE_TEST_SUITE_P(Zerg, UnitMorph, testing::ValuesIn(kUnitMorphs), support::CaseName());

TEST(UnitMorph, TrainOnAHydraliskMakesNoLurker)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame(0, false);
    auto& player = game.world.player(game.first);
    player.minerals = player.gas = 1000;
    player.researched[static_cast<std::size_t>(TechTypes::Lurker_Aspect.getID())] = true;
    const int hydralisk = game.world.createUnit(game.first, UnitTypes::Zerg_Hydralisk, Position(300, 300));
    game.command(hydralisk, UnitCommandTypes::Train, host::kNoUnit, Positions::None, UnitTypes::Zerg_Lurker);
    game.steps(3);
    EXPECT_EQ(game.world.unit(hydralisk).type, UnitTypes::Zerg_Hydralisk);
    // Unspent minerals show that the order was turned down before anything was paid.
    EXPECT_EQ(player.minerals, 1000);
}

// A Zerg start with a Spawning Pool and money to spare: ready to morph its Hatchery into a Lair.
struct LairReady
{
    RulesWorld game{Races::Zerg, Races::Terran};
    int hatchery = host::kNoUnit;

    // The game has to be started before the Hatchery can be looked up. The Spawning Pool is placed
    // finished, 200 pixels to the right, because a Lair requires one.
    LairReady()
    {
        game.world.startGame();
        auto& player = game.world.player(game.first);
        player.minerals = player.gas = 1000;
        hatchery = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front();
        game.world.createUnit(game.first, UnitTypes::Zerg_Spawning_Pool,
                              game.world.unit(hatchery).position + Position(200, 0));
    }

    int supplyTotal() const { return game.world.player(game.first).supplyTotal[Races::Zerg.getID()]; }
    void morph() { game.command(hatchery, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, UnitTypes::Zerg_Lair); }
};

TEST(BuildingMorph, LairIsUnfinishedWhileItMorphsAndKeepsItsLarvaeAndSupply)
{
    LairReady lair;
    auto& game = lair.game;
    const int hatchery = lair.hatchery;
    host::PlayerView view(game.world, game.first);
    UnitEvents events(hatchery);
    const int supplyTotal = lair.supplyTotal();
    // With the starting larvae gone, any larva counted later must have appeared during the morph.
    for (int larva : game.unitsOf(game.first, UnitTypes::Zerg_Larva))
        game.world.killUnit(larva);
    view.dispatchEvents(events); // the units as they stand at the start
    events.lines.clear();

    lair.morph();
    game.steps(3);
    view.dispatchEvents(events);
    // The handle is fetched once and asked again after later dispatches, so its answers have to
    // follow the world.
    BWAPI::Unit morphing = view.unitHandle(hatchery);
    EXPECT_EQ(morphing->getType(), UnitTypes::Zerg_Lair);
    EXPECT_TRUE(morphing->isMorphing());
    EXPECT_FALSE(morphing->isCompleted());
    EXPECT_EQ(morphing->getBuildType(), UnitTypes::Zerg_Lair);
    // Three frames have passed since the order, so no more than a few can be missing from the full
    // build time.
    EXPECT_GT(morphing->getRemainingBuildTime(), UnitTypes::Zerg_Lair.buildTime() - 5);
    EXPECT_EQ(lair.supplyTotal(), supplyTotal) << "it still gives its supply";
    EXPECT_EQ(events.lines, (std::vector<std::string>{"morph Zerg_Lair"}));

    game.steps(400);
    EXPECT_GE(game.larvaeOf(hatchery), 1) << "larvae keep coming while it morphs";
    view.dispatchEvents(events);
    EXPECT_FALSE(morphing->isCompleted());

    game.steps(UnitTypes::Zerg_Lair.buildTime());
    view.dispatchEvents(events);
    EXPECT_TRUE(morphing->isCompleted());
    EXPECT_FALSE(morphing->isMorphing());
    // The record was not cleared after the first check, so this also shows that nothing else was
    // reported in between, and that completion came once.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"morph Zerg_Lair", "complete Zerg_Lair"}));
    EXPECT_EQ(lair.supplyTotal(), supplyTotal) << "counted once";
}

TEST(BuildingMorph, CancelledLairIsAFinishedHatcheryAgain)
{
    LairReady lair;
    auto& game = lair.game;
    const int hatchery = lair.hatchery;
    const int supplyTotal = lair.supplyTotal();
    lair.morph();
    game.steps(10);
    game.command(hatchery, UnitCommandTypes::Cancel_Morph);
    game.steps(3);
    EXPECT_EQ(game.world.unit(hatchery).type, UnitTypes::Zerg_Hatchery);
    EXPECT_TRUE(game.world.unit(hatchery).completed);
    EXPECT_FALSE(game.world.unit(hatchery).morphing);
    // The Hatchery gave its supply throughout the morph, so cancelling must neither add it again
    // nor take it away.
    EXPECT_EQ(lair.supplyTotal(), supplyTotal);
}

// A Hatchery a Drone becomes adds to the supply cap once finished, and only then: counting it while it
// grows as well gave every such Hatchery its supply twice.
TEST(BuildingMorph, HatcheryFromADroneGivesItsSupplyOnlyOnceFinished)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    auto& player = game.world.player(game.first);
    player.minerals = 1000;
    // Reads the player's current value at every call, so the later checks see changes that
    // `before` does not.
    const auto supplyTotal = [&] { return player.supplyTotal[Races::Zerg.getID()]; };
    const int before = supplyTotal();
    const auto home = TilePosition(game.world.unit(game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front()).position);
    const auto drones = game.unitsOf(game.first, UnitTypes::Zerg_Drone);
    ASSERT_GE(drones.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Both sites lie 8 tiles right of the Hatchery's centre tile and 6 tiles apart vertically;
        // a Hatchery is 3 tiles high, so they do not overlap.
        const auto site = home + TilePosition(8, 6 * i);
        // A Build order carries tile coordinates inside a Position: the tile numbers go in
        // unscaled, not multiplied by 32.
        game.command(drones[i], UnitCommandTypes::Build, host::kNoUnit, Position(site.x, site.y), UnitTypes::Zerg_Hatchery);
    }
    game.steps(80);
    const auto growing = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery);
    // The starting Hatchery and the two growing ones, which shows that both Drones reached their
    // sites within the 80 frames.
    ASSERT_EQ(growing.size(), 3u);
    EXPECT_EQ(supplyTotal(), before) << "nothing while they grow";
    // The last entry must be one of the growing ones: killing the starting Hatchery would change
    // the supply cap by itself.
    game.world.killUnit(growing.back());
    game.steps(UnitTypes::Zerg_Hatchery.buildTime());
    EXPECT_EQ(game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).size(), 2u);
    EXPECT_EQ(supplyTotal(), before + UnitTypes::Zerg_Hatchery.supplyProvided())
        << "the finished one once, the one destroyed unfinished never";
}

TEST(BuildingMorph, CancelledExtractorGivesItsDroneBack)
{
    RulesWorld game(Races::Zerg, Races::Terran, {{UnitTypes::Resource_Vespene_Geyser, TilePosition(20, 20), 5000}});
    game.world.startGame();
    game.world.player(game.first).minerals = 100;
    const int drone = game.unitsOf(game.first, UnitTypes::Zerg_Drone).front();
    const std::size_t drones = game.unitsOf(game.first, UnitTypes::Zerg_Drone).size();
    // The geyser's top-left corner is at pixel (640, 640) and it is 64 pixels high, so this puts
    // the Drone just below it and the 60 frames are not spent walking.
    game.world.setPosition(drone, Position(660, 720));
    game.command(drone, UnitCommandTypes::Build, host::kNoUnit, Position(20, 20), UnitTypes::Zerg_Extractor);
    game.steps(60);
    const auto extractors = game.unitsOf(game.first, UnitTypes::Zerg_Extractor);
    ASSERT_EQ(extractors.size(), 1u);
    EXPECT_EQ(game.unitsOf(game.first, UnitTypes::Zerg_Drone).size(), drones - 1);
    game.command(extractors.front(), UnitCommandTypes::Cancel_Construction);
    game.steps(3);
    EXPECT_EQ(game.unitsOf(game.first, UnitTypes::Zerg_Drone).size(), drones);
    // The geyser the Extractor stood on has to return to the neutral player, once.
    EXPECT_EQ(game.unitsOf(game.world.neutralPlayer(), UnitTypes::Resource_Vespene_Geyser).size(), 1u);
}

struct CancelCase
{
    const char* name;
    UnitType from; // what starts the morph, or the Drone that builds
    UnitType made;
    int percentBack; // of the price
};

// Eggs and cocoons given up hand back the whole price, buildings three quarters; either way what
// went in comes back out, with the supply it holds.
const CancelCase kCancels[] = {
    {"drone egg", UnitTypes::Zerg_Larva, UnitTypes::Zerg_Drone, 100},
    {"lurker egg", UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Lurker, 100},
    {"guardian cocoon", UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Guardian, 100},
    {"extractor", UnitTypes::Zerg_Drone, UnitTypes::Zerg_Extractor, 75},
    {"spawning pool", UnitTypes::Zerg_Drone, UnitTypes::Zerg_Spawning_Pool, 75},
};

class MorphCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(MorphCancel, GivesBackWhatWentInAndItsRefund)
{
    const auto& c = GetParam();
    const TilePosition geyser(20, 20);
    RulesWorld game(Races::Zerg, Races::Terran, {{UnitTypes::Resource_Vespene_Geyser, geyser, 5000}});
    game.world.startGame();
    auto& player = game.world.player(game.first);
    player.minerals = player.gas = 1000;
    player.researched[static_cast<std::size_t>(TechTypes::Lurker_Aspect.getID())] = true;
    const int hatchery = game.unitsOf(game.first, UnitTypes::Zerg_Hatchery).front();
    const auto home = game.world.unit(hatchery).position;
    for (auto needed : {UnitTypes::Zerg_Hydralisk_Den, UnitTypes::Zerg_Greater_Spire})
        game.world.createUnit(game.first, needed, home + Position(0, 300));
    const bool building = c.made.isBuilding();
    // Larvae come with the Hatchery, so one of those is used; the other kinds are created, which
    // raises the supply in use. That is why the counts below are taken after this line.
    int unit = c.from == UnitTypes::Zerg_Larva ? game.unitsOf(game.first, UnitTypes::Zerg_Larva).front()
                                               : game.world.createUnit(game.first, c.from, home + Position(0, 120));
    const auto supplyBefore = player.supplyUsed[Races::Zerg.getID()];
    const auto countBefore = game.unitsOf(game.first, c.from).size();
    if (building) {
        const auto site = c.made.isRefinery() ? geyser : TilePosition(home) + TilePosition(4, 3);
        // Moves the Drone to (700, 740), just under the geyser, so it can start well within the 80
        // frames below.
        if (c.made.isRefinery())
            game.world.setPosition(unit, Position(geyser) + Position(60, 100));
        game.command(unit, UnitCommandTypes::Build, host::kNoUnit, Position(site.x, site.y), c.made);
    } else {
        game.command(unit, UnitCommandTypes::Morph, host::kNoUnit, Positions::None, c.made);
    }
    host::PlayerView view(game.world, game.first);
    UnitEvents events(unit);
    view.dispatchEvents(events); // the units as they stand at the start
    events.lines.clear();
    game.steps(80);
    // The refund is checked against the price paid, so the test stops here if the morph never
    // started or cost something else.
    ASSERT_EQ(player.minerals, 1000 - c.made.mineralPrice());
    EXPECT_EQ(game.unitsOf(game.first, c.from).size(), countBefore - 1) << "it went into the morph";
    // The Extractor has an id of its own, so the cancel must go to it. In the other cases the egg,
    // cocoon or building keeps the id of the unit that went in, and `unit` still fits.
    if (c.made.isRefinery())
        unit = game.unitsOf(game.first, UnitTypes::Zerg_Extractor).front();
    game.command(unit, building ? UnitCommandTypes::Cancel_Construction : UnitCommandTypes::Cancel_Morph);
    game.steps(3);
    view.dispatchEvents(events);
    // Searching from position 0 tests for a leading "complete". Buildings are let through, since
    // only eggs and cocoons must not report a finished unit here.
    for (const std::string& line : events.lines)
        EXPECT_TRUE(building || line.rfind("complete", 0) == std::string::npos) << "an egg given up hatches nothing: " << line;
    // Multiplying before dividing rounds the refund down: at a price of 50 and 75 percent, 50 * 75
    // / 100 = 37, leaving 1000 - 50 + 37 = 987. At 100 percent the full 1000 is back.
    EXPECT_EQ(player.minerals, 1000 - c.made.mineralPrice() + c.made.mineralPrice() * c.percentBack / 100);
    EXPECT_EQ(player.gas, 1000 - c.made.gasPrice() + c.made.gasPrice() * c.percentBack / 100);
    EXPECT_EQ(game.unitsOf(game.first, c.from).size(), countBefore) << "it came back out";
    // The unit that came back must hold its old supply again, and nothing may stay booked for the
    // one given up.
    EXPECT_EQ(player.supplyUsed[Races::Zerg.getID()], supplyBefore);
}

INSTANTIATE_TEST_SUITE_P(Zerg, MorphCancel, testing::ValuesIn(kCancels), support::CaseName());

}
