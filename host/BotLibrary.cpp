#include "host/BotLibrary.h"

#include <dlfcn.h>

#include <atomic>

namespace host {

namespace {

// The loader treats a file it has already opened as the same library, so a second bot
// with globals of its own needs a file of its own.
std::filesystem::path makePrivateCopy(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    static std::atomic<int> copies{0};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path copy =
        folder / (path.stem().string() + "-copy" + std::to_string(++copies) + path.extension().string());
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw LoadError(path.string() + ": cannot copy to " + copy.string() + ": " + error.message());
    return copy;
}

}

std::unique_ptr<BotLibrary> BotLibrary::open(const std::filesystem::path& path, Isolation isolation,
                                             const std::filesystem::path& scratchFolder)
{
    if (!std::filesystem::exists(path))
        throw LoadError(path.string() + ": no such bot library");
    std::unique_ptr<BotLibrary> library(new BotLibrary());
    library->loadedPath_ = path;
    if (isolation == Isolation::PrivateCopy) {
        library->loadedPath_ =
            makePrivateCopy(path, scratchFolder.empty() ? std::filesystem::temp_directory_path() : scratchFolder);
        library->ownsCopy_ = true;
    }

    library->handle_ = dlopen(std::filesystem::absolute(library->loadedPath_).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library->handle_) {
        const char* reason = dlerror();
        throw LoadError(path.string() + ": cannot load: " + (reason ? reason : "unknown reason"));
    }
    library->gameInit_ = reinterpret_cast<GameInitFunction>(dlsym(library->handle_, "gameInit"));
    library->newAIModule_ = reinterpret_cast<NewModuleFunction>(dlsym(library->handle_, "newAIModule"));
    if (!library->gameInit_)
        throw LoadError(path.string() + ": the library does not export 'gameInit'");
    if (!library->newAIModule_)
        throw LoadError(path.string() + ": the library does not export 'newAIModule'");
    return library;
}

BotLibrary::~BotLibrary()
{
    if (handle_)
        dlclose(handle_);
    if (ownsCopy_) {
        std::error_code ignored;
        std::filesystem::remove(loadedPath_, ignored);
    }
}

void BotLibrary::gameInit(BWAPI::Game* game) const
{
    gameInit_(game);
}

std::unique_ptr<BWAPI::AIModule> BotLibrary::newAIModule() const
{
    return std::unique_ptr<BWAPI::AIModule>(newAIModule_());
}

void* BotLibrary::symbol(const char* name) const
{
    return dlsym(handle_, name);
}

}
