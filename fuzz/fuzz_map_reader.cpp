// Map files come from outside: any bytes must give a map or a MapError, never a crash.
#include "host/MapReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        host::MapReader::readText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.qmap");
    } catch (const host::MapError&) {
    }
    return 0;
}
