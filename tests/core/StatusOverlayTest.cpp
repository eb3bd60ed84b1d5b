/*
 * Captures the bot's status text through a fake game and checks its layout and wording. Each test
 * sets a race and perhaps other state, creates the matching strategy, draws once and looks lines
 * up by their height on the screen. The time cases vary only the frame number.
 */
#include "core/GameFixture.h"

#include "core/Quorvex.h"
#include "strategy/OpponentModel.h"
#include "strategy/protoss/ProtossStrategy.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Keeps each screen text with its height.
class OverlayGame : public fake::FakeGame
{
public:
    std::vector<std::pair<int, std::string>> lines;

    // Only the height and the finished text are kept; the horizontal position plays no part in
    // these tests.
    void drawText(BWAPI::CoordinateType::Enum, int, int y, const char* text) override { lines.emplace_back(y, text); }
};

class StatusOverlay : public BasicGameFixture<OverlayGame>
{
protected:
    Quorvex bot;

    // The race must be set before createStrategy. Lines are appended and never cleared, so draw
    // once per test.
    void draw(BWAPI::Race race)
    {
        self.race = race;
        bot.createStrategy();
        bot.drawStatus();
    }

    // Returns the first text at that height, or an empty string if nothing was drawn there.
    std::string lineAt(int y) const
    {
        for (const auto& [lineY, text] : game.lines)
            if (lineY == y)
                return text;
        return {};
    }
};

TEST_F(StatusOverlay, SixteenLinesTenPixelsApart)
{
    game.fileName = "duel-ridge.qmap";
    draw(BWAPI::Races::Protoss);
    ASSERT_EQ(game.lines.size(), 16u);
    // The heights run from 26 to 26 + 10 * 15 = 176, in drawing order.
    for (std::size_t i = 0; i < game.lines.size(); ++i)
        EXPECT_EQ(game.lines[i].first, 26 + 10 * static_cast<int>(i));
    EXPECT_EQ(lineAt(36), "Playing: Protoss vs Unknown on duel-ridge.qmap");
    // rfind from position 0 can only match at the start, so it tests for a prefix.
    EXPECT_EQ(lineAt(126).rfind("Gateway distribution: Z ", 0), 0u);
    EXPECT_EQ(lineAt(116).rfind("Average #workers/mineral: inf, #mining bases: 0", 0), 0u);
    EXPECT_EQ(lineAt(176), "Lost workers/units: 0/0");
}

TEST_F(StatusOverlay, ZergShowsOnlyTheLarvaMix)
{
    // Set before drawing, because the text is built from the number at that moment.
    OpponentModel::instance().enemyRace = 42;
    draw(BWAPI::Races::Zerg);
    EXPECT_EQ(game.lines.size(), 16u);
    EXPECT_EQ(lineAt(126).rfind("Larva distribution: D ", 0), 0u);
    EXPECT_NE(lineAt(36).find("vs Unknown"), std::string::npos) << "a race number out of range shows entry 8";
}

TEST_F(StatusOverlay, TextFromTheConfigurationIsNeverAFormat)
{
    self.race = BWAPI::Races::Protoss;
    bot.createStrategy();
    // The cast holds because the race above is Protoss. The opening must be changed between
    // creating the strategy and drawing, so draw() cannot be used here.
    static_cast<ProtossStrategy&>(*bot.strategy).opening = "PvZ_%s%n%d";
    bot.drawStatus();
    EXPECT_EQ(lineAt(146), "Opening: PvZ_%s%n%d");
}

struct TimeCase
{
    const char* name;
    int frame;
    const char* line;
};

// A frame lasts 42 ms at the fastest speed: 1430 * 42 = 60060 ms is already a minute, and 7310 *
// 42 = 307020 ms is 5:07. At a plain 24 frames a second the first would still read 0:59.
const TimeCase timeCases[] = {
    {"start", 0, "Time 0:00 (frame 0)"},
    {"just under a minute of frames", 1430, "Time 1:00 (frame 1430)"},
    {"a minute of frames", 1440, "Time 1:00 (frame 1440)"},
    {"seconds below ten", 7310, "Time 5:07 (frame 7310)"},
};

class GameTime : public StatusOverlay, public testing::WithParamInterface<TimeCase>
{
};

TEST_P(GameTime, CountsSecondsAtTheFastestSpeed)
{
    game.frame = GetParam().frame;
    draw(BWAPI::Races::Terran);
    EXPECT_EQ(lineAt(26), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameTime, testing::ValuesIn(timeCases), support::CaseName());
} // namespace
