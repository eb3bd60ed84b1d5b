/*
 * Checks how a unit picks what to shoot, which enemies it may engage, whether it may advance or
 * fall back, and how much threat it faces at a spot. The tests place fake units through the
 * fixture, write the state of micro and tactics by hand, then ask for a decision and compare the
 * answer. Records keep their own copy of values such as the position, so a test that moves a unit
 * later must change its record too. The table-driven tests take one row each through GetParam, and
 * several tables name units by the keys of a map local to the test.
 */
#include "combat/MicroManager.h"

#include "combat/CombatFixture.h"
#include "combat/TargetScoring.h"
#include "core/Util.h"
#include "support/CaseName.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class TargetSelectionTest : public CombatFixture
{
protected:
    // These containers hold pointers to the test's units. The body of a derived destructor runs
    // before the base fixture is torn down, so the entries are gone by then. A test that fills any
    // other container of micro has to empty it itself.
    ~TargetSelectionTest() override
    {
        micro.unitRecords.clear();
        micro.targetChoices.clear();
        micro.attackableEnemyUnits.clear();
        micro.baseThreats.clear();
        micro.enemiesNearMain.clear();
        micro.workerScouts.clear();
    }

    // An enemy the micro manager sees and may attack.
    fake::FakeUnit& placeEnemy(UnitType type, Position position)
    {
        // The list keeps the unit's address, so the unit must not move while more are placed.
        // Enemies made with place() alone are not added here, which suits tests that only value a
        // threat or set up a cluster.
        auto& unit = place(enemy, type, position);
        micro.attackableEnemyUnits.push_back(&unit);
        return unit;
    }
};

// Ranged shots do not hurt a ground unit under Dark Swarm, yet the Zergling still threatens the
// Marine. Its cost must be infinite, and chooseBestTarget must then prefer the harmless Pylon 80
// px away to the Zergling 16 px away.
TEST_F(TargetSelectionTest, TargetThatCannotBeHitCostsMoreThanAnyOther)
{
    auto& marine = place(self, UnitTypes::Terran_Marine, Position(500, 500));
    auto& zergling = placeEnemy(UnitTypes::Zerg_Zergling, Position(516, 500));
    zergling.underDarkSwarm = true;
    auto& pylon = placeEnemy(UnitTypes::Protoss_Pylon, Position(580, 500));

    // The Zergling is the only threat, so the other enemies add nothing while we shoot it.
    const double threat = targetValue(&marine, recordOf(zergling), marine.position);
    // The case needs a dangerous enemy: it shows that even a real threat gets no finite cost when
    // it cannot be hit.
    ASSERT_GT(threat, 0.0);
    const ScoredTarget underSwarm{threat, threat, &zergling, marine.position, 0};
    const TargetKey key = targetKey(&marine, nullptr, -1, underSwarm);
    EXPECT_EQ(key.cost, std::numeric_limits<double>::infinity());

    EXPECT_EQ(micro.chooseBestTarget(&marine, {&zergling, &pylon}), &pylon);
}

// Three harmless targets cost the same: the current target, the order target, then the lowest id
// decide, and the Egg comes last whatever holds.
struct TieCase
{
    const char* name;
    // This and the next two fields are keys of the test's byName map. They are looked up with
    // at(), which throws on an unknown key, so a misspelt name fails the test instead of yielding
    // a null unit.
    const char* current;
    const char* orderTarget;
    const char* expected;
};

// The rows set the tie-breakers against one another one at a time: neither field set, only the
// current target, only the order target, then both on different Pylons. In the last row both point
// at the Egg, and it still loses to a Pylon that neither field names.
const TieCase tieCases[] = {
    {"lowest id", "", "", "first pylon"},
    {"current target", "second pylon", "", "second pylon"},
    {"order target", "", "second pylon", "second pylon"},
    {"current before order target", "first pylon", "second pylon", "first pylon"},
    {"egg last even when current", "egg", "egg", "first pylon"},
};

class TargetTieTest : public TargetSelectionTest, public testing::WithParamInterface<TieCase>
{
};

TEST_P(TargetTieTest, EqualCostGoesToCurrentThenOrderTargetThenLowestId)
{
    // The Pylon centres lie 80 px below and above the Marine, while the Egg is nearer at 60 px.
    // The Egg therefore cannot come last because of its distance.
    auto& marine = place(self, UnitTypes::Terran_Marine, Position(500, 500));
    std::map<std::string, Unit> byName;
    byName["egg"] = &placeEnemy(UnitTypes::Zerg_Egg, Position(560, 500));
    // The first Pylon must be placed before the second: the "lowest id" row relies on it having
    // the lower id.
    byName["first pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(500, 580));
    byName["second pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(500, 420));
    const TieCase& c = GetParam();
    // Only the first character is tested, so a row without a name skips the assignment and no
    // targetChoices entry is made for the Marine.
    if (*c.current)
        micro.targetChoices[&marine].target = byName.at(c.current);
    if (*c.orderTarget)
        marine.orderTarget = byName.at(c.orderTarget);

    const Unit target = micro.chooseBestTarget(&marine, {byName["egg"], byName["first pylon"], byName["second pylon"]});
    EXPECT_EQ(target, byName.at(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetTieTest, testing::ValuesIn(tieCases), support::CaseName());

// A Zealot can only strike ground units and the Overlord flies, so the only candidate is rejected.
// An empty candidate list gives the same null result, which callers must expect.
TEST_F(TargetSelectionTest, NoTargetWhenNoCandidateCanBeHit)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 500));
    auto& overlord = placeEnemy(UnitTypes::Zerg_Overlord, Position(520, 500));
    EXPECT_EQ(micro.chooseBestTarget(&zealot, {&overlord}), nullptr);
    EXPECT_EQ(micro.chooseBestTarget(&zealot, {}), nullptr);
}

// The standings of the enemies are read once for a whole control of combat units and only for it:
// a record changed after the routine counts at once.
TEST_F(TargetSelectionTest, EnemyStandingsHoldOnlyWhileCombatUnitsAreControlled)
{
    // The Zergling is 200 px away, so only its standing can make it a candidate. With a
    // borderDistance of 0 it counts, with 500 it does not.
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(500, 500));
    auto& zergling = placeEnemy(UnitTypes::Zerg_Zergling, Position(700, 500));  // beyond striking distance of the Dragoon
    recordOf(zergling).borderDistance = 0;
    micro.combatUnits = {&dragoon};
    EXPECT_EQ(micro.engageableTargets(&dragoon).candidates, std::vector<Unit>{&zergling});

    micro.controlCombatUnits();
    // The record changes after controlCombatUnits has returned. If standings read during that call
    // outlived it, the old distance of 0 would still apply and the Zergling would stay in the
    // list.
    recordOf(zergling).borderDistance = 500;
    EXPECT_TRUE(micro.engageableTargets(&dragoon).candidates.empty());
    // The fixture's destructor does not empty combatUnits, so the pointer to this test's Dragoon
    // has to be removed here.
    micro.combatUnits.clear();
}

// A Zealot whose best target is a Pylon it cannot reach the workers of turns to a worker instead,
// keeping the worker it already hits only while that worker is still a candidate.
struct WorkerHuntCase
{
    const char* name;
    const char* orderTarget;
    const char* expected;
};

// The second row shows that the worker already under attack beats a nearer one. The third shows
// that being the order target is not enough: the stray Probe is missing from the candidates, so
// the choice falls back to the nearest.
const WorkerHuntCase workerHuntCases[] = {
    {"nearest worker", "", "near probe"},
    {"worker it hits", "far probe", "far probe"},
    {"worker it hits is no candidate", "stray probe", "near probe"},
};

class WorkerHuntTest : public TargetSelectionTest, public testing::WithParamInterface<WorkerHuntCase>
{
};

TEST_P(WorkerHuntTest, ZealotHuntsWorkersInsteadOfHarmlessBuilding)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 500));
    std::map<std::string, Unit> byName;
    byName["pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(540, 500));
    // Too far to walk to for a shot: only the Pylon is scored.
    byName["near probe"] = &placeEnemy(UnitTypes::Protoss_Probe, Position(1000, 500));
    // From the Zealot the Probes are 500 px (near), 600 px (stray) and 800 px (far) away. Keeping
    // the far one therefore cannot be explained by distance.
    byName["far probe"] = &placeEnemy(UnitTypes::Protoss_Probe, Position(1300, 500));
    byName["stray probe"] = &placeEnemy(UnitTypes::Protoss_Probe, Position(1100, 500));
    const WorkerHuntCase& c = GetParam();
    if (*c.orderTarget)
        zealot.orderTarget = byName.at(c.orderTarget);

    // The stray Probe is left out on purpose. It is attackable and may be the Zealot's order
    // target, but it must not be returned, since the result has to come from this list.
    const Unit target = micro.chooseBestTarget(&zealot, {byName["pylon"], byName["near probe"], byName["far probe"]});
    EXPECT_EQ(target, byName.at(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerHuntTest, testing::ValuesIn(workerHuntCases), support::CaseName());

// A Dragoon beside an unwinnable cluster of two Zerglings; a Pylon belongs to no cluster.
struct EngagementCase
{
    const char* name;
    int gap;  // -1: no Zergling can reach the Dragoon
    bool forceAttack;
    bool firstThreatensBase;
    bool secondNearMain;
    bool mayFallBack;
    bool mayAdvance;
    std::vector<const char*> candidates;
};

// The gap selects the band: -1 is out of reach, 230 the outer band and 100 near. Out of reach both
// moves are allowed, in the outer band neither is, and near only falling back is. A base threat
// keeps its whole cluster in the first two bands; near, even the first Zergling, a base threat, is
// dropped and only the second, near the main, remains. With forceAttack the same gap of 100 allows
// both moves and keeps all three enemies.
const EngagementCase engagementCases[] = {
    {"far cluster dropped", -1, false, false, false, true, true, {"pylon"}},
    {"far cluster kept when it threatens the base", -1, false, true, false, true, true,
     {"first zergling", "second zergling", "pylon"}},
    {"outer band holds", 230, false, false, false, false, false, {"pylon"}},
    {"outer band keeps a base threat's cluster", 230, false, true, false, false, false,
     {"first zergling", "second zergling", "pylon"}},
    {"near retreats to what is near the main", 100, false, true, true, true, false, {"second zergling"}},
    {"force attack takes everything", 100, true, false, false, true, true,
     {"first zergling", "second zergling", "pylon"}},
};

class EngagementTest : public TargetSelectionTest, public testing::WithParamInterface<EngagementCase>
{
};

TEST_P(EngagementTest, UnwinnableClusterDecidesFightHoldOrRetreat)
{
    const EngagementCase& c = GetParam();
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(500, 500));
    std::map<std::string, fake::FakeUnit*> byName;
    // The Zerglings stand 400 and 420 px from the Dragoon in every row. The band comes from the
    // gap written into the cluster below, not from these positions.
    byName["first zergling"] = &placeEnemy(UnitTypes::Zerg_Zergling, Position(900, 500));
    byName["second zergling"] = &placeEnemy(UnitTypes::Zerg_Zergling, Position(920, 500));
    byName["pylon"] = &placeEnemy(UnitTypes::Protoss_Pylon, Position(500, 800));

    UnitCluster cluster;
    cluster.units = records({byName["first zergling"], byName["second zergling"]});
    // This strength makes the fight a lost one. MovementFlagsTest uses the same 2.0 for its lost
    // fights and 0.0 for a winnable one.
    cluster.enemyArmy = 2.0;
    // That no Zergling can reach the Dragoon is expressed by a missing entry, so the -1 of the
    // table is never stored as a gap.
    if (c.gap >= 0)
        cluster.gapByUnit[&dragoon] = c.gap;
    // The list receives a copy, so the units, strength and gap must be filled in before this line;
    // later changes to the local cluster would have no effect.
    tactics.clusters.push_back(cluster);

    MicroUnitRecord& record = micro.unitRecords[&dragoon];
    record.attackPosition = Position(1500, 500);
    record.forceAttack = c.forceAttack;
    if (c.firstThreatensBase)
        micro.baseThreats.insert(byName["first zergling"]);
    if (c.secondNearMain)
        micro.enemiesNearMain.insert(byName["second zergling"]);

    const EngagementDecision decision = micro.engageableTargets(&dragoon);
    EXPECT_EQ(decision.mayFallBack, c.mayFallBack);
    EXPECT_EQ(decision.mayAdvance, c.mayAdvance);
    // Comparing vectors also compares order. The rows list the names in the order the enemies were
    // placed, which is the order of attackableEnemyUnits, so candidates must keep that order.
    std::vector<Unit> expected;
    for (const char* name : c.candidates)
        expected.push_back(byName.at(name));
    EXPECT_EQ(decision.candidates, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngagementTest, testing::ValuesIn(engagementCases), support::CaseName());

// Threat from below a cliff: only a whole ground level (two height steps) up makes shots miss.
struct HeightCase
{
    const char* name;
    char enemyHeight;
    char spotHeight;
    double hitFactor;
};

// Steps pair up into levels, 0 with 1 and 2 with 3. From 0 to 1 and from 2 to 3 the level stays
// the same and the factor is 255/256 = 0.99609375; from 0 to 2 it rises by one and the factor
// drops to 136/256 = 0.53125. An enemy standing higher gets no penalty.
const HeightCase heightCases[] = {
    {"flat", '0', '0', 0.99609375},
    {"one step up is the same level", '0', '1', 0.99609375},
    {"a level up", '0', '2', 0.53125},
    {"two steps within the upper level", '2', '3', 0.99609375},
    {"enemy above", '2', '0', 0.99609375},
};

class ThreatHeightTest : public TargetSelectionTest, public testing::WithParamInterface<HeightCase>
{
};

TEST_P(ThreatHeightTest, ShotsUpACliffCountOnlyAcrossGroundLevels)
{
    const HeightCase& c = GetParam();
    // The map is 64 by 64 tiles, indexed by row and then column. Tiles are 32 px wide, so y = 496
    // lies in row 15, and columns 21 and 18 hold the Marine and the spot.
    game.heights.assign(64, std::string(64, '0'));
    game.heights[15][21] = c.enemyHeight;
    game.heights[15][18] = c.spotHeight;
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(300, 496));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(21 * 32 + 16, 496));
    // The spot is 96 px from the Marine, while the Dragoon itself stands elsewhere at x = 300. The
    // value must therefore use the height of the spot asked about, not that of the unit's present
    // place.
    const Position spot(18 * 32 + 16, 496);

    // The Dragoon's shields are down: the Marine's damage goes to its hit points.
    const double hitPointDamage =
        typeDamagePerFrame(&enemy, UnitTypes::Terran_Marine, UnitTypes::Protoss_Dragoon, &self, 0).second;
    EXPECT_DOUBLE_EQ(targetValue(&dragoon, recordOf(marine), spot), hitPointDamage * c.hitFactor);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreatHeightTest, testing::ValuesIn(heightCases), support::CaseName());

// A Medic has no attack of its own, so its value is borrowed from the units it heals. The second
// half checks that a cannon under construction counts in proportion to its progress.
TEST_F(TargetSelectionTest, ThreatOfMedicsAndUnfinishedCannons)
{
    auto& zealot = place(self, UnitTypes::Protoss_Zealot, Position(500, 500));
    auto& medic = place(enemy, UnitTypes::Terran_Medic, Position(560, 500));
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(560, 530));
    auto& secondMarine = place(enemy, UnitTypes::Terran_Marine, Position(560, 470));
    auto& secondMedic = place(enemy, UnitTypes::Terran_Medic, Position(900, 500));
    // The cluster is created in the list first, because clusterOfUnit stores the address of that
    // element. Filling a local cluster and copying it in would leave those pointers on the wrong
    // object.
    tactics.clusters.emplace_back();
    tactics.clusters.back().units = records({&medic, &marine, &secondMarine, &secondMedic});
    for (auto* unit : {&medic, &marine, &secondMarine, &secondMedic})
        tactics.clusterOfUnit[unit] = &tactics.clusters.back();

    const Position here = zealot.position;
    const double marines = targetValue(&zealot, recordOf(marine), here) + targetValue(&zealot, recordOf(secondMarine), here);
    ASSERT_GT(marines, 0.0);
    EXPECT_DOUBLE_EQ(targetValue(&zealot, recordOf(medic), here), marines) << "worth the Marines it heals";
    // The second Medic starts at x = 900, too far away to matter for the check above. Moving it
    // beside the Marines takes away the first one's value, as killing one healer no longer stops
    // the healing. The unit and its record are changed together.
    secondMedic.position = recordOf(secondMedic).position = Position(560, 560);
    EXPECT_EQ(targetValue(&zealot, recordOf(medic), here), 0.0) << "another Medic heals them as well";

    auto& cannon = place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(450, 500));
    const double finished = targetValue(&zealot, recordOf(cannon), here);
    ASSERT_GT(finished, 0.0);
    cannon.completed = false;
    // The time to completion includes completionDelay on top of the build time. A start half of
    // that total ago should give half the finished threat; the 1% tolerance below absorbs rounding
    // to whole frames.
    const int buildFrames = UnitTypes::Protoss_Photon_Cannon.buildTime() + completionDelay(UnitTypes::Protoss_Photon_Cannon);
    game.frame = 10000;
    recordOf(cannon).startFrame = game.frame - buildFrames / 2;
    EXPECT_NEAR(targetValue(&zealot, recordOf(cannon), here), finished / 2, finished * 0.01);
    // A start frame in the future would make the progress negative, and the threat must then be
    // exactly zero.
    recordOf(cannon).startFrame = game.frame + 10;
    EXPECT_EQ(targetValue(&zealot, recordOf(cannon), here), 0.0) << "not started is no threat";
}

// The danger summed at many spots at once is, to the last bit, the sum of every enemy's own threat
// there: melee and ranged enemies, one up a cliff, a sieged tank's dead zone, a loaded Bunker, a
// Medic among Marines, workers, a Spider Mine on its way, an unfinished Cannon, a Shuttle, a
// caster; spots near and far, on the unit, at the map's edges and off it.
TEST_F(TargetSelectionTest, DangerAtSpotsSumsEachEnemysThreat)
{
    game.heights.assign(64, std::string(64, '0'));
    // The plateau covers columns 20 to 29 of rows 18 and 19, that is x from 640 to 959 and y from
    // 576 to 639. The Marine at column 24, row 18 stands on it, and the grid of spots below covers
    // it and the low ground around it.
    for (int x = 20; x < 30; ++x)
        game.heights[18][x] = game.heights[19][x] = '2';
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(640, 500));
    dragoon.shields = 80;
    auto& marine = place(enemy, UnitTypes::Terran_Marine, Position(760, 520));
    place(enemy, UnitTypes::Terran_Marine, Position(24 * 32 + 16, 18 * 32 + 16));
    place(enemy, UnitTypes::Zerg_Zergling, Position(600, 450));
    place(enemy, UnitTypes::Terran_Siege_Tank_Siege_Mode, Position(700, 700));
    place(enemy, UnitTypes::Terran_Bunker, Position(500, 620));
    auto& medic = place(enemy, UnitTypes::Terran_Medic, Position(780, 520));
    place(enemy, UnitTypes::Terran_SCV, Position(660, 560));
    place(enemy, UnitTypes::Protoss_Probe, Position(20, 20));
    auto& mine = place(enemy, UnitTypes::Terran_Vulture_Spider_Mine, Position(900, 300));
    mine.orderTarget = &dragoon;
    auto& cannon = place(enemy, UnitTypes::Protoss_Photon_Cannon, Position(560, 400));
    cannon.completed = false;
    game.frame = 10000;
    recordOf(cannon).startFrame = game.frame - 300;
    place(enemy, UnitTypes::Protoss_Shuttle, Position(600, 560));
    place(enemy, UnitTypes::Protoss_High_Templar, Position(720, 420));
    // This Dragoon stands in the far corner, so the spots near (2047, 2047) are threatened too and
    // the map's edge is not tested with zeros alone.
    place(enemy, UnitTypes::Protoss_Dragoon, Position(2040, 2040));
    tactics.clusters.emplace_back();
    tactics.clusters.back().units = records({&medic, &marine});
    tactics.clusterOfUnit[&medic] = tactics.clusterOfUnit[&marine] = &tactics.clusters.back();

    // Both objects are built once, after the last enemy is placed and the records are adjusted,
    // and then serve every spot.
    const ThreatenedUnit threatened(&dragoon);
    const SpotDanger danger(threatened, information.enemyUnits);
    int threatenedSpots = 0;
    // The map spans 64 * 32 = 2048 px, so 2047 is the last valid coordinate. The spots with x = -8
    // and y = 2050 lie just outside it and must be handled without a height tile of their own.
    std::vector<Position> spots = {dragoon.position, Position(0, 0), Position(2047, 2047), Position(-8, 500),
                                   Position(500, 2050), Position(2030, 2040)};
    // Steps of 12 px give 59 values on each axis, so the grid adds 3481 spots to the six above.
    for (int y = 200; y <= 900; y += 12)
        for (int x = 300; x <= 1000; x += 12)
            spots.emplace_back(x, y);
    for (const Position spot : spots)
    {
        double sum = 0.0;
        for (const UnitInfo* info : information.enemyUnits)
            sum += targetValue(threatened, *info, spot);
        // The comparison is exact. Floating-point addition depends on its order, so SpotDanger has
        // to add the same terms in the order of enemyUnits; regrouping them could change the last
        // bits. ASSERT stops at the first differing spot rather than reporting thousands.
        ASSERT_EQ(danger.at(spot), sum) << "at " << spot.x << ", " << spot.y;
        threatenedSpots += sum > 0.0;
    }
    // Guards against an empty success: if both sides were zero nearly everywhere, the equality
    // above would prove little.
    EXPECT_GT(threatenedSpots, 500);
}

// Two SCVs repairing a Siege Tank out-heal our fire: the nearer one is shot first; one is not worth it.
struct RepairCase
{
    const char* name;
    int repairers;
    bool tankCompleted;
    const char* expected;
};

// One repairer does not change the choice, two do. A lone builder is enough without any repairer,
// because its building is still unfinished.
const RepairCase repairCases[] = {
    {"no repairer", 0, true, "tank"},
    {"one repairer", 1, true, "tank"},
    {"two repairers", 2, true, "near scv"},
    {"building under construction", 0, false, "builder"},
};

class RepairerTest : public TargetSelectionTest, public testing::WithParamInterface<RepairCase>
{
};

TEST_P(RepairerTest, RepairingScvsAreShotBeforeTheirMachine)
{
    const RepairCase& c = GetParam();
    auto& dragoon = place(self, UnitTypes::Protoss_Dragoon, Position(500, 500));
    std::map<std::string, fake::FakeUnit*> byName;
    // In the construction row the key "tank" stands for a Bunker, since a Tank is not built by an
    // SCV.
    const UnitType machine = c.tankCompleted ? UnitTypes::Terran_Siege_Tank_Tank_Mode : UnitTypes::Terran_Bunker;
    byName["tank"] = &placeEnemy(machine, Position(700, 500));
    byName["far scv"] = &placeEnemy(UnitTypes::Terran_SCV, Position(740, 500));
    byName["near scv"] = &placeEnemy(UnitTypes::Terran_SCV, Position(660, 500));
    byName["builder"] = &placeEnemy(UnitTypes::Terran_SCV, Position(700, 560));
    int repairing = 0;
    // The far SCV comes first, so the one-repairer row uses it alone. With two, the expected near
    // SCV is the second in this list, which shows that distance decides: it is 160 px from the
    // Dragoon, the other 240 px.
    for (const char* name : {"far scv", "near scv"})
    {
        // The counter is compared before it is raised: with one repairer the far SCV passes (0 >=
        // 1 fails) and the near one ends the loop (1 >= 1).
        if (repairing++ >= c.repairers)
            break;
        byName[name]->order = BWAPI::Orders::Repair;
        byName[name]->orderTarget = byName["tank"];
    }
    if (!c.tankCompleted)
    {
        byName["tank"]->completed = false;
        byName["tank"]->buildUnit = byName["builder"];
    }
    EXPECT_EQ(micro.preferRepairer(&dragoon, byName["tank"]), byName.at(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairerTest, testing::ValuesIn(repairCases), support::CaseName());

// Who a unit engages away from any fight: scouts it cannot catch are left alone, a pressed attack
// ignores what is far from its goal, a unit in formation keeps to what it can hit from its spot.
struct EngageableCase
{
    const char* name;
    UnitType unitType;
    UnitType enemyType;
    int enemyX;
    bool scout;
    bool attackPositionSet;
    bool pressAttack;
    bool inFormation;
    bool baseThreat;
    bool engageable;
};

// Neighbouring rows mostly differ in one deciding fact. Scouts 140 and 200 px away lie on either
// side of the Zergling's sight. In a pressed attack the goal is at x = 1400, so an enemy at 1300
// counts and one at 640 does not, although it is far closer to the Zealot. In formation the spot
// is at x = 540: an enemy at 640 is in reach, one at 900 is not, even as a base threat.
const EngageableCase engageableCases[] = {
    {"scout within sight", UnitTypes::Zerg_Zergling, UnitTypes::Protoss_Probe, 640, true, true, false, false, false, true},
    {"scout beyond sight", UnitTypes::Zerg_Zergling, UnitTypes::Protoss_Probe, 700, true, true, false, false, false, false},
    {"scout as fast as us", UnitTypes::Terran_Marine, UnitTypes::Protoss_Probe, 700, true, true, false, false, false, false},
    {"scout flying", UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Overlord, 640, true, true, false, false, false, false},
    {"pressed attack, enemy near the goal", UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling, 1300, false, true, true, false, false, true},
    {"pressed attack, enemy far from the goal", UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling, 640, false, true, true, false, false, false},
    {"defending, base threat", UnitTypes::Protoss_Dragoon, UnitTypes::Zerg_Zergling, 900, false, false, false, false, true, true},
    {"in formation, base threat out of reach", UnitTypes::Protoss_Dragoon, UnitTypes::Zerg_Zergling, 900, false, false, false, true, true, false},
    {"in formation, in reach of the spot", UnitTypes::Protoss_Dragoon, UnitTypes::Zerg_Zergling, 640, false, false, false, true, false, true},
    {"defending, outside our territory", UnitTypes::Protoss_Dragoon, UnitTypes::Zerg_Zergling, 640, false, false, false, false, false, false},
};

class EngageableTest : public TargetSelectionTest, public testing::WithParamInterface<EngageableCase>
{
};

TEST_P(EngageableTest, EngagesOnlyWhatIsWorthIt)
{
    const EngageableCase& c = GetParam();
    auto& unit = place(self, c.unitType, Position(500, 500));
    auto& target = placeEnemy(c.enemyType, Position(c.enemyX, 500));
    // Places the enemy outside our territory in every row, so that nearness to our border cannot
    // be what makes it engageable.
    recordOf(target).borderDistance = 500;
    if (c.scout)
        micro.workerScouts.insert(&target);
    if (c.baseThreat)
        micro.baseThreats.insert(&target);
    MicroUnitRecord& record = micro.unitRecords[&unit];
    // Positions::None marks a unit without an attack goal, which is how the defending and
    // formation rows are told apart from the attacking ones.
    record.attackPosition = c.attackPositionSet ? Position(1400, 500) : BWAPI::Positions::None;
    record.pressAttack = c.pressAttack;
    record.inFormation = c.inFormation;
    record.defencePosition = Position(540, 500);
    EXPECT_EQ(micro.isEngageable(&unit, &target), c.engageable);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngageableTest, testing::ValuesIn(engageableCases), support::CaseName());

// Spellcasters, Medics and Siege Tanks keep out of reach of a fight we win; a lost fight near them
// sends every unit back.
struct FlagsCase
{
    const char* name;
    bool winnable;
    int gap;
    bool forceAttack;
    bool mayFallBack;
    bool mayAdvance;
};

// With a winnable fight a gap of 0 forbids advancing and 10 permits it. With a lost one, 230 holds
// the Tank in place, 100 only lets it fall back, and forceAttack at the same 100 lifts the
// restriction.
const FlagsCase flagsCases[] = {
    {"winnable, in its reach", true, 0, false, true, false},
    {"winnable, out of its reach", true, 10, false, true, true},
    {"lost, outer band", false, 230, false, false, false},
    {"lost, near", false, 100, false, true, false},
    {"lost, force attack", false, 100, true, true, true},
};

class MovementFlagsTest : public TargetSelectionTest, public testing::WithParamInterface<FlagsCase>
{
};

TEST_P(MovementFlagsTest, FlagsFollowTheClusters)
{
    const FlagsCase& c = GetParam();
    auto& tank = place(self, UnitTypes::Terran_Siege_Tank_Tank_Mode, Position(500, 500));
    auto& zergling = place(enemy, UnitTypes::Zerg_Zergling, Position(700, 500));
    UnitCluster cluster;
    cluster.units = records({&zergling});
    cluster.enemyArmy = c.winnable ? 0.0 : 2.0;
    cluster.gapByUnit[&tank] = c.gap;
    tactics.clusters.push_back(cluster);
    micro.unitRecords[&tank].forceAttack = c.forceAttack;
    // The pair is ordered fall back first, advance second; swapping the two would still compile,
    // as both are bool.
    EXPECT_EQ(micro.movementFlags(&tank), std::make_pair(c.mayFallBack, c.mayAdvance));
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementFlagsTest, testing::ValuesIn(flagsCases), support::CaseName());
} // namespace
