// Feeds arbitrary bytes to the configuration reader as the text of a configuration file.
#include "core/Configuration.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    Configuration::instance().read(input);
    return 0;
}
