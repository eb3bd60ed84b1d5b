#pragma once

#include <map>
#include <set>
#include <vector>

#include <BWAPI.h>

#include "core/Singleton.h"
#include "core/util/LastResult.h"
#include "map/AreaBorder.h"
#include "map/SearchGrid.h"

namespace Terrain
{
class Area;
class Base;
}

// Which bases of the map are ours, about to be ours or the enemy's, the areas of our territory
// and its border, and which bases to take next. The static part is fixed at game start.
class BaseState : public Singleton<BaseState>
{
    friend class Singleton<BaseState>;

public:
    using AreaSet = std::set<const Terrain::Area*>;
    using BaseSet = std::set<const Terrain::Base*>;

    std::vector<const Terrain::Base*> allBases;
    std::map<BWAPI::TilePosition, const Terrain::Base*> basesByLocation;
    std::map<const Terrain::Base*, const Terrain::Base*> naturals; // starting base -> natural or null
    std::map<const Terrain::Base*, const Terrain::Area*> areasBetweenMainAndNatural;
    BaseSet controlledBases; // an own finished resource depot stands there
    BaseSet plannedBases;    // controlled, or an own depot is being built or about to be
    AreaSet controlledAreas;
    AreaSet plannedAreas;
    BaseSet opponentBases; // a known enemy depot stands on or next to the site
    AreaBorder border;     // of plannedAreas
    std::vector<const Terrain::Base*> nextExpansions; // best first
    std::vector<const Terrain::Base*> unseenStartBases;
    std::map<const Terrain::Base*, int> lastSeenFrames;
    SearchGrid searchGrid; // where the ground was last seen, for the search of hidden buildings
    const Terrain::Base* mainBase = nullptr;
    const Terrain::Base* naturalBase = nullptr;
    bool naturalEnclosed = false; // the natural reaches the enemy only through the main's area
    bool islandMap = false;
    bool gasExpansionsOnly = false; // set by the strategy for one frame

    void initialize();
    void update();
    void drawBases() const;
    void drawAreas() const;

    const Terrain::Base* baseAt(BWAPI::TilePosition tile) const;
    const Terrain::Base* naturalOf(const Terrain::Base* base) const;
    const Terrain::Area* areaBetweenMainAndNatural(const Terrain::Base* base) const;
    int controlledGeyserCount() const;
    int controlledMiningBaseCount() const;
    int plannedMineralsRemaining() const;
    BaseSet startBasesToScout(bool keepEmpty) const;

    void updateOwnBases();
    // The areas our Pylons and Bunkers hold: by those complete, and by all of them with the planned sites.
    struct HeldAreas
    {
        AreaSet completed;
        AreaSet planned;
    };
    HeldAreas areasHeldByBuildings() const;
    AreaSet territory(const BaseSet& bases, const AreaSet& extraAreas) const;
    AreaSet enclosedAreas(const AreaSet& areas) const;
    void updateNextExpansions();
    const Terrain::Base* findNatural(const Terrain::Base* start) const;

private:
    BaseState() = default;

    // The territories, their border and the expansion order are searches over the area graph whose
    // inputs rarely change: each is kept with its inputs (the map's revision among them) and
    // searched again only when one of them differs.
    using Territory = LastResult<AreaSet, BaseSet, AreaSet, BaseSet, int>;
    Territory controlledTerritory;
    Territory plannedTerritory;
    LastResult<AreaBorder, AreaSet, int> plannedBorder;
    LastResult<std::vector<const Terrain::Base*>, BaseSet, BaseSet, AreaSet, bool, const Terrain::Base*,
               const Terrain::Base*, int>
        expansionOrder;

    void reset();
    void updateTerritories();
    std::vector<const Terrain::Base*> rankExpansions() const;
    void updateOpponentBases();
    void updateStartBaseSightings();
};

// Area searches over accessible neighbours, shared with building placement and the wall search.
BaseState::AreaSet reachableAreasAvoiding(const Terrain::Area* start, const BaseState::AreaSet& avoid);
BaseState::AreaSet reachableAreasWithin(const Terrain::Area* start, const BaseState::AreaSet& within);
const Terrain::Area* findAreaBetween(const Terrain::Base* start, const Terrain::Base* natural);
