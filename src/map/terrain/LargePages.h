#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Terrain::detail
{
// Zero-filled memory for the analysis' map-sized arrays. The first touch of each fresh page costs
// a trap into the kernel, and for a full-map array those traps cost more than the work done on
// it; a large block is therefore taken in huge pages where the system offers them (one trap per
// 2 MB), a small one from the usual heap. The huge pages the analysis of the largest map needs at
// once are taken and touched as the library loads, and lent out from there.
void* AllocateZeroed(std::size_t bytes);
// The same memory without the zeroing, for callers that write every byte before reading it.
void* AllocateUninitialized(std::size_t bytes);
void Release(void* block, std::size_t bytes) noexcept;

// Allocator for vectors of map size. The vector constructs every element itself, so the memory
// comes unzeroed rather than cleared twice.
template <class T>
struct LargePageAllocator
{
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateUninitialized(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

// The same for arrays whose every element is written before it is read: growing the vector leaves
// plain values such as ids unset, instead of clearing memory that is written again at once.
template <class T>
struct UnsetLargePageAllocator : LargePageAllocator<T>
{
    template <class U>
    struct rebind
    {
        using other = UnsetLargePageAllocator<U>;
    };

    UnsetLargePageAllocator() = default;
    template <class U>
    UnsetLargePageAllocator(const UnsetLargePageAllocator<U>&) noexcept
    {
    }

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UnsetLargeVector = std::vector<T, UnsetLargePageAllocator<T>>;
}
