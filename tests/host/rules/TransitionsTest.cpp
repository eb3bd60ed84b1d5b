/*
 * Stages small scenes in a rules world and checks the states a unit passes through: one that
 * sieges, burrows or lifts off keeps its old form for some frames and then switches. Each test
 * places units and sets research, flags or links directly, gives its commands, then steps frame by
 * frame. In the fights, enemies get HoldPosition so that distances stay as placed, and
 * updateVision runs before the stepping goes on. stepUntil measures how long a change takes, and
 * the tests hold that against loose bounds instead of exact frame counts.
 */
#include "RulesWorld.h"

#include "host/rules/UnitGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// Steps until `done` holds, at most `limit` frames; answers the frames it took.
template <typename Done>
int stepUntil(RulesWorld& game, int limit, Done done)
{
    // The condition is tested after a step, so one that already holds still costs a frame and
    // answers 1; 0 is never returned.
    for (int frame = 1; frame <= limit; ++frame) {
        game.steps(1);
        if (done())
            return frame;
    }
    // A timeout answers -1, so a caller's ASSERT_GT against zero or more fails on it as well.
    return -1;
}

TEST(Transitions, SiegingTankNeitherMovesNorFiresThenFiresOnlyOutsideItsMinimumRange)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    // Research is granted outright, so the test needs no building to earn it.
    game.world.player(game.first).researched[TechTypes::Tank_Siege_Mode.getID()] = true;
    const Position at(1000, 1000);
    const int tank = game.world.createUnit(game.first, UnitTypes::Terran_Siege_Tank_Tank_Mode, at);
    game.command(tank, UnitCommandTypes::Siege);
    game.steps(3);
    ASSERT_EQ(game.world.unit(tank).order, Orders::Sieging);
    // Inside the sieged tank's minimum range, but in reach of its tank-mode cannon.
    const int close = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1050, 1000));
    // Between its minimum and maximum range, beyond the tank-mode cannon.
    const int far = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1000, 1300));
    // Both targets must keep their distances of 50 and 300 pixels from the tank, or the range
    // checks below would mean nothing.
    for (int id : {close, far})
        game.world.unit(id).order = Orders::HoldPosition;
    game.world.updateVision();
    // Given in the middle of the change on purpose: the Move must neither cancel the sieging nor
    // shift the tank.
    game.command(tank, UnitCommandTypes::Move, host::kNoUnit, Position(1200, 1000));
    game.steps(30);
    const auto& sieging = game.world.unit(tank);
    EXPECT_EQ(sieging.type, UnitTypes::Terran_Siege_Tank_Tank_Mode) << "not sieged until the change is done";
    EXPECT_EQ(sieging.order, Orders::Sieging);
    EXPECT_EQ(sieging.position, at) << "no movement meanwhile";
    EXPECT_EQ(game.world.unit(close).hitPoints, UnitTypes::Zerg_Zergling.maxHitPoints()) << "no fire meanwhile";

    const int more = stepUntil(game, 60, [&] { return game.world.unit(tank).type == UnitTypes::Terran_Siege_Tank_Siege_Mode; });
    ASSERT_GT(more, 0);
    // Counts from the Siege command: 3 frames, then 30, then `more`. The sum passes 40 only if
    // `more` is at least 8.
    EXPECT_GT(30 + 3 + more, 40) << "sieging takes its time";
    // Idle here also shows that the Move given during the change was not kept for later.
    EXPECT_TRUE(game.world.unit(tank).isIdle());
    // No attack command is given, so the Hydralisk can only die if the idle tank picks its own
    // target. The Zergling beside it must come through the same 120 frames unhurt.
    game.steps(120);
    EXPECT_FALSE(game.world.unit(far).exists) << "fired on its own between its minimum and maximum range";
    EXPECT_EQ(game.world.unit(close).hitPoints, UnitTypes::Zerg_Zergling.maxHitPoints());
    EXPECT_EQ(game.world.unit(tank).position, at);
}

TEST(Transitions, BurrowingTakesItsTimeAndShowsAsBurrowingMeanwhile)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    game.world.player(game.first).researched[TechTypes::Burrowing.getID()] = true;
    const int zergling = game.world.createUnit(game.first, UnitTypes::Zerg_Zergling, Position(1000, 1000));
    game.command(zergling, UnitCommandTypes::Burrow);
    game.steps(3);
    EXPECT_EQ(game.world.unit(zergling).order, Orders::Burrowing);
    // The order changes first and the flag last: `burrowed` stays false for as long as the order
    // is Burrowing.
    EXPECT_FALSE(game.world.unit(zergling).burrowed);
    // Three frames have already passed, so more than 5 here means at least 9 since the command.
    ASSERT_GT(stepUntil(game, 60, [&] { return game.world.unit(zergling).burrowed; }), 5);
    EXPECT_EQ(game.world.unit(zergling).order, Orders::Burrowed);
    game.command(zergling, UnitCommandTypes::Unburrow);
    game.steps(3);
    EXPECT_EQ(game.world.unit(zergling).order, Orders::Unburrowing);
    // The mirror image of going down: the unit counts as burrowed until it is fully out.
    EXPECT_TRUE(game.world.unit(zergling).burrowed);
    ASSERT_GT(stepUntil(game, 60, [&] { return !game.world.unit(zergling).burrowed; }), 0);
    EXPECT_TRUE(game.world.unit(zergling).isIdle());
}

TEST(Transitions, LurkerSpinesStrikeEveryEnemyAlongTheirLine)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    game.clearPlayers();
    const int lurker = game.world.createUnit(game.first, UnitTypes::Zerg_Lurker, Position(1000, 1000));
    // Flag and order are set together to start from a finished burrow, skipping the command and
    // its frames.
    game.world.unit(lurker).burrowed = true;
    game.world.unit(lurker).order = Orders::Burrowed;
    std::vector<int> inLine;
    for (int x : {1060, 1100, 1140})
        inLine.push_back(game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(x, 1000)));
    // Level with the middle Marine but 80 pixels off the line through y 1000, so it shows that the
    // spines hit a line and not a wide area.
    const int aside = game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(1100, 1080));
    for (const auto& unit : game.world.units())
        if (unit.exists && unit.player == game.second)
            game.world.unit(unit.id).order = Orders::HoldPosition;
    game.world.updateVision();
    // No step follows this wait, so all three Marines must have lost hit points by the very frame
    // in which attackFrame is first seen set.
    ASSERT_GT(stepUntil(game, 40, [&] { return game.world.unit(lurker).attackFrame; }), 0);
    for (int marine : inLine)
        EXPECT_LT(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints()) << marine;
    EXPECT_EQ(game.world.unit(aside).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
}

TEST(Transitions, UnitOnHoldPositionKillsWhatIsInRangeAndDoesNotChase)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    const Position at(1000, 1000);
    const int dragoon = game.world.createUnit(game.first, UnitTypes::Protoss_Dragoon, at);
    // 120 pixels away, against 190 for the other Zergling; the Dragoon's reach has to end between
    // the two.
    const int inRange = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1120, 1000));
    // Beyond its range, but within the distance a guarding unit would walk to fight.
    const int beyond = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1000, 1190));
    for (int id : {inRange, beyond})
        game.world.unit(id).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(dragoon, UnitCommandTypes::Hold_Position);
    // Long enough to kill the near Zergling and then show that the Dragoon, left without a target
    // in range, still stays where it is.
    game.steps(300);
    EXPECT_FALSE(game.world.unit(inRange).exists);
    EXPECT_TRUE(game.world.unit(beyond).exists);
    EXPECT_EQ(game.world.unit(beyond).hitPoints, UnitTypes::Zerg_Zergling.maxHitPoints());
    EXPECT_EQ(game.world.unit(dragoon).position, at);
    EXPECT_EQ(game.world.unit(dragoon).order, Orders::HoldPosition);
}

struct LandingCase
{
    const char* name;
    bool siteTaken; // a Supply Depot goes up on the site while the Barracks flies there
};

const LandingCase kLandings[] = {{"free site", false}, {"taken site", true}};

// Runs the same flight for each entry of kLandings; the two differ in whether the site is still
// free on arrival.
class BarracksLanding : public testing::TestWithParam<LandingCase> {};

TEST_P(BarracksLanding, LiftsFliesAndLandsOnlyWhereTheSiteIsFree)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    const TilePosition from(20, 20), site(30, 20);
    const int barracks =
        game.world.createUnit(game.first, UnitTypes::Terran_Barracks, host::centreOnTiles(UnitTypes::Terran_Barracks, from));
    game.command(barracks, UnitCommandTypes::Lift);
    game.steps(3);
    EXPECT_EQ(game.world.unit(barracks).order, Orders::LiftingOff);
    // During lift-off the building is neither flying nor idle; both change together once `lifted`
    // is set.
    EXPECT_FALSE(game.world.unit(barracks).lifted);
    EXPECT_FALSE(game.world.unit(barracks).isIdle());
    const int liftFrames = stepUntil(game, 100, [&] { return game.world.unit(barracks).lifted; });
    ASSERT_GT(liftFrames, 10) << "lift-off takes its time";
    EXPECT_TRUE(game.world.unit(barracks).isIdle()) << "idle once in the air";

    // Land takes the site in tiles carried in a Position, here (30, 20), whereas Move takes
    // pixels.
    game.command(barracks, UnitCommandTypes::Land, host::kNoUnit, Position(site.x, site.y));
    game.steps(3);
    // The depot appears three frames after the Land command, so the site was free when the order
    // was given and is found taken on arrival.
    if (c.siteTaken)
        game.world.createUnit(game.first, UnitTypes::Terran_Supply_Depot, host::centreOnTiles(UnitTypes::Terran_Supply_Depot, site));
    const Position centre = host::centreOnTiles(UnitTypes::Terran_Barracks, site);
    // Both sites are in tile row 20, so the distance along x is the whole way.
    const int flight = centre.x - game.world.unit(barracks).position.x; // pixels, at about one a frame
    // Ten tiles are 320 pixels. With nearly all of that left, the Barracks must arrive within
    // about 340 frames but take more than about 160, which rules out a jump to the site.
    ASSERT_GT(stepUntil(game, flight + 20, [&] { return game.world.unit(barracks).position == centre; }),
              flight / 2) << "flies there at a lifted building's pace";
    // Reaching the centre is not yet landing; these frames leave time to touch down or to give up.
    game.steps(60);
    const auto& landed = game.world.unit(barracks);
    // On a taken site the Barracks stays in the air, hovering idle over the centre; on a free one
    // it is down at the same spot.
    EXPECT_EQ(landed.lifted, c.siteTaken);
    EXPECT_EQ(landed.position, centre);
    EXPECT_TRUE(landed.isIdle());
}

INSTANTIATE_TEST_SUITE_P(Transitions, BarracksLanding, testing::ValuesIn(kLandings), support::CaseName());

TEST(Transitions, AddonStaysWhenItsBuildingLiftsAndJoinsItAgainOnLanding)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    const TilePosition site(20, 20);
    const int factory =
        game.world.createUnit(game.first, UnitTypes::Terran_Factory, host::centreOnTiles(UnitTypes::Terran_Factory, site));
    // The add-on goes to the right of its building with the bottom edges level. A Factory is 4 by
    // 3 tiles and a Machine Shop 2 by 2, so the shop's corner is (20 + 4, 20 + 3 - 2) = (24, 21).
    const TilePosition shopSite = site + TilePosition(UnitTypes::Terran_Factory.tileWidth(),
                                                      UnitTypes::Terran_Factory.tileHeight() -
                                                          UnitTypes::Terran_Machine_Shop.tileHeight());
    const int shop = game.world.createUnit(game.first, UnitTypes::Terran_Machine_Shop,
                                           host::centreOnTiles(UnitTypes::Terran_Machine_Shop, shopSite));
    // Creating the shop next to the Factory is not relied on to join them; the link is set by
    // hand.
    game.world.unit(factory).addon = shop;
    game.command(factory, UnitCommandTypes::Lift);
    ASSERT_GT(stepUntil(game, 100, [&] { return game.world.unit(factory).lifted; }), 0);
    EXPECT_EQ(game.world.unit(factory).addon, host::kNoUnit);
    EXPECT_TRUE(game.world.unit(shop).exists) << "the add-on stays on the ground";
    // Flies off first, so that the landing is a real return and not a drop straight back down.
    game.command(factory, UnitCommandTypes::Move, host::kNoUnit, Position(400, 300));
    game.steps(60);
    // The same tile as before, which puts the shop in the add-on place again; the link must be
    // back as soon as `lifted` clears.
    game.command(factory, UnitCommandTypes::Land, host::kNoUnit, Position(site.x, site.y));
    ASSERT_GT(stepUntil(game, 300, [&] { return !game.world.unit(factory).lifted; }), 0);
    EXPECT_EQ(game.world.unit(factory).addon, shop);
}

}
