#pragma once

#include "core/Singleton.h"
#include "economy/FfeWallSolution.h"
#include "economy/TerranWallSolutions.h"

#include <BWAPI.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Terrain
{
class Base;
}

// Where buildings go: spots stored ahead per type and per base, and tiles reserved by openings.
class BuildingPlacementManager : public Singleton<BuildingPlacementManager>
{
    friend class Singleton<BuildingPlacementManager>;

public:
    // Offsets (building top-left tile minus Pylon top-left tile) at which a Pylon powers a building.
    std::set<BWAPI::TilePosition> powerOffsets2x2;
    std::set<BWAPI::TilePosition> powerOffsets3x2;
    std::set<BWAPI::TilePosition> powerOffsets4x3;
    std::map<const Terrain::Base*, std::vector<BWAPI::TilePosition>> cannonTiles;
    std::map<const Terrain::Base*, std::vector<BWAPI::TilePosition>> turretTiles;
    std::map<const Terrain::Base*, BWAPI::TilePosition> creepColonyTiles;
    std::map<const Terrain::Base*, BWAPI::TilePosition> pylonTiles; // powers the base's cannon group
    std::map<BWAPI::UnitType, std::vector<BWAPI::TilePosition>> storedTiles; // offered first, in order
    BWAPI::TilePosition reservedPylonTile = BWAPI::TilePositions::None;      // proxy-gate opening
    std::array<BWAPI::TilePosition, 2> reservedBarracksTiles = {BWAPI::TilePositions::None,
                                                                BWAPI::TilePositions::None};
    std::vector<BWAPI::TilePosition> pendingCannonTiles;
    BWAPI::TilePosition pendingPylonTile = BWAPI::TilePositions::None;
    std::optional<FfeWallSolution> ffeWall; // the stored forge fast-expand wall
    std::optional<MainWallSolution> terranMainWall;
    std::optional<NaturalWallSolution> terranNaturalWall;

    void onStart();
    void draw() const;

    // Where a new building of the type would go now; TilePositions::None when nowhere.
    BWAPI::TilePosition getBuildingLocation(BWAPI::UnitType type);
    // The defence spots of one base, each TilePositions::None when it cannot be used now.
    BWAPI::TilePosition getCannonPylonLocation(const Terrain::Base* base);
    BWAPI::TilePosition getCannonLocation(const Terrain::Base* base);
    BWAPI::TilePosition getTurretLocation(const Terrain::Base* base);
    BWAPI::TilePosition getCreepColonyLocation(const Terrain::Base* base);

    // The stored Terran wall stands; an open natural wall counts only when accepted.
    bool isTerranWallComplete(bool acceptOpenNaturalWall) const;
    // Whether a Pylon at pylonTile would power a building of the type at buildingTile.
    bool isPoweredBy(BWAPI::UnitType type, BWAPI::TilePosition pylonTile, BWAPI::TilePosition buildingTile) const;

private:
    BuildingPlacementManager() = default;
};
