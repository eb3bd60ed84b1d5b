#pragma once

#include "map/terrain/LargePages.h"

#include <cstddef>

namespace Terrain::detail
{
// A zero-filled array for sparse use, such as visit marks: taken from the system as untouched
// zero pages, so only the pages a search writes cost anything, where a vector would fill all.
template <class T>
class LazyZeroArray
{
public:
    LazyZeroArray() = default;
    LazyZeroArray(const LazyZeroArray&) = delete;
    LazyZeroArray& operator=(const LazyZeroArray&) = delete;
    ~LazyZeroArray() { Clear(); }

    // Keeps the contents when the size stays the same.
    void Resize(std::size_t size)
    {
        if (size == size_) return;
        Release(data_, size_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
        if (size) data_ = static_cast<T*>(AllocateZeroed(size * sizeof(T)));
        size_ = size;
    }
    void Clear() { Resize(0); }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};
}
