/*
 * Flattens the drawings held by each player's view into one JSON array and writes it to a file as
 * indented text. The views are walked in the order given, and the shapes inside a view keep their
 * drawing order, so the array also records what was drawn over what within a view. A drawing
 * stores its geometry in shared number fields whose meaning depends on its kind, and the
 * conversion here gives them descriptive keys.
 */
#include "host/snapshot/Drawings.h"

#include <fstream>

namespace host {

namespace {

using nlohmann::json;

const char* kindName(Drawing::Kind kind)
{
    switch (kind) {
    case Drawing::Kind::Text: return "text";
    case Drawing::Kind::Box: return "box";
    case Drawing::Kind::Triangle: return "triangle";
    case Drawing::Kind::Circle: return "circle";
    case Drawing::Kind::Ellipse: return "ellipse";
    case Drawing::Kind::Dot: return "dot";
    case Drawing::Kind::Line: return "line";
    }
    return "dot";
}

const char* coordinateName(BWAPI::CoordinateType::Enum coordinates)
{
    switch (coordinates) {
    case BWAPI::CoordinateType::Screen: return "screen";
    case BWAPI::CoordinateType::Mouse: return "mouse";
    default: return "map";
    }
}

json colourJson(BWAPI::Color colour)
{
    // Every inner pair starts with a string, so the JSON library builds an object here rather than
    // an array of arrays.
    return {{"palette", colour.getID()}, {"red", colour.red()}, {"green", colour.green()}, {"blue", colour.blue()}};
}

json drawingJson(int player, const Drawing& drawing)
{
    json shape = {{"player", player},
                  {"kind", kindName(drawing.kind)},
                  {"coordinates", coordinateName(drawing.coordinates)}};
    switch (drawing.kind) {
    case Drawing::Kind::Text:
        shape["x"] = drawing.x1;
        shape["y"] = drawing.y1;
        shape["text"] = drawing.text;
        break;
    case Drawing::Kind::Box:
        shape["left"] = drawing.x1;
        shape["top"] = drawing.y1;
        shape["right"] = drawing.x2;
        shape["bottom"] = drawing.y2;
        break;
    case Drawing::Kind::Circle:
        shape["x"] = drawing.x1;
        shape["y"] = drawing.y1;
        // A circle keeps its radius in x2, while an ellipse uses x2 and y2 for its two radii.
        shape["radius"] = drawing.x2;
        break;
    case Drawing::Kind::Ellipse:
        shape["x"] = drawing.x1;
        shape["y"] = drawing.y1;
        shape["x_radius"] = drawing.x2;
        shape["y_radius"] = drawing.y2;
        break;
    case Drawing::Kind::Dot:
        shape["x"] = drawing.x1;
        shape["y"] = drawing.y1;
        break;
    case Drawing::Kind::Line:
        shape["points"] = {{drawing.x1, drawing.y1}, {drawing.x2, drawing.y2}};
        break;
    case Drawing::Kind::Triangle:
        shape["points"] = {{drawing.x1, drawing.y1}, {drawing.x2, drawing.y2}, {drawing.x3, drawing.y3}};
        break;
    }
    // Text gets neither key, as its colours travel as control codes inside the string. Lines and
    // dots have a colour but no solid flag.
    if (drawing.kind != Drawing::Kind::Text) {
        shape["colour"] = colourJson(drawing.color);
        if (drawing.kind != Drawing::Kind::Line && drawing.kind != Drawing::Kind::Dot)
            shape["solid"] = drawing.solid;
    }
    return shape;
}

}

nlohmann::json drawingsJson(const std::vector<const PlayerView*>& views)
{
    json shapes = json::array();
    for (const PlayerView* view : views)
        for (const Drawing& drawing : view->drawings())
            shapes.push_back(drawingJson(view->selfId(), drawing));
    return shapes;
}

bool writeDrawings(const std::vector<const PlayerView*>& views, const std::filesystem::path& file)
{
    std::ofstream out(file);
    if (!out)
        return false;
    // Bot text may hold bytes that are not valid UTF-8, on which a strict dump would throw. The
    // replace handler writes a replacement character instead.
    out << drawingsJson(views).dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}

}
