#include "core/util/RandomEngine.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
// The clock in 100-nanosecond ticks, truncated to 32 bits.
std::uint32_t clockSeed()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ticks.count());
}

// A table of games sets QUORVEX_BOT_SEED so that a rerun replays the same choices; a tournament
// sets nothing and gets the clock.
std::uint32_t startSeed()
{
    const char* pinned = std::getenv("QUORVEX_BOT_SEED");
    if (pinned == nullptr || *pinned == '\0')
        return clockSeed();
    try
    {
        return static_cast<std::uint32_t>(std::stoul(pinned));
    }
    catch (const std::exception&)
    {
        return clockSeed();
    }
}
}

std::mt19937& randomEngine()
{
    static std::mt19937 engine(startSeed());
    return engine;
}
