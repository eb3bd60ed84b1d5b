/*
 * Keeps what happens between and across the games of a series. One function carries the bot's
 * written files over to where it reads them, while the table adds up one game summary at a time
 * and renders the running totals as text or JSON. Frame 0 is timed apart from the other frames, so
 * it enters neither the mean nor their worst figure.
 */
#include "host/Series.h"

#include <algorithm>
#include <cstdio>

namespace host {

void passLearningFiles(const std::filesystem::path& botFolder)
{
    const std::filesystem::path written = botFolder / "bwapi-data" / "write";
    const std::filesystem::path read = botFolder / "bwapi-data" / "read";
    // A bot that wrote nothing has no such folder; returning here matters because the copy would
    // throw on a missing source.
    if (!std::filesystem::is_directory(written))
        return;
    std::filesystem::create_directories(read);
    // Files of the same name are replaced, while files found solely in the read folder stay.
    std::filesystem::copy(written, read,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void SeriesTable::add(const GameSummary& game)
{
    games += 1;
    if (game.result == "win")
        wins += 1;
    else if (game.result == "loss")
        losses += 1;
    else if (game.result == "draw")
        draws += 1;
    else
        undecided += 1;
    const FrameFigures& times = game.botFrames;
    const int total = frames + times.frames;
    // Weighted by frame count, so it needs the old `frames`: 100 frames at 2 ms plus 300 at 4 ms
    // give (200 + 1200) / 400 = 3.5 ms. With no frames at all the mean is left alone, avoiding a
    // division by zero.
    if (total > 0)
        meanFrameMs = (meanFrameMs * frames + times.mean * times.frames) / total;
    frames = total;
    worstFrameMs = std::max(worstFrameMs, times.max);
    worstFrameZeroMs = std::max(worstFrameZeroMs, times.frameZero);
}

std::string SeriesTable::text() const
{
    char line[256];
    std::string out = "series of " + std::to_string(games) + " games\n";
    std::snprintf(line, sizeof line, "%6s %6s %6s %9s %13s %14s %15s\n", "wins", "losses", "draws", "undecided",
                  "mean frame ms", "worst frame ms", "worst frame 0 ms");
    // The heading must be appended before the next snprintf reuses the buffer.
    out += line;
    std::snprintf(line, sizeof line, "%6d %6d %6d %9d %13.3f %14.3f %15.3f\n", wins, losses, draws, undecided,
                  meanFrameMs, worstFrameMs, worstFrameZeroMs);
    return out + line;
}

nlohmann::json SeriesTable::toJson() const
{
    return {{"games", games},
            {"wins", wins},
            {"losses", losses},
            {"draws", draws},
            {"undecided", undecided},
            {"mean_frame_ms", meanFrameMs},
            {"worst_frame_ms", worstFrameMs},
            {"worst_frame_zero_ms", worstFrameZeroMs}};
}

}
