#pragma once

#include <cstdlib>
#include <memory>
#include <new>

namespace Terrain::detail
{
// A zero-filled array for sparse use, such as visit marks: taken from the system as untouched
// zero pages, so only the pages a search writes cost anything, where a vector would fill all.
template <class T>
class LazyZeroArray
{
public:
    // Keeps the contents when the size stays the same.
    void Resize(size_t size)
    {
        if (size == size_) return;
        data_.reset(size ? static_cast<T*>(std::calloc(size, sizeof(T))) : nullptr);
        if (size && !data_) throw std::bad_alloc();
        size_ = size;
    }
    void Clear() { Resize(0); }
    T& operator[](size_t i) { return data_.get()[i]; }
    const T& operator[](size_t i) const { return data_.get()[i]; }

private:
    struct Free
    {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
    size_t size_ = 0;
};
}
