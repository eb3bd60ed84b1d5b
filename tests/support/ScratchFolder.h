#pragma once

#include <filesystem>
#include <string>

namespace support {

// An empty folder of this test process's own: other checkouts may run the same tests at the same
// time. Every such folder of the process is removed when its tests end.
std::filesystem::path freshScratchFolder(const std::string& name);

}
