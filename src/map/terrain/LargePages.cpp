#include "map/terrain/LargePages.h"

#include "map/terrain/PagePool.h"

#include <cstdint>
#include <cstdlib>

// Under AddressSanitizer every block comes from the heap, where overruns are caught.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__linux__) && !defined(QUORVEX_ADDRESS_SANITIZER)
#define QUORVEX_HUGE_PAGES 1
#include <sys/mman.h>
#endif

namespace Terrain::detail
{
#ifdef QUORVEX_HUGE_PAGES
namespace
{
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block stays on the heap. Above it one huge page, even mostly empty, costs less
// than the traps of the small pages it replaces.
constexpr std::size_t kLargeBlock = std::size_t{64} << 10;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void* mapHugePages(std::size_t bytes)
{
    // Map one huge page more than needed, then give back the parts outside a 2 MB-aligned span.
    const std::size_t size = roundedUp(bytes);
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
    // Only a hint: without huge pages the block still works, page by page.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

// What the analysis of the largest map holds at once, in huge pages.
constexpr std::size_t kPoolPages = 20;

char* filledPoolBlock()
{
    char* block = nullptr;
    try
    {
        block = static_cast<char*>(mapHugePages(kPoolPages * kHugePage));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr; // every block then comes from the system as it is asked for
    }
    for (std::size_t offset = 0; offset < kPoolPages * kHugePage; offset += 4096) block[offset] = 0;
    return block;
}

// Huge pages taken from the system and first touched as the library loads. A fresh huge page
// costs the kernel a search for 2 MB of free memory (on a busy machine, a compaction) and a
// clear; paid here, that falls before the game instead of in its first frame.
// The pool is never destroyed: objects made before it (the map singleton among them) give their
// blocks back at exit, after a static pool would already be gone.
PagePool& hugePagePool()
{
    static PagePool& pool = *new PagePool(filledPoolBlock(), kHugePage, kPoolPages);
    return pool;
}
[[maybe_unused]] PagePool& poolFilledOnLoad = hugePagePool();
}
#endif

namespace
{
void* Allocate(std::size_t bytes, PagePool::Contents contents)
{
    if (bytes == 0) bytes = 1;
#ifdef QUORVEX_HUGE_PAGES
    if (bytes >= kLargeBlock)
    {
        if (void* block = hugePagePool().Take(bytes, contents)) return block;
        return mapHugePages(bytes); // fresh pages are zero
    }
#endif
    void* block = contents == PagePool::Contents::Zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}
}

void* AllocateZeroed(std::size_t bytes) { return Allocate(bytes, PagePool::Contents::Zeroed); }
void* AllocateUninitialized(std::size_t bytes) { return Allocate(bytes, PagePool::Contents::Any); }

void Release(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
#ifdef QUORVEX_HUGE_PAGES
    if (bytes >= kLargeBlock)
    {
        if (!hugePagePool().Give(block, bytes)) munmap(block, roundedUp(bytes));
        return;
    }
#else
    static_cast<void>(bytes);
#endif
    std::free(block);
}
}
