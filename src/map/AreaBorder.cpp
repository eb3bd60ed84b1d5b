/*
 * Works out where a set of areas meets the rest of the map: the constructor collects the areas
 * along the edge and then the open chokepoints between them, and the lookups filter that stored
 * result by area.
 */
#include "map/AreaBorder.h"

#include "core/Util.h"
#include "map/terrain/Map.h"

AreaBorder::AreaBorder(const std::set<const Terrain::Area*>& areas)
{
    for (const Terrain::Area* area : areas)
        for (const Terrain::Area* neighbour : area->AccessibleNeighbours())
            if (!areas.contains(neighbour))
            {
                innerAreas.insert(area);
                outerAreas.insert(neighbour);
            }
    // The inner areas are enough here, since no other area of the set has a neighbour outside it.
    for (const Terrain::Area* area : innerAreas)
        for (const Terrain::Area* neighbour : area->AccessibleNeighbours())
        {
            if (areas.contains(neighbour))
                continue;
            const auto& byArea = area->ChokePointsByArea();
            const auto found = byArea.find(neighbour);
            if (found == byArea.end())
                continue;
            for (const Terrain::ChokePoint* chokePoint : found->second)
                if (!chokePoint->Blocked())
                    chokePoints.insert(chokePoint);
        }
}

std::vector<const Terrain::ChokePoint*> AreaBorder::chokePointsOf(const Terrain::Area* area) const
{
    std::vector<const Terrain::ChokePoint*> result;
    for (const Terrain::ChokePoint* chokePoint : chokePoints)
        if (chokePoint->GetAreas().first == area || chokePoint->GetAreas().second == area)
            result.push_back(chokePoint);
    return result;
}

const Terrain::ChokePoint* AreaBorder::widestChokePoint(const Terrain::Area* area) const
{
    // Stays null when the area has no chokepoint on this border.
    const Terrain::ChokePoint* widest = nullptr;
    int widestWidth = 0;
    for (const Terrain::ChokePoint* chokePoint : chokePointsOf(area))
    {
        const int width = chokepointWidth(chokePoint);
        // The null test accepts the first chokepoint even at width 0; the strict comparison lets
        // the earlier one in the set keep a tie.
        if (!widest || width > widestWidth)
        {
            widest = chokePoint;
            widestWidth = width;
        }
    }
    return widest;
}
