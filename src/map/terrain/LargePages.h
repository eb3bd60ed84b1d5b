#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Terrain::detail
{
// Zero-filled memory for the analysis' map-sized arrays. The first touch of each fresh page costs
// a trap into the kernel, and for a full-map array those traps cost more than the work done on
// it; a large block is therefore taken in huge pages where the system offers them (one trap per
// 2 MB), a small one from the usual heap. The huge pages the analysis of the largest map needs at
// once are taken and touched as the library loads, and lent out from there.
void* AllocateZeroed(std::size_t bytes);
void Release(void* block, std::size_t bytes) noexcept;

// Allocator for vectors of map size; the contents start as zeros.
template <class T>
struct LargePageAllocator
{
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateZeroed(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;
}
