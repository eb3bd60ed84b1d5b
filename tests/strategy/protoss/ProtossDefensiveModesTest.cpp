/*
 * Plays single frames of ProtossStrategy in its defensive modes and checks what each frame asks
 * for and which mode follows. A ModeCase row holds a scene and the expectations for it, and the
 * DefensiveMode test copies the scene into the strategy, the fake game and the shared managers.
 * After one update() it reads the wants, Gateway weights and mode back from those same objects, so
 * the whole scene has to be in place before that call. A second suite gives each mode a fresh
 * strategy and checks the flag that marks its defence as done.
 */
#include "strategy/protoss/ProtossPlanFixture.h"

#include "core/UnitInfo.h"
#include "support/CaseName.h"

#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace
{
using namespace BWAPI;
using P = ProtossStrategy;
using Units = std::set<UnitType>;

// The loop over the checks skips an int field left at this value. Zero cannot serve as the marker,
// because 0 is a real expectation here: no cannons, no attack, no worker training.
constexpr int kAny = -2; // an expectation the case leaves open

// A record of this frame: its type, whose it is and how far outside our territory it stands.
struct Record
{
    UnitType type;
    bool own;
    // Rows about something "inside" use 0; the cleared cannon rush has its enemy cannon at 769,
    // which no longer holds the mode.
    int borderDistance;
    // Only the row with the Templar Archives still under construction overrides this.
    bool completed = true;
};

// One row of the table: a scene, then what one update() must make of it. Designated initializers
// let a row name just the fields it cares about, but they must follow the order of declaration, so
// moving a field here breaks rows.
struct ModeCase
{
    const char* name;
    int mode;
    // Copied into all five "defended" flags, so a row need not know which flag belongs to its
    // mode.
    bool running = false; // the mode ran before: its first-frame step is behind it
    const char* enemyOpening = "";
    int frame = 5000;
    int supply = 20; // whole supply in use
    int lostWorkers = 0;
    // Each entry gives a type, how many are completed and how many there are in all:
    // {Protoss_Dragoon, 7, 8} is seven done and one on its way.
    std::vector<TypeCount> buildings = {};
    std::vector<TypeCount> units = {};
    std::vector<Record> records = {};
    bool mainPylon = true;
    // Without it the three hatch ling defence goes straight back to the main plan, though no
    // cannon stands yet.
    bool naturalPlanned = true;
    // Expected:
    std::vector<std::pair<UnitType, int>> wants = {}; // wanted counts this frame
    // Read back through wantedPriority(), while the list above goes through wanted(), so a row has
    // to use the list that its mode fills.
    std::vector<std::pair<UnitType, int>> priorityWants = {};
    // There are three states: left out means unchecked, Units{} means that no type may carry
    // weight, as for the proxy gate with a single Gateway, and a filled set must match exactly.
    std::optional<Units> gatewayUnits = {};       // types with a positive Gateway weight
    int nextMode = kAny;
    int workerTraining = kAny;
    int attacking = kAny;
    // The rows expect 4 while a cannon rush is being fought and 16 on the way out to the main
    // plan.
    int minAttackSupply = kAny;
    int mainCannonsWanted = kAny;
};

// These constants must stay above modeCases: objects at namespace scope in one file are
// initialized from top to bottom, and the table copies them.
const TypeCount pylonDone{UnitTypes::Protoss_Pylon, 1, 1};
const TypeCount gatewayDone{UnitTypes::Protoss_Gateway, 1, 1};
const TypeCount twoGateways{UnitTypes::Protoss_Gateway, 2, 2};
const TypeCount coreDone{UnitTypes::Protoss_Cybernetics_Core, 1, 1};
const TypeCount assimilatorDone{UnitTypes::Protoss_Assimilator, 1, 1};
// None completed, one in all. A Forge under way is already enough for the pool defence to want two
// cannons at the main.
const TypeCount forgeBuilding{UnitTypes::Protoss_Forge, 0, 1};
const TypeCount forgeDone{UnitTypes::Protoss_Forge, 1, 1};

TypeCount zealots(int n) { return {UnitTypes::Protoss_Zealot, n, n}; }
TypeCount dragoons(int n) { return {UnitTypes::Protoss_Dragoon, n, n}; }
// Takes both counts because the three hatch ling defence turns on the completed ones: cannons(3,
// 4) keeps the mode, cannons(4, 4) ends it.
TypeCount cannons(int completed, int all) { return {UnitTypes::Protoss_Photon_Cannon, completed, all}; }

// Many rows come in pairs that fix a threshold from both sides. Nine Zealots hold the nine pool
// defence and ten end it. Seven completed Dragoons and an unfinished eighth still hold the proxy
// gate defence, while two unfinished Dragoons are enough to ask for the Robotics Facility against
// a cannon rush. In the first row 9 supply and 1 lost worker would make 10, the supply at which
// the second row wants a Gateway; expecting 0 Gateways shows that the lost worker is not added.
const ModeCase modeCases[] = {
    // Defend fast pool: one base, Zealots only.
    {.name = "fast pool pylon at eight without the lost worker credit", .mode = P::DefendFastPool, .supply = 9,
     .lostWorkers = 1, .wants = {{UnitTypes::Protoss_Pylon, 1}, {UnitTypes::Protoss_Gateway, 0}},
     .gatewayUnits = Units{UnitTypes::Protoss_Zealot}, .nextMode = P::DefendFastPool, .attacking = 0},
    {.name = "fast pool gateway at ten", .mode = P::DefendFastPool, .supply = 10,
     .wants = {{UnitTypes::Protoss_Pylon, 1}, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Assimilator, 0}},
     .nextMode = P::DefendFastPool},
    {.name = "nine pool waits for ten zealots", .mode = P::DefendFastPool, .enemyOpening = "Z_9pool",
     .units = {zealots(9)}, .nextMode = P::DefendFastPool},
    {.name = "nine pool leaves with ten zealots", .mode = P::DefendFastPool, .enemyOpening = "Z_9pool",
     .units = {zealots(10)}, .nextMode = P::Main, .minAttackSupply = 16},
    {.name = "four pool leaves with four zealots", .mode = P::DefendFastPool, .enemyOpening = "Z_4/5pool",
     .units = {zealots(4)}, .nextMode = P::Main},

    // Defend fast pool during the forge fast expansion.
    {.name = "ffe cannons at the main while the forge builds", .mode = P::DefendFastPoolFfe,
     .buildings = {forgeBuilding}, .wants = {{UnitTypes::Protoss_Gateway, 0}, {UnitTypes::Protoss_Forge, 0}},
     .nextMode = P::DefendFastPoolFfe, .attacking = 0, .mainCannonsWanted = 2},
    {.name = "ffe pylon at the main comes first", .mode = P::DefendFastPoolFfe, .buildings = {forgeBuilding},
     .mainPylon = false, .wants = {{UnitTypes::Protoss_Gateway, 0}}, .mainCannonsWanted = 0},
    {.name = "ffe zealots once a gateway is done", .mode = P::DefendFastPoolFfe,
     .buildings = {forgeBuilding, gatewayDone}, .units = {zealots(3)}, .gatewayUnits = Units{UnitTypes::Protoss_Zealot},
     .nextMode = P::DefendFastPoolFfe, .mainCannonsWanted = 0},
    {.name = "ffe without a forge builds a gateway", .mode = P::DefendFastPoolFfe,
     .wants = {{UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Forge, 0}}, .mainCannonsWanted = 0},
    {.name = "ffe leaves with four zealots", .mode = P::DefendFastPoolFfe, .buildings = {gatewayDone},
     .units = {zealots(4)}, .nextMode = P::Main, .minAttackSupply = 16},

    // Defend proxy gate.
    {.name = "proxy gate without gas holds workers for two gateways", .mode = P::DefendProxyGate,
     .buildings = {pylonDone, gatewayDone}, .wants = {{UnitTypes::Protoss_Gateway, 1}},
     .gatewayUnits = Units{}, .nextMode = P::DefendProxyGate, .workerTraining = 0, .attacking = 0},
    {.name = "proxy gate zealots from two gateways", .mode = P::DefendProxyGate,
     .buildings = {pylonDone, twoGateways}, .units = {zealots(3)}, .gatewayUnits = Units{UnitTypes::Protoss_Zealot},
     .nextMode = P::DefendProxyGate, .workerTraining = 1},
    {.name = "proxy gate leaves with four zealots", .mode = P::DefendProxyGate, .running = true,
     .buildings = {pylonDone, twoGateways}, .units = {zealots(4)}, .nextMode = P::Main},
    {.name = "proxy gate battery after the first dragoon", .mode = P::DefendProxyGate,
     .buildings = {pylonDone, gatewayDone, coreDone, assimilatorDone}, .units = {dragoons(1)},
     .wants = {{UnitTypes::Protoss_Shield_Battery, 1}}, .nextMode = P::DefendProxyGate, .workerTraining = 0},
    {.name = "proxy gate waits for eight dragoons", .mode = P::DefendProxyGate,
     .buildings = {pylonDone, gatewayDone, coreDone, assimilatorDone}, .units = {{UnitTypes::Protoss_Dragoon, 7, 8}},
     .nextMode = P::DefendProxyGate},
    {.name = "proxy gate leaves with eight dragoons", .mode = P::DefendProxyGate,
     .buildings = {pylonDone, gatewayDone, coreDone, assimilatorDone}, .units = {dragoons(8)}, .nextMode = P::Main},
    {.name = "proxy gate hands a cannon rush over", .mode = P::DefendProxyGate, .enemyOpening = "P_cannonrush",
     .buildings = {pylonDone}, .wants = {{UnitTypes::Protoss_Gateway, 0}}, .nextMode = P::DefendCannonRush,
     .attacking = 0},

    // Defend cannon rush.
    {.name = "cannon rush gateway and gas", .mode = P::DefendCannonRush, .supply = 13,
     .wants = {{UnitTypes::Protoss_Pylon, 1}, {UnitTypes::Protoss_Gateway, 1}, {UnitTypes::Protoss_Assimilator, 1}},
     .nextMode = P::DefendCannonRush, .minAttackSupply = 4},
    {.name = "cannon rush two zealots then wait for dragoons", .mode = P::DefendCannonRush,
     .buildings = {gatewayDone, assimilatorDone}, .units = {zealots(2)}, .gatewayUnits = Units{},
     .nextMode = P::DefendCannonRush},
    {.name = "cannon rush dragoons with the core", .mode = P::DefendCannonRush,
     .buildings = {gatewayDone, assimilatorDone, coreDone},
     .priorityWants = {{UnitTypes::Protoss_Robotics_Facility, 1}}, .gatewayUnits = Units{UnitTypes::Protoss_Dragoon}},
    {.name = "cannon rush pylon inside waits for two dragoons", .mode = P::DefendCannonRush,
     .buildings = {gatewayDone, assimilatorDone, coreDone}, .units = {dragoons(1)},
     .records = {{UnitTypes::Protoss_Pylon, false, 0}}, .priorityWants = {{UnitTypes::Protoss_Robotics_Facility, 0}}},
    {.name = "cannon rush robotics after two dragoons", .mode = P::DefendCannonRush,
     .buildings = {gatewayDone, assimilatorDone, coreDone}, .units = {{UnitTypes::Protoss_Dragoon, 0, 2}},
     .records = {{UnitTypes::Protoss_Pylon, false, 0}}, .priorityWants = {{UnitTypes::Protoss_Robotics_Facility, 1}}},
    {.name = "cannon rush reaver attacks", .mode = P::DefendCannonRush,
     .units = {{UnitTypes::Protoss_Reaver, 1, 1}}, .records = {{UnitTypes::Protoss_Photon_Cannon, false, 0}},
     .nextMode = P::DefendCannonRush, .attacking = 1, .minAttackSupply = 4},
    {.name = "cannon rush cleared leaves", .mode = P::DefendCannonRush, .units = {{UnitTypes::Protoss_Reaver, 1, 1}},
     .records = {{UnitTypes::Protoss_Photon_Cannon, false, 769}, {UnitTypes::Protoss_Reaver, true, 800}},
     .nextMode = P::Main, .minAttackSupply = 16},
    {.name = "cannon rush waits for the observer", .mode = P::DefendCannonRush,
     .buildings = {{UnitTypes::Protoss_Robotics_Facility, 1, 1}}, .units = {{UnitTypes::Protoss_Reaver, 1, 1}},
     .records = {{UnitTypes::Protoss_Reaver, true, 800}}, .nextMode = P::DefendCannonRush},

    // Defend four gate goon.
    {.name = "four gate goon late only sets its flag", .mode = P::DefendFourGateGoon, .frame = 9001,
     .wants = {{UnitTypes::Protoss_Gateway, 0}}, .nextMode = P::Main},
    {.name = "four gate goon enemy observer", .mode = P::DefendFourGateGoon,
     .records = {{UnitTypes::Protoss_Observer, false, 2000}}, .wants = {{UnitTypes::Protoss_Gateway, 0}},
     .nextMode = P::Main},
    {.name = "four gate goon dark templar chain", .mode = P::DefendFourGateGoon,
     .buildings = {twoGateways, assimilatorDone, coreDone},
     .priorityWants = {{UnitTypes::Protoss_Citadel_of_Adun, 1}, {UnitTypes::Protoss_Templar_Archives, 0}},
     .nextMode = P::DefendFourGateGoon},
    {.name = "four gate goon dark templar as the archives finish", .mode = P::DefendFourGateGoon, .running = true,
     .buildings = {twoGateways, {UnitTypes::Protoss_Templar_Archives, 0, 1}},
     .records = {{UnitTypes::Protoss_Templar_Archives, true, 0, false}},
     .gatewayUnits = Units{UnitTypes::Protoss_Dark_Templar}, .nextMode = P::DefendFourGateGoon},
    {.name = "four gate goon leaves raiding", .mode = P::DefendFourGateGoon, .running = true,
     .units = {{UnitTypes::Protoss_Dark_Templar, 1, 2}}, .nextMode = P::Main},

    // Defend three hatch ling after the forge fast expansion.
    {.name = "three hatch ling forge and cannons", .mode = P::DefendThreeHatchLingFfe, .supply = 10,
     .buildings = {pylonDone}, .wants = {{UnitTypes::Protoss_Forge, 1}, {UnitTypes::Protoss_Gateway, 0}},
     .nextMode = P::DefendThreeHatchLingFfe},
    {.name = "three hatch ling three cannons hold", .mode = P::DefendThreeHatchLingFfe,
     .buildings = {pylonDone, forgeDone, gatewayDone, cannons(3, 4)}, .gatewayUnits = Units{UnitTypes::Protoss_Zealot},
     .nextMode = P::DefendThreeHatchLingFfe},
    {.name = "three hatch ling fourth cannon leaves", .mode = P::DefendThreeHatchLingFfe,
     .buildings = {pylonDone, forgeDone, gatewayDone, cannons(4, 4)}, .nextMode = P::Main},
    {.name = "three hatch ling zergling inside holds", .mode = P::DefendThreeHatchLingFfe,
     .buildings = {pylonDone, forgeDone, gatewayDone, cannons(4, 4)},
     .records = {{UnitTypes::Zerg_Zergling, false, 0}}, .nextMode = P::DefendThreeHatchLingFfe},
    {.name = "three hatch ling overlord inside leaves", .mode = P::DefendThreeHatchLingFfe,
     .buildings = {pylonDone, forgeDone, gatewayDone, cannons(4, 4)},
     .records = {{UnitTypes::Zerg_Overlord, false, 0}}, .nextMode = P::Main},
    {.name = "three hatch ling natural lost", .mode = P::DefendThreeHatchLingFfe, .naturalPlanned = false,
     .nextMode = P::Main},
};

class DefensiveMode : public ProtossPlanTest, public testing::WithParamInterface<ModeCase>
{
protected:
    // Hides the base class method of the same name, so that the test can pass a table Record as it
    // is.
    void addRecord(const Record& record)
    {
        // The qualifier is needed: a plain addRecord would find this method first, and since
        // Record has the same four field names, the braces would build another Record and the call
        // would recurse without end.
        PlanTest::addRecord(
            {.type = record.type, .own = record.own, .borderDistance = record.borderDistance, .completed = record.completed});
    }
};

// Exactly one frame is played, so a row that expects another mode expects the change in that very
// frame.
TEST_P(DefensiveMode, RestatesItsBuildAndLeavesWhenItsAnswerStands)
{
    const auto& c = GetParam();
    strategy.mode = c.mode;
    // Starts as true, so an expected 0 proves that the mode itself called the attack off.
    strategy.attacking = true;
    const bool running = c.running;
    // With false the coming update is the first frame of the mode; rows marked as running, such as
    // the proxy gate one with four Zealots, start after it.
    strategy.fastPoolDefended = running;
    strategy.proxyGateDefended = running;
    strategy.cannonRushDefended = running;
    strategy.fourGateGoonDefended = running;
    strategy.threeHatchLingDefended = running;
    // The race follows from the prefix of the opening or else from the mode: both pool defences
    // and the three hatch ling one face Zerg, the others Protoss.
    const bool zergRush = std::string(c.enemyOpening).starts_with("Z_") || c.mode == P::DefendFastPool ||
                          c.mode == P::DefendFastPoolFfe || c.mode == P::DefendThreeHatchLingFfe;
    setEnemyRace(zergRush ? Races::Zerg : Races::Protoss);
    if (*c.enemyOpening)
        setEnemyOpening(c.enemyOpening);
    game.frame = c.frame;
    // BWAPI counts supply in halves, because a Zergling takes half a unit, so 20 in the table
    // becomes 40 here.
    self.supplyUsedCount = 2 * c.supply;
    WorkerManager::instance().lostWorkers = c.lostWorkers;
    setBuildings(c.buildings);
    setUnits(c.units);
    for (const auto& record : c.records)
        addRecord(record);
    // If this is false, the pool defence wants no cannons at the main yet, even with the Forge
    // under way.
    buildings.defenceRequests[&main].pylonExists = c.mainPylon;
    if (c.naturalPlanned)
        bases.plannedBases.insert(&natural);
    training.gatewayMix.setWeight(UnitTypes::Protoss_Archon, 1.0); // a mode that sets the mix clears it

    strategy.update();

    for (const auto& [type, count] : c.wants)
        EXPECT_EQ(wanted(type), count) << type.getName();
    for (const auto& [type, count] : c.priorityWants)
        EXPECT_EQ(wantedPriority(type), count) << type.getName() << " in the priority pass";
    Units gatewayUnits;
    for (const auto& [type, weight] : training.gatewayMix.weights)
    {
        // A type can be listed with weight 0, so being in the mix proves nothing by itself. The
        // Archon is left out because the test put it there.
        if (weight > 0 && type != UnitTypes::Protoss_Archon)
            gatewayUnits.insert(type);
    }
    if (c.gatewayUnits)
    {
        EXPECT_EQ(gatewayUnits, *c.gatewayUnits);
    }
    // Each pair is the expected value, then the actual one. Booleans become 0 or 1 so that they
    // fit one int array and can share the marker for unchecked fields.
    const std::pair<int, int> checks[] = {
        {c.nextMode, strategy.mode},
        {c.workerTraining, training.workerTraining ? 1 : 0},
        {c.attacking, strategy.attacking ? 1 : 0},
        {c.minAttackSupply, strategy.minAttackSupply},
        {c.mainCannonsWanted, buildings.defenceRequests[&main].cannonsWanted},
    };
    // Runs parallel to checks: the loop goes by the size of checks, so a new check needs its name
    // at the same index.
    const char* names[] = {"mode", "worker training", "attacking", "minimum attack supply", "main cannons wanted"};
    for (std::size_t i = 0; i < std::size(checks); ++i)
    {
        if (checks[i].first != kAny)
        {
            EXPECT_EQ(checks[i].second, checks[i].first) << names[i];
        }
    }
}

// GoogleTest refuses duplicate test names and characters other than letters, digits and
// underscores, while the row names contain spaces; support::CaseName() supplies the name to use.
INSTANTIATE_TEST_SUITE_P(Cases, DefensiveMode, testing::ValuesIn(modeCases), support::CaseName());

using DefensiveModeFlags = ProtossPlanTest;

// Adds no buildings, units or enemy opening of its own: the flag has to be set on the first frame
// even when the mode finds nothing to work with.
TEST_F(DefensiveModeFlags, EachModeMarksItselfDoneOnItsFirstFrame)
{
    // Pointers to members let one loop check a different flag for each mode.
    const std::pair<int, bool ProtossStrategy::*> modes[] = {
        {P::DefendFastPool, &ProtossStrategy::fastPoolDefended},
        {P::DefendProxyGate, &ProtossStrategy::proxyGateDefended},
        {P::DefendCannonRush, &ProtossStrategy::cannonRushDefended},
        {P::DefendFourGateGoon, &ProtossStrategy::fourGateGoonDefended},
        {P::DefendThreeHatchLingFfe, &ProtossStrategy::threeHatchLingDefended},
    };
    for (const auto& [mode, flag] : modes)
    {
        // Each mode gets its own strategy, so a flag set in one turn cannot pass for a result of
        // the next.
        ProtossStrategy fresh;
        fresh.mode = mode;
        fresh.update();
        EXPECT_TRUE(fresh.*flag) << fresh.getModeName();
    }
    // The forge fast expansion's pool defence marks the pool answered only as it leaves.
    ProtossStrategy ffe;
    ffe.mode = P::DefendFastPoolFfe;
    ffe.update();
    EXPECT_FALSE(ffe.fastPoolDefended);
}
} // namespace
