/*
 * Gives tests empty folders below one directory named after the process id, and removes that
 * directory when the test run ends.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace support {
namespace {

std::filesystem::path processScratch()
{
    return std::filesystem::temp_directory_path() / ("quorvex-tests-" + std::to_string(getpid()));
}

class RemoveScratch : public ::testing::Environment
{
public:
    void TearDown() override
    {
        std::error_code ignored;
        // Steps out first, as a test may have left the working directory inside the folder about
        // to go.
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(processScratch(), ignored);
    }
};

// Registered during static initialisation, before the tests run; GoogleTest owns and deletes the
// object.
const ::testing::Environment* const removeScratch = ::testing::AddGlobalTestEnvironment(new RemoveScratch);

}

std::filesystem::path freshScratchFolder(const std::string& name)
{
    std::filesystem::path folder = processScratch() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}
