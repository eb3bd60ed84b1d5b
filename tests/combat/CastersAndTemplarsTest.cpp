/*
 * Runs the spell casters' and Dark Templars' control code in a simulated game and judges it by the
 * orders given or by what becomes of the units. A test places units, sets energy or damage
 * straight in their state, and then either calls collect() and one control method, or lets play()
 * repeat the control over many frames. Single decisions are read from the last command and the
 * pending storms, while merging, storm damage and raids are read from the units after the frames
 * have run.
 */
#include "combat/HostMicroFixture.h"
#include "core/util/UnitBoxes.h"
#include "support/CaseName.h"

#include <algorithm>
#include <vector>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
namespace UnitTypes = BWAPI::UnitTypes;
namespace TechTypes = BWAPI::TechTypes;
namespace UnitCommandTypes = BWAPI::UnitCommandTypes;

// Counts by the type each unit has now, so after a merge the two Templars are gone from one count
// and an Archon appears in the other.
int ownCount(BWAPI::UnitType type)
{
    const auto& units = BWAPI::Broodwar->self()->getUnits();
    return static_cast<int>(
        std::count_if(units.begin(), units.end(), [type](Unit unit) { return unit->getType() == type; }));
}


// ---- High Templar merge ----

struct MergeCase
{
    const char* name;
    int templarsToKeep;
    int archons;
    int templarsLeft;
};

class HighTemplarMergeTest : public HostMicroFixture, public testing::WithParamInterface<MergeCase>
{
};

TEST_P(HighTemplarMergeTest, LowEnergyPairMergesUnlessTemplarsAreKept)
{
    const MergeCase& c = GetParam();
    const Unit first = add(UnitTypes::Protoss_High_Templar, {1000, 1000});
    const Unit second = add(UnitTypes::Protoss_High_Templar, {1100, 1000});
    const Unit charged = add(UnitTypes::Protoss_High_Templar, {1000, 1400});
    // Psionic Storm costs 75 energy: 40 and 45 cannot pay for it, 120 can. Only the first two are
    // therefore candidates for merging.
    state(first).energy = 40;
    state(second).energy = 45;
    state(charged).energy = 120;

    // Long enough for the pair, 100 px apart, to walk together and merge.
    play(40, [&] {
        micro.highTemplarsToKeep = c.templarsToKeep;
        micro.controlHighTemplars();
    });

    EXPECT_EQ(ownCount(UnitTypes::Protoss_Archon), c.archons);
    EXPECT_EQ(ownCount(UnitTypes::Protoss_High_Templar), c.templarsLeft);
    // The Templar with storm energy never takes part.
    EXPECT_EQ(charged->getType(), UnitTypes::Protoss_High_Templar);
}

// A merge turns three Templars into one Archon and one Templar. With none to keep that is allowed;
// with two to keep it would leave one too few, so all three stay. The value -1 turns merging off
// altogether.
const MergeCase mergeCases[] = {
    {"keep none", 0, 1, 1},
    {"keep two of three", 2, 0, 3},
    {"merging stopped", -1, 0, 3},
};
INSTANTIATE_TEST_SUITE_P(Cases, HighTemplarMergeTest, testing::ValuesIn(mergeCases), support::CaseName{});

// ---- Psionic Storm ----

struct StormCase
{
    const char* name;
    int zerglings;
    bool zealotInClump;
    bool storms;
};

class StormThresholdTest : public HostMicroFixture, public testing::WithParamInterface<StormCase>
{
};

TEST_P(StormThresholdTest, StormsOnlyWhenTheClumpOutweighsOwnUnitsByFiveSupply)
{
    const StormCase& c = GetParam();
    const Unit templar = add(UnitTypes::Protoss_High_Templar, {1000, 1000});
    state(templar).energy = 100;
    research(TechTypes::Psionic_Storm);
    const Position clump(1150, 1000);
    // There are five offsets, so a case may ask for at most five Zerglings.
    const Position offsets[] = {{0, 0}, {-20, -20}, {20, -20}, {-20, 20}, {20, 20}};
    for (int i = 0; i < c.zerglings; ++i)
        addEnemy(UnitTypes::Zerg_Zergling, clump + offsets[i]);
    if (c.zealotInClump)
        add(UnitTypes::Protoss_Zealot, clump + Position(0, 40));
    // Comes after the last unit is placed, so that the Zealot and the Zerglings are all there when
    // the cast is weighed.
    collect();

    EXPECT_EQ(micro.castPsionicStorm(templar), c.storms);
    EXPECT_EQ(micro.pendingStorms.size(), c.storms ? 1u : 0u);
    if (c.storms)
    {
        // The order stores the technology's id in its extra field, so both the type and the id are
        // needed to recognise a storm. The 48 px margin lets the aim differ from the clump's
        // centre.
        const host::Command& order = lastCommand(templar);
        EXPECT_EQ(order.type, UnitCommandTypes::Use_Tech_Position);
        EXPECT_EQ(order.extra, TechTypes::Psionic_Storm.getID());
        EXPECT_LE(order.position.getApproxDistance(clump), 48);
    }
}

// BWAPI counts supply in halves: a Zergling is 1 and a Zealot 4. The cases come to 5, 4 and 5 - 4
// = 1, and only the first reaches the threshold of five.
const StormCase stormCases[] = {
    {"five zerglings", 5, false, true},
    {"four zerglings", 4, false, false},
    {"five zerglings and an own zealot", 5, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, StormThresholdTest, testing::ValuesIn(stormCases), support::CaseName{});

class StormTest : public HostMicroFixture
{
};

TEST_F(StormTest, StormLandsOnTheEnemyClumpAndSparesOwnUnits)
{
    const Unit templar = add(UnitTypes::Protoss_High_Templar, {1000, 1000});
    // Enough for two storms at 75 each, so a missing second cast cannot be put down to a lack of
    // energy.
    state(templar).energy = 200;
    research(TechTypes::Psionic_Storm);
    // The larger crowd stands among our Zealots; the smaller one is alone.
    std::vector<Unit> ownZealots, crowd, clump;
    for (int i = 0; i < 3; ++i)
        ownZealots.push_back(add(UnitTypes::Protoss_Zealot, {970 + 30 * i, 1130}));
    for (int i = 0; i < 6; ++i)
        crowd.push_back(addEnemy(UnitTypes::Zerg_Zergling, {960 + 20 * i, 1160}));
    // Two rows of three, at x 1140 to 1180 and y 990 to 1010, which puts the centre at (1160,
    // 1000), the point the storm is measured against.
    for (int i = 0; i < 6; ++i)
        clump.push_back(addEnemy(UnitTypes::Zerg_Zergling, {1140 + 20 * (i % 3), 990 + 20 * (i / 3)}));

    play(1, [&] { micro.controlHighTemplars(); });
    // Copied rather than held by reference, because the next play() may replace the Templar's last
    // command and the two are compared afterwards.
    const host::Command order = lastCommand(templar);
    ASSERT_EQ(order.type, UnitCommandTypes::Use_Tech_Position);
    EXPECT_LE(order.position.getApproxDistance(Position(1160, 1000)), 48);

    // With energy for another, no second storm goes to the spot already covered.
    play(6, [&] { micro.controlHighTemplars(); });
    const host::Command& later = lastCommand(templar);
    // Passes if the storm order is still the last one, or if a newer order is something other than
    // a storm.
    EXPECT_TRUE(later.frameIssued == order.frameIssued || later.type != UnitCommandTypes::Use_Tech_Position);

    // Only the storm may touch our Zealots from here on: the crowd beside them leaves the game.
    for (const Unit zergling : crowd)
        world().killUnit(zergling->getID());
    // Stepping the game directly runs no Templar control, so the storm already ordered plays out
    // without new casts.
    game->step(40);
    // Compares hit points only, so shields lost to the crowd before it was removed do not fail the
    // test.
    for (const Unit zealot : ownZealots)
        EXPECT_EQ(zealot->getHitPoints(), UnitTypes::Protoss_Zealot.maxHitPoints());
    EXPECT_TRUE(std::any_of(clump.begin(), clump.end(), [](Unit zergling) {
        // One dead or wounded Zergling is enough. The exists() test comes first so that hit points
        // are read only from a living one.
        return !zergling->exists() || zergling->getHitPoints() < UnitTypes::Zerg_Zergling.maxHitPoints();
    }));
}

// ---- Medics ----

struct HealCase
{
    const char* name;
    bool marineHurt;
    bool marinePlagued;
    bool medicHurt;
    bool heals;
};

class MedicTest : public HostMicroFixture, public testing::WithParamInterface<HealCase>
{
protected:
    MedicTest() : HostMicroFixture(BWAPI::Races::Zerg) {}
};

// The Marine stands 60 px away and the Medic has energy in every case, so only the wounds and the
// plague decide. When no heal is expected, any other last command will do.
TEST_P(MedicTest, HealsTheDamagedOrganicUnitNearbyButNeverItself)
{
    const HealCase& c = GetParam();
    const Unit medic = add(UnitTypes::Terran_Medic, {1000, 1000});
    const Unit marine = add(UnitTypes::Terran_Marine, {1060, 1000});
    state(medic).energy = 50;
    if (c.marineHurt)
        state(marine).hitPoints = 20;
    if (c.marinePlagued)
        state(marine).plagueTimer = 100;
    if (c.medicHurt)
        state(medic).hitPoints = 20;
    collect(medic);

    micro.controlMedics();

    const host::Command& order = lastCommand(medic);
    EXPECT_EQ(order.type == UnitCommandTypes::Use_Tech_Unit, c.heals);
    if (c.heals)
    {
        EXPECT_EQ(order.target, marine->getID());
    }
}

// The plagued Marine is wounded too, which shows that the plague alone rules it out. In the last
// case the only wounded unit is the Medic itself.
const HealCase healCases[] = {
    {"hurt marine", true, false, false, true},
    {"plagued marine", true, true, false, false},
    {"only the medic hurt", false, false, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MedicTest, testing::ValuesIn(healCases), support::CaseName{});

// ---- Dark Templar raids ----

class TerranRaidTest : public HostMicroFixture
{
protected:
    // The race passed on is that of the enemies the test adds.
    TerranRaidTest() : HostMicroFixture(BWAPI::Races::Terran) {}
};

TEST_F(TerranRaidTest, DarkTemplarWalksAroundADetectorToItsTarget)
{
    // The straight way to the Supply Depot passes through a Missile Turret's detection; the way
    // round the north does not. Nothing here can hurt the Dark Templar, so only being seen counts.
    const Unit darkTemplar = add(UnitTypes::Protoss_Dark_Templar, {1000, 1000});
    const Unit depot = addEnemy(UnitTypes::Terran_Supply_Depot, {1400, 1000});
    const Unit turret = addEnemy(UnitTypes::Terran_Missile_Turret, {1260, 1200});
    const int detection = 224;
    // Guards the setup: the point on the straight path level with the turret must lie at least 40
    // px inside its detection, or the detour would prove nothing.
    ASSERT_LT(edgeDistance(UnitTypes::Protoss_Dark_Templar, {1260, 1000}, UnitTypes::Terran_Missile_Turret, {1260, 1200}),
              detection - 40);
    // Own Observers keep both buildings in sight, out of the turret's reach.
    add(UnitTypes::Protoss_Observer, {1260, 1460});
    add(UnitTypes::Protoss_Observer, {1400, 900});
    revealEnemies();

    collect(darkTemplar, depot->getPosition());
    int closest = INT_MAX;
    // The second callback keeps the smallest gap to the turret over the whole walk, since the
    // final position alone would not show a brief entry into its detection.
    play(200, [&] { micro.controlDarkTemplars(); }, [&] { closest = std::min(closest, gap(darkTemplar, turret)); });

    // The plan runs over an 8-px lattice and the unit walks straight between its points, so it
    // may graze the edge; walking straight at the depot would have taken it to 165 px.
    EXPECT_GT(closest, detection - 8);
    // Damage to the depot proves that the Dark Templar arrived, as one that stayed put would also
    // have kept its distance.
    EXPECT_LT(state(depot).hitPoints, UnitTypes::Terran_Supply_Depot.maxHitPoints());
}

class ProtossRaidTest : public HostMicroFixture
{
protected:
    ProtossRaidTest() : HostMicroFixture(BWAPI::Races::Protoss) {}
};

TEST_F(ProtossRaidTest, RaidPlannerPicksTheUndefendedBase)
{
    const Unit darkTemplar = add(UnitTypes::Protoss_Dark_Templar, {1000, 1000});
    // Both Nexuses are 280 px from the Dark Templar, one on each side, so distance cannot decide
    // between them.
    const Unit guarded = addEnemy(UnitTypes::Protoss_Nexus, {720, 1000});
    // A Photon Cannon works only within a Pylon's power field, hence the Pylon 64 px below it.
    const Unit cannon = addEnemy(UnitTypes::Protoss_Photon_Cannon, {624, 1120});
    addEnemy(UnitTypes::Protoss_Pylon, {624, 1184});
    const Unit open = addEnemy(UnitTypes::Protoss_Nexus, {1280, 1000});
    add(UnitTypes::Protoss_Observer, {1280, 1000});  // keeps the open base in sight
    revealEnemies();

    // No position is passed, unlike in the Terran raid, so the choice of base is left to the code
    // under test.
    collect(darkTemplar);
    play(120, [&] { micro.controlDarkTemplars(); });

    // Protoss damage comes off shields before hit points, so shields show the first blow. The
    // guarded Nexus must still have all of its own.
    const int full = UnitTypes::Protoss_Nexus.maxShields();
    EXPECT_LT(state(open).shields, full);
    EXPECT_EQ(state(guarded).shields, full);
    EXPECT_GT(gap(darkTemplar, cannon), 224);
}
} // namespace
