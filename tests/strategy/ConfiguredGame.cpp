/*
 * Runs a whole bot game from a scratch folder that holds nothing but a configuration file, and
 * reports the opening chosen. Callers end the game early through their step callback, for which
 * ownsAny is a ready test.
 */
#include "strategy/ConfiguredGame.h"

#include "core/Quorvex.h"
#include "host/MapReader.h"
#include "host/rules/HostRules.h"
#include "support/ScratchFolder.h"
#include "support/TestGame.h"

#include <fstream>

namespace support {

namespace fs = std::filesystem;

std::string playConfiguredGame(BWAPI::Race self, BWAPI::Race enemy, const std::string& setting, int lastFrame,
                               const std::function<bool()>& step)
{
    const fs::path previous = fs::current_path();
    const fs::path run = freshScratchFolder("configured-game");
    fs::create_directories(run / "bwapi-data" / "AI");
    // The unnamed stream closes at the end of this statement, so the line is on disk before the
    // bot starts.
    std::ofstream(run / "bwapi-data" / "AI" / "Configuration.txt") << setting << "\n";
    fs::current_path(run);

    // The game and the bot end with this block, so the opening's name is copied out before the
    // folder changes back.
    std::string opening;
    {
        TestGame game(host::MapReader::readPath(fs::path(QUORVEX_SOURCE_DIR) / "maps" / "duel-ridge.qmap"),
                      {self, enemy});
        const auto rules = host::HostRules::install(game.world());
        Quorvex bot;
        game.attach(bot);
        while (BWAPI::Broodwar->getFrameCount() < lastFrame)
        {
            game.step();
            if (step())
                break;
        }
        opening = bot.strategy->getOpeningName();
    }
    fs::current_path(previous);
    return opening;
}

bool ownsAny(BWAPI::UnitType type)
{
    for (const BWAPI::Unit unit : BWAPI::Broodwar->self()->getUnits())
        if (unit->getType() == type)
            return true;
    return false;
}

}
