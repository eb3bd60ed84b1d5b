/*
 * Implements the unit searches and text output that are built on more basic Game calls. The
 * searches scan getAllUnits() and apply the caller's predicate, while the variadic text functions
 * pass on their arguments or format them first. GameWrapper collects streamed text in a buffer and
 * sends it through Game::printf when the line ends.
 */
#include <BWAPI/Game.h>
#include <BWAPI/GameWrapper.h>

#include <cstdio>
#include <vector>

namespace BWAPI
{
// Null while there is no game, so code that can run then has to test it first.
Game* BroodwarPtr = nullptr;
GameWrapper Broodwar;

// Edges are inclusive: a unit whose right side is at 100 still matches a rectangle starting at
// 100.
Unitset Game::getUnitsInRectangle(int left, int top, int right, int bottom, const UnitFilter& pred) const
{
    Unitset found;
    for (Unit u : getAllUnits()) {
        // A unit counts when its box overlaps the rectangle.
        if (u->getRight() < left || u->getLeft() > right || u->getBottom() < top || u->getTop() > bottom) continue;
        if (pred(u)) found.insert(u);
    }
    return found;
}

Unitset Game::getUnitsInRectangle(Position topLeft, Position bottomRight, const UnitFilter& pred) const
{
    return getUnitsInRectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, pred);
}

Unitset Game::getUnitsInRadius(int x, int y, int radius, const UnitFilter& pred) const
{
    const Position center{x, y};
    // The bounding square discards distant units first; the exact distance then removes those near
    // its corners. Capturing by reference is fine because the search finishes before this function
    // returns.
    return getUnitsInRectangle(x - radius, y - radius, x + radius, y + radius, [&](Unit u) {
        return u->getDistance(center) <= radius && pred(u);
    });
}

Unitset Game::getUnitsInRadius(Position center, int radius, const UnitFilter& pred) const
{
    return getUnitsInRadius(center.x, center.y, radius, pred);
}

Unitset Game::getUnitsOnTile(int tileX, int tileY, const UnitFilter& pred) const
{
    Unitset found;
    for (Unit u : getAllUnits()) {
        if (u->getTilePosition() == TilePosition{tileX, tileY} && pred(u)) found.insert(u);
    }
    return found;
}

Unit Game::getClosestUnit(Position center, const UnitFilter& pred, int radius) const
{
    Unit best = nullptr;
    // One more than the radius, so that the strict test below admits a unit at exactly that
    // distance: a radius of 100 accepts 100 but not 101.
    int bestDistance = radius + 1;
    for (Unit u : getAllUnits()) {
        const int d = u->getDistance(center);
        // The predicate runs only for units that would improve the result. Equal distances keep
        // the unit found first, and null is returned if none qualifies.
        if (d < bestDistance && pred(u)) {
            best = u;
            bestDistance = d;
        }
    }
    return best;
}

void Game::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vPrintf(format, args);
    va_end(args);
}

void Game::sendText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vSendTextEx(false, format, args);
    va_end(args);
}

void Game::sendTextEx(bool toAllies, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vSendTextEx(toAllies, format, args);
    va_end(args);
}

namespace
{
std::string formatText(const char* format, va_list args)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Covers both empty text and a formatting error, which is reported as a negative length.
    if (length <= 0) return {};
    // The extra byte holds the terminating null, which the returned string leaves out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}
}

// A macro because va_start must run in the variadic function itself. It needs the last named
// parameter to be called format.
#define QUORVEX_DRAW_TEXT(ctype, x, y)                      \
    va_list args;                                           \
    va_start(args, format);                                 \
    const std::string text = formatText(format, args);      \
    va_end(args);                                           \
    drawText(ctype, x, y, text.c_str())

void Game::drawTextMap(int x, int y, const char* format, ...) { QUORVEX_DRAW_TEXT(CoordinateType::Map, x, y); }
void Game::drawTextMap(Position p, const char* format, ...) { QUORVEX_DRAW_TEXT(CoordinateType::Map, p.x, p.y); }
void Game::drawTextScreen(int x, int y, const char* format, ...) { QUORVEX_DRAW_TEXT(CoordinateType::Screen, x, y); }
void Game::drawTextScreen(Position p, const char* format, ...) { QUORVEX_DRAW_TEXT(CoordinateType::Screen, p.x, p.y); }
#undef QUORVEX_DRAW_TEXT

GameWrapper& GameWrapper::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
    // Any line-ending manipulator sends the line; others apply to the buffer.
    if (manipulator == static_cast<std::ostream& (*)(std::ostream&)>(std::endl<char, std::char_traits<char>>)) {
        flush();
    } else {
        // std::flush also ends up here, so it does not send the line.
        manipulator(buffer_);
    }
    return *this;
}

void GameWrapper::flush()
{
    const std::string line = buffer_.str();
    // Emptied before sending, so text written without a game is dropped rather than kept; clear()
    // resets only the stream's error flags.
    buffer_.str({});
    buffer_.clear();
    // Passing the line as an argument to "%s" keeps any percent sign in it from being read as a
    // format.
    if (BroodwarPtr && !line.empty()) BroodwarPtr->printf("%s", line.c_str());
}
}
