#pragma once

#include "economy/BuildingPlacementManager.h"
#include "economy/PlacementFit.h"
#include "economy/PlacementGrid.h"
#include "map/GridFixture.h"
#include "map/WalkabilityGrid.h"

#include <string>
#include <vector>

// Placement on a drawn map: the blocked and resource grids of one query, the psi shapes as at game
// start, and the walkability grids refreshed from the drawn terrain and the units added.
class PlacementFixture : public GridFixture
{
protected:
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();
    WalkabilityGrid& walkability = WalkabilityGrid::instance();
    PlacementGrid blocked;
    PlacementGrid resources;

    PlacementFixture() { placement.initializePowerOffsets(); }

    ~PlacementFixture() override { information.neutralUnits.clear(); }

    void prepare(std::vector<std::string> rows)
    {
        drawTerrain(std::move(rows));
        walkability.initialize();
        walkability.update();
    }

    // Open buildable ground of the given size.
    void prepareOpen(int width, int height) { prepare(std::vector<std::string>(height, std::string(width, '.'))); }

    fake::FakeUnit& addNeutral(BWAPI::UnitType type, BWAPI::TilePosition tile)
    {
        auto& unit = addBuilding(self, type, tile);
        UnitInfo& info = information.allUnits[&unit];
        self.units.erase(&unit);
        info.player = nullptr;
        information.neutralUnits.push_back(&info);
        return unit;
    }

    static void markTiles(PlacementGrid& grid, int left, int top, int right, int bottom)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                grid.set(x, y, 1);
    }

    static int countMarked(const PlacementGrid& grid, int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                count += grid.at(x, y) ? 1 : 0;
        return count;
    }
};
