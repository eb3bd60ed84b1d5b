/*
 * Runs the Comsat and lifted building routines of MicroManager on fake units, along with the
 * energy rule for base sweeps and the helper that picks a point along a ground path. A test fills
 * the manager's lists by hand, calls one control routine and reads back the commands the fake
 * units recorded. Commands stay on a unit until they are cleared, so a test clears them before it
 * asks for a fresh answer. The managers are singletons that outlive a test, while the units and
 * base sites belong to the fixture, whose destructor therefore empties the lists pointing at them.
 */
#include "combat/MicroManager.h"

#include "economy/BuildingPlacementManager.h"
#include "economy/TrainingManager.h"
#include "map/BaseState.h"
#include "map/GridFixture.h"
#include "map/terrain/Base.h"
#include "map/terrain/Map.h"
#include "strategy/OpponentModel.h"
#include "support/CaseName.h"

#include <deque>
#include <memory>

namespace
{
using BWAPI::Position;
using BWAPI::TilePosition;
using BWAPI::UnitCommand;
namespace UnitTypes = BWAPI::UnitTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

// A unit with the energy and burrow state the plain fake leaves at zero.
struct StateUnit : fake::FakeUnit
{
    // Plain fields behind the overridden getters, so a test can change the state between two calls
    // of the same routine.
    int energy = 0;
    bool burrowed = false;
    int getEnergy() const override { return energy; }
    bool isBurrowed() const override { return burrowed; }
};

// Stands in for a real repair job: it never finishes and does nothing when applied, so the one
// thing a routine can learn from it is which unit is being repaired.
class RepairOrder : public WorkerOrder
{
public:
    explicit RepairOrder(BWAPI::Unit target) : WorkerOrder(nullptr, nullptr), target(target) {}
    void apply() override {}
    bool isDone() override { return false; }
    BWAPI::Unit repairTarget() override { return target; }

private:
    BWAPI::Unit target;
};

class BuildingMicroTest : public GridFixture
{
protected:
    MicroManager& micro = MicroManager::instance();
    BaseState& bases = BaseState::instance();
    // A deque, because emplace_back leaves the earlier elements where they are: the manager lists,
    // the player and the game all keep raw pointers to these units. The base sites need the same.
    std::deque<StateUnit> stateUnits;
    std::deque<Terrain::Base> baseSites;

    BuildingMicroTest()
    {
        self.race = BWAPI::Races::Terran;
        // 64 x 64 cells of one and the same terrain, so no obstacle influences where a building
        // goes or how a path runs.
        drawTerrain(std::vector<std::string>(64, std::string(64, '.')));
    }

    ~BuildingMicroTest() override
    {
        // The destructor body runs before the fixture's members are destroyed, so the lists let go
        // of their pointers while the units and bases still exist. A list newly filled by a test
        // here needs its own line, or the next test starts with dangling pointers.
        micro.comsats.clear();
        micro.enemyUnits.clear();
        micro.pendingScans.clear();
        micro.liftedBuildings.clear();
        micro.groundUnits.clear();
        bases.controlledBases.clear();
        bases.nextExpansions.clear();
        bases.mainBase = nullptr;
    }

    // Registers the unit in three places: with its owner, in the game's list and in the
    // information manager's records. Type and position are copied into the record, so a test that
    // later moves the unit changes the unit alone. Energy, burrowed and lifted keep their defaults
    // for the caller to set.
    StateUnit& place(fake::FakePlayer& owner, BWAPI::UnitType type, Position position)
    {
        auto& unit = stateUnits.emplace_back();
        // The size already counts the new unit, so ids run 101, 102 and so on in order of
        // placement and stay unique within a test.
        unit.id = 100 + static_cast<int>(stateUnits.size());
        unit.player = &owner;
        unit.type = type;
        unit.position = position;
        unit.hitPoints = type.maxHitPoints();
        owner.units.insert(&unit);
        game.allUnits.insert(&unit);
        UnitInfo& info = information.allUnits[&unit];
        info.unit = &unit;
        info.player = &owner;
        info.type = type;
        info.position = position;
        return unit;
    }

    // The building must be flagged as lifted and also be listed with the manager, since the tests
    // call the routine without the step that would collect it.
    StateUnit& lifted(BWAPI::UnitType type, Position position)
    {
        auto& building = place(self, type, position);
        building.lifted = true;
        micro.liftedBuildings.push_back(&building);
        return building;
    }

    // Creates the site without resources and adds it to no list: the test decides whether it is an
    // expansion or a controlled base.
    const Terrain::Base* baseAt(TilePosition tile)
    {
        return &baseSites.emplace_back(nullptr, tile, std::vector<Terrain::Ressource*>{},
                                       std::vector<Terrain::Mineral*>{});
    }
};

// The one command the unit got; a default command when it got none.
UnitCommand onlyCommand(const fake::FakeUnit& unit)
{
    // Does not abort the test when there are several commands; it records the failure and the
    // first command is returned.
    EXPECT_LE(unit.commands.size(), 1u);
    return unit.commands.empty() ? UnitCommand() : unit.commands.front();
}

// The choice follows the distance to our border, smallest first, and not the list order: the
// Lurker with key 0 stands second in the list. Of the other two, key 600 would come before 900,
// but that Lurker is 600 px from the first sweep and is passed over. The second sweep goes to the
// one at (300, 300), about 990 px away.
TEST_F(BuildingMicroTest, SecondComsatSweepsNoHiddenUnitNearTheFirstSweep)
{
    auto& farOut = place(enemy, UnitTypes::Zerg_Lurker, {1600, 1000});
    auto& atBorder = place(enemy, UnitTypes::Zerg_Lurker, {1000, 1000});
    auto& elsewhere = place(enemy, UnitTypes::Zerg_Lurker, {300, 300});
    for (auto [lurker, key] : {std::pair{&farOut, 600}, {&atBorder, 0}, {&elsewhere, 900}})
    {
        lurker->burrowed = true;
        information.allUnits[lurker].borderDistance = key;
        micro.enemyUnits.push_back(lurker);
    }
    auto& first = place(self, UnitTypes::Terran_Comsat_Station, {200, 1800});
    auto& second = place(self, UnitTypes::Terran_Comsat_Station, {400, 1800});
    first.energy = second.energy = 60;
    micro.comsats = {&first, &second};

    micro.controlComsats();

    const UnitCommand sweep = onlyCommand(first);
    EXPECT_EQ(sweep.getType(), UnitCommandTypes::Use_Tech_Position);
    EXPECT_EQ(sweep.getTargetPosition(), atBorder.position);
    // 600 px from the first sweep lies within its reach, so the next Comsat reveals the third Lurker.
    EXPECT_EQ(onlyCommand(second).getTargetPosition(), elsewhere.position);
    ASSERT_EQ(micro.pendingScans.size(), 2u);
    EXPECT_EQ(micro.pendingScans.front().caster, &first);

    // While its sweep is pending a Comsat is left alone.
    first.commands.clear();
    // The fake still has its 60 energy, so it is the pending scan that holds the Comsat back, not
    // a lack of energy.
    micro.controlComsats();
    EXPECT_TRUE(first.commands.empty());
}

// Checks the two conditions apart: first plenty of energy but a Lurker that is not burrowed, then
// a burrowed Lurker with energy one short of fifty.
TEST_F(BuildingMicroTest, ComsatNeedsFiftyEnergyToRevealAndSweepsNothingVisible)
{
    auto& lurker = place(enemy, UnitTypes::Zerg_Lurker, {1000, 1000});
    micro.enemyUnits.push_back(&lurker);
    auto& comsat = place(self, UnitTypes::Terran_Comsat_Station, {200, 1800});
    comsat.energy = 200;
    micro.comsats = {&comsat};

    micro.controlComsats(); // not burrowed: attackable
    EXPECT_TRUE(comsat.commands.empty());

    lurker.burrowed = true;
    comsat.energy = 49;
    micro.controlComsats();
    EXPECT_TRUE(comsat.commands.empty());
}

struct EnergyCase
{
    const char* name;
    int energy;
    bool scienceVessel;
    bool baseSweep;
};

// The two rows with 120 differ in the vessel alone and so show both thresholds at work; 99 lies
// just under the lower one, and 150 meets the higher one exactly.
const EnergyCase energyCases[] = {
    {"sixty", 60, true, false},
    {"hundred twenty with a vessel", 120, true, true},
    {"hundred twenty without a vessel", 120, false, false},
    {"ninety nine with a vessel", 99, true, false},
    {"hundred fifty without a vessel", 150, false, true},
};

class BaseSweepEnergy : public BuildingMicroTest, public testing::WithParamInterface<EnergyCase>
{
};

TEST_P(BaseSweepEnergy, NeedsAHundredWithAScienceVesselElseHundredFifty)
{
    const EnergyCase& c = GetParam();
    auto& comsat = place(self, UnitTypes::Terran_Comsat_Station, {200, 1800});
    comsat.energy = c.energy;
    // Written in both cases, zero included, because the count lives in a singleton and a value
    // from an earlier case would otherwise carry over.
    TrainingManager::instance().unitCounts[UnitTypes::Terran_Science_Vessel].completed = c.scienceVessel ? 1 : 0;
    EXPECT_EQ(hasEnergyForBaseSweep(&comsat), c.baseSweep);
}

INSTANTIATE_TEST_SUITE_P(Energy, BaseSweepEnergy, testing::ValuesIn(energyCases), support::CaseName());

TEST_F(BuildingMicroTest, LiftedCommandCenterLandsAtTheNextExpansion)
{
    // The order matters: the building is sent to the first entry of the list.
    bases.nextExpansions = {baseAt({40, 10}), baseAt({10, 40})};
    auto& centre = lifted(UnitTypes::Terran_Command_Center, {600, 600});

    micro.controlLiftedBuildings();
    const UnitCommand land = onlyCommand(centre);
    EXPECT_EQ(land.getType(), UnitCommandTypes::Land);
    EXPECT_EQ(land.getTargetTilePosition(), TilePosition(40, 10));

    centre.commands.clear();
    // Once the building carries the landing order, the next call must stay silent instead of
    // repeating the command.
    centre.order = BWAPI::Orders::BuildingLand;
    micro.controlLiftedBuildings();
    EXPECT_TRUE(centre.commands.empty());
}

TEST_F(BuildingMicroTest, StarportLandsWhileBuildingsFloat)
{
    // Floating is switched on for buildings in general, and the Starport must come down all the
    // same, at the tile stored for its type.
    micro.floatBuildings = true;
    BuildingPlacementManager::instance().storedTiles[UnitTypes::Terran_Starport] = {{20, 30}};
    auto& starport = lifted(UnitTypes::Terran_Starport, {600, 600});

    micro.controlLiftedBuildings();
    const UnitCommand land = onlyCommand(starport);
    EXPECT_EQ(land.getType(), UnitCommandTypes::Land);
    EXPECT_EQ(land.getTargetTilePosition(), TilePosition(20, 30));
}

// Three stages with one Barracks: badly damaged and without a repairer it flies to the centre of a
// controlled base; with a repairer it flies to the SCV whatever its hit points; close to the SCV
// it stops so that the repair can go on.
TEST_F(BuildingMicroTest, DamagedFloatingBarracksGoesHomeOrToItsRepairer)
{
    micro.floatBuildings = true;
    const Terrain::Base* home = baseAt({10, 10});
    bases.controlledBases = {home};
    auto& barracks = lifted(UnitTypes::Terran_Barracks, {1200, 1200});
    barracks.hitPoints = UnitTypes::Terran_Barracks.maxHitPoints() / 3;

    micro.controlLiftedBuildings();
    UnitCommand move = onlyCommand(barracks);
    EXPECT_EQ(move.getType(), UnitCommandTypes::Move);
    EXPECT_EQ(move.getTargetPosition(), home->Center());

    auto& scv = place(self, UnitTypes::Terran_SCV, {1500, 1200});
    // The link between building and repairer runs through the worker records: the routine can find
    // the SCV because its order names the Barracks as repair target.
    WorkerRecord& record = WorkerManager::instance().workers[&scv];
    record.worker = &scv;
    record.order = std::make_unique<RepairOrder>(&barracks);
    barracks.hitPoints = UnitTypes::Terran_Barracks.maxHitPoints(); // with a repairer even a healthy one goes
    barracks.commands.clear();
    micro.controlLiftedBuildings();
    move = onlyCommand(barracks);
    EXPECT_EQ(move.getType(), UnitCommandTypes::Move);
    EXPECT_EQ(move.getTargetPosition(), scv.position);

    barracks.position = {1468, 1200}; // 32 px from the SCV: arrived
    barracks.commands.clear();
    micro.controlLiftedBuildings();
    EXPECT_EQ(onlyCommand(barracks).getType(), UnitCommandTypes::Stop);
}

// The counterpart to the damaged Barracks: with full hit points, no repairer and no ground units
// to accompany, there is nowhere to go.
TEST_F(BuildingMicroTest, HealthyFloatingEngineeringBayWithoutArmyStops)
{
    micro.floatBuildings = true;
    auto& bay = lifted(UnitTypes::Terran_Engineering_Bay, {1200, 1200});
    micro.controlLiftedBuildings();
    EXPECT_EQ(onlyCommand(bay).getType(), UnitCommandTypes::Stop);
}

class GroundPathTest : public BuildingMicroTest
{
protected:
    // The base constructors have drawn the terrain by now, so the map analysis reads the finished
    // grid; it could not run before them.
    GroundPathTest() { Terrain::Map::Instance().Initialize(&game); }
};

// The point lies 128 px from the first argument towards the second, whichever way round.
TEST_F(GroundPathTest, StepsFromTheStartTowardsTheGoal)
{
    // On open ground the path is a straight line, so y stays at 300: 300 + 128 = 428 one way, 800
    // - 128 = 672 the other.
    EXPECT_EQ(pointAlongGroundPath({300, 300}, {800, 300}), Position(428, 300));
    EXPECT_EQ(pointAlongGroundPath({800, 300}, {300, 300}), Position(672, 300));
    EXPECT_EQ(pointAlongGroundPath({300, 300}, {400, 300}), Position(400, 300)); // within 128: the goal
}
} // namespace
