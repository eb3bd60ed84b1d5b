#pragma once

#include <BWAPI.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

// Units and a value each, in unit id order, for maps rebuilt every frame from units taken in id
// order: a sorted vector serves where a tree would allocate a node per unit. Each unit's id is
// kept beside it, so a lookup reads the id of the unit sought once.
template <class T>
class UnitIdMap
{
public:
    using value_type = std::pair<BWAPI::Unit, T>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    const_iterator find(BWAPI::Unit unit) const
    {
        const std::size_t index = lowerBound(unit->getID());
        return index < entries.size() && entries[index].first == unit ? entries.begin() + index : entries.end();
    }
    iterator find(BWAPI::Unit unit) { return entries.begin() + (std::as_const(*this).find(unit) - entries.cbegin()); }
    bool contains(BWAPI::Unit unit) const { return find(unit) != end(); }

    const T& at(BWAPI::Unit unit) const
    {
        const auto found = find(unit);
        if (found == entries.end())
            throw std::out_of_range("UnitIdMap::at: the unit has no entry");
        return found->second;
    }

    T& operator[](BWAPI::Unit unit)
    {
        const int id = unit->getID();
        // Units taken in id order go to the back without a search.
        const std::size_t index = ids.empty() || ids.back() < id ? ids.size() : lowerBound(id);
        if (index < entries.size() && entries[index].first == unit)
            return entries[index].second;
        ids.insert(ids.begin() + index, id);
        return entries.insert(entries.begin() + index, {unit, T{}})->second;
    }

    void reserve(std::size_t count)
    {
        ids.reserve(count);
        entries.reserve(count);
    }
    // Keeps the storage, so a map refilled every frame allocates nothing.
    void clear()
    {
        ids.clear();
        entries.clear();
    }

private:
    std::vector<int> ids;  // entries[k].first->getID() == ids[k]
    std::vector<value_type> entries;

    std::size_t lowerBound(int id) const { return std::lower_bound(ids.begin(), ids.end(), id) - ids.begin(); }
};
