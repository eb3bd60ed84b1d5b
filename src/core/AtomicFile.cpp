/*
 * Tries fresh names until one opens exclusively, then writes, flushes, closes and renames in that
 * order. The rename runs only if both the write and the close succeeded; otherwise control falls
 * through to the removal at the end. The name counter is the one piece of shared state, and it is
 * atomic.
 */
#include "core/AtomicFile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace
{
// A name taken by another writer (or planted) is skipped; a few tries are plenty for unique names.
constexpr int kNameAttempts = 16;

long processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<long>(getpid());
#endif
}

std::filesystem::path temporaryName(const std::filesystem::path& target)
{
    // The process id separates running programs, the counter separates calls within one, and the
    // clock covers a process id that is used again.
    static std::atomic<unsigned> counter{0};
    const auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
    auto name = target;
    // Appending to the full path keeps the file in the target's folder, so the rename does not
    // have to cross file systems.
    name += ".tmp." + std::to_string(processId()) + '.' + std::to_string(counter++) + '.' +
            std::to_string(static_cast<unsigned long long>(clock) % 1000000007ULL);
    return name;
}

// "x": fail when the name exists, never follow a link planted under it.
std::FILE* createExclusive(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

bool flushToDisk(std::FILE* file)
{
    // Empties the C library's buffer first, since the system call below only sees bytes already
    // handed to the system.
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool writeAll(std::FILE* file, std::string_view content)
{
    return std::fwrite(content.data(), 1, content.size(), file) == content.size() && flushToDisk(file);
}
} // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view content)
{
    std::filesystem::path temporary;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < kNameAttempts && !file; ++attempt)
    {
        temporary = temporaryName(target);
        file = createExclusive(temporary);
    }
    if (!file)
        return false;
    const bool written = writeAll(file, content);
    // Closes even after a failed write, or the handle would leak.
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed)
    {
        std::filesystem::rename(temporary, target, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(temporary, error);
    return false;
}
