/*
 * Sets of bullets sorted by BulletIdOrder instead of by pointer value.
 */
#pragma once

#include <set>

namespace BWAPI
{
class BulletInterface;

struct BulletIdOrder
{
    bool operator()(const BulletInterface* a, const BulletInterface* b) const;
};

using Bulletset = std::set<BulletInterface*, BulletIdOrder>;
}
