#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace BWAPI {

// Shared base of the game's type classes: a value over an int id. Ids run from 0 to Count - 1;
// ids outside that range are kept as given but read every table as Unknown.
template <class T, int UnknownId, int Count = UnknownId + 1>
class Type {
public:
    constexpr Type(int id) : id_(id) {}

    constexpr operator int() const { return id_; }
    constexpr int getID() const { return id_; }
    constexpr bool isValid() const { return id_ >= 0 && id_ < Count; }

    // The id used to index the class's tables: never out of range.
    constexpr int index() const { return isValid() ? id_ : UnknownId; }

    const std::string& getName() const { return T::nameOf(index()); }
    const char* c_str() const { return getName().c_str(); }

private:
    int id_;
};

template <class T, int UnknownId, int Count>
std::ostream& operator<<(std::ostream& out, const Type<T, UnknownId, Count>& type)
{
    return out << type.getName();
}

template <class T>
struct TypeHash {
    std::size_t operator()(const T& type) const { return std::hash<int>{}(type.getID()); }
};

} // namespace BWAPI

#define BWAPI_TYPE_HASH(T) \
    template <>            \
    struct std::hash<T> : BWAPI::TypeHash<T> {}
