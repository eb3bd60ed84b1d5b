#pragma once

#include "map/terrain/Defs.h"

namespace Terrain
{
// A place in an area where a resource depot stands next to its minerals and geysers.
class Base : public utils::UserData<3>
{
public:
    Base(Area* area, BWAPI::TilePosition location, const std::vector<Ressource*>& assignedResources,
         const std::vector<Mineral*>& blockingMinerals);

    const Map& GetMap() const;
    const Area* GetArea() const { return area_; }
    // The depot's top-left build tile.
    BWAPI::TilePosition Location() const { return location_; }
    // The depot's centre in pixels.
    BWAPI::Position Center() const { return center_; }
    const std::vector<Mineral*>& Minerals() const { return minerals_; }
    const std::vector<Geyser*>& Geysers() const { return geysers_; }
    // Nearly empty mineral fields in front of the depot that a worker must clear.
    const std::vector<Mineral*>& BlockingMinerals() const { return blockingMinerals_; }
    bool Starting() const { return starting_; }

private:
    friend class detail::MapImpl;
    friend class Area;

    void SnapTo(BWAPI::TilePosition startLocation);
    void RemoveMineral(const Mineral* mineral);

    Area* area_;
    BWAPI::TilePosition location_;
    BWAPI::Position center_;
    std::vector<Mineral*> minerals_;
    std::vector<Geyser*> geysers_;
    std::vector<Mineral*> blockingMinerals_;
    bool starting_ = false;
};
}
