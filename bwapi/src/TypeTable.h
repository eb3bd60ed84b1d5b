#pragma once

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace BWAPI {

// Names and the set of named values of one type class. Ids the game leaves unused read as
// "Unknown" and are not in the set.
template <class T>
class TypeTable {
public:
    TypeTable(int unknownId, std::initializer_list<std::pair<int, const char*>> entries)
        : unknownId_(unknownId)
    {
        int count = 0;
        for (const auto& entry : entries) {
            count = std::max(count, entry.first + 1);
        }
        names_.assign(count, "Unknown");
        for (const auto& [id, name] : entries) {
            names_[id] = name;
            all_.insert(T(id));
        }
    }

    const std::string& name(int id) const
    {
        const bool inRange = id >= 0 && id < static_cast<int>(names_.size());
        return names_[inRange ? id : unknownId_];
    }

    const std::set<T>& all() const { return all_; }

private:
    int unknownId_;
    std::vector<std::string> names_;
    std::set<T> all_;
};

} // namespace BWAPI
