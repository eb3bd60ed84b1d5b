#pragma once

#include "core/Singleton.h"
#include "economy/FfeWallSolution.h"
#include "economy/PlacementGrid.h"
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

// Where buildings go: the defence spots of every base, tiles chosen ahead per building type, the
// tiles reserved by proxy openings and the stored walls; and the queries that turn them, or a
// search, into a build tile. A query that finds nothing answers TilePositions::None.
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
    std::map<const Terrain::Base*, int> creepColonySearchFailures; // base -> frame a colony search found no tile
    std::map<const Terrain::Base*, BWAPI::TilePosition> pylonTiles; // powers the base's cannon group
    std::map<BWAPI::UnitType, std::vector<BWAPI::TilePosition>> storedTiles; // offered first, in order
    BWAPI::TilePosition reservedPylonTile = BWAPI::TilePositions::None;      // proxy-gate opening
    std::array<BWAPI::TilePosition, 2> reservedBarracksTiles = {BWAPI::TilePositions::None,
                                                                BWAPI::TilePositions::None};
    std::optional<FfeWallSolution> ffeWall; // the stored forge fast-expand wall
    // The cannon group and pylon spot the wall's base had before the wall replaced them.
    std::vector<BWAPI::TilePosition> pendingCannonTiles;
    BWAPI::TilePosition pendingPylonTile = BWAPI::TilePositions::None;
    std::optional<MainWallSolution> terranMainWall;
    std::optional<NaturalWallSolution> terranNaturalWall;

    // Game start: the psi-field shapes and the defence spots of the own race.
    void onStart();
    void initializePowerOffsets();
    void computeCannonSpots();
    void computeTurretSpots();
    void computeCreepColonySpots();

    // Walls found by the wall-in searches.
    void storeFfeWall(const FfeWallSolution& solution);
    // Gives the wall's base back the cannon group it had before the wall was stored.
    void commitFfeCannonPositions();
    void storeTerranNaturalWall(const NaturalWallSolution& solution);
    bool isFfeWallComplete() const;
    bool isTerranWallComplete(bool acceptOpenNaturalWall) const;
    void clearPositions(BWAPI::UnitType type);

    // Psi power: which tiles own completed Pylons power for the type, and whether a Pylon at one
    // tile would power the type at another.
    void markPower(PlacementGrid& grid, BWAPI::UnitType type) const;
    bool isPoweredBy(BWAPI::UnitType type, BWAPI::TilePosition pylonTile, BWAPI::TilePosition buildingTile) const;

    // Build tiles for new buildings.
    BWAPI::TilePosition getBuildingLocation(BWAPI::UnitType type);
    BWAPI::TilePosition getCannonPylonLocation(const Terrain::Base* base) const;
    BWAPI::TilePosition getCannonLocation(const Terrain::Base* base) const;
    BWAPI::TilePosition getTurretLocation(const Terrain::Base* base) const;
    BWAPI::TilePosition getCreepColonyLocation(const Terrain::Base* base) const;
    BWAPI::TilePosition pylonSearchStart(const Terrain::Base* base) const;
    BWAPI::TilePosition findPylonNear(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid,
                                      BWAPI::TilePosition start) const;
    BWAPI::TilePosition findLocationNear(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid,
                                         BWAPI::UnitType type, BWAPI::TilePosition start) const;

    // Protoss openings: tiles chosen ahead at a proxy or at the main's chokepoint.
    BWAPI::TilePosition findProxyGatewayTiles();
    void findMainGatewayTiles();
    void findGatewayCannonTiles(bool withCannon);
    void findShieldBatteryTile();

    // Zerg defences and extra hatcheries; the colony search answers how many new tiles it stored,
    // leaving out tiles stored before, and rests 25 frames at a base where it found none.
    int findCreepColonyTiles(const Terrain::Base* base, int count);
    // Whether colonies on the base's creep can stand near the way from its exit up to the main (within
    // twice a Sunken's range); true for the main, for a base off that way, and before it has creep.
    bool coloniesReachWayToMain(const Terrain::Base* base) const;
    void findHatcheryTile(const Terrain::Base* base);

    // Terran openings and defences; each stores and returns the tile it chose.
    BWAPI::TilePosition findProxyBarracksTiles();
    BWAPI::TilePosition findBunkerTile(bool includeNatural);
    BWAPI::TilePosition findDefensiveBunkerTile();
    BWAPI::TilePosition findTurretTiles();
    BWAPI::TilePosition findDefensiveBarracksTile(BWAPI::TilePosition bunkerTile = BWAPI::TilePositions::None,
                                                  BWAPI::TilePosition barracksTile = BWAPI::TilePositions::None);
    BWAPI::TilePosition findCommandCenterTile();

    void draw() const;

private:
    BuildingPlacementManager() = default;

    // The base whose cannon group a forge fast-expand wall replaces.
    const Terrain::Base* ffeBase() const;
    const std::set<BWAPI::TilePosition>* powerOffsets(BWAPI::UnitType type) const;
    BWAPI::TilePosition psiBuildingLocation(const PlacementGrid& blockedGrid, const PlacementGrid& resourceGrid,
                                            BWAPI::UnitType type) const;
    template <class Search>
    BWAPI::TilePosition searchPlannedBases(Search&& search) const;
};
