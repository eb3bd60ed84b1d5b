#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace Terrain::detail
{
// Lends out runs of whole pages of one block of memory and takes them back. The block is the
// caller's and comes zeroed: it is filled and first touched once, so a block lent from it costs at
// most its zeroing, and nothing while its pages have never been lent.
class PagePool
{
public:
    PagePool(char* base, std::size_t pageBytes, std::size_t pages);

    enum class Contents { Zeroed, Any };
    // A run of pages holding `bytes`, or null when no free run is long enough. `Any` leaves what
    // an earlier borrower wrote, for callers that write every byte themselves.
    void* Take(std::size_t bytes, Contents contents = Contents::Zeroed);
    // False when the block is not the pool's; the pool then leaves it alone.
    bool Give(void* block, std::size_t bytes);

private:
    std::size_t PagesFor(std::size_t bytes) const { return (bytes + pageBytes_ - 1) / pageBytes_; }
    // The first free run of `count` pages whose pages all are (or all are not) still zero, else
    // the first free run of any pages; `used_.size()` when none is long enough.
    std::size_t FindRun(std::size_t count, bool preferZero) const;
    void Mark(std::size_t first, std::size_t count, bool used);

    char* base_;
    std::size_t pageBytes_;
    std::vector<bool> used_;
    // Pages some borrower may have written: only these need zeroing for the next one.
    std::vector<bool> written_;
    std::mutex mutex_;
};
}
