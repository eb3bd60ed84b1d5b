/*
 * Hands out runs of adjacent pages by first fit, tracking for each page whether it is lent and
 * whether it was ever lent. Take picks a run and clears what it must, and Give only frees the
 * pages, leaving their contents for a later Take to deal with. A mutex guards both page tables.
 */
#include "map/terrain/PagePool.h"

#include <algorithm>
#include <cstring>

namespace Terrain::detail
{
// A null base gives a pool of no pages, from which every Take returns null.
PagePool::PagePool(char* base, std::size_t pageBytes, std::size_t pages)
    : base_(base), pageBytes_(pageBytes), used_(base ? pages : 0, false), written_(used_.size(), false)
{
}

std::size_t PagePool::FindRun(std::size_t count, bool preferZero) const
{
    // Zero pages are kept for the borrowers that need them zeroed, and lent to the others last.
    std::size_t fallback = used_.size();
    std::size_t runStart = 0;
    std::size_t zeroPages = 0; // in the last `count` pages of the current run
    for (std::size_t page = 0; page < used_.size(); ++page)
    {
        if (used_[page])
        {
            runStart = page + 1;
            zeroPages = 0;
            continue;
        }
        if (!written_[page]) ++zeroPages;
        // The window slides: with a count of 2 and pages 0 to 2 free, reaching page 2 drops page 0
        // from the tally.
        if (page + 1 - runStart > count && !written_[page - count]) --zeroPages;
        if (page + 1 - runStart < count) continue;
        const bool alike = preferZero ? zeroPages == count : zeroPages == 0;
        if (alike) return page + 1 - count;
        if (fallback == used_.size()) fallback = page + 1 - count;
    }
    return fallback;
}

void* PagePool::Take(std::size_t bytes, Contents contents)
{
    if (bytes == 0) bytes = 1;
    const std::size_t wanted = PagesFor(bytes);
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t first = FindRun(wanted, contents == Contents::Zeroed);
    if (first == used_.size()) return nullptr;
    char* block = base_ + first * pageBytes_;
    if (contents == Contents::Zeroed)
        for (std::size_t page = first; page < first + wanted; ++page)
        {
            const std::size_t offset = (page - first) * pageBytes_;
            // Only the requested bytes are cleared: 5000 bytes on 4096-byte pages clear at most
            // 904 of the second page.
            if (written_[page]) std::memset(block + offset, 0, std::min(pageBytes_, bytes - offset));
        }
    Mark(first, wanted, true);
    return block;
}

bool PagePool::Give(void* block, std::size_t bytes)
{
    char* start = static_cast<char*>(block);
    if (!start || used_.empty() || start < base_ || start >= base_ + used_.size() * pageBytes_) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    // The size must match the one given to Take, or the wrong number of pages is freed.
    Mark(static_cast<std::size_t>(start - base_) / pageBytes_, PagesFor(bytes == 0 ? 1 : bytes), false);
    return true;
}

void PagePool::Mark(std::size_t first, std::size_t count, bool used)
{
    for (std::size_t page = first; page < first + count; ++page)
    {
        used_[page] = used;
        // Giving back never resets this, since the old contents remain.
        if (used) written_[page] = true;
    }
}
}
