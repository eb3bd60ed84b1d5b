// Map files come from outside: any bytes must give a map or a MapError, never a crash. The bytes
// are tried as a ".qmap" file and as the info.txt of a folder of raw grids.
#include "host/MapReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Open ground, 8 x 6 tiles, for the info.txt under test.
host::RawMapFiles rawFilesWithInfo(std::string_view info)
{
    host::RawMapFiles files;
    for (int y = 0; y < 6; ++y) {
        files.buildable += "11111111\n";
        files.groundHeight += "00000000\n";
    }
    for (int y = 0; y < 24; ++y)
        files.walkability += std::string(32, '1') + "\n";
    files.info = std::string(info);
    return files;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        host::MapReader::readText(text, "fuzz.qmap");
    } catch (const host::MapError&) {
    }
    try {
        host::MapReader::readRaw(rawFilesWithInfo(text), "fuzz");
    } catch (const host::MapError&) {
    }
    return 0;
}
