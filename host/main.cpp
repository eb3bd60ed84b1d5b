// quorvex-host: plays one game of the bot on a map file and prints how it went.
#include "host/GameSummary.h"
#include "host/MapReader.h"
#include "host/Match.h"
#include "host/Options.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "host/script/ScriptedOpponent.h"
#include "host/snapshot/Snapshot.h"

#include <fstream>
#include <iostream>
#include <random>

namespace {

BWAPI::Race raceNamed(const std::string& name, std::mt19937& random)
{
    if (name == "zerg")
        return BWAPI::Races::Zerg;
    if (name == "terran")
        return BWAPI::Races::Terran;
    if (name == "protoss")
        return BWAPI::Races::Protoss;
    const BWAPI::Race races[] = {BWAPI::Races::Zerg, BWAPI::Races::Terran, BWAPI::Races::Protoss};
    return races[std::uniform_int_distribution<int>(0, 2)(random)];
}

// The bot library built with this executable: build/<type>/src/libQuorvex.so beside build/<type>/host/.
std::filesystem::path defaultBotLibrary()
{
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const auto& candidate : {folder / "libQuorvex.so", folder.parent_path() / "src" / "libQuorvex.so"})
        if (std::filesystem::exists(candidate))
            return candidate;
    return folder.parent_path() / "src" / "libQuorvex.so";
}

int play(const host::Options& options)
{
    // Paths from the command line are taken before the bot's folder becomes the working directory.
    std::filesystem::path botLibrary = std::filesystem::absolute(options.botLibrary.value_or(defaultBotLibrary()));
    std::filesystem::path runFolder = std::filesystem::absolute(options.runFolder);
    std::optional<std::filesystem::path> jsonFile;
    if (options.jsonFile)
        jsonFile = std::filesystem::absolute(*options.jsonFile);

    host::World world(host::MapReader::readPath(options.map));
    std::mt19937 random(options.seed);
    int bot = world.addPlayer({"Quorvex", raceNamed(options.race, random), BWAPI::PlayerTypes::Player});
    bool opponentIsBot = options.opponent == host::Opponent::Bot;
    bool opponentIsScript = options.opponent == host::Opponent::Script;
    host::PlayerSetup enemySetup;
    enemySetup.name = options.enemyName.value_or(opponentIsBot ? "QuorvexCopy" : opponentIsScript ? "Script" : "Idle");
    enemySetup.race = raceNamed(options.enemyRace, random);
    enemySetup.randomRace = options.enemyRace == "random";
    const bool enemyIsPlayer = options.enemyType ? *options.enemyType == "player" : opponentIsBot;
    enemySetup.type = enemyIsPlayer ? BWAPI::PlayerTypes::Player : BWAPI::PlayerTypes::Computer;
    int enemy = world.addPlayer(enemySetup);
    world.setLatencyFrames(options.latency);
    host::HostRules::install(world);
    world.startGame(options.seed);

    host::Match match(world);
    match.seatBot(bot, botLibrary, host::BotLibrary::Isolation::Shared, runFolder);
    if (opponentIsBot) {
        auto isolation = host::BotLibrary::namespacesAvailable() ? host::BotLibrary::Isolation::Namespace
                                                                 : host::BotLibrary::Isolation::PrivateCopy;
        match.seatBot(enemy, botLibrary, isolation, runFolder / "opponent");
    }
    if (opponentIsScript)
        host::ScriptedOpponent::install(world, enemy);

    std::vector<host::Options::Snapshot> snapshots = options.snapshots;
    for (auto& snapshot : snapshots)
        snapshot.file = std::filesystem::absolute(snapshot.file);
    auto takeSnapshots = [&] {
        std::vector<const host::PlayerView*> views;
        for (const auto& seat : match.seats())
            views.push_back(seat->view.get());
        for (const auto& snapshot : snapshots)
            if (snapshot.frame == world.frame() && !host::writeSnapshot(world, views, snapshot.file))
                std::cerr << "cannot write " << snapshot.file.string() << "\n";
    };

    match.start();
    takeSnapshots();
    for (int frame = 1; frame < options.frames && !match.over(); ++frame) {
        match.playFrame();
        takeSnapshots();
    }
    match.finish();

    host::GameSummary summary = host::GameSummary::of(world, match);
    std::cout << summary.text();
    if (jsonFile) {
        std::ofstream out(*jsonFile);
        if (!out) {
            std::cerr << "cannot write " << jsonFile->string() << "\n";
            return 1;
        }
        out << summary.json();
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    host::Options options;
    try {
        options = host::Options::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const host::UsageError& error) {
        std::cerr << "quorvex-host: " << error.what() << "\n" << host::Options::usage();
        return 2;
    }
    try {
        return play(options);
    } catch (const std::exception& error) {
        std::cerr << "quorvex-host: " << error.what() << "\n";
        return 1;
    }
}
