#include "core/util/RandomEngine.h"

#include <chrono>
#include <cstdint>

namespace
{
// The clock in 100-nanosecond ticks, truncated to 32 bits.
std::uint32_t clockSeed()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ticks.count());
}
}

std::mt19937& randomEngine()
{
    static std::mt19937 engine(clockSeed());
    return engine;
}
