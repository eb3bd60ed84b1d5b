// Feeds arbitrary bytes to the results reader as the text of a results file, and checks that
// every record read writes back as a line that reads as the same record.
#include "strategy/ResultStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& store = ResultStore::instance();
    store.results.clear();
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    store.read(input);
    for (const auto& result : store.results)
    {
        auto line = ResultStore::formatLine(result);
        line.pop_back();
        const auto back = ResultStore::parseLine(line);
        if (!back || back->frames != result.frames || back->win != result.win)
            std::abort();
    }
    return 0;
}
