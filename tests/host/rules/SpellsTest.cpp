/*
 * Casts spells in a small world and checks what they do to targets, bystanders and the caster's
 * energy. Most tests share one path: caster() supplies a ready spellcaster, standing() an enemy
 * that keeps its place, then a Use_Tech command is queued and the world is stepped for a chosen
 * number of frames. Expected values lean on those frame counts and on the distances between units,
 * so changing either can change what a test proves. Some effects are set up without a cast, by
 * writing timers or spawning the effect, to test their consequences alone.
 */
#include "RulesWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace BWAPI;
using rulestest::RulesWorld;

// A caster of `type` for the first player, its spell researched and its energy full.
int caster(RulesWorld& game, UnitType type, TechType tech, Position at)
{
    // Research belongs to the player, so this also unlocks the spell for other units of the same
    // side.
    game.world.player(game.first).researched[static_cast<std::size_t>(tech.getID())] = true;
    const int id = game.world.createUnit(game.first, type, at);
    // Full energy is 200 for the casters whose energy is checked below, so costs there are
    // subtracted from 200.
    game.world.unit(id).energy = type.maxEnergy();
    return id;
}

// An enemy that stays where it is put.
int standing(RulesWorld& game, UnitType type, Position at)
{
    const int id = game.world.createUnit(game.second, type, at);
    // On hold a unit does not chase what it sees, which keeps it at the distance the test has
    // planned. It may still attack from where it stands.
    game.world.unit(id).order = Orders::HoldPosition;
    return id;
}

struct StormCase
{
    const char* name;
    int storms;
    int framesBetween; // from one storm's cast to the next
    // Storms cast four frames apart add nothing to 112, as the gap is shorter than one interval of
    // 8. Forty frames apart, the second goes on for 40 / 8 = 5 hurts after the first has ended,
    // which gives 112 + 70 = 182.
    int damage;        // to a Battlecruiser standing in them all
};

// Storm hurts 14 every 8 frames, 8 times; a unit in several storms is hurt by one at a time.
const StormCase kStorms[] = {
    {"one storm", 1, 0, 112},
    {"two storms at once", 2, 0, 112},
    {"a second storm four frames on", 2, 4, 112},
    {"a second storm forty frames on", 2, 40, 112 + 5 * 14},
};

class StormStacking : public testing::TestWithParam<StormCase> {};

TEST_P(StormStacking, UnitInOverlappingStormsTakesOneStormsDamageAtATime)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    const Position spot(1300, 1000);
    // A Battlecruiser has 500 hit points, so it outlives the largest expected damage of 182 and
    // the difference can be measured.
    const int cruiser = standing(game, UnitTypes::Terran_Battlecruiser, spot);
    for (int i = 0; i < c.storms; ++i) {
        // Each storm has its own caster, so the time between casts comes from framesBetween alone.
        // Both must be in range at once: the first stands 270 across and 100 down from the spot,
        // about 287.9 pixels, just inside the 288 used as storm range further down. Moving it back
        // would add walking time.
        const int templar = caster(game, UnitTypes::Protoss_High_Templar, TechTypes::Psionic_Storm,
                                   Position(1030, 900 + 40 * i));
        game.command(templar, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, spot, TechTypes::Psionic_Storm);
        // With 0 this runs no frame, so both commands are in the queue before the next one and the
        // storms fall together.
        game.steps(c.framesBetween);
    }
    // One storm lasts about 8 x 8 = 64 frames, so 160 let the last one finish before the damage is
    // counted.
    game.steps(160);
    EXPECT_EQ(UnitTypes::Terran_Battlecruiser.maxHitPoints() - game.world.unit(cruiser).hitPoints, c.damage);
}

INSTANTIATE_TEST_SUITE_P(Spells, StormStacking, testing::ValuesIn(kStorms), support::CaseName());

TEST(Spells, CasterOutOfRangeWalksUpBeforeCasting)
{
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    const int templar = caster(game, UnitTypes::Protoss_High_Templar, TechTypes::Psionic_Storm, Position(400, 1000));
    const Position spot(1100, 1000);
    game.command(templar, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, spot, TechTypes::Psionic_Storm);
    game.steps(10);
    // The spot is 700 pixels away. The cost must be paid at the cast and not when the order is
    // given, so energy is still full while the Templar walks.
    EXPECT_EQ(game.world.unit(templar).energy, 200) << "not cast from out of range";
    EXPECT_EQ(game.world.unit(templar).order, Orders::CastPsionicStorm);
    EXPECT_GT(game.world.unit(templar).position.x, 400) << "walking toward the spot";
    game.steps(400);
    // Storm costs 75, so energy must be below 135. The 10 on top leaves room for energy regained
    // since the cast.
    EXPECT_LT(game.world.unit(templar).energy, 200 - TechTypes::Psionic_Storm.energyCost() + 10) << "paid";
    // The storm is kept among the world's bullets. This check stops the test before the next line
    // would index an empty list.
    ASSERT_EQ(game.world.bullets().size(), 1u);
    EXPECT_EQ(game.world.bullets()[0].targetPosition, spot);
    // The Templar has to stop on its own near the edge of its range of 288 pixels; 16 more are
    // allowed for the stopping point.
    EXPECT_LE(spot.x - game.world.unit(templar).position.x, 288 + 16) << "cast from within its range";
}

TEST(Spells, EmpDrainsShieldsAndEnergyWhereItLandsAfterItsFlight)
{
    RulesWorld game(Races::Terran, Races::Protoss);
    game.world.startGame();
    const int vessel = caster(game, UnitTypes::Terran_Science_Vessel, TechTypes::EMP_Shockwave, Position(1000, 1000));
    // The blast is aimed at (1250, 1000). This unit and the first Zealot stand within about 15
    // pixels of it, the far Zealot 200 pixels away, so one cast shows both the effect and its
    // limit.
    const int templar = standing(game, UnitTypes::Protoss_High_Templar, Position(1240, 1000));
    game.world.unit(templar).energy = 150;
    const int zealot = standing(game, UnitTypes::Protoss_Zealot, Position(1260, 1010));
    const int farZealot = standing(game, UnitTypes::Protoss_Zealot, Position(1250, 1200));
    game.world.updateVision();
    game.command(vessel, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(1250, 1000),
                 TechTypes::EMP_Shockwave);
    // Six frames are too few for the shot to arrive; thirty more are enough. The pair of checks
    // tells a flying shot from one that works at once.
    game.steps(6);
    EXPECT_EQ(game.world.unit(zealot).shields, UnitTypes::Protoss_Zealot.maxShields()) << "still in flight";
    game.steps(30);
    EXPECT_EQ(game.world.unit(zealot).shields, 0);
    EXPECT_EQ(game.world.unit(templar).shields, 0);
    // Not compared with 0, since a little energy may have come back after the hit.
    EXPECT_LE(game.world.unit(templar).energy, 1);
    EXPECT_EQ(game.world.unit(farZealot).shields, UnitTypes::Protoss_Zealot.maxShields()) << "out of the blast";
    EXPECT_NEAR(game.world.unit(vessel).energy, 200 - TechTypes::EMP_Shockwave.energyCost(), 2);
}

struct SwarmCase
{
    const char* name;
    UnitType attacker;
    // Whether a Dark Swarm covers the target. The case without one shows that the Dragoon can hurt
    // the Zealot from the same place.
    bool swarm;
    bool hurts;
};

const SwarmCase kSwarmCases[] = {
    {"Dragoon under swarm", UnitTypes::Protoss_Dragoon, true, false},
    {"Zealot under swarm", UnitTypes::Protoss_Zealot, true, true},
    {"Dragoon in the open", UnitTypes::Protoss_Dragoon, false, true},
};

class DarkSwarm : public testing::TestWithParam<SwarmCase> {};

TEST_P(DarkSwarm, ShieldsGroundUnitsFromRangedAttacksOnly)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Protoss, Races::Protoss);
    game.world.startGame();
    const Position spot(1200, 1000);
    const int zealot = standing(game, UnitTypes::Protoss_Zealot, spot);
    // Spawned directly, so no Defiler is needed. Its 900 frames outlast the 120 of the fight, so
    // the cover cannot run out midway.
    if (c.swarm)
        game.rules->spells().spawnTemporary(game.world, game.second, UnitTypes::Spell_Dark_Swarm, spot, 900);
    // Sixty pixels away: a Dragoon can shoot from here, while a Zealot has to walk up and strike
    // at close quarters.
    const int attacker = game.world.createUnit(game.first, c.attacker, Position(1200, 1060));
    game.world.updateVision();
    game.command(attacker, UnitCommandTypes::Attack_Unit, zealot);
    game.steps(120);
    const auto& target = game.world.unit(zealot);
    const bool hurt = target.hitPoints + target.shields < UnitTypes::Protoss_Zealot.maxHitPoints() +
                                                            UnitTypes::Protoss_Zealot.maxShields();
    EXPECT_EQ(hurt, c.hurts);
}

INSTANTIATE_TEST_SUITE_P(Spells, DarkSwarm, testing::ValuesIn(kSwarmCases), support::CaseName());

TEST(Spells, StasisMakesAUnitUntargetableFrozenAndUnhurt)
{
    RulesWorld game(Races::Protoss, Races::Protoss);
    game.world.startGame();
    const int arbiter = caster(game, UnitTypes::Protoss_Arbiter, TechTypes::Stasis_Field, Position(900, 1000));
    const int zealot = game.world.createUnit(game.second, UnitTypes::Protoss_Zealot, Position(1100, 1000));
    // Stands 200 pixels from the centre of the cast and must stay free, as it is the one sent to
    // attack the frozen Zealot.
    const int dragoon = game.world.createUnit(game.first, UnitTypes::Protoss_Dragoon, Position(1100, 1200));
    game.world.unit(dragoon).order = Orders::HoldPosition;
    game.world.updateVision();
    game.command(arbiter, UnitCommandTypes::Use_Tech_Position, host::kNoUnit, Position(1100, 1000),
                 TechTypes::Stasis_Field);
    game.steps(4);
    ASSERT_GT(game.world.unit(zealot).stasisTimer, 0);
    // Two orders test two sides of stasis: the frozen unit must ignore its own move, and an
    // attacker must drop it as a target. Both come after the timer is known to run.
    game.command(zealot, UnitCommandTypes::Move, host::kNoUnit, Position(1500, 1000));
    game.command(dragoon, UnitCommandTypes::Attack_Unit, zealot);
    game.steps(60);
    const auto& frozen = game.world.unit(zealot);
    EXPECT_EQ(frozen.position, Position(1100, 1000)) << "frozen in place";
    EXPECT_EQ(frozen.hitPoints, UnitTypes::Protoss_Zealot.maxHitPoints());
    EXPECT_EQ(frozen.shields, UnitTypes::Protoss_Zealot.maxShields());
    EXPECT_NE(game.world.unit(dragoon).order, Orders::AttackUnit) << "the attack was given up";
}

TEST(Spells, MedicHealsAWoundedMarineForEnergy)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int medic = caster(game, UnitTypes::Terran_Medic, TechTypes::Healing, Position(1000, 1000));
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1100, 1000));
    // Wounding the Marine is all that prompts the Medic, which gets no command and must find and
    // reach it 100 pixels away by itself.
    game.world.unit(marine).hitPoints = 10;
    game.steps(80);
    EXPECT_EQ(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
    // 30 points healed for about 15 energy.
    EXPECT_NEAR(game.world.unit(medic).energy, UnitTypes::Terran_Medic.maxEnergy() - 15, 2);
    EXPECT_EQ(game.world.unit(medic).order, Orders::PlayerGuard) << "idle again once the Marine is whole";
}

struct MedicCase
{
    const char* name;
    UnitCommandType command; // None: left idle
    int marineX;             // the wounded Marine stands on the Medic's row
    // When false, the Marine must end at exactly its starting 10 hit points.
    bool heals;
    // A bound of 0 passes for any place on the map. The value 1350 is used with a goal of 1400, so
    // a Medic that stopped for good at the Marine, at 1100, would fail.
    int medicEndsBeyondX;    // where the Medic ends up, at least (0: anywhere)
};

// Medics heal the wounded near them under any order but a move; holding, only those within reach.
const MedicCase kMedics[] = {
    {"idle", UnitCommandTypes::None, 1100, true, 0},
    {"attack-move past the wounded goes on after", UnitCommandTypes::Attack_Move, 1100, true, 1350},
    {"holding beside the wounded", UnitCommandTypes::Hold_Position, 1040, true, 0},
    {"holding away from the wounded", UnitCommandTypes::Hold_Position, 1150, false, 0},
    {"moving past the wounded", UnitCommandTypes::Move, 1100, false, 1350},
};

class MedicHealing : public testing::TestWithParam<MedicCase> {};

TEST_P(MedicHealing, HealsUnderEveryOrderButMove)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int medic = caster(game, UnitTypes::Terran_Medic, TechTypes::Healing, Position(1000, 1000));
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(c.marineX, 1000));
    // Holding keeps the Marine at marineX, so the Medic cannot be helped by a patient that walks
    // to it. That matters for the holding cases, where 40 pixels is within reach and 150 is not.
    game.world.unit(marine).order = Orders::HoldPosition;
    game.world.unit(marine).hitPoints = 10;
    // In the idle case no command is sent at all. The others share the goal 350 or more pixels
    // past the start, though for Hold_Position it has no bearing on the expected result.
    if (c.command != UnitCommandTypes::None)
        game.command(medic, c.command, host::kNoUnit, Position(1400, 1000));
    game.steps(300);
    const int full = UnitTypes::Terran_Marine.maxHitPoints();
    EXPECT_EQ(game.world.unit(marine).hitPoints, c.heals ? full : 10);
    EXPECT_GE(game.world.unit(medic).position.x, c.medicEndsBeyondX);
    // Healing may replace the order for a while, so the check is that the Medic is back on hold at
    // the end.
    if (c.command == UnitCommandTypes::Hold_Position) {
        EXPECT_EQ(game.world.unit(medic).order, Orders::HoldPosition) << "holds again after healing";
    }
}

INSTANTIATE_TEST_SUITE_P(Spells, MedicHealing, testing::ValuesIn(kMedics), support::CaseName());

TEST(Spells, SpawnBroodlingsKillsTheTargetAndTheBroodlingsLiveTheirTimeOut)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int queen = caster(game, UnitTypes::Zerg_Queen, TechTypes::Spawn_Broodlings, Position(1000, 1000));
    const int tank = standing(game, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(1200, 1000));
    game.world.updateVision();
    game.command(queen, UnitCommandTypes::Use_Tech_Unit, tank, Positions::None, TechTypes::Spawn_Broodlings);
    game.steps(30);
    EXPECT_FALSE(game.world.unit(tank).exists);
    const auto broodlings = game.unitsOf(game.first, UnitTypes::Zerg_Broodling);
    ASSERT_EQ(broodlings.size(), 2u);
    // The lifetime is read from the unit instead of being fixed here, then run out with two frames
    // to spare. It is read before stepping, while the Broodling still exists.
    const int timer = game.world.unit(broodlings.front()).removeTimer;
    EXPECT_GT(timer, 1700);
    game.steps(timer + 2);
    EXPECT_TRUE(game.unitsOf(game.first, UnitTypes::Zerg_Broodling).empty());
}

TEST(Spells, PlagueWearsUnitsDownButNeverKills)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int defiler = caster(game, UnitTypes::Zerg_Defiler, TechTypes::Plague, Position(1000, 1000));
    const int marine = standing(game, UnitTypes::Terran_Marine, Position(1200, 1000));
    // Forty pixels from the Marine that is targeted, so its loss also shows that Plague covers an
    // area.
    const int tank = standing(game, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(1240, 1000));
    game.world.updateVision();
    game.command(defiler, UnitCommandTypes::Use_Tech_Unit, marine, Positions::None, TechTypes::Plague);
    // At half a point a frame, 200 frames are worth 100 points. A Marine with 40 would die of that
    // and must stop at 1, while the Tank with 150 can take the full amount and shows the rate.
    game.steps(200);
    EXPECT_EQ(game.world.unit(marine).hitPoints, 1) << "40 hit points, plague leaves the last";
    EXPECT_TRUE(game.world.unit(marine).exists);
    const int tankLoss = UnitTypes::Terran_Siege_Tank_Tank_Mode.maxHitPoints() - game.world.unit(tank).hitPoints;
    EXPECT_NEAR(tankLoss, 100, 3) << "half a point a frame for 200 frames";
}

TEST(Spells, IrradiateBurnsTheLivingAroundItsTargetOnly)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int vessel = caster(game, UnitTypes::Terran_Science_Vessel, TechTypes::Irradiate, Position(1000, 1000));
    const int ultralisk = standing(game, UnitTypes::Zerg_Ultralisk, Position(1200, 1000));
    // Forty pixels from the target, against 200 for the distant one, which must stay at full
    // health. The Ultralisk is large enough to survive and have its loss measured.
    const int neighbour = standing(game, UnitTypes::Zerg_Zergling, Position(1200, 1040));
    const int distant = standing(game, UnitTypes::Zerg_Zergling, Position(1200, 1200));
    game.world.updateVision();
    game.command(vessel, UnitCommandTypes::Use_Tech_Unit, ultralisk, Positions::None, TechTypes::Irradiate);
    game.steps(100);
    EXPECT_LT(game.world.unit(ultralisk).hitPoints, UnitTypes::Zerg_Ultralisk.maxHitPoints() - 60);
    EXPECT_FALSE(game.world.unit(neighbour).exists) << "a Zergling beside it burns away";
    EXPECT_EQ(game.world.unit(distant).hitPoints, UnitTypes::Zerg_Zergling.maxHitPoints());
}

TEST(Spells, DefensiveMatrixSoaksUpDamageUntilSpent)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int vessel = caster(game, UnitTypes::Terran_Science_Vessel, TechTypes::Defensive_Matrix,
                              Position(900, 1000));
    // On the caster's own side: the Matrix protects a friend here, and the Zergling that tests it
    // is created after the cast.
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1100, 1000));
    game.world.unit(marine).order = Orders::HoldPosition;
    game.command(vessel, UnitCommandTypes::Use_Tech_Unit, marine, Positions::None, TechTypes::Defensive_Matrix);
    game.steps(4);
    ASSERT_EQ(game.world.unit(marine).defenseMatrixPoints, 250);
    const int zergling = game.world.createUnit(game.second, UnitTypes::Zerg_Zergling, Position(1100, 1030));
    game.command(zergling, UnitCommandTypes::Attack_Unit, marine);
    game.steps(60);
    // Both checks are needed: full hit points alone could mean the Zergling had not attacked yet,
    // but fewer Matrix points show that blows landed and were absorbed.
    EXPECT_EQ(game.world.unit(marine).hitPoints, UnitTypes::Terran_Marine.maxHitPoints());
    EXPECT_LT(game.world.unit(marine).defenseMatrixPoints, 250);
}

TEST(Spells, YamatoGunChargesThenDeals260)
{
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int cruiser = caster(game, UnitTypes::Terran_Battlecruiser, TechTypes::Yamato_Gun, Position(1000, 1000));
    const int ultralisk = standing(game, UnitTypes::Zerg_Ultralisk, Position(1300, 1000));
    game.world.updateVision();
    game.command(cruiser, UnitCommandTypes::Use_Tech_Unit, ultralisk, Positions::None, TechTypes::Yamato_Gun);
    // After 20 frames the order must be running with no damage done; the following 40 cover the
    // rest of the charge and the shot's flight over 300 pixels.
    game.steps(20);
    EXPECT_EQ(game.world.unit(ultralisk).hitPoints, UnitTypes::Zerg_Ultralisk.maxHitPoints()) << "still charging";
    EXPECT_EQ(game.world.unit(cruiser).order, Orders::FireYamatoGun);
    game.steps(40);
    // Explosive against a large target with 1 armour: 259 of the 260.
    EXPECT_NEAR(UnitTypes::Zerg_Ultralisk.maxHitPoints() - game.world.unit(ultralisk).hitPoints, 259, 2);
}

struct DisablingCase
{
    const char* name;
    UnitType caster;
    TechType tech;
    UnitType victim;
    // When false the spell must leave the victim able to move, either refused for it or without
    // effect on it.
    bool works;
};

// The two spells are tried on the same two victims with opposite outcomes: Lockdown works on the
// mechanical Vulture, Maelstrom on the organic Marine.
const DisablingCase kDisabling[] = {
    {"Lockdown stops a Vulture", UnitTypes::Terran_Ghost, TechTypes::Lockdown, UnitTypes::Terran_Vulture, true},
    {"Lockdown refuses a Marine", UnitTypes::Terran_Ghost, TechTypes::Lockdown, UnitTypes::Terran_Marine, false},
    {"Maelstrom stops a Marine", UnitTypes::Protoss_Dark_Archon, TechTypes::Maelstrom, UnitTypes::Terran_Marine,
     true},
    {"Maelstrom passes a Vulture", UnitTypes::Protoss_Dark_Archon, TechTypes::Maelstrom, UnitTypes::Terran_Vulture,
     false},
};

class Disabling : public testing::TestWithParam<DisablingCase> {};

TEST_P(Disabling, DisabledUnitNeitherWalksNorFights)
{
    const auto& c = GetParam();
    // The caster decides the first player's race, so one body serves both the Ghost and the Dark
    // Archon.
    RulesWorld game(c.caster.getRace(), Races::Terran);
    game.world.startGame();
    const int spellcaster = caster(game, c.caster, c.tech, Position(900, 1000));
    const int victim = standing(game, c.victim, Position(1100, 1000));
    game.world.updateVision();
    game.command(spellcaster, UnitCommandTypes::Use_Tech_Unit, victim, Positions::None, c.tech);
    game.steps(4);
    // Ordered four frames after the cast, so the spell is in place first. The victim is told to go
    // 400 pixels away, and having left its exact position or not after 40 frames decides the case.
    game.command(victim, UnitCommandTypes::Move, host::kNoUnit, Position(1100, 1400));
    game.steps(40);
    EXPECT_EQ(game.world.unit(victim).position == Position(1100, 1000), c.works);
}

INSTANTIATE_TEST_SUITE_P(Spells, Disabling, testing::ValuesIn(kDisabling), support::CaseName());

TEST(Spells, MindControlHandsTheUnitToTheCaster)
{
    RulesWorld game(Races::Protoss, Races::Terran);
    game.world.startGame();
    const int archon = caster(game, UnitTypes::Protoss_Dark_Archon, TechTypes::Mind_Control, Position(1000, 1000));
    const int tank = standing(game, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(1150, 1000));
    game.world.updateVision();
    game.command(archon, UnitCommandTypes::Use_Tech_Unit, tank, Positions::None, TechTypes::Mind_Control);
    game.steps(4);
    EXPECT_EQ(game.world.unit(tank).player, game.first);
    // Mind Control takes the Dark Archon's shields, and the check comes soon after the cast,
    // before they could grow back.
    EXPECT_EQ(game.world.unit(archon).shields, 0);
}

TEST(Spells, EnsnareHalvesSpeed)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    const int queen = caster(game, UnitTypes::Zerg_Queen, TechTypes::Ensnare, Position(1000, 1000));
    const int marine = standing(game, UnitTypes::Terran_Marine, Position(1200, 1000));
    game.world.updateVision();
    game.command(queen, UnitCommandTypes::Use_Tech_Unit, marine, Positions::None, TechTypes::Ensnare);
    game.steps(4);
    ASSERT_GT(game.world.unit(marine).ensnareTimer, 0);
    // The speed is asked of the movement rules directly, which avoids measuring a walk with its
    // acceleration. Half is expected exactly, so the rules must not round it.
    EXPECT_DOUBLE_EQ(host::Movement::topSpeed(game.world, game.world.unit(marine)),
                     UnitTypes::Terran_Marine.topSpeed() / 2);
}


struct HasteCase
{
    const char* name;
    bool ensnared;
    bool stimmed;
    // The results are rounded down: ensnared 15 x 5 / 4 = 18.75 gives 18, stimmed 15 / 2 = 7.5
    // gives 7. With both, neither applies and the normal 15 is back.
    int cooldown; // a Marine's, normally 15 frames
};

const HasteCase kHaste[] = {
    {"ensnared", true, false, 18},
    {"stimmed", false, true, 7},
    {"ensnared and stimmed", true, true, 15},
};

class AttackRate : public testing::TestWithParam<HasteCase> {};

TEST_P(AttackRate, EnsnareSlowsAttacksByAQuarterAndStimCancelsIt)
{
    const auto& c = GetParam();
    RulesWorld game(Races::Terran, Races::Zerg);
    game.world.startGame();
    const int marine = game.world.createUnit(game.first, UnitTypes::Terran_Marine, Position(1000, 1000));
    const int pool = game.world.createUnit(game.second, UnitTypes::Zerg_Spawning_Pool, Position(1150, 1000));
    auto& state = game.world.unit(marine);
    // The timers are written directly, so the test needs neither a Queen nor the Stim Packs
    // research and depends only on how they affect the cooldown.
    state.ensnareTimer = c.ensnared ? 75 : 0;
    state.stimTimer = c.stimmed ? 37 : 0;
    game.world.updateVision();
    game.command(marine, UnitCommandTypes::Attack_Unit, pool);
    // The cooldown is set by a shot and then counts down, so the highest value seen after a frame
    // is the one the shot set. Sampling each frame avoids having to know when the Marine fires.
    int longest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        game.steps(1);
        longest = std::max(longest, game.world.unit(marine).groundWeaponCooldown);
    }
    EXPECT_EQ(longest, c.cooldown);
}

INSTANTIATE_TEST_SUITE_P(Spells, AttackRate, testing::ValuesIn(kHaste), support::CaseName());
}

namespace {

// Visibility is kept per tile and per player, so the pixel position is turned into a tile first:
// (750, 1000) becomes tile (23, 31). The position must lie on the map.
bool seenBy(RulesWorld& game, int player, Position at)
{
    const TilePosition tile(at);
    return game.world.player(player).visible.at(tile.x, tile.y) != 0;
}

// A Parasite lets the caster's side see what the unit sees wherever it goes; its twin does not.
TEST(Spells, ParasiteSharesTheUnitsSightWithTheCaster)
{
    RulesWorld game(Races::Zerg, Races::Terran);
    game.world.startGame();
    // Removes the starting units, whose own sight could otherwise reveal the places checked below.
    // It has to come before the test's units are created, or they would be removed too.
    game.clearPlayers();
    const int queen = caster(game, UnitTypes::Zerg_Queen, TechTypes::Parasite, Position(300, 1000));
    const int carrier = standing(game, UnitTypes::Terran_Marine, Position(600, 900));
    const int twin = standing(game, UnitTypes::Terran_Marine, Position(600, 1100));
    game.command(queen, UnitCommandTypes::Use_Tech_Unit, carrier, Positions::None, TechTypes::Parasite);
    game.steps(30);
    ASSERT_TRUE(game.world.unit(carrier).parasited);
    // The two go to places 700 pixels apart and far from the Queen, so neither the carrier's sight
    // nor the Queen's can cover the twin.
    game.command(carrier, UnitCommandTypes::Move, host::kNoUnit, Position(1800, 700));
    game.command(twin, UnitCommandTypes::Move, host::kNoUnit, Position(1800, 1400));
    game.steps(400);
    // Confirms the carrier has travelled, since near its start the Queen might have seen it
    // without any Parasite.
    ASSERT_GT(game.world.unit(carrier).position.x, 1700);
    EXPECT_TRUE(seenBy(game, game.first, game.world.unit(carrier).position));
    EXPECT_FALSE(seenBy(game, game.first, game.world.unit(twin).position));
}

// Optical Flare leaves a unit seeing only the ground it stands on.
TEST(Spells, OpticalFlareBlindsTheUnit)
{
    RulesWorld game(Races::Terran, Races::Protoss);
    game.world.startGame();
    game.clearPlayers();
    const int medic = caster(game, UnitTypes::Terran_Medic, TechTypes::Optical_Flare, Position(400, 1000));
    const int zealot = standing(game, UnitTypes::Protoss_Zealot, Position(600, 1000));
    // 150 pixels in front of the Zealot: within its normal sight, but outside the tile it stands
    // on.
    const Position ahead(600 + 150, 1000);
    game.steps(2);
    // Proves that the spot was visible before the flare; otherwise the later check that it is dark
    // would mean nothing.
    ASSERT_TRUE(seenBy(game, game.second, ahead));
    game.command(medic, UnitCommandTypes::Use_Tech_Unit, zealot, Positions::None, TechTypes::Optical_Flare);
    game.steps(30);
    ASSERT_TRUE(game.world.unit(zealot).blind);
    EXPECT_FALSE(seenBy(game, game.second, ahead));
    // The unit's own ground must stay visible, which tells blindness from a loss of all sight.
    EXPECT_TRUE(seenBy(game, game.second, game.world.unit(zealot).position));
}

} // namespace
