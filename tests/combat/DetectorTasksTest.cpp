/*
 * Covers the units that detect and scout: Observers in a played scenario, Overlords and the draw
 * of an enemy base position on fake units. An Overlord's assignment lives in micro.detectorTasks,
 * which the tests read after a call or fill beforehand to start from a running task. Base sites
 * belong to the fixture and are reached through the BaseState singleton, so the destructor clears
 * both managers' lists.
 */
#include "CombatFixture.h"
#include "MicroScenario.h"

#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"
#include "support/CaseName.h"

#include <deque>
#include <map>

namespace
{
using BWAPI::Position;
using BWAPI::Unit;
using BWAPI::UnitType;
namespace UnitTypes = BWAPI::UnitTypes;

class ObserverScenario : public MicroScenario
{
};

// Two phases with the same Observer: first it has to close up on the Zealot from more than 900 px
// away, then it has to leave for a cloaked enemy elsewhere, although its own record still sends it
// to the Zealot.
TEST_F(ObserverScenario, DetectorFollowsTheArmyAndRevealsADarkTemplar)
{
    startSmallMap(BWAPI::Races::Protoss, BWAPI::Races::Protoss);
    const Unit detector = own(UnitTypes::Protoss_Observer, {300, 300});
    const Unit zealot = own(UnitTypes::Protoss_Zealot, {1000, 900});
    OpponentModel::instance().cloakedUnitsSeen = true;  // a lone Observer then detects instead of scouting
    play(1, [] {});
    micro.unitRecords[zealot].attackPosition = Position(1800, 1600);
    micro.unitRecords[detector].attackPosition = Position(1800, 1600);

    play(400, [&] { micro.controlObservers(); });
    EXPECT_FALSE(micro.observerTasks[detector].scouting);
    EXPECT_LE(detector->getDistance(zealot), 64);

    // The army falls back to defend; a Zealot of its rearguard sees a Dark Templar it cannot hit.
    for (const Unit unit : {zealot, detector})
    {
        // Attack position off, defence position on: this is how the records express a retreat,
        // here to the spot where the Zealot already stands.
        micro.unitRecords[unit].attackPosition = BWAPI::Positions::None;
        micro.unitRecords[unit].defencePosition = zealot->getPosition();
    }
    own(UnitTypes::Protoss_Zealot, {400, 1400});
    const Unit darkTemplar = enemy(UnitTypes::Protoss_Dark_Templar, {400, 1560});
    play(1, [] {});  // it cloaks with the next frame
    // Confirms the starting state: without it the final check could pass though the Observer did
    // nothing.
    ASSERT_FALSE(darkTemplar->isDetected());
    play(300, [&] { micro.controlObservers(); }, [&] { return darkTemplar->isDetected(); });
    EXPECT_TRUE(darkTemplar->isDetected());
}

class DetectorTaskTest : public CombatFixture
{
protected:
    BaseState& bases = BaseState::instance();
    std::deque<Terrain::Base> baseSites;

    // Runs before baseSites is destroyed, so the singletons drop their pointers while the bases
    // still exist.
    ~DetectorTaskTest() override
    {
        bases.allBases.clear();
        bases.unseenStartBases.clear();
        bases.controlledBases.clear();
        bases.opponentBases.clear();
        micro.overlords.clear();
        micro.detectorTasks.clear();
    }

    // Adds the site to allBases as well, which already makes it a candidate for the enemy base
    // draw unless it is also put among the controlled or opponent bases.
    const Terrain::Base* baseAt(BWAPI::TilePosition tile)
    {
        const Terrain::Base* base = &baseSites.emplace_back(nullptr, tile, std::vector<Terrain::Ressource*>{},
                                                             std::vector<Terrain::Mineral*>{});
        bases.allBases.push_back(base);
        return base;
    }
};

// Both Overlords are nearer to the base at the top, so plain nearest-first would send both there.
// The task given to the first has to count when the second one chooses.
TEST_F(DetectorTaskTest, TwoOverlordsScoutTwoDifferentStartBases)
{
    const Terrain::Base* near = baseAt({50, 4});
    const Terrain::Base* far = baseAt({50, 56});
    bases.unseenStartBases = {near, far};
    auto& first = place(self, UnitTypes::Zerg_Overlord, {1500, 300});
    auto& second = place(self, UnitTypes::Zerg_Overlord, {1500, 400});
    micro.overlords = {&first, &second};

    micro.controlOverlords();

    EXPECT_EQ(micro.detectorTasks[&first].kind, 1);
    EXPECT_EQ(micro.detectorTasks[&first].base, near);
    EXPECT_EQ(micro.detectorTasks[&second].kind, 1);
    EXPECT_EQ(micro.detectorTasks[&second].base, far);
}

// One sighting per row, with None for an enemy that has shown nothing. The Zergling row shows that
// a harmless sighting leaves the watch in place.
struct AntiAirSignCase
{
    const char* name;
    UnitType seen;
    bool watchEnds;
};

const AntiAirSignCase antiAirSignCases[] = {
    {"nothing", UnitTypes::None, false},
    {"zergling", UnitTypes::Zerg_Zergling, false},
    {"cybernetics core", UnitTypes::Protoss_Cybernetics_Core, true},
    {"dragoon", UnitTypes::Protoss_Dragoon, true},
    {"stargate", UnitTypes::Protoss_Stargate, true},
    {"corsair", UnitTypes::Protoss_Corsair, true},
    {"scout", UnitTypes::Protoss_Scout, true},
    {"photon cannon", UnitTypes::Protoss_Photon_Cannon, true},
    {"spire", UnitTypes::Zerg_Spire, true},
    {"mutalisk", UnitTypes::Zerg_Mutalisk, true},
    {"hydralisk den", UnitTypes::Zerg_Hydralisk_Den, true},
    {"hydralisk", UnitTypes::Zerg_Hydralisk, true},
};

class OverlordWatch : public DetectorTaskTest, public testing::WithParamInterface<AntiAirSignCase>
{
};

TEST_P(OverlordWatch, EndsOnceTheEnemyShowsAntiAir)
{
    const AntiAirSignCase& c = GetParam();
    // Set to Zerg even for the Protoss sightings: against Terran the watch ends through the race
    // alone, which would hide the effect of the sighting.
    OpponentModel::instance().enemyRace = BWAPI::Races::Zerg.getID();
    if (c.seen != UnitTypes::None)
        information.enemyTypesSeen.insert(c.seen);
    auto& overlord = place(self, UnitTypes::Zerg_Overlord, {1500, 300});
    micro.overlords = {&overlord};
    // Kind 3 is the watch over an enemy base, so the Overlord starts in the middle of the task;
    // kind 0 afterwards means it was released.
    micro.detectorTasks[&overlord] = {3, baseAt({50, 4}), BWAPI::Positions::None};

    micro.controlOverlords();

    EXPECT_EQ(micro.detectorTasks[&overlord].kind, c.watchEnds ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Sightings, OverlordWatch, testing::ValuesIn(antiAirSignCases), support::CaseName());

// No sighting is entered here, so the enemy's race alone must end the watch.
TEST_F(DetectorTaskTest, NoOverlordWatchesATerranBase)
{
    OpponentModel::instance().enemyRace = BWAPI::Races::Terran.getID();
    auto& overlord = place(self, UnitTypes::Zerg_Overlord, {1500, 300});
    micro.overlords = {&overlord};
    micro.detectorTasks[&overlord] = {3, baseAt({50, 4}), BWAPI::Positions::None};

    micro.controlOverlords();

    EXPECT_EQ(micro.detectorTasks[&overlord].kind, 0);
}

// Goes through the draw by number of candidates: none gives Positions::None, one is returned as it
// is, and several are drawn by weight.
TEST_F(DetectorTaskTest, EnemyBaseDrawWeighsKnownDepotsNineteenToOneAgainstFreeBases)
{
    EXPECT_EQ(weightedEnemyBasePosition(), Position(BWAPI::Positions::None));

    const BWAPI::TilePosition nexusTile{40, 10};
    addBuilding(enemy, UnitTypes::Protoss_Nexus, nexusTile);
    const Position nexusCentre = buildingCenter(UnitTypes::Protoss_Nexus, nexusTile);
    EXPECT_EQ(weightedEnemyBasePosition(), nexusCentre);  // a single candidate needs no draw

    const Terrain::Base* freeBases[] = {baseAt({4, 4}), baseAt({4, 56}), baseAt({56, 56})};
    // These two must stay out of the draw. The controlled base would show up as a fifth position.
    // The opponent base shares the Nexus tile, so counting it as free would show as extra draws
    // there: about 11550 instead of 11400.
    bases.controlledBases.insert(baseAt({30, 30}));
    bases.opponentBases.insert(baseAt({40, 10}));

    constexpr int kDraws = 12000;
    std::map<Position, int> counts;
    for (int i = 0; i < kDraws; ++i)
        ++counts[weightedEnemyBasePosition()];
    // The Nexus and the three free bases, nothing else.
    EXPECT_EQ(counts.size(), 4u);
    // Nineteen draws in twenty go to the known depot: 12000 * 19 / 20 = 11400. The other 600 are
    // split over three free bases, 200 each, which is kDraws / 60. Both tolerances are about five
    // standard deviations, so a chance failure is very unlikely.
    EXPECT_NEAR(counts[nexusCentre], kDraws * 19 / 20, 120);
    for (const Terrain::Base* base : freeBases)
        EXPECT_NEAR(counts[buildingCenter(UnitTypes::Protoss_Nexus, base->Location())], kDraws / 60, 70);
}
} // namespace
