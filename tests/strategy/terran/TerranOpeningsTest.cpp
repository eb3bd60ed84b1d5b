/*
 * Runs one frame of each named Terran opening against a given enemy, supply and set of units, and
 * checks the buildings wanted, the unit types trained and the mode that follows. One parameterised
 * test does the work for the whole table: it loads a row into the fixture, calls update once and
 * compares the results. Rows that stay in the opening test its build order, while the others test
 * the conditions that end it, such as a four pool, a cannon rush or a proxy Barracks.
 */
#include "strategy/terran/TerranPlanFixture.h"

#include "support/CaseName.h"

#include <ostream>

namespace
{
using namespace BWAPI;
using namespace TerranTypes;
using T = TerranStrategy;

constexpr int kZerg = EnemyRace::Zerg;
constexpr int kTerran = EnemyRace::Terran;
constexpr int kProtoss = EnemyRace::Protoss;
constexpr int kUnknown = EnemyRace::Unknown;
// Stands for an enemy whose opening has not been recognised; a row with it tests the build order
// without any reaction to the enemy.
constexpr int None = EnemyOpening::None;

// Rows fill these fields by position, so a new field belongs at the end with a default, as
// gasAvailable does. The first two are both plain strings: the name only labels the test, while
// the second selects the build order, and swapping them would still compile.
struct RowCase
{
    const char* name;
    const char* opening;
    int enemyRace;
    int enemyOpening;
    int supply;
    std::vector<TerranCount> have;
    std::vector<Want> wanted;
    std::set<UnitType> trained; // every type a producer trains this frame
    int mode;
    bool gasAvailable = true; // a Refinery on its way unless the row says otherwise
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.name;
}

// Shorthand for counts that recur in the table. They must stay above it, because the rows copy
// them while the file's globals are initialised in order of definition.
const TerranCount depot{Depot, 1};
const TerranCount barracks{Barracks, 1};
const TerranCount refinery{Refinery, 1};
const TerranCount factory{Factory, 1};
const TerranCount academy{Academy, 1};
const TerranCount twoCommandCenters{CommandCenter, 2};

// A wanted count is what is still to be ordered, not the total: the TvU 2rax row owns one Barracks
// and wants 1 more, while 2factvults owns two Factories and wants 0. Supply limits are exclusive
// where a name says "past": TvZ 2rax wants no Barracks at 10 and one at 11. In a count, the third
// number is what is under construction, so the TvT 1raxfe pair differs only in a second Command
// Center being built, which turns the Refinery want from 0 to 1.
const RowCase rows[] = {
    // Against Zerg.
    {"2rax nothing at exactly ten", "TvZ_2rax", kZerg, None, 10, {depot}, {{Barracks, 0}}, {}, T::Opening},
    {"2rax first Barracks past ten", "TvZ_2rax", kZerg, None, 11, {depot}, {{Barracks, 1}}, {}, T::Opening},
    {"2rax Marines only without spare gas", "TvZ_2rax", kZerg, None, 20,
     {{Depot, 2}, {Barracks, 2}, refinery, academy}, {{Academy, 0}}, {Marine}, T::Opening},
    {"2rax waits for Stim Packs with two Medics", "TvZ_2rax", kZerg, None, 24,
     {{Depot, 2}, {Barracks, 2}, refinery, academy, {Medic, 2}}, {}, {Marine}, T::Opening},
    {"2rax four pool", "TvZ_2rax", kZerg, EnemyOpening::Z_4_5pool, 11, {depot}, {{Barracks, 0}}, {},
     T::DefendFastPool},
    {"drumet no gas anywhere", "TvZ_drumet", kZerg, None, 12, {depot}, {}, {}, T::MainBio, false},
    {"koshen Barracks past nine", "TvZ_koshen", kZerg, None, 10, {{Depot, 1}, {Refinery, 0, 1}},
     {{Barracks, 1}}, {}, T::Opening},
    {"mirelo a Factory once the Barracks stands", "TvZ_mirelo", kZerg, None, 12, {depot, barracks, refinery},
     {{Factory, 1}, {Refinery, 0}}, {Marine}, T::Opening},
    {"mirelo four pool without a wall", "TvZ_mirelo", kZerg, EnemyOpening::Z_4_5pool, 12, {depot}, {}, {},
     T::DefendFastPool},
    {"1raxfe Command Center in base past seventeen", "TvZ_1raxfe", kZerg, None, 18, {depot, barracks},
     {{Barracks, 0}}, {Marine}, T::Opening},
    {"1raxfe a twelve hatch sends the Command Center to the natural", "TvZ_1raxfe", kZerg,
     EnemyOpening::Z_12hatch, 15, {depot, barracks}, {}, {}, T::Opening},
    {"14cc the natural at fourteen", "TvZ_14cc", kZerg, None, 14, {{Depot, 1}, {Refinery, 0, 1}},
     {{Barracks, 0}}, {}, T::Opening},
    {"5factgoliath Vultures first", "TvZ_5factgoliath", kZerg, None, 18,
     {{Depot, 2}, barracks, refinery, factory, {Marine, 2}}, {{CommandCenter, 0}}, {Vulture}, T::Opening},
    {"2portwraith two Starports past 21", "TvZ_2portwraith", kZerg, None, 22,
     {{Depot, 2}, barracks, refinery, factory}, {{Starport, 2}}, {Marine, Vulture}, T::Opening},
    {"8raxmech Barracks past seven", "TvZ_8raxmech", kZerg, None, 8, {}, {{Barracks, 1}, {Depot, 0}}, {},
     T::Opening},

    // Against Terran.
    {"2factvults two Factories of Vultures", "TvT_2factvults", kTerran, None, 20,
     {{Depot, 2}, barracks, refinery, {Factory, 2}, {MachineShop, 2}, {Marine, 1}}, {{Factory, 0}}, {Vulture},
     T::Opening},
    {"2factvults proxy Barracks ends it", "TvT_2factvults", kTerran, EnemyOpening::T_proxyrax, 20,
     {depot, barracks, refinery}, {}, {}, T::MainMech},
    {"3factvults a Marine past fifteen", "TvT_3factvults", kTerran, None, 16, {{Depot, 2}, barracks, refinery},
     {{Factory, 0}}, {Marine}, T::Opening},
    {"1factfe expands past nineteen", "TvT_1factfe", kTerran, None, 20,
     {{Depot, 2}, barracks, refinery, factory, {Marine, 2}}, {}, {Vulture}, T::Opening},
    {"1factfebiomech proxy Barracks goes to BioMech", "TvT_1factfebiomech", kTerran, EnemyOpening::T_proxyrax,
     20, {depot, barracks}, {}, {}, T::MainBioMech},
    {"1raxfe no gas before the second Command Center", "TvT_1raxfe", kTerran, None, 15,
     {depot, barracks, {CommandCenter, 1}, {Marine, 1}}, {{Refinery, 0}}, {}, T::Opening, false},
    {"1raxfe gas with the second Command Center", "TvT_1raxfe", kTerran, None, 15,
     {depot, barracks, {CommandCenter, 1, 1}, {Marine, 1}}, {{Refinery, 1}}, {}, T::Opening, false},
    {"14cc Barracks after the natural", "TvT_14cc", kTerran, None, 14, {depot, {CommandCenter, 1, 1}},
     {{Barracks, 1}}, {}, T::Opening},
    {"1portwraith Starport past 23", "TvT_1portwraith", kTerran, None, 24,
     {{Depot, 2}, barracks, refinery, factory, {MachineShop, 1}, {Marine, 1}, {Vulture, 1}}, {{Starport, 1}}, {},
     T::Opening},
    {"proxy5rax stays in the opening", "TvT_proxy5rax", kTerran, None, 20, {depot, {Barracks, 3}},
     {{Barracks, 0}}, {Marine}, T::Opening},
    {"bbs two Barracks with 300 minerals only", "TvT_bbs", kTerran, None, 8, {}, {{Barracks, 0}, {Depot, 0}}, {},
     T::Opening},

    // Against Protoss.
    {"gundamrush two Factories after the Marine", "TvP_gundamrush", kProtoss, None, 14,
     {depot, barracks, refinery, {Marine, 1}}, {{Factory, 2}}, {}, T::Opening},
    {"gundamrush cannon rush", "TvP_gundamrush", kProtoss, EnemyOpening::P_cannonrush, 14, {depot}, {}, {},
     T::DefendCannonRush},
    {"pelkarush Marines past eighteen", "TvP_pelkarush", kProtoss, None, 19, {{Depot, 2}, barracks, refinery},
     {{Factory, 2}}, {Marine}, T::Opening},
    {"shallowtwo Bunker past sixteen", "TvP_shallowtwo", kProtoss, None, 17, {{Depot, 2}, {Barracks, 2}},
     {{Bunker, 1}, {Refinery, 0}}, {Marine}, T::Opening},
    {"deepsix siege first", "TvP_deepsix", kProtoss, None, 16, {{Depot, 2}, barracks, refinery},
     {{Factory, 1}}, {}, T::Opening},
    {"siegeexpand one Tank until the natural stands", "TvP_siegeexpand", kProtoss, None, 21,
     {{Depot, 2}, barracks, refinery, factory, {MachineShop, 1}, {Tank, 1}}, {}, {}, T::Opening},
    {"1factfe Vulture first", "TvP_1factfe", kProtoss, None, 17, {{Depot, 2}, barracks, refinery, factory},
     {{Factory, 0}}, {Marine, Vulture}, T::Opening},
    {"1raxfe no workers before the second Command Center", "TvP_1raxfe", kProtoss, None, 15,
     {depot, barracks}, {}, {}, T::Opening},
    {"14cc against a forge expansion skips the Bunker", "TvP_14cc", kProtoss, EnemyOpening::P_ffe, 21,
     {{Depot, 2}, barracks, refinery, twoCommandCenters}, {{Factory, 1}}, {}, T::Opening},
    {"strongfd eight Marines", "TvP_strongfd", kProtoss, None, 12, {depot, barracks, refinery}, {}, {Marine},
     T::Opening},
    {"101010fd Factory past thirteen", "TvP_101010fd", kProtoss, None, 14, {depot, barracks, refinery},
     {{Factory, 1}}, {}, T::Opening},

    // Against an unknown race.
    {"1fact against Protoss leaves at the Factory", "TvU_1fact", kProtoss, None, 16,
     {{Depot, 2}, barracks, refinery, {Factory, 0, 1}}, {}, {}, T::MainMech},
    {"TvU 2rax second scout and Barracks", "TvU_2rax", kUnknown, None, 13, {depot, barracks}, {{Barracks, 1}},
     {Marine}, T::Opening},
    {"TvU 2rax four pool", "TvU_2rax", kZerg, EnemyOpening::Z_4_5pool, 13, {depot}, {}, {}, T::DefendFastPool},
    {"an unknown name runs no build order", "TvZ_unheard", kZerg, None, 20, {depot, barracks},
     {{Barracks, 0}, {Depot, 0}}, {}, T::Opening},
};

class TerranOpeningRows : public TerranPlanTest, public testing::WithParamInterface<RowCase>
{
};

TEST_P(TerranOpeningRows, WantBuildingsTrainUnitsAndChooseTheNextMode)
{
    const RowCase& c = GetParam();
    setEnemy(c.enemyRace, c.enemyOpening);
    setSupply(c.supply);
    // A Refinery under construction is the default because a missing one can decide the result:
    // the drumet row without gas leaves for the bio plan. The TvT 1raxfe rows also go without, so
    // that the wish for a Refinery can be seen.
    if (c.gasAvailable)
        have({Refinery, 0, 1});
    have(c.have);
    strategy.opening = c.opening;
    // No row lists a Ghost among the trained types, so if this weight outlived the update, the
    // comparison of the whole set below would fail.
    training.barracksMix.setWeight(Ghost, 1.0); // every opening frame states its whole mix afresh

    // A single update has to show everything the row expects, so the counts must already describe
    // the moment of the decision.
    strategy.update();

    // Building types that a row leaves out are not its concern; a type listed with 0 states that
    // the opening must hold back from it.
    expectWanted(c.wanted);
    // An empty trained set has two meanings. In a row that stays in the opening it says that
    // nothing may be trained, as in TvP 1raxfe before its second Command Center. In a row that
    // leaves the opening it is a placeholder, and training is not compared.
    if (c.mode == T::Opening)
    {
        EXPECT_EQ(trained(), c.trained);
    }
    EXPECT_EQ(strategy.mode, c.mode);
}

// Each row becomes a test of its own, so one failing opening does not hide the results of the
// others, and a single row can be run with a filter on its name.
INSTANTIATE_TEST_SUITE_P(Rows, TerranOpeningRows, testing::ValuesIn(rows), support::CaseName());
} // namespace
