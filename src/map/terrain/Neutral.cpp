/*
 * Ties each neutral unit to the tiles it covers and to the others standing in the same place.
 * Construction reads the unit's initial data and puts the neutral on its tiles at once, so the
 * map's tiles must already exist. A tile points only to the lowest neutral of a stack; the rest
 * are reached through the next links, which placing and taking off keep in step with the tiles.
 */
#include "map/terrain/Neutral.h"

#include "map/terrain/MapImpl.h"

namespace Terrain
{
namespace
{
BWAPI::TilePosition initialTopLeft(BWAPI::Unit unit)
{
    BWAPI::TilePosition topLeft = unit->getInitialTilePosition();
    // The game reports the right pit door one tile left of the tiles it covers.
    if (unit->getInitialType() == BWAPI::UnitTypes::Special_Right_Pit_Door) topLeft.x += 1;
    return topLeft;
}
}

// The tiles store this object's address, so it must not move afterwards; RecordPool slots keep it
// in place.
Neutral::Neutral(BWAPI::Unit unit, detail::MapImpl& map)
    : unit_(unit),
      type_(unit->getInitialType()),
      position_(unit->getInitialPosition()),
      topLeft_(initialTopLeft(unit)),
      size_(unit->getInitialType().tileWidth(), unit->getInitialType().tileHeight()),
      map_(&map)
{
    PlaceOnTiles();
}

const Map& Neutral::GetMap() const
{
    return *map_;
}

Neutral* Neutral::LastStacked()
{
    Neutral* top = this;
    while (top->nextStacked_) top = top->nextStacked_;
    return top;
}

// Two doors in one area list that area twice.
std::vector<const Area*> Neutral::DoorAreas() const
{
    std::vector<const Area*> areas;
    for (const BWAPI::WalkPosition& door : doors_)
        if (const Area* area = map_->GetArea(door)) areas.push_back(area);
    return areas;
}

void Neutral::PlaceOnTiles()
{
    for (int dy = 0; dy < size_.y; ++dy)
        for (int dx = 0; dx < size_.x; ++dx)
        {
            const BWAPI::TilePosition t = topLeft_ + BWAPI::TilePosition(dx, dy);
            if (!map_->Valid(t)) continue;
            Tile& tile = map_->TileRef(t);
            if (!tile.neutral_)
            {
                tile.neutral_ = this;
                continue;
            }
            Neutral* top = tile.neutral_->LastStacked();
            // Without this test, placing a neutral already on its tiles would link it to itself,
            // and LastStacked would never end.
            if (top == this) continue;
            // Only a neutral with exactly the same box stacks; an overlapping one leaves the
            // shared tiles to the earlier neutral.
            if (top->TopLeft() == TopLeft() && top->BottomRight() == BottomRight())
            {
                top->nextStacked_ = this;
                // One link serves the whole box, so the remaining tiles need no visit.
                return;
            }
        }
}

void Neutral::TakeOffTiles()
{
    for (int dy = 0; dy < size_.y; ++dy)
        for (int dx = 0; dx < size_.x; ++dx)
        {
            const BWAPI::TilePosition t = topLeft_ + BWAPI::TilePosition(dx, dy);
            if (!map_->Valid(t)) continue;
            Tile& tile = map_->TileRef(t);
            if (tile.neutral_ == this)
            {
                // The next neutral up inherits each tile in turn, so the link must last until the
                // loop is done.
                tile.neutral_ = nextStacked_;
                continue;
            }
            for (Neutral* below = tile.neutral_; below; below = below->nextStacked_)
                if (below->nextStacked_ == this)
                {
                    // Higher in the stack no tile points here, so closing the gap once is enough.
                    below->nextStacked_ = nextStacked_;
                    nextStacked_ = nullptr;
                    return;
                }
        }
    nextStacked_ = nullptr;
}

Ressource::Ressource(BWAPI::Unit unit, detail::MapImpl& map)
    : Neutral(unit, map), initialAmount_(unit->getInitialResources())
{
}
}
