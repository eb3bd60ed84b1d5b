/*
 * Composes the picture of one frame and saves it as a PNG. World units and bot drawings are
 * translated into the painter's plain boxes, colours and shapes, which keeps BWAPI's types out of
 * the painter's interface. Painting runs from back to front, terrain, then units, then drawings,
 * because each layer covers the one before.
 */
#include "host/snapshot/Snapshot.h"
#include "host/snapshot/SnapshotPainter.h"

namespace host {

namespace {

Rgb playerColour(const World& world, const UnitState& unit)
{
    // Resources are tested before the neutral check, which would otherwise turn those owned by a
    // neutral player grey.
    if (unit.type.isMineralField())
        return {80, 200, 255};
    if (unit.type == BWAPI::UnitTypes::Resource_Vespene_Geyser)
        return {40, 180, 90};
    if (world.player(unit.player).neutral)
        return {150, 150, 150};
    static const Rgb palette[] = {{230, 40, 40}, {40, 90, 230}, {30, 200, 190}, {150, 60, 200}, {250, 150, 30},
                                  {120, 70, 30}, {240, 240, 240}, {240, 230, 40}};
    // Players beyond the eight colours wrap around: player 9 shares entry 1 with player 1.
    return palette[static_cast<std::size_t>(unit.player) % std::size(palette)];
}

DrawnShape shapeOf(const Drawing& drawing)
{
    DrawnShape shape;
    switch (drawing.kind) {
    case Drawing::Kind::Text: shape.kind = DrawnShape::Kind::Text; break;
    case Drawing::Kind::Box: shape.kind = DrawnShape::Kind::Box; break;
    case Drawing::Kind::Triangle: shape.kind = DrawnShape::Kind::Triangle; break;
    case Drawing::Kind::Circle: shape.kind = DrawnShape::Kind::Circle; break;
    case Drawing::Kind::Ellipse: shape.kind = DrawnShape::Kind::Ellipse; break;
    case Drawing::Kind::Dot: shape.kind = DrawnShape::Kind::Dot; break;
    case Drawing::Kind::Line: shape.kind = DrawnShape::Kind::Line; break;
    }
    // Mouse coordinates are treated like screen ones, measured from the picture's corner.
    shape.onScreen = drawing.coordinates != BWAPI::CoordinateType::Map;
    shape.solid = drawing.solid;
    shape.x1 = drawing.x1;
    shape.y1 = drawing.y1;
    shape.x2 = drawing.x2;
    shape.y2 = drawing.y2;
    shape.x3 = drawing.x3;
    shape.y3 = drawing.y3;
    // Meaningful for circles only, whose radius arrives in x2. Ellipses read x2 and y2 directly.
    shape.radius = drawing.x2;
    shape.colour = {drawing.color.red(), drawing.color.green(), drawing.color.blue()};
    shape.text = drawing.text;
    return shape;
}

}

bool writeSnapshot(const World& world, const std::vector<const PlayerView*>& views, const std::filesystem::path& file)
{
    const auto& map = world.map();
    SnapshotPainter painter(map.width, map.height);
    painter.paintTerrain([&map](int x, int y) { return map.groundHeight.at(x, y); },
                         [&map](int x, int y) { return map.walkable.at(x, y) != 0; });
    for (const auto& unit : world.units()) {
        // A unit inside a transport has no place of its own on the ground, so it is left out.
        if (!unit.exists || unit.transport != kNoUnit)
            continue;
        const BWAPI::UnitType type = unit.type;
        // The edges are inclusive: a unit at x 100 reaching 8 pixels each way gives 92 and 108,
        // which the painter draws 17 wide.
        painter.paintUnit(unit.position.x - type.dimensionLeft(), unit.position.y - type.dimensionUp(),
                          unit.position.x + type.dimensionRight(), unit.position.y + type.dimensionDown(),
                          playerColour(world, unit), type.isBuilding() || type.isResourceContainer());
    }
    for (const PlayerView* view : views)
        for (const Drawing& drawing : view->drawings())
            painter.paintShape(shapeOf(drawing));
    return painter.writePng(file);
}

}
