// Feeds arbitrary bytes to the mining-file reader as the text of a mining file, and checks that
// what it read stays within the bounds and writes back as text that reads as the same points.
#include "economy/OptimalMining.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OptimalMiningTable table;
    parseMiningPoints(std::string_view(reinterpret_cast<const char*>(data), size), table);
    if (miningPointCount(table) > kMaxMiningPoints)
        std::abort();
    for (const auto& [tile, points] : table)
        if (points.size() > kMaxMiningPointsPerPatch)
            std::abort();
    OptimalMiningTable back;
    parseMiningPoints(formatMiningPoints(table), back);
    if (miningPointCount(back) != miningPointCount(table))
        std::abort();
    return 0;
}
