/*
 * Checks how an opening is picked from past results. The first half fills ResultStore with made-up
 * games and asks chooseOpening directly, covering the weighted win rate, the UCB1 rule and the
 * lookup of early enemy tech. The second half goes through the race strategies, which pick a
 * default, a configured name or a learnt choice from the matchup's list. Results are stored oldest
 * first, so the order in which a test adds them is part of its input. Draws come from a shared
 * random engine, seeded anew for each test.
 */
#include "core/Configuration.h"
#include "core/GameFixture.h"
#include "core/Util.h"
#include "strategy/OpponentModel.h"
#include "strategy/ProtossStrategy.h"
#include "strategy/ResultStore.h"
#include "strategy/TerranStrategy.h"
#include "strategy/zerg/ZergStrategy.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace
{
using Candidates = std::vector<std::string>;

// A frame of -1 marks a game in which the enemy never showed that unit; minOverRecent passes over
// it.
Result record(const std::string& opening, bool win, int dtFrame = -1, int lurkerFrame = -1)
{
    Result r;
    r.opening = opening;
    r.win = win;
    r.enemyDtFrame = dtFrame;
    r.enemyLurkerFrame = lurkerFrame;
    return r;
}

class OpeningChoice : public testing::Test
{
protected:
    ResultStore& store = ResultStore::instance();
    Configuration& configuration = Configuration::instance();

    OpeningChoice()
    {
        store.reset();
        // A fixed seed makes the draws the same in every run, so a set of answers cannot vary by
        // chance.
        randomEngine().seed(7);
    }

    // Appends the wins before the losses, so within one call the losses are the newer games. Where
    // the order matters the other way round, call it twice.
    void play(const std::string& opening, int wins, int losses)
    {
        for (int i = 0; i < wins; ++i)
            store.results.push_back(record(opening, true));
        for (int i = 0; i < losses; ++i)
            store.results.push_back(record(opening, false));
    }

    // Every answer the chooser gives over many draws.
    std::set<std::string> answers(const Candidates& candidates)
    {
        std::set<std::string> seen;
        // Choosing records no result, so all 200 draws face the same history.
        for (int i = 0; i < 200; ++i)
            seen.insert(store.chooseOpening(candidates));
        return seen;
    }
};

TEST_F(OpeningChoice, FirstGameDrawsFromEveryCandidate)
{
    const Candidates candidates = {"PvZ_sairdt", "PvZ_5gategoon", "PvZ_sairgoon"};
    EXPECT_EQ(answers(candidates), std::set<std::string>(candidates.begin(), candidates.end()));
    configuration.ucb1 = true;
    EXPECT_EQ(answers(candidates), std::set<std::string>(candidates.begin(), candidates.end()));
}

TEST_F(OpeningChoice, UndefeatedOpeningIsPreferredWhileAnotherIsUntried)
{
    play("PvZ_sairdt", 1, 0);
    play("PvZ_sairgoon", 0, 2);
    // One win without a loss is enough to stay with an opening, even though another has never been
    // tried.
    EXPECT_EQ(answers({"PvZ_sairdt", "PvZ_5gategoon", "PvZ_sairgoon"}), std::set<std::string>{"PvZ_sairdt"});
}

TEST_F(OpeningChoice, UntriedOpeningBeatsALoser)
{
    play("PvZ_sairgoon", 0, 1);
    play("PvT_other", 5, 0); // not a candidate: never counted
    EXPECT_EQ(answers({"PvZ_5gategoon", "PvZ_sairgoon"}), std::set<std::string>{"PvZ_5gategoon"});
}

TEST_F(OpeningChoice, WinRateWeighsRecentGamesMore)
{
    // Both won one of two; b's win is the newer one.
    store.results = {record("a", true), record("b", false), record("a", false), record("b", true)};
    EXPECT_EQ(answers({"a", "b"}), std::set<std::string>{"b"});
}

TEST_F(OpeningChoice, EqualWinRatesAreDrawnAmongTheBestOnly)
{
    // c and a each have a win followed by a loss. They tie although c's games lie further back,
    // and the draw has to leave out b.
    play("c", 1, 1);
    play("a", 1, 1);
    play("b", 0, 2);
    EXPECT_EQ(answers({"c", "b", "a"}), (std::set<std::string>{"a", "c"}));
}

TEST_F(OpeningChoice, OnlyTheHundredNewestMatchingGamesCountOutsideTournaments)
{
    // "old" won 50 games long ago; the 100 newest matching games are "new" with 90 wins in 100,
    // which scores below "old" once every game counts.
    play("old", 50, 0);
    // Two calls put the ten losses before the 90 wins. A single play with 90 and 10 would make the
    // losses the newest games and give them the most weight.
    play("new", 0, 10);
    play("new", 90, 0);
    EXPECT_EQ(store.chooseOpening({"old", "new"}), "new");
    // In a tournament the limit of 100 falls away, so the 50 straight wins of "old" count again.
    configuration.tournament = true;
    EXPECT_EQ(store.chooseOpening({"old", "new"}), "old");
}

TEST_F(OpeningChoice, WinRateScoreFollowsTheWeightedFormula)
{
    // A candidate whose games all fall outside the newest 100 scores 1.2000000000000002 / 1.5 = 0.8;
    // one with a single newest win scores just below 0.88.
    play("outside", 0, 1);
    play("loser", 30, 70);
    play("winner", 1, 0);
    // The weight of the newest game, 1 / 1.025 = 0.976. A win there gives (0.976 + 1.2) / (0.976 +
    // 1.5) = 0.879, above the 0.8 of an opening with no game in range.
    const double win = 1.0 / (1.0 / 40.0 + 1.0);
    EXPECT_GT((win + 1.2000000000000002) / (win + 1.5), 0.8);
    EXPECT_EQ(store.chooseOpening({"loser", "outside", "winner"}), "winner");
    // Without the winner's game the 100 games of "loser" fill the whole range, so "outside" still
    // has none in it and keeps its 0.8.
    store.results.pop_back();
    EXPECT_EQ(store.chooseOpening({"loser", "outside"}), "outside");
}

TEST_F(OpeningChoice, Ucb1PlaysUntriedThenBalancesWinRateAndCuriosity)
{
    configuration.ucb1 = true;
    play("a", 1, 0);
    // Here the rules differ: the win rate would stay with the undefeated a, while UCB1 tries each
    // opening once first.
    EXPECT_EQ(answers({"a", "b"}), std::set<std::string>{"b"});
    play("b", 0, 10);
    play("a", 0, 1);
    // a: 1/2 + sqrt(2 ln 12 / 2) = 2.08; b: 0 + sqrt(2 ln 12 / 10) = 0.70.
    EXPECT_EQ(store.chooseOpening({"a", "b"}), "a");
}

TEST_F(OpeningChoice, MarkerFileAlsoChoosesByUcb1)
{
    play("a", 3, 1);
    play("b", 0, 1);
    // Win rate: a scores 0.76, b 0.48. UCB1: a 0.75 + sqrt(2 ln 5 / 4) = 1.65, b 0 + sqrt(2 ln 5) = 1.79.
    EXPECT_EQ(store.chooseOpening({"a", "b"}), "a");
    // The history is the same for both answers, so the flag alone moves the choice from a to b.
    configuration.schnail = true;
    EXPECT_EQ(store.chooseOpening({"a", "b"}), "b");
}

TEST_F(OpeningChoice, EmptyCandidateListChoosesNothingWithoutADraw)
{
    // A copy of the engine's state, not a reference. If it still equals the engine at the end, no
    // number was drawn, not even for a list of one.
    const auto before = randomEngine();
    EXPECT_EQ(store.chooseOpening({}), "");
    EXPECT_EQ(pickRandom({}), "");
    EXPECT_EQ(pickRandom({"only"}), "only");
    EXPECT_EQ(randomEngine(), before);
}

TEST_F(OpeningChoice, MinOverRecentLooksAtTheNewestRecordsOnly)
{
    for (int i = 0; i < 9; ++i)
        store.results.push_back(record("x", true, 5000 + i));
    // Nine records are fewer than the ten asked for, so the fallback 7300 comes back although the
    // smallest frame is 5000.
    EXPECT_EQ(store.minOverRecent(darkTemplarFrameSelector, 7300, 10, 15), 7300);
    for (int i = 0; i < 11; ++i)
        store.results.push_back(record("x", true, -1, i == 0 ? 6000 : -1));
    // 20 records: the 15 newest are the last 4 Dark Templar games and the 11 without one.
    EXPECT_EQ(store.minOverRecent(darkTemplarFrameSelector, 7300, 10, 15), 5005);
    EXPECT_EQ(store.minOverRecent(lurkerFrameSelector, 7300, 10, 15), 6000);
    // Enough records, but none of the newest five has a Lurker. The result is then INT_MAX and not
    // the fallback, and a window of zero gives the same.
    EXPECT_EQ(store.minOverRecent(lurkerFrameSelector, 7300, 10, 5), INT_MAX);
    EXPECT_EQ(store.minOverRecent(lurkerFrameSelector, 7300, 10, 0), INT_MAX);
}

// The race strategies: fixed opening outside one-versus-one, configured one as written, else a
// learnt choice from the matchup's list.
class RaceOpenings : public GameFixture
{
protected:
    Configuration& configuration = Configuration::instance();

    RaceOpenings()
    {
        ResultStore::instance().reset();
        randomEngine().seed(3);
    }

    template <class Race>
    std::string choose(int enemyRace, bool oneVsOne = true)
    {
        // The enemy race must be set before the choice, as it selects the matchup. The strategy is
        // new on each call, so only the stored results carry over from one game to the next.
        OpponentModel::instance().enemyRace = enemyRace;
        Race strategy;
        strategy.chooseOpening(oneVsOne);
        return strategy.getOpeningName();
    }
};

TEST_F(RaceOpenings, OutsideOneVersusOneEachRacePlaysItsDefault)
{
    configuration.PvU_opening = "ignored";
    EXPECT_EQ(choose<ProtossStrategy>(8, false), "PvU_10/12gate");
    EXPECT_EQ(choose<TerranStrategy>(0, false), "TvU_1fact");
    // The enemy is known to be Protoss here, yet the opening is the one from the ZvU list: outside
    // one-versus-one the enemy's race plays no part.
    EXPECT_EQ(choose<ZergStrategy>(2, false), "ZvU_9poolspeed");
}

TEST_F(RaceOpenings, ConfiguredOpeningIsPlayedAsWritten)
{
    // The name is not checked against the matchup's list.
    configuration.ZvT_opening = "ZvT_not_in_any_list";
    configuration.PvP_opening = "PvP_12nexus";
    EXPECT_EQ(choose<ZergStrategy>(1), "ZvT_not_in_any_list");
    EXPECT_EQ(choose<ProtossStrategy>(2), "PvP_12nexus");
    EXPECT_EQ(choose<ProtossStrategy>(0).substr(0, 4), "PvZ_"); // another matchup is still learnt
}

// name doubles as the prefix of the matchup's openings, candidates is the length of its list, and
// first and last are two names that must be in it.
struct MatchupCase
{
    const char* name;
    char race;
    int enemyRace;
    std::size_t candidates;
    const char* first;
    const char* last;
};

// Enemy races are given by id: 0 Zerg, 1 Terran, 2 Protoss and 8 unknown, which has shorter lists
// of its own.
const MatchupCase matchups[] = {
    {"PvZ", 'P', 0, 13, "PvZ_sairdt", "PvZ_10/12gate"},  {"PvT", 'P', 1, 14, "PvT_2gatedt", "PvT_10/12gate"},
    {"PvP", 'P', 2, 14, "PvP_nzcore", "PvP_10/12gate"},  {"PvU", 'P', 8, 5, "PvU_ffe", "PvU_10/12gate"},
    {"TvZ", 'T', 0, 11, "TvZ_mirelo", "TvZ_proxybbs"},   {"TvT", 'T', 1, 12, "TvT_2factvults", "TvT_proxybbs"},
    {"TvP", 'T', 2, 13, "TvP_2factvults", "TvP_proxybbs"}, {"TvU", 'T', 8, 4, "TvU_1fact", "TvU_proxybbs"},
    {"ZvZ", 'Z', 0, 13, "ZvZ_4pool", "ZvZ_12poolmain"},  {"ZvT", 'Z', 1, 14, "ZvT_4pool", "ZvT_3hatchlurker"},
    {"ZvP", 'Z', 2, 14, "ZvP_5pool", "ZvP_6hatch"},      {"ZvU", 'Z', 8, 8, "ZvU_4pool", "ZvU_11pool"},
};

class MatchupLists : public RaceOpenings, public testing::WithParamInterface<MatchupCase>
{
protected:
    std::string chooseFor(const MatchupCase& c)
    {
        if (c.race == 'P')
            return choose<ProtossStrategy>(c.enemyRace);
        if (c.race == 'T')
            return choose<TerranStrategy>(c.enemyRace);
        return choose<ZergStrategy>(c.enemyRace);
    }
};

TEST_P(MatchupLists, LearnsOverTheWholeListUntriedFirst)
{
    const auto& c = GetParam();
    // Untried openings come first, so as many games as candidates try each one exactly once.
    std::set<std::string> played;
    for (std::size_t i = 0; i < c.candidates; ++i)
    {
        const auto opening = chooseFor(c);
        EXPECT_EQ(opening.substr(0, 4), std::string(c.name) + "_");
        EXPECT_TRUE(played.insert(opening).second) << opening << " was chosen twice";
        // Each game is stored as a loss on purpose. A win would make that opening the preferred
        // one, and the next round would choose it again instead of an untried one.
        ResultStore::instance().results.push_back(record(opening, false));
    }
    EXPECT_TRUE(played.contains(c.first));
    EXPECT_TRUE(played.contains(c.last));
    // The one opening that then wins is chosen from now on.
    ResultStore::instance().results.push_back(record(c.last, true));
    // One win in two games now stands against openings that lost their only game.
    EXPECT_EQ(chooseFor(c), c.last);
}

INSTANTIATE_TEST_SUITE_P(Races, MatchupLists, testing::ValuesIn(matchups), support::CaseName());
} // namespace
