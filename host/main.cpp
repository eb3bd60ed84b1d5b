// quorvex-host: plays one game of the bot on a map file, or a series of games as a tournament
// does, and prints how it went.
#include "host/GameRecorder.h"
#include "host/GameSummary.h"
#include "host/MapReader.h"
#include "host/Match.h"
#include "host/Options.h"
#include "host/Series.h"
#include "host/World.h"
#include "host/rules/HostRules.h"
#include "host/script/ScriptedOpponent.h"
#include "host/snapshot/Drawings.h"
#include "host/snapshot/Snapshot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <random>

namespace {

// Names are matched exactly in lower case, and every other text means a draw. Only a draw advances
// the generator, so a fixed race on one side leaves the whole random sequence to the other.
BWAPI::Race raceNamed(const std::string& name, std::mt19937& random)
{
    if (name == "zerg")
        return BWAPI::Races::Zerg;
    if (name == "terran")
        return BWAPI::Races::Terran;
    if (name == "protoss")
        return BWAPI::Races::Protoss;
    // Both ends of the distribution count, so 0, 1 and 2 are equally likely and match the three
    // entries.
    const BWAPI::Race races[] = {BWAPI::Races::Zerg, BWAPI::Races::Terran, BWAPI::Races::Protoss};
    return races[std::uniform_int_distribution<int>(0, 2)(random)];
}

// The bot library built with this executable: build/<type>/src/libQuorvex.so beside build/<type>/host/.
std::filesystem::path defaultBotLibrary()
{
    // The link names the running executable itself, so the search does not depend on the working
    // directory or on how the program was called.
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // The executable's own folder wins over the build layout. From build/x/host/ it tries
    // build/x/host/libQuorvex.so first, then build/x/src/libQuorvex.so.
    for (const auto& candidate : {folder / "libQuorvex.so", folder.parent_path() / "src" / "libQuorvex.so"})
        if (std::filesystem::exists(candidate))
            return candidate;
    // With neither file there, the build layout's path is returned all the same, so callers must
    // not take the result as proof that the library exists.
    return folder.parent_path() / "src" / "libQuorvex.so";
}

// The options with every path made absolute: the bot's folder becomes the working directory.
host::Options withAbsolutePaths(host::Options options)
{
    // From here on botLibrary holds a value, which playGame relies on when it dereferences it. The
    // default is worked out even when a library was given, because value_or evaluates its argument
    // first.
    options.botLibrary = std::filesystem::absolute(options.botLibrary.value_or(defaultBotLibrary()));
    options.runFolder = std::filesystem::absolute(options.runFolder);
    // An unset file stays unset, since later code reads that as "not wanted".
    for (auto* file : {&options.jsonFile, &options.frameLog})
        if (*file)
            *file = std::filesystem::absolute(**file);
    for (auto* list : {&options.snapshots, &options.drawings})
        for (auto& request : *list)
            request.file = std::filesystem::absolute(request.file);
    return options;
}

// One game of a series: who plays which race, and which start each gets.
struct GameSetup
{
    // Messages and the series lines show this plus one.
    int index = 0; // from 0
    BWAPI::Race race;
    BWAPI::Race enemyRace;
};

// A second copy of the bot runs in a folder of its own below the first one's. Seating it and
// passing on its learning files both go through here, so the two agree on the place.
std::filesystem::path opponentFolder(const host::Options& options)
{
    return options.runFolder / "opponent";
}

// A failure is only reported, so the game's result still stands. The one check after the loop also
// covers a file that did not open, because writing to a failed stream does nothing.
void writeFrameLog(const std::filesystem::path& file, const host::Match& match, int player)
{
    std::ofstream out(file);
    for (const auto& seat : match.seats())
        if (seat->player == player)
            seat->times.writeLines(out);
    if (!out)
        std::cerr << "cannot write " << file.string() << "\n";
}

// Plays one game from start to end in the calling process. The world gets its players, latency,
// rules and start places before startGame, and only then are bots seated and the match started.
host::GameSummary playGame(const host::Options& options, const GameSetup& setup)
{
    host::World world(host::MapReader::readPath(options.map));
    int bot = world.addPlayer({"Quorvex", setup.race, BWAPI::PlayerTypes::Player});
    bool opponentIsBot = options.opponent == host::Opponent::Bot;
    bool opponentIsScript = options.opponent == host::Opponent::Script;
    host::PlayerSetup enemySetup;
    enemySetup.name = options.enemyName.value_or(opponentIsBot ? "QuorvexCopy" : opponentIsScript ? "Script" : "Idle");
    enemySetup.race = setup.enemyRace;
    // The race above is already the drawn one, so this flag is what still tells that it came from
    // a draw.
    enemySetup.randomRace = options.enemyRace == "random";
    // An enemy type given in the options decides alone, and anything but "player" means computer.
    // Without one, only a second bot counts as a player.
    const bool enemyIsPlayer = options.enemyType ? *options.enemyType == "player" : opponentIsBot;
    enemySetup.type = enemyIsPlayer ? BWAPI::PlayerTypes::Player : BWAPI::PlayerTypes::Computer;
    int enemy = world.addPlayer(enemySetup);
    world.setLatencyFrames(options.latency);
    host::HostRules::install(world);
    // Start locations alternate from game to game, or follow the seed.
    world.rotateStarts(options.seed == 0 ? setup.index : 0);
    // With seed 0 each game starts from 0 and the rotation by index tells the games apart. With
    // seed 5 there is no rotation, and the third game (index 2) starts from 7.
    world.startGame(options.seed == 0 ? 0 : options.seed + static_cast<unsigned>(setup.index));
    auto recorder = host::GameRecorder::install(world);

    host::Match match(world, options.frameClock);
    match.seatBot(bot, *options.botLibrary, host::BotLibrary::Isolation::Shared, options.runFolder);
    if (opponentIsBot) {
        // Both seats load the same library file. Opened twice in the ordinary way it would share
        // its global variables between the two bots, so the second one goes into a linker
        // namespace, or is loaded as a private copy where namespaces are not available.
        auto isolation = host::BotLibrary::namespacesAvailable() ? host::BotLibrary::Isolation::Namespace
                                                                 : host::BotLibrary::Isolation::PrivateCopy;
        match.seatBot(enemy, *options.botLibrary, isolation, opponentFolder(options));
    }
    if (opponentIsScript)
        host::ScriptedOpponent::install(world, enemy, options.opening);

    // Writes whatever was asked for at the world's current frame, so it has to run once after the
    // start and once after each played frame. A request for a frame the game never reaches writes
    // nothing.
    auto takePictures = [&] {
        std::vector<const host::PlayerView*> views;
        for (const auto& seat : match.seats())
            views.push_back(seat->view.get());
        for (const auto& snapshot : options.snapshots)
            if (snapshot.frame == world.frame() && !host::writeSnapshot(world, views, snapshot.file))
                std::cerr << "cannot write " << snapshot.file.string() << "\n";
        for (const auto& drawings : options.drawings)
            if (drawings.frame == world.frame() && !host::writeDrawings(views, drawings.file))
                std::cerr << "cannot write " << drawings.file.string() << "\n";
    };

    match.start();
    takePictures();
    // The start counts as the first frame: with a limit of 100, playFrame runs at most 99 times,
    // fewer if the match ends sooner.
    for (int frame = 1; frame < options.frames && !match.over(); ++frame) {
        match.playFrame();
        takePictures();
    }
    match.finish();
    if (options.frameLog)
        writeFrameLog(*options.frameLog, match, bot);
    return host::GameSummary::of(world, match, *recorder);
}

// A game of a series runs in a process of its own, as in a tournament: nothing the bot keeps in
// memory carries over, only its files. The summary comes back as JSON through a pipe.
host::GameSummary playApart(const host::Options& options, const GameSetup& setup)
{
    // Index 0 is the reading end, kept by the parent, and index 1 the writing end, kept by the
    // child.
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("cannot open a pipe for game " + std::to_string(setup.index + 1));
    // Text still buffered at the fork would be copied into the child and printed a second time by
    // its own flush.
    std::cout.flush();
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start game " + std::to_string(setup.index + 1));
    if (child == 0) {
        close(channel[0]);
        int status = 0;
        // An error must end here as an exit status. Let through, it would unwind into the child's
        // copy of the series loop and its callers.
        try {
            // Compact JSON, with invalid UTF-8 replaced, because the default handling would throw
            // on it.
            std::string text = playGame(options, setup).toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // One write may take only part of the text, so the loop goes on from where the last
            // one stopped.
            for (std::size_t sent = 0; sent < text.size();) {
                ssize_t written = write(channel[1], text.data() + sent, text.size() - sent);
                if (written <= 0) {
                    status = 1;
                    break;
                }
                sent += static_cast<std::size_t>(written);
            }
        } catch (const std::exception& error) {
            std::cerr << "quorvex-host: " << error.what() << "\n";
            status = 1;
        }
        std::cout.flush();
        std::cerr.flush();
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent. It does not flush the streams either, hence the two flushes above.
        _exit(status);
    }
    // While the parent held this end open, the read below would never see the end of the data and
    // would wait forever.
    close(channel[1]);
    std::string text;
    char buffer[65536];
    // Reads up to the end before waiting for the child. The other way round, a summary larger than
    // the pipe's buffer would leave the child stuck in write and the parent stuck in waitpid.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A game counts as failed if a signal ended the child, if it reported an error, or if it sent
    // nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        throw std::runtime_error("game " + std::to_string(setup.index + 1) + " failed");
    return host::GameSummary::fromJson(nlohmann::json::parse(text));
}

bool writeJson(const std::filesystem::path& file, const nlohmann::json& json)
{
    std::ofstream out(file);
    if (!out)
        return false;
    out << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}

int play(const host::Options& given)
{
    const host::Options options = withAbsolutePaths(given);
    std::mt19937 random(options.seed);
    // Runs in the parent, before any fork, so the generator's progress carries over from game to
    // game. The bot's race is drawn before the enemy's, and swapping the two calls would change
    // what a given seed produces.
    auto setupOf = [&](int index) {
        GameSetup setup;
        setup.index = index;
        setup.race = raceNamed(options.race, random);
        setup.enemyRace = raceNamed(options.enemyRace, random);
        // This can only be checked once the enemy's race is known, so with a random race the error
        // may come in a later game of a series.
        if (options.opponent == host::Opponent::Script && !host::ScriptedOpponent::knowsOpening(setup.enemyRace, options.opening))
            throw host::UsageError("no opening '" + options.opening + "' for " + setup.enemyRace.getName());
        return setup;
    };

    // A single game runs in this process, and its JSON file holds the bare summary rather than the
    // games and series object written below.
    if (options.games == 1) {
        host::GameSummary summary = playGame(options, setupOf(0));
        std::cout << summary.text();
        if (options.jsonFile && !writeJson(*options.jsonFile, summary.toJson())) {
            std::cerr << "cannot write " << options.jsonFile->string() << "\n";
            return 1;
        }
        return 0;
    }

    host::SeriesTable table;
    nlohmann::json games = nlohmann::json::array();
    for (int index = 0; index < options.games; ++index) {
        host::GameSummary summary = playApart(options, setupOf(index));
        std::cout << summary.line(index + 1) << std::flush;
        table.add(summary);
        games.push_back(summary.toJson());
        // The child has exited by now, so it can no longer be writing to its folder when the files
        // are passed on.
        host::passLearningFiles(options.runFolder);
        if (options.opponent == host::Opponent::Bot)
            host::passLearningFiles(opponentFolder(options));
    }
    std::cout << table.text();
    if (options.jsonFile && !writeJson(*options.jsonFile, {{"games", games}, {"series", table.toJson()}})) {
        std::cerr << "cannot write " << options.jsonFile->string() << "\n";
        return 1;
    }
    return 0;
}

}

// Returns 0 on success, 2 for a usage error and 1 for other failures. The usage text appears only
// when parsing the arguments fails, not for a usage error found later by play.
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
    } catch (const host::UsageError& error) {
        std::cerr << "quorvex-host: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "quorvex-host: " << error.what() << "\n";
        return 1;
    }
}
