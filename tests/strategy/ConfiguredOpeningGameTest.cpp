// A configured opening played by the whole bot on a real map against an enemy that does nothing:
// each building of the build order is started at the supply its row gives, so the chain from the
// configuration file through the opening choice, the wanted counts, the builder's walk and the
// placement does not shift a step.
#include "core/Quorvex.h"
#include "host/MapReader.h"
#include "host/rules/HostRules.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace U = BWAPI::UnitTypes;

struct Start
{
    BWAPI::UnitType type;
    int supply; // whole supply in use when the building appeared

    bool operator==(const Start&) const = default;
};

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.type.getName() << " at " << start.supply;
}

struct ConfiguredCase
{
    const char* name;
    const char* setting; // the line of "Configuration.txt"
    BWAPI::Race enemyRace;
    std::vector<Start> expected; // the first buildings, in the order they are started
};

const ConfiguredCase configuredCases[] = {
    {"ten twelve gate against Terran", "PvT_opening=PvT_10/12gate", BWAPI::Races::Terran,
     {{U::Protoss_Pylon, 8}, {U::Protoss_Gateway, 10}, {U::Protoss_Gateway, 12}, {U::Protoss_Pylon, 15}}},
    {"nine nine gate against Zerg", "PvZ_opening=PvZ_9/9gate", BWAPI::Races::Zerg,
     {{U::Protoss_Pylon, 8}, {U::Protoss_Gateway, 9}, {U::Protoss_Gateway, 9}, {U::Protoss_Pylon, 13}}},
    {"four gate goon against Zerg", "PvZ_opening=PvZ_4gategoon", BWAPI::Races::Zerg,
     {{U::Protoss_Pylon, 8}, {U::Protoss_Gateway, 10}, {U::Protoss_Pylon, 12}, {U::Protoss_Assimilator, 16},
      {U::Protoss_Cybernetics_Core, 17}}},
};

void PrintTo(const ConfiguredCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfiguredOpening : public testing::TestWithParam<ConfiguredCase>
{
protected:
    fs::path previous = fs::current_path();

    ~ConfiguredOpening() override { fs::current_path(previous); }
};

TEST_P(ConfiguredOpening, StartsEachBuildingAtTheSupplyOfItsStep)
{
    const ConfiguredCase& c = GetParam();
    const fs::path run = support::freshScratchFolder("configured-opening");
    fs::create_directories(run / "bwapi-data" / "AI");
    std::ofstream(run / "bwapi-data" / "AI" / "Configuration.txt") << c.setting << "\n";
    fs::current_path(run);

    support::TestGame game(host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"),
                           {BWAPI::Races::Protoss, c.enemyRace});
    const auto rules = host::HostRules::install(game.world());
    Quorvex bot;
    game.attach(bot);

    std::vector<Start> started;
    std::set<int> seen;
    const int lastFrame = 6000;
    while (started.size() < c.expected.size() && BWAPI::Broodwar->getFrameCount() < lastFrame) {
        game.step();
        for (BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
            if (unit->getType().isBuilding() && !unit->isCompleted() && seen.insert(unit->getID()).second)
                started.push_back({unit->getType(), BWAPI::Broodwar->self()->supplyUsed() / 2});
    }
    const std::string setting = c.setting;
    EXPECT_EQ(bot.strategy->getOpeningName(), setting.substr(setting.find('=') + 1));
    EXPECT_EQ(started, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Openings, ConfiguredOpening, testing::ValuesIn(configuredCases), support::CaseName());

}
