#pragma once

#include <BWAPI/Position.h>

#include <set>

namespace BWAPI
{
class UnitInterface;

// Orders units by id, so iteration order never depends on where the host allocated them.
struct UnitIdOrder
{
    bool operator()(const UnitInterface* a, const UnitInterface* b) const;
};

class Unitset : public std::set<UnitInterface*, UnitIdOrder>
{
public:
    using std::set<UnitInterface*, UnitIdOrder>::set;

    static const Unitset none;

    // The mean position of the units; Positions::None for an empty set.
    Position getPosition() const;
};
}
