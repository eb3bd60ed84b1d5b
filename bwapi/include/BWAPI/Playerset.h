#pragma once

#include <BWAPI/Unitset.h>

#include <set>

namespace BWAPI
{
class PlayerInterface;

struct PlayerIdOrder
{
    bool operator()(const PlayerInterface* a, const PlayerInterface* b) const;
};

class Playerset : public std::set<PlayerInterface*, PlayerIdOrder>
{
public:
    using std::set<PlayerInterface*, PlayerIdOrder>::set;

    // Every unit of every player in the set.
    Unitset getUnits() const;
};
}
