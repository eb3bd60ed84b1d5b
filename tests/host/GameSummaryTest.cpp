#include "host/GameSummary.h"

#include <gtest/gtest.h>

namespace {

TEST(GameSummary, WritesChatSafelyIntoJson)
{
    host::GameSummary summary;
    summary.map = "duel-ridge.qmap";
    summary.frames = 10;
    summary.result = "win";
    summary.players.push_back({"Quo\"rvex", "Zerg", 100, 8, 3, 1, 2, 0, {"say \"gg\"\\", "two\nlines"}, 2, 1});
    summary.botFrameTimes.add(2);
    summary.botFrameTimes.add(60);
    std::string json = summary.json();
    EXPECT_NE(json.find("\"name\": \"Quo\\\"rvex\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"chat\": [\"say \\\"gg\\\"\\\\\", \"two\\u000alines\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"minerals_gathered\": 100, \"gas_gathered\": 8, \"units_made\": 3, \"units_lost\": 1, "
                        "\"buildings_made\": 2, \"buildings_lost\": 0, \"workers_made\": 2, \"workers_lost\": 1, "
                        "\"army_made\": 1, \"army_lost\": 0"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"bot_frame_ms\": {\"mean\": 31.000, \"p99\": 60.000, \"max\": 60.000, \"over_55ms\": 1, "
                        "\"over_1s\": 0, \"over_10s\": 0}"),
              std::string::npos)
        << json;
}

}
