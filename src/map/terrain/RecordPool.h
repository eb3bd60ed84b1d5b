#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Terrain::detail
{
// Owning storage for records that others point at: slots are allocated once, in creation order,
// and never move, so pointers stay valid and pointer order is creation order. List() holds the
// live records; destroying one moves the list's last record into its place.
template <class T>
class RecordPool
{
public:
    void Reset(std::size_t capacity)
    {
        Clear();
        slots_ = std::make_unique<std::optional<T>[]>(capacity);
        capacity_ = capacity;
    }

    template <class... Args>
    T* Create(Args&&... args)
    {
        if (used_ == capacity_) throw std::length_error("record pool full");
        T* record = &slots_[used_++].emplace(std::forward<Args>(args)...);
        list_.push_back(record);
        return record;
    }

    // Removes the record from the list and destroys it.
    void Destroy(T* record)
    {
        auto it = std::find(list_.begin(), list_.end(), record);
        if (it == list_.end()) return;
        *it = list_.back();
        list_.pop_back();
        for (std::size_t i = 0; i < used_; ++i)
            if (slots_[i] && &*slots_[i] == record) slots_[i].reset();
    }

    // Destroys the remaining records in list order.
    void Clear()
    {
        while (!list_.empty()) Destroy(list_.front());
        slots_.reset();
        capacity_ = used_ = 0;
    }

    const std::vector<T*>& List() const { return list_; }

private:
    std::unique_ptr<std::optional<T>[]> slots_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::vector<T*> list_;
};
}
