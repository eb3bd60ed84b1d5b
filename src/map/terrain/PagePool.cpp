#include "map/terrain/PagePool.h"

#include <cstring>

namespace Terrain::detail
{
PagePool::PagePool(char* base, std::size_t pageBytes, std::size_t pages)
    : base_(base), pageBytes_(pageBytes), used_(base ? pages : 0, false)
{
}

void* PagePool::Take(std::size_t bytes, Contents contents)
{
    const std::size_t wanted = PagesFor(bytes == 0 ? 1 : bytes);
    const std::lock_guard<std::mutex> lock(mutex_);
    std::size_t runStart = 0;
    for (std::size_t page = 0; page < used_.size(); ++page)
    {
        if (used_[page])
        {
            runStart = page + 1;
            continue;
        }
        if (page + 1 - runStart < wanted) continue;
        Mark(runStart, wanted, true);
        char* block = base_ + runStart * pageBytes_;
        if (contents == Contents::Zeroed) std::memset(block, 0, bytes);
        return block;
    }
    return nullptr;
}

bool PagePool::Give(void* block, std::size_t bytes)
{
    char* start = static_cast<char*>(block);
    if (!start || used_.empty() || start < base_ || start >= base_ + used_.size() * pageBytes_) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    Mark(static_cast<std::size_t>(start - base_) / pageBytes_, PagesFor(bytes == 0 ? 1 : bytes), false);
    return true;
}

void PagePool::Mark(std::size_t first, std::size_t count, bool used)
{
    for (std::size_t page = first; page < first + count; ++page) used_[page] = used;
}
}
