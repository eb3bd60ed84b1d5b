/*
 * Plays small battles through the whole combat module and checks which command a unit ends up
 * with. Each test opens a map with start(), adds units, and calls attach() to connect the module.
 * Orders can be given during attach() itself, so targets and settings are prepared before it, and
 * tests that want a later decision blank the last command or overwrite it before running another
 * frame. Weapon cooldowns, storms and loaded units are written directly into the simulated state.
 */
#include "combat/MicroGame.h"

#include "core/Util.h"
#include "support/CaseName.h"

namespace
{
using BWAPI::Position;
namespace UnitTypes = BWAPI::UnitTypes;
namespace Commands = BWAPI::UnitCommandTypes;

class CombatUnitsTest : public MicroGame
{
};

struct CooldownCase
{
    const char* name;
    // Zero means the weapon is ready just as a new order takes effect. With 4 frames of latency
    // left, a cooldown of 4 still attacks and one of 5 does not.
    int extraFrames;  // weapon cooldown beyond the remaining latency
    bool attacks;
};

class CooldownTest : public MicroGame, public testing::WithParamInterface<CooldownCase>
{
};

const CooldownCase cooldownCases[] = {
    {"ready within the latency", 0, true},
    {"cooling down longer than the latency", 1, false},
};

// A sieged tank next to a Marine is its target whatever the target choice says.
TEST_P(CooldownTest, RangedUnitAttacksOnlyWhenItsWeaponIsReadyWithinTheLatency)
{
    const CooldownCase& c = GetParam();
    start(openGround(), BWAPI::Races::Terran, BWAPI::Races::Terran);
    const BWAPI::Unit marine = add(UnitTypes::Terran_Marine, Position(600, 600));
    const BWAPI::Unit tank = addEnemy(UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(650, 600));
    attach();
    state(marine).groundWeaponCooldown = game->world().remainingLatencyFrames() + c.extraFrames;
    // Clears whatever was ordered during attach(), so that an attack found afterwards can only
    // come from the onFrame() call below.
    state(marine).lastCommand = {};
    // Called directly instead of stepping the game, so the cooldown just set is the one the module
    // sees.
    module.onFrame();
    EXPECT_EQ(lastCommandType(marine) == Commands::Attack_Unit, c.attacks);
    if (c.attacks)
    {
        EXPECT_EQ(state(marine).lastCommand.target, tank->getID());
    }
}

INSTANTIATE_TEST_SUITE_P(Cooldowns, CooldownTest, testing::ValuesIn(cooldownCases), support::CaseName());

// Its attack order would keep it in place: a Dragoon is stopped before it kites.
TEST_F(CombatUnitsTest, CoolingDragoonWhoseLastOrderWasAnAttackIsStopped)
{
    start(openGround(), BWAPI::Races::Protoss, BWAPI::Races::Terran);
    const BWAPI::Unit dragoon = add(UnitTypes::Protoss_Dragoon, Position(600, 600));
    const BWAPI::Unit tank = addEnemy(UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(655, 600));
    attach();
    game->step();
    // Ten frames beyond the latency, so the Dragoon cannot fire yet and shooting again is not an
    // option.
    state(dragoon).groundWeaponCooldown = game->world().remainingLatencyFrames() + 10;
    // The unit field has to be filled in as well, since a command without a unit stands for no
    // command at all.
    state(dragoon).lastCommand.unit = dragoon->getID();
    state(dragoon).lastCommand.type = Commands::Attack_Unit;
    state(dragoon).lastCommand.target = tank->getID();
    module.onFrame();
    EXPECT_EQ(lastCommandType(dragoon), Commands::Stop);
}

// The wall between them cuts every ground path, but the tank is within the Marine's reach.
TEST_F(CombatUnitsTest, UnitWithoutGroundPathStillShootsATargetInReach)
{
    start(openGround().fill(20, 0, 20, 39, support::Terrain::Wall), BWAPI::Races::Terran, BWAPI::Races::Terran);
    // The wall fills column 20, x 640 to 671. The Marine stands at 628 and the tank at 684, each
    // 12 px from its side, which makes 56 px between their centres.
    const BWAPI::Unit marine = add(UnitTypes::Terran_Marine, Position(20 * 32 - 12, 600));
    const BWAPI::Unit tank = addEnemy(UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(21 * 32 + 12, 600));
    attach();
    ASSERT_LT(marine->getDistance(tank), 64);
    // A negative ground distance means that no path exists. Both assertions check the setup, so
    // the attack below cannot pass merely because a way round was left open.
    ASSERT_LT(groundDistance(marine->getPosition(), tank->getPosition()), 0);
    state(marine).lastCommand = {};
    module.onFrame();
    EXPECT_EQ(lastCommandType(marine), Commands::Attack_Unit);
    EXPECT_EQ(state(marine).lastCommand.target, tank->getID());
}

// A unit with nothing to fight steps out of a storm about to fall beside it; without one it holds.
struct StormCase
{
    const char* name;
    bool storm;
    BWAPI::UnitCommandType command;
};

const StormCase stormCases[] = {
    {"storm beside it", true, Commands::Move},
    {"no storm", false, Commands::Hold_Position},
};

class StormDodgeTest : public MicroGame, public testing::WithParamInterface<StormCase>
{
};

TEST_P(StormDodgeTest, IdleUnitStepsOutOfAStorm)
{
    const StormCase& c = GetParam();
    start(openGround(), BWAPI::Races::Protoss, BWAPI::Races::Zerg);
    const BWAPI::Unit zealot = add(UnitTypes::Protoss_Zealot, Position(600, 600));
    attach();
    // The storm is centred 16 px to the right of the Zealot, so stepping away means moving left.
    // Its frame is set 100 ahead, so the entry is not yet out of date when the module runs.
    if (c.storm)
        micro.pendingStorms.push_back({nullptr, game->world().frame() + 100, Position(616, 600)});
    state(zealot).lastCommand = {};
    module.onFrame();
    // An assertion, because the position checked next means something only if the command is a
    // move.
    ASSERT_EQ(lastCommandType(zealot), c.command);
    if (c.storm)
    {
        EXPECT_LT(state(zealot).lastCommand.position.x, zealot->getPosition().x) << "away from the storm";
    }
}

INSTANTIATE_TEST_SUITE_P(Storms, StormDodgeTest, testing::ValuesIn(stormCases), support::CaseName());

struct RetreatCase
{
    const char* name;
    Position attackPosition;
    Position defencePosition;
    BWAPI::UnitCommandType command;
};

class CarrierWithoutInterceptorsTest : public MicroGame, public testing::WithParamInterface<RetreatCase>
{
};

// A Carrier without Interceptors may not advance, not even to search for the enemy: it falls
// back to its defence position, or holds without one.
const RetreatCase retreatCases[] = {
    {"told to search, falls back", BWAPI::Positions::Unknown, Position(300, 300), Commands::Move},
    {"told to attack, falls back", Position(1500, 1000), Position(300, 300), Commands::Move},
    {"without a defence position, holds", BWAPI::Positions::Unknown, BWAPI::Positions::None,
     Commands::Hold_Position},
};

TEST_P(CarrierWithoutInterceptorsTest, FallsBackOrHolds)
{
    const RetreatCase& c = GetParam();
    start(openGround());
    const BWAPI::Unit carrier = add(UnitTypes::Protoss_Carrier, Position(1000, 700));
    // Set before attach(), so that the Carrier has its positions from the first orders on.
    module.setTargets = [&] {
        auto& record = micro.unitRecords[carrier];
        record.attackPosition = c.attackPosition;
        record.defencePosition = c.defencePosition;
    };
    attach();
    // Units far from their defence spot re-plan every third frame.
    for (int frame = 0; frame < 3 && state(carrier).lastCommand.unit == host::kNoUnit; ++frame)
        game->step();
    EXPECT_EQ(lastCommandType(carrier), c.command);
    if (c.command == Commands::Move)
    {
        // Allows one tile of difference between the ordered spot and the defence position.
        EXPECT_LE(state(carrier).lastCommand.position.getApproxDistance(c.defencePosition), 32);
    }
}

INSTANTIATE_TEST_SUITE_P(Carriers, CarrierWithoutInterceptorsTest, testing::ValuesIn(retreatCases),
                         support::CaseName());
} // namespace

namespace
{
struct BunkerCase
{
    const char* name;
    Position marine;
    BWAPI::TilePosition bunkerTile;
    int loaded;  // Marines already inside
    bool useBunkers;
    bool enters;
};

class BunkerTest : public MicroGame, public testing::WithParamInterface<BunkerCase>
{
};

// The defence position is (600, 600); a Bunker at tile (20, 17) is 56 px from it.
const BunkerCase bunkerCases[] = {
    {"both near the defence position", {650, 600}, {20, 17}, 0, true, true},
    {"three inside leave room for one", {650, 600}, {20, 17}, 3, true, true},
    {"four inside fill it", {650, 600}, {20, 17}, 4, true, false},
    {"Marine beyond 320 px of the position", {950, 600}, {20, 17}, 0, true, false},
    {"Bunker beyond 320 px of the position", {650, 600}, {33, 17}, 0, true, false},
    {"Bunkers not to be used", {650, 600}, {20, 17}, 0, false, false},
};

TEST_P(BunkerTest, MarineEntersABunkerWithRoomNearItsDefencePosition)
{
    const BunkerCase& c = GetParam();
    start(MicroGame::openGround(), BWAPI::Races::Terran, BWAPI::Races::Zerg);
    const BWAPI::Unit marine = add(UnitTypes::Terran_Marine, c.marine);
    // Units are placed by their centre. A Bunker covers 3 x 2 tiles, so half its size, 48 and 32
    // px, is added to the tile's corner: tile (20, 17) gives (688, 576).
    const BWAPI::Unit bunker = game->addUnit(game->self(), UnitTypes::Terran_Bunker,
                                             Position(c.bunkerTile.x * 32 + 48, c.bunkerTile.y * 32 + 32));
    for (int i = 0; i < c.loaded; ++i)
    {
        const BWAPI::Unit inside = add(UnitTypes::Terran_Marine, Position(100 + 20 * i, 1100));
        // Loading is recorded on both sides, in the Bunker's list and in the Marine's transport,
        // so that the two agree on who is inside.
        state(bunker).loadedUnits.push_back(inside->getID());
        state(inside).transport = bunker->getID();
    }
    micro.useBunkers = c.useBunkers;
    module.setTargets = [&] { micro.unitRecords[marine].defencePosition = Position(600, 600); };
    attach();
    // No frame is run after attach(), so this reads an order given during it. The target is
    // compared too, since a right click on anything else is not entering the Bunker.
    const bool entered = lastCommandType(marine) == Commands::Right_Click_Unit &&
                         state(marine).lastCommand.target == bunker->getID();
    EXPECT_EQ(entered, c.enters);
}

INSTANTIATE_TEST_SUITE_P(Bunkers, BunkerTest, testing::ValuesIn(bunkerCases), support::CaseName());
} // namespace
