#pragma once

#include "map/terrain/Defs.h"

namespace Terrain
{
// A static neutral unit of the map that matters to ground movement or to bases. Neutrals with the
// same box form a stack: the lowest sits on the tiles, each one links to the next one above it.
class Neutral : public utils::UserData<3>
{
public:
    Neutral(BWAPI::Unit unit, detail::MapImpl& map);
    Neutral(const Neutral&) = delete;
    Neutral& operator=(const Neutral&) = delete;

    virtual Ressource* AsRessource() { return nullptr; }
    virtual const Ressource* AsRessource() const { return nullptr; }
    virtual Mineral* AsMineral() { return nullptr; }
    virtual const Mineral* AsMineral() const { return nullptr; }
    virtual Geyser* AsGeyser() { return nullptr; }
    virtual const Geyser* AsGeyser() const { return nullptr; }
    virtual StaticBuilding* AsStaticBuilding() { return nullptr; }
    virtual const StaticBuilding* AsStaticBuilding() const { return nullptr; }

    BWAPI::Unit Unit() const { return unit_; }
    BWAPI::UnitType Type() const { return type_; }
    BWAPI::Position Pos() const { return position_; }
    BWAPI::TilePosition TopLeft() const { return topLeft_; }
    // Width and height in tiles.
    BWAPI::TilePosition Size() const { return size_; }
    BWAPI::TilePosition BottomRight() const { return topLeft_ + size_ - BWAPI::TilePosition(1, 1); }
    const Map& GetMap() const;
    Neutral* NextStacked() const { return nextStacked_; }
    Neutral* LastStacked();

    // A neutral blocks a passage exactly when it has doors: the walk cells through which it blocks.
    bool Blocking() const { return !doors_.empty(); }
    const std::vector<BWAPI::WalkPosition>& DoorPositions() const { return doors_; }
    // The area of each door, in door order; doors outside every area are left out.
    std::vector<const Area*> DoorAreas() const;

    void PlaceOnTiles();
    void TakeOffTiles();
    void SetDoors(const std::vector<BWAPI::WalkPosition>& doors) { doors_ = doors; }

protected:
    ~Neutral() = default;

private:
    BWAPI::Unit unit_;
    BWAPI::UnitType type_;
    BWAPI::Position position_;
    BWAPI::TilePosition topLeft_;
    BWAPI::TilePosition size_;
    detail::MapImpl* map_;
    Neutral* nextStacked_ = nullptr;
    std::vector<BWAPI::WalkPosition> doors_;
};

// A mineral field or a geyser.
class Ressource : public Neutral
{
public:
    Ressource(BWAPI::Unit unit, detail::MapImpl& map);

    Ressource* AsRessource() override { return this; }
    const Ressource* AsRessource() const override { return this; }

    int InitialAmount() const { return initialAmount_; }

protected:
    ~Ressource() = default;

private:
    int initialAmount_;
};

class Mineral final : public Ressource
{
public:
    Mineral(BWAPI::Unit unit, detail::MapImpl& map) : Ressource(unit, map) {}
    ~Mineral() = default;

    Mineral* AsMineral() override { return this; }
    const Mineral* AsMineral() const override { return this; }
};

class Geyser final : public Ressource
{
public:
    Geyser(BWAPI::Unit unit, detail::MapImpl& map) : Ressource(unit, map) {}
    ~Geyser() = default;

    Geyser* AsGeyser() override { return this; }
    const Geyser* AsGeyser() const override { return this; }
};

// A neutral building or pit door that ground units cannot cross.
class StaticBuilding final : public Neutral
{
public:
    StaticBuilding(BWAPI::Unit unit, detail::MapImpl& map) : Neutral(unit, map) {}
    ~StaticBuilding() = default;

    StaticBuilding* AsStaticBuilding() override { return this; }
    const StaticBuilding* AsStaticBuilding() const override { return this; }
};
}
