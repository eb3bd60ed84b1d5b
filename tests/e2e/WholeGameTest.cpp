#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// One headless game of the loadable bot, in its own run folder.
class RunFolder : public testing::Test
{
protected:
    fs::path run = fs::temp_directory_path() / ("quorvex-e2e-" + std::to_string(getpid()));

    RunFolder()
    {
        for (const char* folder : {"AI", "read", "write"})
            fs::create_directories(run / "bwapi-data" / folder);
    }

    ~RunFolder() override { fs::remove_all(run); }

    int play(const std::string& race, int frames, const std::string& opponent = "idle", const std::string& extra = "")
    {
        const fs::path source = QUORVEX_SOURCE_DIR;
        const fs::path binary = QUORVEX_BINARY_DIR;
        std::ostringstream command;
        command << (binary / "host" / "quorvex-host") << " --map " << (source / "maps" / "duel-ridge.qmap")
                << " --race " << race << " --enemy-race zerg --opponent " << opponent << " --frames " << frames
 << " --run-dir " << run << " --json " << (run / "summary.json") << " --bot " << (binary / "src" / "libQuorvex.so")
                << " " << extra << " > " << (run / "output.txt") << " 2>&1";
        return std::system(command.str().c_str());
    }

    std::string read(const fs::path& path) const
    {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::string output() const { return read(run / "output.txt"); }
    // The host's summary, with every player's chat lines.
    std::string summary() const { return read(run / "summary.json"); }

    std::vector<fs::path> resultFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(run / "bwapi-data" / "write"))
        {
            if (entry.path().filename().string().rfind("Results_", 0) == 0)
                files.push_back(entry.path());
        }
        return files;
    }
};

class WholeGame : public RunFolder, public testing::WithParamInterface<const char*>
{
};

// Thirteen fields; the ones that are numbers read as numbers; the last is 0 or 1.
bool isWellFormedResult(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream input(line);
    for (std::string field; std::getline(input, field, ',');)
        fields.push_back(field);
    if (fields.size() != 13)
        return false;
    for (const int index : {1, 2, 3, 8, 9, 10, 11, 12})
    {
        char* end = nullptr;
        std::strtol(fields[index].c_str(), &end, 10);
        if (fields[index].empty() || *end != '\0')
            return false;
    }
    for (const int index : {0, 4, 5, 6, 7})
    {
        if (fields[index].empty())
            return false;
    }
    return fields[12] == "0" || fields[12] == "1";
}

TEST_P(WholeGame, RunsEveryFrameAndWritesOneResultLine)
{
    ASSERT_EQ(play(GetParam(), 600), 0) << output();
    const auto files = resultFiles();
    ASSERT_EQ(files.size(), 1u) << output();
    std::ifstream file(files[0]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(isWellFormedResult(lines[0])) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Races, WholeGame, testing::Values("protoss", "terran", "zerg"));

// Two copies of the bot in one process keep their own managers and end the process cleanly.
TEST_F(RunFolder, BotAgainstItsOwnCopyEndsCleanly)
{
    ASSERT_EQ(play("terran", 300, "bot"), 0) << output();
    EXPECT_EQ(resultFiles().size(), 1u) << output();
}

TEST_F(RunFolder, MarkerFileMakesTheBotGreetAtFrame240)
{
    std::ofstream(run / "bwapi-data" / "read" / "schnail.env");
    ASSERT_EQ(play("protoss", 300), 0) << output();
    EXPECT_EQ(nlohmann::json::parse(summary())["players"][0]["chat"], nlohmann::json::array({"glhf"})) << summary();
}

// An opponent's name is outside input: whatever it holds, the bot's files stay in its write folder.
TEST_F(RunFolder, AHostileOpponentNameWritesOnlyInsideTheWriteFolder)
{
    const std::string name = "../../escape/..//evil.name" + std::string(200, 'x');
    ASSERT_EQ(play("terran", 300, "idle", "--enemy-type player --enemy-name '" + name + "'"), 0) << output();
    const auto files = resultFiles();
    ASSERT_EQ(files.size(), 1u) << output();
    EXPECT_EQ(files[0].parent_path(), run / "bwapi-data" / "write");
    for (const auto& entry : fs::recursive_directory_iterator(run)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = entry.path().lexically_relative(run);
        const bool hostFile = relative == "output.txt" || relative == "summary.json";
        EXPECT_TRUE(hostFile || *relative.begin() == "bwapi-data") << relative;
    }
    EXPECT_FALSE(fs::exists(run.parent_path() / "escape"));
    EXPECT_FALSE(fs::exists(run.parent_path().parent_path() / "escape"));
    EXPECT_NE(summary().find("\"name\": \"../../escape/"), std::string::npos) << "the name reaches the game as given";
}

TEST_F(RunFolder, NoGreetingWithoutTheMarkerFile)
{
    ASSERT_EQ(play("protoss", 300), 0) << output();
    EXPECT_EQ(summary().find("glhf"), std::string::npos) << summary();
}

bool isFilledCircle(const nlohmann::json& shape, int radius, int palette)
{
    return shape["kind"] == "circle" && shape["player"] == 0 && shape["radius"] == radius &&
           shape["solid"] == true && shape["colour"]["palette"] == palette;
}

// The cluster marks of one drawing: a panel "C<n>" with both strengths per cluster, a label "C<n>"
// at every member and a filled circle at each front.
struct ClusterMarks
{
    nlohmann::json shapes;
    std::vector<nlohmann::json> fronts;
    std::vector<nlohmann::json> memberLabels;
    int panels = 0;
};

ClusterMarks readClusterMarks(const fs::path& drawing)
{
    ClusterMarks marks;
    std::ifstream file(drawing);
    if (!file)
        return marks;
    marks.shapes = nlohmann::json::parse(file);
    for (const nlohmann::json& shape : marks.shapes)
    {
        if (isFilledCircle(shape, 10, 111))
            marks.fronts.push_back(shape);
        if (shape["kind"] != "text" || shape["player"] != 0)
            continue;
        const std::string text = shape["text"];
        if (text.size() < 2 || text[0] != 'C' || !std::isdigit(static_cast<unsigned char>(text[1])))
            continue;
        if (text.find('\n') != std::string::npos)
            ++marks.panels;
        else
            marks.memberLabels.push_back(shape);
    }
    return marks;
}

// Around frame 3600 a four-pool's Zerglings reach our ramp while the enemy's start is still unseen:
// the drawing shows where the enemy is expected and each enemy cluster with its front. Records of
// Zerglings that ran out of sight are dropped once their spot is seen empty, so the drawing where
// most of them are known is the one checked.
TEST_F(RunFolder, DrawingShowsThePredictedEnemyStartAndTheEnemyClusters)
{
    std::ofstream(run / "bwapi-data" / "AI" / "Configuration.txt") << "draw=true\n";
    std::string options = "--snapshot 3600:" + (run / "frame-3600.png").string();
    // The four-pool's Zerglings come and go in groups: look often enough to catch them together.
    std::vector<int> frames;
    for (int frame = 3000; frame <= 4200; frame += 100)
        frames.push_back(frame);
    const auto drawing = [this](int frame) { return run / ("frame-" + std::to_string(frame) + ".json"); };
    for (int frame : frames)
        options += " --drawings " + std::to_string(frame) + ":" + drawing(frame).string();
    ASSERT_EQ(play("protoss", frames.back() + 1, "script:4pool", options), 0) << output();
    EXPECT_TRUE(fs::exists(run / "frame-3600.png"));

    ClusterMarks marks;
    for (int frame : frames)
    {
        ClusterMarks drawn = readClusterMarks(drawing(frame));
        ASSERT_FALSE(drawn.shapes.is_null()) << frame << output();
        if (drawn.memberLabels.size() > marks.memberLabels.size() || marks.shapes.is_null())
            marks = std::move(drawn);
    }
    const nlohmann::json& shapes = marks.shapes;

    // The enemy's Hatchery stands on the other start, tile (114, 115): its footprint centre.
    const auto startMark = [](const nlohmann::json& shape) {
        return isFilledCircle(shape, 20, 255) && shape["x"] == 114 * 32 + 64 && shape["y"] == 115 * 32 + 48;
    };
    EXPECT_EQ(std::count_if(shapes.begin(), shapes.end(), startMark), 1) << shapes.dump(1);

    const auto& fronts = marks.fronts;
    const auto& memberLabels = marks.memberLabels;
    EXPECT_GE(marks.panels, 1) << shapes.dump(1);
    EXPECT_GE(memberLabels.size(), 4u) << "the four-pool's Zerglings";
    // A cluster that cannot reach our ground units (an Overlord, a Drone) has no front.
    EXPECT_GE(fronts.size(), 1u) << shapes.dump(1);
    EXPECT_LE(int(fronts.size()), marks.panels) << shapes.dump(1);
    for (const nlohmann::json& front : fronts)
    {
        const auto labelsFront = [&front](const nlohmann::json& label) {
            return label["x"] == front["x"] && label["y"] == front["y"].get<int>() + 10;
        };
        EXPECT_TRUE(std::any_of(memberLabels.begin(), memberLabels.end(), labelsFront)) << front.dump();
    }
}
} // namespace
