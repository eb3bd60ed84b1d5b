/*
 * Plays out small fights in the simulated world and checks who shoots, when, at whom and with what
 * damage. Most tests follow one path: place units, put the victim on HoldPosition, refresh vision,
 * give an order or none, then step frame by frame. Flags such as attackFrame and startingAttack
 * describe the current frame, so loops that count or time shots read them after each single step.
 * The cliff tests build their own World, because they need a map with high ground.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// One duel of a Marine against a Zergling, with the number of shots the kill should take.
struct DuelCase
{
    const char* name;
    int carapace; // the Zergling's armour upgrade level
    // Plain arithmetic plus the extra shot for regrowth: 35 / 6 rounds up to 6, giving 7; 35 / 5
    // is 7, giving 8; 35 / 3 rounds up to 12, giving 13.
    int shots;
};

// 35 hit points; 6, 5 or 3 damage a shot every 15 frames. The Zergling regrows a point every
// 64 frames meanwhile, which costs each of them one shot more than plain arithmetic.
const DuelCase kDuels[] = {
    {"bare", 0, 7},
    {"one carapace", 1, 8},
    {"three carapace", 3, 13},
};

class MarineOnZergling : public testing::TestWithParam<DuelCase> {};

TEST_P(MarineOnZergling, KillsInTheExpectedNumberOfShots)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    // The level is written straight into the player's state, so no building or research time is
    // involved.
    game.world.player(game.second).upgradeLevels[UpgradeTypes::Zerg_Carapace.getID()] = c.carapace;
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1100, 1000));
    game.world.unit(zergling).order = Orders::HoldPosition; // it stands and takes it
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Attack_Unit, zergling);
    int shots = 0;
    // The longest duel, 13 shots at 15 frames apart, spans about 180 frames, so 600 is reached
    // only if the kill fails.
    for (int frame = 0; frame < 600 && game.world.unit(zergling).exists; ++frame) {
        game.steps(1);
        // attackFrame has to be read once per single step: stepping several frames at a time would
        // lose shots from the count.
        shots += game.world.unit(marine).attackFrame ? 1 : 0;
    }
    EXPECT_FALSE(game.world.unit(zergling).exists);
    EXPECT_EQ(shots, c.shots);
    EXPECT_EQ(game.world.unit(marine).killCount, 1);
    // Gives the Marine one more frame to drop its finished attack order before it is checked for
    // idleness.
    game.steps(1);
    EXPECT_TRUE(game.world.unit(marine).isIdle()) << "nothing left to shoot";
}

INSTANTIATE_TEST_SUITE_P(Combat, MarineOnZergling, testing::ValuesIn(kDuels),
                         support::CaseName());

// Measures the gap between shots. An Ultralisk serves as the target because it outlives 100 frames
// of rifle fire, so the target's death cannot cut the series short.
TEST(Combat, MarineFiresOncePerCooldown)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int ultralisk = game.world.createUnit(game.second, UnitTypes::Zerg_Ultralisk, Position(1100, 1000));
    game.world.unit(ultralisk).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Attack_Unit, ultralisk);
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 100; ++frame) {
        game.steps(1);
        if (game.world.unit(marine).attackFrame)
            shotFrames.push_back(game.world.frame());
    }
    // Guards the indexing below. Three shots 15 frames apart span 30 frames, which leaves ample
    // time in the 100 for the first one.
    ASSERT_GE(shotFrames.size(), 3u);
    EXPECT_EQ(shotFrames[1] - shotFrames[0], WeaponTypes::Gauss_Rifle.damageCooldown());
    EXPECT_EQ(shotFrames[2] - shotFrames[1], WeaponTypes::Gauss_Rifle.damageCooldown());
}

TEST(Combat, IdleUnitsFightBackButWorkersDoNot)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int scv = game.world.createUnit(game.first, UnitTypes::Terran_SCV, Position(1000, 1040));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1120, 1000));
    game.world.updateVision();
    // Nobody has been given a command, so whatever happens in these frames comes from the units'
    // own idle behaviour.
    game.steps(120);
    EXPECT_FALSE(game.world.unit(zergling).exists) << "the idle Marine answered";
    EXPECT_EQ(game.world.unit(scv).killCount, 0);
    EXPECT_TRUE(game.world.unit(marine).exists);
}

// One pairing in which the guard is shot at without having an order of its own.
struct AnswerCase
{
    const char* name;
    UnitType guard;     // ours, standing guard
    UnitType attacker;  // theirs, ordered to attack ours
    int gap;            // pixels between their boxes at the start
    bool answers;       // ours strikes back
};

// A Dragoon shoots from 120 px, beyond a Zealot's acquisition range, a Mutalisk from 90 px: the unit
// struck turns on its attacker when its weapon can hit it, and a Zealot under a Mutalisk cannot.
const AnswerCase kAnswers[] = {
    {"zealot shot by a dragoon", UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Dragoon, 120, true},
    {"marine shot by a mutalisk", UnitTypes::Terran_Marine, UnitTypes::Zerg_Mutalisk, 90, true},
    {"zealot under a mutalisk", UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Mutalisk, 90, false},
};

class IdleUnitAnswersFire : public testing::TestWithParam<AnswerCase> {};

TEST_P(IdleUnitAnswersFire, StrikesItsAttackerWhenItCanHitIt)
{
    const auto& c = GetParam();
    RulesWorld game(c.guard.getRace(), c.attacker.getRace());
    game.world.startGame();
    game.clearPlayers();
    const int guard = game.world.createUnit(game.first, c.guard, Position(1000, 1000));
    // Turns a gap between box edges into a distance between centres by adding the guard's right
    // extent and the attacker's left one. With extents of 11 and 15, a gap of 120 gives 1000 + 11
    // + 120 + 15 + 1 = 1147.
    const int x = 1000 + c.guard.dimensionRight() + c.gap + c.attacker.dimensionLeft() + 1;
    const int attacker = game.world.createUnit(game.second, c.attacker, Position(x, 1000));
    game.world.updateVision();
    // Only the attacker gets an order; any shot from the guard is therefore its own answer.
    game.command(attacker, UnitCommandTypes::Attack_Unit, guard);
    int struckBack = 0;
    // Stops as soon as either side is dead, since a fight with one unit left can add no more
    // answers.
    for (int frame = 0; frame < 200 && game.world.unit(guard).exists && game.world.unit(attacker).exists; ++frame) {
        game.steps(1);
        if (game.world.unit(guard).attackFrame)
            ++struckBack;
    }
    // Compares whether the guard struck at all, not how often, because the number of blows depends
    // on how long both live.
    EXPECT_EQ(struckBack > 0, c.answers);
}

INSTANTIATE_TEST_SUITE_P(Combat, IdleUnitAnswersFire, testing::ValuesIn(kAnswers), support::CaseName());

// Idle units see enemies within their type's acquisition range, not their weapon's reach plus a margin:
// a Zealot (seek range 3 tiles, blades 15 px) goes for a Zergling 80 px away, a Marine (seek range and
// rifle 4 tiles) leaves one 150 px away alone.
TEST(Combat, IdleUnitsAcquireWithinTheirSeekRange)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    const int zealot = game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(1000, 1000));
    // The Marine stands 400 pixels from the Zealot, far outside both seek ranges, so the two pairs
    // do not disturb each other.
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1400));
    for (const auto& [guard, gap] : {std::pair{zealot, 80}, std::pair{marine, 150}}) {
        const auto& unit = game.world.unit(guard);
        // The gap is again measured from box edge to box edge, as seek range is compared with the
        // space between units and not between their centres.
        const int x = unit.position.x + unit.type.dimensionRight() + gap + UnitTypes::Zerg_Zergling.dimensionLeft() + 1;
        const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(x, unit.position.y));
        game.world.unit(zergling).order = Orders::HoldPosition;
    }
    game.world.updateVision();
    // Long enough to pick a target. The checks look at the target field, so the Zealot need not
    // have reached its Zergling yet.
    game.steps(12);
    EXPECT_NE(game.world.unit(zealot).target, host::kNoUnit) << "within 96 px";
    EXPECT_EQ(game.world.unit(marine).target, host::kNoUnit) << "beyond 128 px";
}

// Three Probes strike 15 damage every 22 frames: the Zergling's 35 hit points last three volleys.
TEST(Combat, WorkersOnAnAttackMoveFightWhatTheyMeet)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    std::vector<int> probes;
    // The Probes start at y = 980, 1000 and 1020, side by side, so they reach the Zergling at
    // about the same time.
    for (int i = 0; i < 3; ++i)
        probes.push_back(game.world.createUnit(game.first, UnitTypes::Protoss_Probe, Position(1000, 980 + 20 * i)));
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1060, 1000));
    game.world.unit(zergling).order = Orders::HoldPosition;
    game.world.updateVision();
    // The goal lies beyond the Zergling on the same line, so the Probes meet it on their way and
    // must break off to fight.
    for (int probe : probes)
        game.command(probe, UnitCommandTypes::Attack_Move, host::kNoUnit, Position(1400, 1000));
    game.steps(120);
    EXPECT_FALSE(game.world.unit(zergling).exists);
    // One Zergling died, so the Probes' counts must add up to one whichever of them struck last; a
    // higher sum would mean the kill was credited twice.
    int kills = 0;
    for (int probe : probes)
        kills += game.world.unit(probe).killCount;
    EXPECT_EQ(kills, 1);
}

// Compares three Hydralisks after a single shell: the one aimed at, one 24 pixels from it and one
// 100 pixels from it.
TEST(Combat, SiegedTankSplashesAroundItsTarget)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int tank = game.world.createUnit(game.first, UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(800, 1000));
    const int target = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1100, 1000));
    const int beside = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1100, 1024));
    const int far = game.world.createUnit(game.second, UnitTypes::Zerg_Hydralisk, Position(1100, 1100));
    for (int id : {target, beside, far})
        game.world.unit(id).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(tank, UnitCommandTypes::Attack_Unit, target);
    // Leaves the loop on the frame of the first shot. The damage is read right then, so the siege
    // shell must land in the frame it is fired, and no second shell can blur the comparison.
    for (int frame = 0; frame < 40 && game.world.unit(tank).attackFrame == false; ++frame)
        game.steps(1);
    const int full = UnitTypes::Zerg_Hydralisk.maxHitPoints();
    EXPECT_LT(game.world.unit(target).hitPoints, full);
    EXPECT_LT(game.world.unit(beside).hitPoints, full);
    // Splash weakens with distance from the point of impact, so the neighbour must be hurt less
    // than the target itself.
    EXPECT_GT(game.world.unit(beside).hitPoints, game.world.unit(target).hitPoints);
    EXPECT_EQ(game.world.unit(far).hitPoints, full);
}

}

namespace {

// Runs the same 40 frames twice, before and after the burrow order. The Marine stands 100 pixels
// away both times, so being burrowed is what makes the difference.
TEST(Combat, LurkerAttacksOnlyWhenBurrowed)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int lurker = game.world.createUnit(game.first, UnitTypes::Zerg_Lurker, Position(1000, 1000));
    const int marine = game.world.createUnit(game.second, UnitTypes::Terran_Marine, Position(1100, 1000));
    game.world.unit(marine).order = Orders::HoldPosition;
    game.world.updateVision();
    game.steps(40);
    EXPECT_FALSE(game.world.unit(lurker).attacking);
    EXPECT_EQ(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
    // No attack order follows: once under ground, the Lurker has to find the Marine by itself.
    game.command(lurker, UnitCommandTypes::Burrow);
    game.steps(40);
    EXPECT_TRUE(game.world.unit(lurker).burrowed);
    EXPECT_LT(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
}

}

namespace {

// A Dragoon and a Zergling that stands still, 100 pixels apart.
struct DragoonShot
{
    // Declared before the ids because the constructor fills those from units it creates in this
    // world.
    RulesWorld game{Races::Protoss, Races::Zerg};
    int dragoon = host::kNoUnit;
    int zergling = host::kNoUnit;

    // Leaves the attack ordered but no frame stepped, so a test can watch the shot from its very
    // beginning.
    DragoonShot()
    {
        game.world.startGame();
        dragoon = game.world.createUnit(game.first, UnitTypes::Protoss_Dragoon, Position(1000, 1000));
        zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1100, 1000));
        game.world.unit(zergling).order = Orders::HoldPosition;
        game.world.updateVision();
        game.command(dragoon, UnitCommandTypes::Attack_Unit, zergling);
    }

    // Compares with full health. A Zergling regrows a point every 64 frames, so a caller that
    // wants the moment of the hit has to ask after each step.
    bool hurt() const { return game.world.unit(zergling).hitPoints < UnitTypes::Zerg_Zergling.maxHitPoints(); }
};

TEST(AttackTiming, DragoonDamageLandsAfterItsWindUpAndTheProjectilesFlight)
{
    DragoonShot shot;
    // The value -1 means not seen yet; each variable keeps the first frame on which its event
    // shows.
    int started = -1;
    int fired = -1;
    int landed = -1;
    for (int frame = 0; frame < 60 && landed < 0; ++frame) {
        shot.game.steps(1);
        const auto& dragoon = shot.game.world.unit(shot.dragoon);
        if (started < 0 && dragoon.startingAttack)
            started = shot.game.world.frame();
        if (fired < 0 && dragoon.attackFrame)
            fired = shot.game.world.frame();
        // Starts on the frame after the shot and runs up to the frame of the hit, where the loop
        // ends, so a bullet must be listed for the whole flight.
        if (fired >= 0 && fired < shot.game.world.frame()) {
            EXPECT_FALSE(shot.game.world.bullets().empty()) << "the shot shows while it flies";
        }
        if (shot.hurt())
            landed = shot.game.world.frame();
    }
    ASSERT_GE(started, 0);
    EXPECT_EQ(fired - started, 7) << "the Dragoon's wind-up";
    EXPECT_GT(landed, fired) << "the projectile flies before it hits";
    // Read on the frame of the hit. A projectile that lands 5 frames after it was fired must leave
    // the full cooldown less 5; counting from the hit would leave the full value.
    EXPECT_EQ(shot.game.world.unit(shot.dragoon).groundWeaponCooldown,
              WeaponTypes::Phase_Disruptor.damageCooldown() - (landed - fired))
        << "the cooldown runs from the shot";
}

TEST(AttackTiming, AMoveDuringTheWindUpCancelsTheShot)
{
    DragoonShot shot;
    // Steps up to the first frame of the wind-up and no further, so the Move below arrives before
    // the shot leaves.
    for (int frame = 0; frame < 30 && !shot.game.world.unit(shot.dragoon).startingAttack; ++frame)
        shot.game.steps(1);
    ASSERT_TRUE(shot.game.world.unit(shot.dragoon).startingAttack);
    shot.game.command(shot.dragoon, UnitCommandTypes::Move, host::kNoUnit, Position(700, 1000));
    bool fired = false;
    // The wind-up takes 7 frames, so 40 are enough for a shot that was merely delayed to show up.
    for (int frame = 0; frame < 40; ++frame) {
        shot.game.steps(1);
        fired = fired || shot.game.world.unit(shot.dragoon).attackFrame;
    }
    EXPECT_FALSE(fired);
    EXPECT_FALSE(shot.hurt());
    EXPECT_EQ(shot.game.world.unit(shot.dragoon).groundWeaponCooldown, 0);
}

TEST(AttackTiming, AttackMoveAcquiresWithinSeekRangeOnly)
{
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    const int zealot = game.world.createUnit(game.first, UnitTypes::Protoss_Zealot, Position(1000, 1000));
    // This Zergling is kept visible by the Observer below, so if the Zealot ignores it, distance
    // is the reason and not missing sight.
    const int far = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1000, 2000));
    const int near = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1100, 1010));
    game.world.unit(far).order = game.world.unit(near).order = Orders::HoldPosition;
    game.world.createUnit(game.first, UnitTypes::Protoss_Observer, Position(1000, 2000)); // sees the far one
    game.world.updateVision();
    // The goal lies to the north, away from the far Zergling. A falling y therefore means the
    // Zealot walks on, while a chase would raise it.
    game.command(zealot, UnitCommandTypes::Attack_Move, host::kNoUnit, Position(1000, 700));
    game.steps(2);
    EXPECT_EQ(game.world.unit(zealot).target, near);
    // With the near Zergling gone, the Zealot has to choose again: either the far one or its goal.
    game.world.killUnit(near);
    game.steps(20);
    EXPECT_NE(game.world.unit(zealot).target, far) << "1000 pixels is far beyond its seek range";
    EXPECT_LT(game.world.unit(zealot).position.y, 1000) << "it walks on to its goal";
}

TEST(AttackTiming, MarinesInABunkerKillZerglings)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int bunker = game.world.createUnit(game.first, UnitTypes::Terran_Bunker, Position(1000, 1000));
    std::vector<int> marines;
    for (int i = 0; i < 4; ++i) {
        marines.push_back(game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000 + i * 16, 1060)));
        game.command(marines.back(), UnitCommandTypes::Right_Click_Unit, bunker);
    }
    game.steps(30);
    // The full garrison is needed before the Zerglings are placed; a Marine left outside could
    // kill them in the open.
    ASSERT_EQ(game.world.unit(bunker).loadedUnits.size(), 4u);
    // Out of a Marine's own range from the Bunker's wall, inside it with the Bunker's extra tile.
    const int wall = game.world.unit(bunker).position.x + UnitTypes::Terran_Bunker.dimensionRight();
    std::vector<int> zerglings;
    for (int i = 0; i < 3; ++i) {
        // 150 pixels from the wall, less the few of the Zergling's own left half, lies beyond the
        // rifle's 128 but within the 160 that one more tile of 32 gives.
        zerglings.push_back(game.world.createUnit(game.second, UnitTypes::Zerg_Zergling,
                                                  Position(wall + 150, 960 + i * 40)));
        game.world.unit(zerglings.back()).order = Orders::HoldPosition;
    }
    game.world.updateVision();
    game.steps(200);
    for (int zergling : zerglings)
        EXPECT_FALSE(game.world.unit(zergling).exists);
    // Still being loaded shows that the Marines fired from inside and did not step out to close
    // the distance.
    for (int marine : marines)
        EXPECT_EQ(game.world.unit(marine).transport, bunker);
}

// The share of a Marine's shots that land on a Nexus on the high ground east of x = 36 tiles.
// From the upper edge of a ramp (low, walkable, unbuildable ground beside the high ground) the
// Marine already stands level with its target.
double marineHitRateUpTheCliff(bool fromRampEdge)
{
    // The map is shaped first and the World built from it afterwards, with the rules installed
    // before the game starts.
    auto map = host::MapData::flat(64, 64);
    map.startLocations = {TilePosition(4, 4), TilePosition(54, 54)};
    for (int y = 0; y < 64; ++y)
        for (int x = 36; x < 64; ++x)
            map.groundHeight.set(x, y, 2);
    // Column 35 touches the high ground. Making it unbuildable while it stays low and walkable is
    // what turns it into a ramp edge.
    if (fromRampEdge)
        for (int y = 0; y < 64; ++y)
            map.buildable.set(35, y, 0);
    host::World world(map);
    const int first = world.addPlayer({"First", Races::Terran, PlayerTypes::Player});
    const int second = world.addPlayer({"Second", Races::Protoss, PlayerTypes::Computer});
    host::HostRules::install(world);
    world.startGame();
    // The ramp edge gives x = 1136, the middle of column 35; otherwise x = 1088, on plain low
    // ground in column 34. The Nexus, four tiles wide around x = 1232, begins near 1168, within
    // the rifle's 128 pixels of both, so the Marine need not walk and change its ground.
    const int marine =
        world.createUnit(first, UnitTypes::Terran_Marine, Position(fromRampEdge ? 35 * 32 + 16 : 36 * 32 - 64, 1000));
    const int target = world.createUnit(second, UnitTypes::Protoss_Nexus, Position(36 * 32 + 80, 1000));
    world.createUnit(first, UnitTypes::Terran_Science_Vessel, Position(36 * 32 + 80, 1000)); // sees up the cliff
    world.updateVision();
    host::Command attack;
    attack.player = first;
    attack.unit = marine;
    attack.type = UnitCommandTypes::Attack_Unit;
    attack.target = target;
    world.queueCommand(attack);
    int shots = 0;
    int landed = 0;
    // Shields and hit points are added up so that a hit counts whichever of them it reduces.
    int previous = world.unit(target).shields + world.unit(target).hitPoints;
    // Room for 200 shots at 15 frames each. Even if all landed for 6 damage, that makes 1200, less
    // than the 1500 shields and hit points of a Nexus, so the target outlasts the sample.
    for (int frame = 0; frame < 15 * 200; ++frame) {
        world.step();
        const int now = world.unit(target).shields + world.unit(target).hitPoints;
        shots += world.unit(marine).attackFrame ? 1 : 0;
        // Compares with the frame before and not with the start, since recharging shields would
        // distort a running total.
        landed += now < previous ? 1 : 0;
        previous = now;
    }
    EXPECT_GE(shots, 150);
    // The lower bound of 1 keeps the division defined when no shot was fired; the expectation
    // above has then already failed.
    return static_cast<double>(landed) / std::max(shots, 1);
}

TEST(AttackTiming, RangedShotsUpACliffMissAboutHalfTheTime)
{
    // 120 / 256 is about 0.47. Over 200 shots that means some 94 hits, and the tolerance of 0.08
    // allows 16 more or fewer for chance.
    EXPECT_NEAR(marineHitRateUpTheCliff(false), 120.0 / 256, 0.08);
}

TEST(AttackTiming, RangedShotsFromTheUpperEdgeOfARampNeverMiss)
{
    // The tolerance of 0.02 is 4 shots in 200, which leaves room for a shot not yet counted as
    // landed when the run ends.
    EXPECT_NEAR(marineHitRateUpTheCliff(true), 1.0, 0.02);
}

}

namespace {

// The same Cannon and Zergling with and without the Pylon, and whether the Zergling should live.
struct CannonCase
{
    const char* name;
    bool pylonDestroyed;
    bool zerglingSurvives;
};

const CannonCase kCannons[] = {
    {"powered", false, false},
    {"pylon destroyed", true, true},
};

class PhotonCannonPower : public testing::TestWithParam<CannonCase> {};

// A Cannon that loses its psi is disabled: it neither acquires nor shoots.
TEST_P(PhotonCannonPower, FiresOnlyWhenPowered)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Protoss, Races::Zerg);
    game.world.startGame();
    game.clearPlayers();
    const TilePosition cannonTile(20, 20);
    const int pylon = game.world.createUnit(game.first, UnitTypes::Protoss_Pylon,
                                            host::centreOnTiles(UnitTypes::Protoss_Pylon, TilePosition(17, 20)));
    const int cannon = game.world.createUnit(game.first, UnitTypes::Protoss_Photon_Cannon,
                                             host::centreOnTiles(UnitTypes::Protoss_Photon_Cannon, cannonTile));
    // The Pylon dies before the Zergling exists, so the Cannon has no target during the time it
    // was powered.
    if (c.pylonDestroyed)
        game.world.killUnit(pylon);
    // Gives the loss of power time to reach the Cannon before a target appears.
    game.steps(16);
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling,
                                               game.world.unit(cannon).position + Position(120, 0));
    game.world.unit(zergling).order = Orders::HoldPosition;
    game.world.updateVision();
    game.steps(300);
    EXPECT_EQ(game.world.unit(zergling).exists, c.zerglingSurvives);
    // Surviving is not enough: full hit points show that no shot landed during the 300 frames.
    if (c.zerglingSurvives) {
        EXPECT_EQ(game.world.unit(zergling).hitPoints, UnitTypes::Zerg_Zergling.maxHitPoints());
    }
}

INSTANTIATE_TEST_SUITE_P(Combat, PhotonCannonPower, testing::ValuesIn(kCannons), support::CaseName());

}
