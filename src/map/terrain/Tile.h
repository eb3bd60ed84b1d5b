#pragma once

#include "map/terrain/Defs.h"

namespace Terrain
{
// One walk cell (8 x 8 pixels). Area id: positive in an area, 0 unwalkable, -2, -3, ... in a tiny
// region without an area, kBlockingCP under a blocking neutral. Altitude: distance in pixels to the
// nearest sea cell or the outside of the map; 0 on sea.
class MiniTile
{
public:
    altitude_t Altitude() const { return altitude_; }
    areaId_t AreaId() const { return areaId_; }

    bool Walkable() const { return areaId_ != 0; }
    bool Sea() const { return areaId_ == 0 && altitude_ == 0; }
    bool Lake() const { return areaId_ == 0 && altitude_ != 0; }
    bool Blocked() const { return areaId_ == kBlockingCP; }

private:
    friend class detail::MapImpl;

    altitude_t altitude_ = -1;
    areaId_t areaId_ = -1;
};

// One build tile (32 x 32 pixels). Area id: 0 when all its walk cells are unwalkable, their common
// id when they agree, -1 when they belong to different areas.
class Tile : public utils::UserData<3>
{
public:
    Neutral* GetNeutral() const { return neutral_; }
    altitude_t MinAltitude() const { return minAltitude_; }
    areaId_t AreaId() const { return areaId_; }
    bool Buildable() const { return buildable_; }
    // The game's ground height halved: 0 low, 1 high, 2 very high.
    int GroundHeight() const { return groundHeight_; }
    // The game's ground height is odd: the tile holds a doodad.
    bool Doodad() const { return doodad_; }

private:
    friend class detail::MapImpl;
    friend class Neutral;
    friend class Area;

    // Working storage of the distance searches: a visit mark compared with the map's counter.
    int mark_ = 0;
    Neutral* neutral_ = nullptr;
    altitude_t minAltitude_ = 0;
    areaId_t areaId_ = 0;
    bool buildable_ = false;
    std::uint8_t groundHeight_ = 0;
    bool doodad_ = false;
};
}
