/*
 * Turns the command line into an Options value, or throws UsageError with a message for the user.
 * parse walks the arguments as pairs of option and value, checks each value at once and stores it
 * over the default. Numbers go through parseNumber, also the frame part of a FRAME:FILE value, so
 * they share one rule and one wording.
 */
#include "host/Options.h"

#include <charconv>

namespace host {

namespace {

bool isRace(const std::string& race)
{
    return race == "protoss" || race == "terran" || race == "zerg" || race == "random";
}

// The whole text must be a number within low and high, both included. "12x" is refused because
// reading stops at the 'x', and empty text, a leading space or a plus sign fail as well. A number
// too large for long long sets the error instead of wrapping.
long long parseNumber(const std::string& option, const std::string& text, long long low, long long high)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw UsageError(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ", not '" + text + "'");
    return value;
}

// Splits at the first colon only, so "120:out:1.png" gives frame 120 and file "out:1.png". An
// empty file part is refused here, and an empty frame part by parseNumber.
Options::Snapshot parseFrameFile(const std::string& option, const std::string& value, const char* form)
{
    const auto colon = value.find(':');
    if (colon == std::string::npos || colon + 1 == value.size())
        throw UsageError(option + " must be " + form + ", not '" + value + "'");
    return {static_cast<int>(parseNumber(option, value.substr(0, colon), 0, 10'000'000)), value.substr(colon + 1)};
}

}

// The text is kept by hand, so an option added to parse has to be added here too.
const char* Options::usage()
{
    return "usage: quorvex-host --map FILE|gen:SEED[:OPTIONS] [--race protoss|terran|zerg|random] [--enemy-race RACE]\n"
           "                    [--opponent idle|bot|script|script:OPENING] [--frames N] [--games N]\n"
           "                    [--run-dir DIR] [--seed N] [--json FILE] [--bot PATH]\n"
           "                    [--snapshot FRAME:FILE.png]... [--drawings FRAME:FILE.json]...\n"
           "                    [--latency N] [--enemy-name TEXT] [--enemy-type player|computer]\n"
           "                    [--frame-clock wall|cpu] [--frame-log FILE]\n";
}

// The argument after an option is its value whatever it looks like: "--json --seed" names a file
// "--seed". When an option is repeated the last value stands, except for --snapshot and
// --drawings, which add to their lists.
Options Options::parse(const std::vector<std::string>& arguments)
{
    Options options;
    bool haveMap = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // This runs before the option's name is checked, so a last argument "--foo" is reported as
        // lacking a value, not as unknown.
        if (i + 1 >= arguments.size())
            throw UsageError(option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected '" + option + "'");
        const std::string& value = arguments[++i];
        if (option == "--map") {
            options.map = value;
            haveMap = true;
        } else if (option == "--race" || option == "--enemy-race") {
            if (!isRace(value))
                throw UsageError(option + " must be protoss, terran, zerg or random, not '" + value + "'");
            (option == "--race" ? options.race : options.enemyRace) = value;
        } else if (option == "--opponent") {
            if (value == "idle")
                options.opponent = Opponent::Idle;
            else if (value == "bot")
                options.opponent = Opponent::Bot;
            else if (value == "script")
                options.opponent = Opponent::Script;
            else if (value.rfind("script:", 0) == 0 && value.size() > 7) {
                options.opponent = Opponent::Script;
                // "script:" has 7 characters, so "script:4pool" leaves "4pool". A bare "script:"
                // does not get here and is refused below.
                options.opening = value.substr(7);
            } else
                throw UsageError("--opponent must be idle, bot, script or script:OPENING, not '" + value + "'");
        } else if (option == "--frames") {
            options.frames = static_cast<int>(parseNumber(option, value, 1, 10'000'000));
        } else if (option == "--games") {
            options.games = static_cast<int>(parseNumber(option, value, 1, 100'000));
        } else if (option == "--run-dir") {
            options.runFolder = value;
        } else if (option == "--seed") {
            // The upper limit is the largest 32-bit unsigned value, so the cast keeps every
            // accepted seed. It is also why parseNumber works in long long.
            options.seed = static_cast<unsigned>(parseNumber(option, value, 0, 4'294'967'295LL));
        } else if (option == "--json") {
            options.jsonFile = value;
        } else if (option == "--bot") {
            options.botLibrary = value;
        } else if (option == "--snapshot") {
            options.snapshots.push_back(parseFrameFile(option, value, "FRAME:FILE.png"));
        } else if (option == "--drawings") {
            options.drawings.push_back(parseFrameFile(option, value, "FRAME:FILE.json"));
        } else if (option == "--latency") {
            options.latency = static_cast<int>(parseNumber(option, value, 1, 30));
        } else if (option == "--frame-clock") {
            if (value != "wall" && value != "cpu")
                throw UsageError("--frame-clock must be wall or cpu, not '" + value + "'");
            options.frameClock = value == "cpu" ? FrameClock::Cpu : FrameClock::Wall;
        } else if (option == "--frame-log") {
            options.frameLog = value;
        } else if (option == "--enemy-name") {
            if (value.empty())
                throw UsageError("--enemy-name needs a name");
            options.enemyName = value;
        } else if (option == "--enemy-type") {
            if (value != "player" && value != "computer")
                throw UsageError("--enemy-type must be player or computer, not '" + value + "'");
            options.enemyType = value;
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    // The map is the one option without a usable default. The flag records that it was given, so
    // the order of the options does not matter.
    if (!haveMap)
        throw UsageError("--map is required");
    return options;
}

}
