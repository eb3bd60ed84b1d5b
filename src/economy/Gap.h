#pragma once

#include <utility>
#include <vector>

#include <BWAPI.h>

#include "core/util/UnitBoxes.h"

namespace Terrain
{
class ChokePoint;
}

// The open space between two obstacles (footprints, walk cells or the ends of a chokepoint): its
// kind and the rectangle of free pixels between them, with how wide it is, who can walk through
// it, and where units must stand to plug it. The corners keep the direction from the first
// obstacle to the second, so x1 > x2 or y1 > y2 is normal.
class Gap
{
public:
    enum Kind
    {
        Overlapping = 0,
        Touching = 1,
        Horizontal = 2,
        Vertical = 3,
        Diagonal = 4,
    };

    // Spreads units of a list across a gap along one axis.
    class Placer
    {
    public:
        Placer(int begin, int end, int fixedCoordinate, const std::vector<BWAPI::UnitType>& unitTypes, int stopExtent);
        virtual ~Placer() = default;

        virtual int unitExtent(BWAPI::UnitType type) const = 0;
        virtual void addPosition(std::vector<BWAPI::Position>& positions, int offset, BWAPI::UnitType type) const = 0;

        void fill(bool stopWhenClosed);
        void spread(std::vector<BWAPI::Position>& positions) const;
        bool isClosed() const;

        int begin;
        int end;
        int fixedCoordinate; // the gap's middle on the other axis
        const std::vector<BWAPI::UnitType>& unitTypes;
        int stopExtent; // extent of the unit type to keep out
        int count = 0;
        int usedExtent = 0;

    private:
        int length() const;
    };

    class HorizontalPlacer final : public Placer
    {
    public:
        HorizontalPlacer(const Gap& gap, const std::vector<BWAPI::UnitType>& unitTypes, BWAPI::UnitType stoppedType,
                         bool stopWhenClosed);
        int unitExtent(BWAPI::UnitType type) const override;
        void addPosition(std::vector<BWAPI::Position>& positions, int offset, BWAPI::UnitType type) const override;
    };

    class VerticalPlacer final : public Placer
    {
    public:
        VerticalPlacer(const Gap& gap, const std::vector<BWAPI::UnitType>& unitTypes, BWAPI::UnitType stoppedType,
                       bool stopWhenClosed);
        int unitExtent(BWAPI::UnitType type) const override;
        void addPosition(std::vector<BWAPI::Position>& positions, int offset, BWAPI::UnitType type) const override;
    };

    int kind = Overlapping;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    Gap() = default;
    Gap(const UnitBox& first, const UnitBox& second);
    static Gap fromChokePoint(const Terrain::ChokePoint* chokePoint);
    // Between two walk cells, as the ends of a chokepoint give them.
    static Gap betweenWalkCells(BWAPI::WalkPosition first, BWAPI::WalkPosition second);
    // The footprint of a building type placed at a build tile.
    static UnitBox footprintBox(BWAPI::UnitType type, BWAPI::TilePosition tile);
    static UnitBox walkCellBox(BWAPI::WalkPosition cell);

    int width() const;
    bool isPassable(BWAPI::UnitType type) const;
    std::vector<BWAPI::Position> blockingPositions(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const;
    // How many blockers blockingPositions places, without placing them.
    int blockerCount(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const;
    std::vector<BWAPI::Position> placeUnits(const std::vector<BWAPI::UnitType>& unitTypes, BWAPI::UnitType stoppedType,
                                            bool stopWhenClosed, bool requireClosed) const;
    std::pair<BWAPI::Position, BWAPI::Position> centerLine() const;

private:
    int horizontalBlockers(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const;
    int verticalBlockers(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const;
    std::vector<BWAPI::Position> blockHorizontally(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const;
    std::vector<BWAPI::Position> blockVertically(BWAPI::UnitType blockerType, BWAPI::UnitType stoppedType) const;
    // With a unit type, the middle of its box goes onto the diagonal rather than its position: a
    // unit whose box reaches further down than up (a Zealot) would otherwise leave the opening on
    // one side of it wider than the stopped unit.
    void moveOntoDiagonalByX(std::vector<BWAPI::Position>& positions,
                             BWAPI::UnitType boxType = BWAPI::UnitTypes::None) const;
    void moveOntoDiagonalByY(std::vector<BWAPI::Position>& positions,
                             BWAPI::UnitType boxType = BWAPI::UnitTypes::None) const;
    static std::vector<BWAPI::Position> spreadIfClosed(const Placer& placer, bool requireClosed);
};
