#pragma once
#include <BWAPI.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace host {

class LoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A bot library opened the way the game's host opens one: look up the two unmangled entry
// points `gameInit` and `newAIModule`, hand over the game, ask for the module.
class BotLibrary
{
public:
    // How the library's globals relate to other copies already loaded in the process.
    enum class Isolation {
        Shared,      // the plain library: a second open returns the same copy
        PrivateCopy, // a copy of the file, opened locally: its own globals, except those it exports
                     // as unique symbols (inline and template statics of default visibility),
                     // which the loader shares across the whole process
        Namespace,   // a link namespace of its own (dlmopen): its own singletons and C++ runtime
    };

    // Link namespaces load a second copy of the C and C++ runtimes, which AddressSanitizer's
    // runtime cannot share a process with; sanitized builds use a private copy instead.
    static bool namespacesAvailable();

    // Throws LoadError naming the file when it cannot be opened or lacks an entry point.
    // A private copy is written into `scratchFolder`.
    static std::unique_ptr<BotLibrary> open(const std::filesystem::path& path, Isolation isolation = Isolation::Shared,
                                            const std::filesystem::path& scratchFolder = {});
    ~BotLibrary();
    BotLibrary(const BotLibrary&) = delete;
    BotLibrary& operator=(const BotLibrary&) = delete;

    void gameInit(BWAPI::Game* game) const;
    // The module belongs to the caller.
    std::unique_ptr<BWAPI::AIModule> newAIModule() const;
    // Any other exported symbol, for tests that look inside a library.
    void* symbol(const char* name) const;

    const std::filesystem::path& loadedPath() const { return loadedPath_; }

private:
    using GameInitFunction = void (*)(BWAPI::Game*);
    using NewModuleFunction = BWAPI::AIModule* (*)();

    BotLibrary() = default;

    void* heapShim_ = nullptr; // first library of the bot's link namespace: its allocator
    void* handle_ = nullptr;
    GameInitFunction gameInit_ = nullptr;
    NewModuleFunction newAIModule_ = nullptr;
    std::filesystem::path loadedPath_;
    bool ownsCopy_ = false; // the file is ours to remove
};

}
