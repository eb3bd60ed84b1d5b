/*
 * Loads a bot as a shared library at the chosen level of isolation, finds its two entry points and
 * forwards calls to them. Opening goes in order: copy the file if asked, prepare a link namespace
 * if asked, load the library, then look up the symbols. The half-built object owns each resource
 * as soon as it is recorded, so a later failure releases it through the destructor. Modules run
 * code from the library and must be destroyed before it.
 */
#include "host/BotLibrary.h"

#include <dlfcn.h>
#include <unistd.h>
#include <link.h>
#include <malloc.h>

#include <atomic>

namespace host {

namespace {

// The loader treats a file it has already opened as the same library, so a second bot
// with globals of its own needs a file of its own.
std::filesystem::path makePrivateCopy(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // Together with the process id this makes each name distinct, both within this process and
    // among others running at the same time: bot.so becomes bot-copy4321-1.so, then
    // bot-copy4321-2.so.
    static std::atomic<int> copies{0};
    std::error_code error;
    // A failure here is not reported at once; the copy below then fails and sets the error that is
    // thrown.
    std::filesystem::create_directories(folder, error);
    std::filesystem::path copy =
        folder / (path.stem().string() + "-copy" + std::to_string(getpid()) + "-" + std::to_string(++copies) +
                  path.extension().string());
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw LoadError(path.string() + ": cannot copy to " + copy.string() + ": " + error.message());
    return copy;
}

using UseHostHeapFunction = void (*)(void* (*)(std::size_t), void (*)(void*), void* (*)(std::size_t, std::size_t),
                                     void* (*)(void*, std::size_t), void* (*)(std::size_t, std::size_t),
                                     int (*)(void**, std::size_t, std::size_t), std::size_t (*)(void*));

std::string lastError()
{
    // dlerror() clears the message it returns, so call this once, straight after the failed call.
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

// Opens a new link namespace whose allocator is the host's, and returns the allocator's handle.
void* openNamespaceWithHostHeap(const std::filesystem::path& botPath, Lmid_t& namespaceId)
{
    void* shim = dlmopen(LM_ID_NEWLM, QUORVEX_HEAP_SHIM, RTLD_NOW | RTLD_LOCAL);
    if (!shim)
        throw LoadError(botPath.string() + ": cannot open a link namespace: " + lastError());
    auto useHostHeap = reinterpret_cast<UseHostHeapFunction>(dlsym(shim, "quorvexUseHostHeap"));
    if (!useHostHeap || dlinfo(shim, RTLD_DI_LMID, &namespaceId) != 0) {
        dlclose(shim);
        throw LoadError(botPath.string() + ": " QUORVEX_HEAP_SHIM " is not the heap shim");
    }
    // Must run before the bot is loaded into the namespace, so that memory the bot allocates, such
    // as its module, can be freed by the host and the other way round.
    useHostHeap(&malloc, &free, &calloc, &realloc, &memalign, &posix_memalign, &malloc_usable_size);
    return shim;
}

}

bool BotLibrary::namespacesAvailable()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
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

    // A bare file name without a slash would make dlopen search the library path; an absolute path
    // names exactly this file.
    std::string file = std::filesystem::absolute(library->loadedPath_).string();
    if (isolation == Isolation::Namespace) {
        if (!namespacesAvailable())
            throw LoadError(path.string() + ": link namespaces are not available in a sanitized build");
        Lmid_t namespaceId = LM_ID_BASE;
        library->heapShim_ = openNamespaceWithHostHeap(path, namespaceId);
        // Joins the namespace the shim opened, where the allocator is already redirected. RTLD_NOW
        // makes unresolved functions fail here and not in the middle of a game.
        library->handle_ = dlmopen(namespaceId, file.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        library->handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library->handle_)
        throw LoadError(path.string() + ": cannot load: " + lastError());
    library->gameInit_ = reinterpret_cast<GameInitFunction>(dlsym(library->handle_, "gameInit"));
    library->newAIModule_ = reinterpret_cast<NewModuleFunction>(dlsym(library->handle_, "newAIModule"));
    if (!library->gameInit_)
        throw LoadError(path.string() + ": the library does not export 'gameInit'");
    if (!library->newAIModule_)
        throw LoadError(path.string() + ": the library does not export 'newAIModule'");
    return library;
}

// Releases in reverse order: the bot before the allocator it uses, and the copied file last. Null
// handles are skipped because open() can fail halfway.
BotLibrary::~BotLibrary()
{
    if (handle_)
        dlclose(handle_);
    if (heapShim_)
        dlclose(heapShim_);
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
