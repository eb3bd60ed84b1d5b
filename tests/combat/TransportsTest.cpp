/*
 * Checks how transports carry out drops, hunt sieged tanks, ferry Reavers and refuse work when
 * damaged. One test plays a whole drop in a simulated game, frame by frame, until the Shuttle is
 * done. The others place fake units, fill the lists of micro by hand and call one of its methods
 * directly, then look at the commands the units received and at the drop task. That task lives in
 * micro between calls, so some behaviour shows only after controlTransports has run more than
 * once.
 */
#include "CombatFixture.h"
#include "MicroScenario.h"

#include "core/Util.h"
#include "support/CaseName.h"

#include <algorithm>
#include <deque>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

class ShuttleDrop : public MicroScenario
{
};

TEST_F(ShuttleDrop, LoadsZealotsAndUnloadsThemAtTheEnemyMineralLine)
{
    startSmallMap(BWAPI::Races::Protoss, BWAPI::Races::Terran);
    const Unit shuttle = own(UnitTypes::Protoss_Shuttle, {600, 500});
    const Unit zealots[] = {own(UnitTypes::Protoss_Zealot, {640, 560}), own(UnitTypes::Protoss_Zealot, {560, 600})};
    tactics.enemyMainBase = enemyStartBase();
    play(1, [] {});
    micro.startDrop(UnitTypes::Protoss_Zealot);

    // Keeps the peak load, because the Shuttle is empty again when the drop is over. The stop
    // condition needs both this peak and state 0, so a task in state 0 that has not carried both
    // Zealots does not end the run.
    std::size_t mostAboard = 0;
    play(1500, [&] {
        micro.controlTransports();
        mostAboard = std::max(mostAboard, shuttle->getLoadedUnits().size());
    }, [&] { return mostAboard == 2 && micro.dropTasks[shuttle].state == 0; });

    // The checks below repeat the stop condition because play may also end by running out of
    // frames. An invalid target would make the distances meaningless, hence the ASSERT.
    const Position target = tactics.getEnemyMineralLinePosition();
    ASSERT_TRUE(target.isValid());
    EXPECT_EQ(mostAboard, 2u);
    EXPECT_EQ(micro.dropTasks[shuttle].state, 0);
    EXPECT_EQ(micro.dropTasks[shuttle].target, target);
    EXPECT_EQ(micro.attackGroupPosition, target);
    for (const Unit zealot : zealots)
    {
        // A null transport means the Zealot is on the ground; the distance check then confirms
        // that it was set down within 160 px, or five tiles, of the mineral line.
        EXPECT_EQ(zealot->getTransport(), nullptr);
        EXPECT_LE(zealot->getDistance(target), 160);
        EXPECT_TRUE(micro.attackGroupReserve.contains(zealot));
    }
    // An unload still on its way is not sent again for a passenger the game has already set down.
    EXPECT_TRUE(game->world().player(game->self()).refusedCommands.empty());
}

// A transport with passengers and a weapon cooldown the plain fake does not keep.
struct CargoUnit : fake::FakeUnit
{
    BWAPI::Unitset loaded;
    int groundCooldown = 0;
    BWAPI::Unitset getLoadedUnits() const override { return loaded; }
    int getGroundWeaponCooldown() const override { return groundCooldown; }
};

class TransportControl : public CombatFixture
{
protected:
    // A deque keeps references to its elements valid when more are appended. The game, the owner
    // and the lists of micro hold these addresses, so a vector that reallocates would leave them
    // dangling.
    std::deque<CargoUnit> cargoUnits;

    CargoUnit& placeCargoUnit(fake::FakePlayer& owner, BWAPI::UnitType type, Position position)
    {
        auto& unit = cargoUnits.emplace_back();
        // The size already includes the new unit, so ids start at 501 and differ between cargo
        // units.
        unit.id = 500 + static_cast<int>(cargoUnits.size());
        unit.player = &owner;
        unit.type = type;
        unit.position = position;
        unit.hitPoints = type.maxHitPoints();
        owner.units.insert(&unit);
        game.allUnits.insert(&unit);
        // Recording comes last, once the owner, type, position and hit points are set.
        recordUnit(unit);
        return unit;
    }

    // This body runs before the member cargoUnits is destroyed, so the lists let go of their
    // pointers while the units still exist.
    ~TransportControl() override
    {
        micro.transports.clear();
        micro.combatUnits.clear();
        micro.groundUnits.clear();
        micro.dropTasks.clear();
        micro.enemyUnits.clear();
    }

    // Searches every command the unit was given, not just the latest, so a false result means that
    // this type was never issued.
    static bool gotCommand(const fake::FakeUnit& unit, BWAPI::UnitCommandType type)
    {
        return std::any_of(unit.commands.begin(), unit.commands.end(),
                           [type](const BWAPI::UnitCommand& command) { return command.getType() == type; });
    }
};

struct TankContactCase
{
    const char* name;
    int gap;  // pixels between the boxes of the Zealot and the sieged tank
    bool hunted;
};

// The limit lies between 15 and 16 px: up to 15 the Zealot can already strike the tank, and the
// tank is left to it.
const TankContactCase tankContactCases[] = {
    {"zealot touching", 0, false},
    {"zealot fifteen px off", 15, false},
    {"zealot sixteen px off", 16, true},
};

class SiegedTankHunt : public TransportControl, public testing::WithParamInterface<TankContactCase>
{
};

TEST_P(SiegedTankHunt, IgnoresTanksAMeleeUnitAlreadyTouches)
{
    const TankContactCase& c = GetParam();
    const UnitType tankType = UnitTypes::Terran_Siege_Tank_Siege_Mode;
    const UnitType zealotType = UnitTypes::Protoss_Zealot;
    const Position tankAt{800, 800};
    auto& tank = addUnit(enemy, tankType, tankAt);
    tank.hitPoints = tankType.maxHitPoints();
    // The tank's right edge plus one is the first free pixel column; adding the Zealot's left
    // extent puts its left edge there, and the gap moves it further right. The ASSERT below
    // confirms the result with edgeDistance.
    const Position zealotAt{tankAt.x + tankType.dimensionRight() + 1 + zealotType.dimensionLeft() + c.gap, tankAt.y};
    auto& zealot = place(self, zealotType, zealotAt);
    ASSERT_EQ(edgeDistance(tankType, tankAt, zealotType, zealotAt), c.gap);
    micro.combatUnits = {&zealot};

    // The asking position is 200 px from the tank here and 600 px in the second call, so that one
    // must find nothing whatever the Zealot does.
    EXPECT_EQ(micro.siegedTankTarget({600, 800}), c.hunted ? tankAt : Position(BWAPI::Positions::None));
    // Farther than 500 px from the asking transport no tank counts.
    EXPECT_EQ(micro.siegedTankTarget({200, 800}), Position(BWAPI::Positions::None));
}

INSTANTIATE_TEST_SUITE_P(Contact, SiegedTankHunt, testing::ValuesIn(tankContactCases), support::CaseName());

struct ReaverCooldownCase
{
    const char* name;
    int cooldown;
    bool pickedUp;
};

// The rows 31 and 30 pin the limit: a Reaver is lifted only while more than 30 frames of cooldown
// remain. A nearly ready one stays down to fire.
const ReaverCooldownCase reaverCooldownCases[] = {
    {"just fired", 31, true},
    {"still firing", 30, false},
    {"ready", 1, false},
};

class ReaverFerry : public TransportControl, public testing::WithParamInterface<ReaverCooldownCase>
{
};

TEST_P(ReaverFerry, PicksTheReaverUpOnlyRightAfterItFires)
{
    const ReaverCooldownCase& c = GetParam();
    auto& shuttle = placeCargoUnit(self, UnitTypes::Protoss_Shuttle, {600, 600});
    auto& reaver = placeCargoUnit(self, UnitTypes::Protoss_Reaver, {600, 640});
    reaver.groundCooldown = c.cooldown;
    micro.transports = {&shuttle};
    micro.combatUnits = {&reaver};

    micro.controlTransports();  // the idle Shuttle takes the Reaver on
    EXPECT_FALSE(gotCommand(shuttle, UnitCommandTypes::Load));
    micro.controlTransports();

    // The task looks the same in every row. The cooldown decides only whether the Load is sent
    // now, not whether the Shuttle stays assigned to the Reaver.
    EXPECT_EQ(micro.dropTasks[&shuttle].state, 6);
    EXPECT_EQ(micro.dropTasks[&shuttle].cargoUnit, &reaver);
    EXPECT_EQ(gotCommand(shuttle, UnitCommandTypes::Load), c.pickedUp);
    EXPECT_EQ(micro.unitsBeingLoaded.contains(&reaver), c.pickedUp);
}

INSTANTIATE_TEST_SUITE_P(Cooldown, ReaverFerry, testing::ValuesIn(reaverCooldownCases), support::CaseName());

struct DamageCase
{
    const char* name;
    BWAPI::UnitType transport;
    int hitPoints;
    bool loads;
};

// A Dropship has 150 hit points, so 75 is exactly half and still allowed. A Shuttle has 80 and
// must have them all.
const DamageCase damageCases[] = {
    {"dropship at half", UnitTypes::Terran_Dropship, 75, true},
    {"dropship below half", UnitTypes::Terran_Dropship, 74, false},
    {"shuttle unhurt", UnitTypes::Protoss_Shuttle, 80, true},
    {"shuttle one hit point short", UnitTypes::Protoss_Shuttle, 79, false},
};

class DamagedTransport : public TransportControl, public testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedTransport, LoadsForADropOnlyWhileHealthy)
{
    const DamageCase& c = GetParam();
    auto& transport = placeCargoUnit(self, c.transport, {600, 600});
    transport.hitPoints = c.hitPoints;
    // The cargo has to match the transport's race, and its type must be the one passed to
    // startDrop.
    const UnitType cargo =
        c.transport == UnitTypes::Terran_Dropship ? UnitTypes::Terran_Vulture : UnitTypes::Protoss_Dark_Templar;
    auto& passenger = place(self, cargo, {1400, 600});
    micro.transports = {&transport};

    micro.startDrop(cargo);
    micro.controlTransports();

    // Load and Follow go together: the passenger, 800 px away, walks to meet the transport only
    // when it is really going to be picked up.
    EXPECT_EQ(gotCommand(transport, UnitCommandTypes::Load), c.loads);
    EXPECT_EQ(gotCommand(passenger, UnitCommandTypes::Follow), c.loads);
    // A damaged transport keeps its task and follows the army meanwhile.
    EXPECT_EQ(micro.dropTasks[&transport].state, 1);
}

INSTANTIATE_TEST_SUITE_P(Health, DamagedTransport, testing::ValuesIn(damageCases), support::CaseName());
} // namespace
