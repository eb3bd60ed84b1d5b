#pragma once

#include "map/terrain/Area.h"
#include "map/terrain/Base.h"
#include "map/terrain/ChokePoint.h"
#include "map/terrain/Defs.h"
#include "map/terrain/LargePages.h"
#include "map/terrain/Neutral.h"
#include "map/terrain/Tile.h"

#include <stdexcept>

namespace Terrain
{
// The bot's analysis of the static map: terrain, altitude, areas, chokepoints, bases, the static
// neutral units and ground paths between areas. One object per process, emptied and refilled in
// place by each Initialize, never replaced.
class Map
{
public:
    static Map& Instance();

    virtual ~Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Analyses the current game's map from scratch.
    virtual void Initialize(BWAPI::Game* game) = 0;
    // While off, blocking chokepoints does nothing and destroyed blocking neutrals neither unblock
    // chokepoints nor recompute distances.
    virtual bool PathUpdateEnabled() const = 0;
    virtual void EnablePathUpdate() = 0;
    // Moves the nearest base onto each start location; false when some start location found none.
    virtual bool SnapBasesToStartLocations() = 0;

    virtual altitude_t MaxAltitude() const = 0;
    virtual int BaseCount() const = 0;
    virtual int ChokePointCount() const = 0;
    virtual const std::vector<BWAPI::TilePosition>& StartingLocations() const = 0;
    virtual const std::vector<Mineral*>& Minerals() const = 0;
    virtual const std::vector<Geyser*>& Geysers() const = 0;
    virtual const std::vector<StaticBuilding*>& StaticBuildings() const = 0;
    virtual Mineral* GetMineral(BWAPI::Unit unit) const = 0;
    virtual Geyser* GetGeyser(BWAPI::Unit unit) const = 0;

    // Destruction of a unit that has a record: the record leaves every list and, if it blocked a
    // passage, the passage reopens once nothing else is stacked there.
    virtual void OnMineralDestroyed(BWAPI::Unit unit) = 0;
    virtual void OnStaticBuildingDestroyed(BWAPI::Unit unit) = 0;
    // Closes the chokepoints to ground paths (only while path update is on).
    virtual void BlockChokePoints(const std::vector<const ChokePoint*>& chokePoints) = 0;
    // Grows with every change above and with every new analysis: results read off the map stay
    // valid while it is unchanged.
    virtual int Revision() const = 0;

    virtual const std::vector<Area>& Areas() const = 0;
    // Null where the position has no area. The position must lie on the map.
    virtual const Area* GetArea(BWAPI::TilePosition tile) const = 0;
    virtual const Area* GetArea(BWAPI::WalkPosition walk) const = 0;
    // The id must lie between 1 and the number of areas.
    virtual const Area* GetArea(areaId_t id) const = 0;
    // The area of the position, else of the nearest cell that has one; null when none.
    virtual const Area* GetNearestArea(BWAPI::TilePosition tile) const = 0;
    virtual const Area* GetNearestArea(BWAPI::WalkPosition walk) const = 0;
    // The chokepoints crossed on the ground from a to b and the length in pixels, negative when b
    // cannot be reached. The path stays valid until distances are next recomputed.
    virtual const ChokePointPath& GetPath(const BWAPI::Position& a, const BWAPI::Position& b,
                                          int* length = nullptr) const = 0;
    virtual const std::vector<FrontierEntry>& Frontier() const = 0;

    // Size in build tiles and in walk cells; centre in pixels.
    const BWAPI::TilePosition& Size() const { return size_; }
    const BWAPI::WalkPosition& WalkSize() const { return walkSize_; }
    const BWAPI::Position& Center() const { return center_; }

    bool Valid(BWAPI::TilePosition p) const { return 0 <= p.x && p.x < size_.x && 0 <= p.y && p.y < size_.y; }
    bool Valid(BWAPI::WalkPosition p) const { return 0 <= p.x && p.x < walkSize_.x && 0 <= p.y && p.y < walkSize_.y; }
    bool Valid(BWAPI::Position p) const { return 0 <= p.x && p.x < size_.x * 32 && 0 <= p.y && p.y < size_.y * 32; }

    // The record of a tile or walk cell on the map; a position off the map throws out_of_range.
    const Tile& GetTile(BWAPI::TilePosition p) const
    {
        if (!Valid(p)) throw std::out_of_range("tile off the map");
        return tiles_[static_cast<size_t>(p.y) * size_.x + p.x];
    }
    const MiniTile& GetMiniTile(BWAPI::WalkPosition p) const
    {
        if (!Valid(p)) throw std::out_of_range("walk cell off the map");
        return miniTiles_[static_cast<size_t>(p.y) * walkSize_.x + p.x];
    }
    // The game's own walkability of a walk cell, as read for the analysis (before obstacles grow
    // by a cell); false off the map. Asked of the analysis, it costs no call into the game.
    bool GameWalkable(BWAPI::WalkPosition p) const
    {
        return Valid(p) && gameWalkable_[static_cast<size_t>(p.y) * walkSize_.x + p.x] != 0;
    }
    // The same for a row of walk cells on the map, a byte a cell (0 not walkable): a scan of many
    // cells reads the row rather than asking cell by cell.
    const char* GameWalkableRow(int y) const { return &gameWalkable_[static_cast<size_t>(y) * walkSize_.x]; }
    // Whether the game reports all 16 walk cells of the tile walkable.
    bool GameWalkableTile(BWAPI::TilePosition t) const
    {
        if (!Valid(t)) return false;
        const char* row = &gameWalkable_[static_cast<size_t>(4 * t.y) * walkSize_.x + 4 * t.x];
        for (int dy = 0; dy < 4; ++dy, row += walkSize_.x)
            if (!row[0] || !row[1] || !row[2] || !row[3]) return false;
        return true;
    }

protected:
    Map() = default;

    BWAPI::TilePosition size_{0, 0};
    BWAPI::WalkPosition walkSize_{0, 0};
    BWAPI::Position center_{0, 0};
    detail::LargeVector<Tile> tiles_;
    detail::LargeVector<MiniTile> miniTiles_;
    detail::UnsetLargeVector<char> gameWalkable_;
};
}
