#pragma once

#include <set>
#include <vector>

namespace Terrain
{
class Area;
class ChokePoint;
}

// The edge of a territory given as a set of areas: the areas of the set on its edge, the outside
// areas that touch them, and the open chokepoints that lead out.
class AreaBorder
{
public:
    std::set<const Terrain::Area*> innerAreas;
    std::set<const Terrain::Area*> outerAreas;
    std::set<const Terrain::ChokePoint*> chokePoints; // unblocked, between an inner and an outer area

    AreaBorder() = default;
    explicit AreaBorder(const std::set<const Terrain::Area*>& areas);

    bool operator==(const AreaBorder&) const = default;

    std::vector<const Terrain::ChokePoint*> chokePointsOf(const Terrain::Area* area) const;
    const Terrain::ChokePoint* widestChokePoint(const Terrain::Area* area) const;
};
