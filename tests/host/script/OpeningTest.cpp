/*
 * Plays scripted openings against a player that does nothing and checks from the outside that they
 * unfold: buildings at the right place in time, workers or Zealots on their way, a Bunker on the
 * proper side. Each game loads a map, adds the idle player and the script, installs the rules,
 * starts, and then installs the script under an opening's name. The tests step until their
 * condition holds or a frame limit passes, then check the condition again, so a slow script fails
 * with a message instead of hanging.
 */
#include "host/MapReader.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "host/script/Openings.h"
#include "host/script/ScriptedOpponent.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace BWAPI;
using host::Site;

// Each opening against an idle enemy on Duel Ridge: the building that marks it stands where the
// opening puts it by the frame it usually does in a real game.
struct OpeningCase
{
    // Doubles as the key by which ScriptedOpponent finds the opening.
    const char* name;
    Race race;
    UnitType defining;
    Site site;
    // The latest frame allowed; a building that is up sooner ends the run sooner.
    int frame;
    int count = 1; // of the defining building
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the struct's
// raw bytes.
void PrintTo(const OpeningCase& opening, std::ostream* out)
{
    *out << opening.name;
}

// Entries without a last number need one building. 4gategoon, for example, needs four Gateways in
// the main by frame 6500.
const OpeningCase kOpenings[] = {
    {"4pool", Races::Zerg, UnitTypes::Zerg_Spawning_Pool, Site::Main, 1300},
    {"9pool", Races::Zerg, UnitTypes::Zerg_Spawning_Pool, Site::Main, 2200},
    {"9poolspeed", Races::Zerg, UnitTypes::Zerg_Extractor, Site::Main, 2500},
    {"12hatch", Races::Zerg, UnitTypes::Zerg_Hatchery, Site::Natural, 3000},
    {"12pool", Races::Zerg, UnitTypes::Zerg_Hatchery, Site::Natural, 3600},
    {"mutas", Races::Zerg, UnitTypes::Zerg_Spire, Site::Main, 8000},
    {"bbs", Races::Terran, UnitTypes::Terran_Barracks, Site::Main, 2500, 2},
    {"proxyrax", Races::Terran, UnitTypes::Terran_Barracks, Site::Proxy, 3400, 2},
    {"2rax", Races::Terran, UnitTypes::Terran_Barracks, Site::Main, 3000, 2},
    {"1fact", Races::Terran, UnitTypes::Terran_Factory, Site::Main, 4800},
    {"1raxfe", Races::Terran, UnitTypes::Terran_Bunker, Site::Natural, 5000},
    {"wallin", Races::Terran, UnitTypes::Terran_Supply_Depot, Site::Ramp, 2200},
    {"2gate", Races::Protoss, UnitTypes::Protoss_Gateway, Site::Main, 2800, 2},
    {"proxygate", Races::Protoss, UnitTypes::Protoss_Gateway, Site::Proxy, 3300},
    {"1gatecore", Races::Protoss, UnitTypes::Protoss_Cybernetics_Core, Site::Main, 3800},
    {"4gategoon", Races::Protoss, UnitTypes::Protoss_Gateway, Site::Main, 6500, 4},
    {"ffe", Races::Protoss, UnitTypes::Protoss_Forge, Site::Natural, 2800},
    {"cannonrush", Races::Protoss, UnitTypes::Protoss_Photon_Cannon, Site::EnemyMain, 5200},
    {"dtrush", Races::Protoss, UnitTypes::Protoss_Templar_Archives, Site::Main, 7200},
};

// Holds the world and both players, and the helpers that decide where a unit stands relative to
// the two start locations.
class OpeningTiming : public testing::TestWithParam<OpeningCase>
{
protected:
    // Must stay ahead of `idle` and `script`: members are initialised in order of declaration, and
    // both call addPlayer on it.
    host::World world{host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps/duel-ridge.qmap")};
    int idle = world.addPlayer({"Idle", Races::Terran, PlayerTypes::Player});
    int script = world.addPlayer({"Script", GetParam().race, PlayerTypes::Computer});

    Position startOf(int player) const
    {
        // startLocation is the top left tile of the depot. Half of its 4 by 3 tiles is 64 by 48
        // pixels, so a start at tile (10, 10) gives (384, 368).
        return Position(world.player(player).startLocation) + Position(64, 48);
    }

    // Whether a unit stands where the site kind puts it.
    bool atSite(const host::UnitState& unit, Site site) const
    {
        const int home = startOf(script).getApproxDistance(unit.position);
        const int enemy = startOf(idle).getApproxDistance(unit.position);
        // The kinds overlap, so a unit may match several. One 14 tiles (448 pixels) from home and
        // nearer to it than to the enemy is both in Main, below 512, and at the Natural, from 384
        // on. The lower bound for Natural keeps the starting Hatchery from passing as an
        // expansion.
        switch (site) {
        case Site::Main: return home < 16 * 32;
        case Site::Natural: return home >= 12 * 32 && home < enemy;
        case Site::Proxy: return home > 24 * 32 && enemy < home;
        case Site::EnemyMain: return enemy < 16 * 32;
        case Site::Ramp: return home < 24 * 32 && nearLowerGround(unit);
        }
        return false;
    }

    // Stands in for finding the ramp: true if any tile in the 9 by 9 square around the unit is
    // strictly lower than the unit's own.
    bool nearLowerGround(const host::UnitState& unit) const
    {
        const auto& heights = world.map().groundHeight;
        const TilePosition tile(unit.position);
        const int level = heights.at(tile.x, tile.y);
        // The square may reach past the map's edge, so `contains` has to be asked before `at`.
        for (int y = tile.y - 4; y <= tile.y + 4; ++y)
            for (int x = tile.x - 4; x <= tile.x + 4; ++x)
                if (heights.contains(x, y) && heights.at(x, y) < level)
                    return true;
        return false;
    }

    // What the script has, for messages.
    std::string owned() const
    {
        std::map<std::string, int> counts;
        // Units outside the main are tallied apart, giving text such as "Terran_Barracks@away 2,
        // Terran_Marine 3, ".
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == script)
                counts[unit.type.getName() + (atSite(unit, Site::Main) ? "" : "@away")] += 1;
        std::string text;
        for (const auto& [name, number] : counts)
            text += name + " " + std::to_string(number) + ", ";
        const auto& me = world.player(script);
        return text + "minerals " + std::to_string(me.minerals) + ", gas " + std::to_string(me.gas) + ", supply " +
               std::to_string(me.supplyUsed[GetParam().race.getID()]) + "/" +
               std::to_string(me.supplyTotal[GetParam().race.getID()]);
    }

    // Asks whether the unit exists, not whether it is finished, so a building counts from the
    // moment it is placed.
    int countAtSite(UnitType type, Site site) const
    {
        int count = 0;
        for (const auto& unit : world.units())
            count += unit.exists && unit.player == script && unit.type == type && atSite(unit, site);
        return count;
    }
};

TEST_P(OpeningTiming, StartsItsDefiningBuildingByItsUsualFrame)
{
    const OpeningCase& opening = GetParam();
    host::HostRules::install(world);
    world.startGame();
    host::ScriptedOpponent::install(world, script, opening.name);
    // A building that appears in the step reaching opening.frame still counts, because the check
    // below runs after that last step.
    while (world.frame() < opening.frame && countAtSite(opening.defining, opening.site) < opening.count)
        world.step();
    EXPECT_GE(countAtSite(opening.defining, opening.site), opening.count) << "not by frame " << world.frame() << "; has " << owned();
    // Puts the frame at which the run ended into the test report, which shows how close an opening
    // is to its limit.
    RecordProperty("frame", world.frame());
}

INSTANTIATE_TEST_SUITE_P(Openings, OpeningTiming, testing::ValuesIn(kOpenings), support::CaseName());

TEST(OpeningScripts, EveryRaceKnowsItsOwnOpeningsAndTheWorkerRush)
{
    for (const OpeningCase& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        EXPECT_TRUE(host::ScriptedOpponent::knowsOpening(opening.race, opening.name));
        // Terran and Protoss openings are tried on Zerg, and Zerg ones on Terran, so `other`
        // always differs from the opening's own race.
        const Race other = opening.race == Races::Zerg ? Races::Terran : Races::Zerg;
        EXPECT_FALSE(host::ScriptedOpponent::knowsOpening(other, opening.name));
    }
    for (Race race : {Races::Zerg, Races::Terran, Races::Protoss})
        EXPECT_TRUE(host::ScriptedOpponent::knowsOpening(race, "workerrush"));
    EXPECT_FALSE(host::ScriptedOpponent::knowsOpening(Races::Zerg, "5pool"));
}

// A scripted opening against an idle player on one of the test maps, started.
struct ScriptedGame
{
    // Declared first because the initialisers of both players need a built world.
    host::World world;
    int idle;
    int script;

    // Keeps the same order as OpeningTiming: players, rules, start, and the script last.
    ScriptedGame(const char* map, Race idleRace, Race scriptRace, const std::string& opening)
        : world(host::MapReader::readPath(std::filesystem::path(QUORVEX_SOURCE_DIR) / "maps" / map)),
          idle(world.addPlayer({"Idle", idleRace, PlayerTypes::Player})),
          script(world.addPlayer({"Script", scriptRace, PlayerTypes::Computer}))
    {
        host::HostRules::install(world);
        world.startGame();
        host::ScriptedOpponent::install(world, script, opening);
    }

    Position home(int player) const
    {
        return Position(world.player(player).startLocation) + Position(64, 48);
    }
};

TEST(OpeningScripts, AWorkerRushReachesTheEnemyMain)
{
    ScriptedGame game("duel-ridge.qmap", Races::Terran, Races::Protoss, "workerrush");
    auto& world = game.world;
    const int script = game.script;
    const Position enemyMain = game.home(game.idle);
    int arrived = 0;
    while (world.frame() < 2400 && arrived < 4) {
        world.step();
        // Counted afresh each frame, so four workers must be within 12 tiles (384 pixels) of the
        // enemy depot at the same time; one that has died drops out.
        arrived = 0;
        for (const auto& unit : world.units())
            arrived += unit.exists && unit.player == script && unit.type.isWorker() &&
                       unit.position.getApproxDistance(enemyMain) < 12 * 32;
    }
    EXPECT_GE(arrived, 4) << "by frame " << world.frame();
}

// Something of the enemy's above the script's main that its Zealots cannot fight must not keep them
// home: they still set out in a wave.
class OutOfReachAtHome : public testing::TestWithParam<UnitType>
{
};

TEST_P(OutOfReachAtHome, DoesNotHoldTheArmyHome)
{
    ScriptedGame game("duel-ridge.qmap", Races::Protoss, Races::Protoss, "2gate");
    auto& world = game.world;
    const int script = game.script;
    const Position home = game.home(script);
    // Placed before the first step, 3 tiles to the right of the depot's centre, so it is there
    // throughout the build-up.
    world.createUnit(game.idle, GetParam(), home + Position(96, 0));
    int away = 0;
    while (world.frame() < 9000 && away < 4) {
        world.step();
        away = 0;
        for (const auto& unit : world.units())
            away += unit.exists && unit.player == script && unit.type == UnitTypes::Protoss_Zealot &&
                    unit.position.getApproxDistance(home) > 32 * 32;
    }
    EXPECT_GE(away, 4) << "by frame " << world.frame();
}

// The parameter is a bare UnitType without a name field, so the test's name is made from
// getName().
INSTANTIATE_TEST_SUITE_P(Hovering, OutOfReachAtHome,
                         testing::Values(UnitTypes::Protoss_Observer, UnitTypes::Protoss_Shuttle),
                         [](const testing::TestParamInfo<UnitType>& info) { return support::testName(info.param.getName()); });

// A natural's Bunker guards the way in: it stands in front of the depot, on the side towards the
// map's middle, where the attackers come from, and not behind the minerals where they never look.
class NaturalBunker : public testing::TestWithParam<const char*>
{
};

TEST_P(NaturalBunker, StandsInFrontOfTheDepot)
{
    ScriptedGame game(GetParam(), Races::Protoss, Races::Terran, "1raxfe");
    auto& world = game.world;
    const int script = game.script;
    const Position home = game.home(script);
    // Sizes are in tiles of 32 pixels, so half the map is the size times 16: 128 tiles give 2048.
    const Position middle(world.map().width * 16, world.map().height * 16);
    const host::UnitState* bunker = nullptr;
    const host::UnitState* depot = nullptr;
    // The loop ends as soon as the Bunker is found and nothing steps the world afterwards, so the
    // pointers into its units stay good for the checks.
    while (world.frame() < 6000 && !bunker) {
        world.step();
        for (const auto& unit : world.units())
            if (unit.exists && unit.player == script && unit.type == UnitTypes::Terran_Bunker)
                bunker = &unit;
    }
    // The distance leaves out the main's own Command Center. Should several others qualify, the
    // last one listed is taken.
    for (const auto& unit : world.units())
        if (unit.exists && unit.player == script && unit.type == UnitTypes::Terran_Command_Center &&
            unit.position.getApproxDistance(home) > 12 * 32)
            depot = &unit;
    ASSERT_NE(bunker, nullptr);
    ASSERT_NE(depot, nullptr);
    EXPECT_LT(bunker->position.getDistance(middle), depot->position.getDistance(middle));
    // Being nearer the middle is not enough: a Bunker far out on the map would pass that too, so
    // it must also be within 10 tiles of the depot.
    EXPECT_LT(bunker->position.getApproxDistance(depot->position), 10 * 32);
}

INSTANTIATE_TEST_SUITE_P(Maps, NaturalBunker, testing::Values("duel-ridge.qmap", "great-expanse.qmap"),
                         [](const testing::TestParamInfo<const char*>& info) { return support::testName(info.param); });

}
