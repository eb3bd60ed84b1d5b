// A whole game of quorvex-host against the scripted opponent: mining, building and fighting.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kSource = QUORVEX_SOURCE_DIR;
const std::filesystem::path kHost = std::filesystem::path(QUORVEX_BINARY_DIR) / "host" / "quorvex-host";

// Runs the host through a shell and returns its standard output and error as one text, for use in
// failure messages. When the pipe cannot be opened, exitCode is left as it was, so the caller must
// set it to something other than 0 first.
std::string run(const std::string& arguments, int& exitCode)
{
    std::string output;
    FILE* pipe = popen((kHost.string() + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer;
    // fread gives 0 at the end of the output, which ends the loop; a short read still appends just
    // the bytes that arrived.
    while (std::size_t read = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // Without a normal exit there is no exit status to read, and -1 keeps such an end apart from
    // success.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// The number under `key` in the JSON object of the player named `name`; -1 when missing.
int playerField(const std::string& text, const std::string& name, const std::string& key)
{
    // The text must hold "players", and its players a "name", because both are indexed without a
    // check. Only the wanted key may be absent.
    const nlohmann::json json = nlohmann::json::parse(text);
    for (const nlohmann::json& player : json["players"])
        if (player["name"] == name && player.contains(key))
            return player[key].get<int>();
    return -1;
}

TEST(ScriptedGame, TheScriptMinesBuildsAndBeatsAnIdleBot)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quorvex-script-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int exitCode = -1;
    const std::string output =
        run("--map " + (kSource / "maps/duel-ridge.qmap").string() +
                " --race protoss --enemy-race zerg --opponent script --frames 14000 --run-dir " +
                (folder / "run").string() + " --json " + (folder / "game.json").string() + " --snapshot 3000:" +
                (folder / "frame.png").string() + " --bot " + QUORVEX_TESTBOT,
            exitCode);
    ASSERT_EQ(exitCode, 0) << output;
    std::ifstream in(folder / "game.json");
    std::stringstream json;
    json << in.rdbuf();
    const std::string text = json.str();
    EXPECT_EQ(nlohmann::json::parse(text)["result"], "loss") << text;
    // A missing player or field reads as -1, so these lower bounds fail for it as well.
    EXPECT_GT(playerField(text, "Script", "minerals_gathered"), 1000) << text;
    EXPECT_GT(playerField(text, "Script", "workers_made"), 0) << text;
    EXPECT_GT(playerField(text, "Script", "army_made"), 5) << text;
    EXPECT_GT(playerField(text, "Script", "buildings_made"), 0) << text;
    EXPECT_GT(playerField(text, "Quorvex", "buildings_lost"), 0) << text;
    EXPECT_TRUE(std::filesystem::exists(folder / "frame.png"));
    std::filesystem::remove_all(folder);
}

}
