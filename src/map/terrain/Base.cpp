/*
 * Splits the resources assigned to a base into minerals and geysers, and recomputes the depot's
 * pixel centre whenever its tile changes, so the two agree.
 */
#include "map/terrain/Base.h"

#include "map/terrain/Area.h"
#include "map/terrain/Neutral.h"

#include <algorithm>

namespace Terrain
{
namespace
{
BWAPI::Position depotCenter(BWAPI::TilePosition location)
{
    // A depot covers 4 by 3 tiles, so its centre lies 64 and 48 pixels in: tile (10, 20) gives
    // (384, 688).
    return BWAPI::Position(location.x * 32 + 64, location.y * 32 + 48);
}
}

Base::Base(Area* area, BWAPI::TilePosition location, const std::vector<Ressource*>& assignedResources,
           const std::vector<Mineral*>& blockingMinerals)
    : area_(area), location_(location), center_(depotCenter(location)), blockingMinerals_(blockingMinerals)
{
    for (Ressource* resource : assignedResources)
    {
        if (Mineral* mineral = resource->AsMineral()) minerals_.push_back(mineral);
        else if (Geyser* geyser = resource->AsGeyser()) geysers_.push_back(geyser);
    }
}

const Map& Base::GetMap() const
{
    return area_->GetMap();
}

void Base::SnapTo(BWAPI::TilePosition startLocation)
{
    location_ = startLocation;
    center_ = depotCenter(startLocation);
    starting_ = true;
}

// Matches by address alone, so a mineral this base doesn't list changes nothing.
void Base::RemoveMineral(const Mineral* mineral)
{
    auto drop = [mineral](std::vector<Mineral*>& list) { std::erase(list, mineral); };
    drop(minerals_);
    // A field with both tiles in the blocking box is listed twice; it must leave entirely.
    drop(blockingMinerals_);
}
}
