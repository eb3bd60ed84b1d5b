/*
 * Runs the strategy table with a tiny made-up race, so that looking up, running and choosing
 * openings and modes can be checked without a real strategy. The table maps names to routines and
 * mode numbers to a name and a routine; the routines note their call in `ran`, which the tests
 * compare.
 */
#include "core/Configuration.h"
#include "core/GameFixture.h"
#include "strategy/OpponentModel.h"
#include "strategy/ResultStore.h"
#include "strategy/StrategyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A race of two openings and two modes that records what ran.
struct TinyRace
{
    std::vector<std::string> ran;
    void rush() { ran.push_back("rush"); }
    void expand(bool early) { ran.push_back(early ? "early expand" : "expand"); }
    void defend() { ran.push_back("defend"); }

    static const StrategyTable<TinyRace>& table()
    {
        // Built on the first call and shared from then on. Entries take either a member function
        // or a lambda, which lets one routine serve two openings with different arguments. A null
        // routine marks a name that is known but has nothing to run.
        static const StrategyTable<TinyRace> tiny{
            .openingOutsideOneVsOne = "PvU_rush",
            .configured = {&Configuration::PvZ_opening, &Configuration::PvT_opening, &Configuration::PvP_opening,
                           &Configuration::PvU_opening},
            .openings =
                {
                    {"PvZ_rush", &TinyRace::rush},
                    {"PvZ_expand", [](TinyRace& race) { race.expand(true); }},
                    {"PvT_expand", [](TinyRace& race) { race.expand(false); }},
                    {"PvT_unwritten", nullptr},
                    {"PvU_rush", &TinyRace::rush},
                },
            .modes =
                {
                    {0, "Opening", nullptr},
                    {1, "Defend", &TinyRace::defend},
                },
        };
        return tiny;
    }
};

class StrategyTableTest : public GameFixture
{
protected:
    Configuration& configuration = Configuration::instance();

    StrategyTableTest()
    {
        OpponentModel::instance().onStart();
        ResultStore::instance().reset();
    }

    // The configuration is shared by the whole process, so an opening set by a test would
    // otherwise override later choices.
    ~StrategyTableTest() override { configuration.PvT_opening.clear(); }
};

TEST_F(StrategyTableTest, RunsTheRoutineNamedAndNothingForUnknownOrUnwrittenNames)
{
    TinyRace race;
    const auto& table = TinyRace::table();
    for (const char* name : {"PvZ_rush", "PvZ_expand", "PvT_expand", "PvT_unwritten", "PvZ_misspelt"})
        table.runOpening(race, name);
    // Five names but three entries: the null routine and the misspelt name are passed over without
    // an error.
    EXPECT_EQ(race.ran, (std::vector<std::string>{"rush", "early expand", "expand"}));
}

TEST_F(StrategyTableTest, NamesAndRunsModesAndMarksUnknownOnes)
{
    TinyRace race;
    const auto& table = TinyRace::table();
    EXPECT_EQ(table.modeName(0), "Opening");
    EXPECT_EQ(table.modeName(1), "Defend");
    EXPECT_EQ(table.modeName(2), "?");
    // Mode 0 has a name but no routine and mode 2 is not in the table, so only mode 1 leaves a
    // trace.
    for (int mode : {0, 1, 2})
        table.runMode(race, mode);
    EXPECT_EQ(race.ran, std::vector<std::string>{"defend"});
}

TEST_F(StrategyTableTest, ChoosesAmongTheOpeningsOfTheEnemyRacesMatchup)
{
    const auto& table = TinyRace::table();
    // Outside one against one the fixed opening is returned, whatever the enemy's race.
    EXPECT_EQ(table.chooseOpening(false), "PvU_rush");
    OpponentModel::instance().enemyRace = EnemyRace::Terran;
    // The choice may vary between calls, so it is repeated. Both PvT names are acceptable, even
    // the one without a routine.
    for (int draw = 0; draw < 20; ++draw)
    {
        const auto chosen = table.chooseOpening(true);
        EXPECT_TRUE(chosen == "PvT_expand" || chosen == "PvT_unwritten") << chosen;
    }
    configuration.PvT_opening = "PvZ_rush"; // a configured opening is taken as written
    EXPECT_EQ(table.chooseOpening(true), "PvZ_rush");
}
} // namespace
