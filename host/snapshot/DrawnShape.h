#pragma once
#include <string>

namespace host {

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// One thing a bot drew through Game::draw* in a frame, kept for the frame's picture.
struct DrawnShape
{
    enum class Kind { Box, Circle, Ellipse, Line, Triangle, Dot, Text };
    Kind kind = Kind::Dot;
    bool onScreen = false; // screen coordinates: drawn from the map's top-left corner
    bool solid = false;
    int x1 = 0, y1 = 0; // box: left, top; circle and ellipse: centre; text: top-left
    int x2 = 0, y2 = 0; // box: right, bottom; line and triangle: second point; ellipse: radii
    int x3 = 0, y3 = 0; // triangle: third point
    int radius = 0;
    Rgb colour;
    std::string text;
};

}
