#pragma once

#include <BWAPI/Game.h>

#include <sstream>

namespace BWAPI
{
// `Broodwar` reaches the game (Broodwar->self()) and is a text stream whose line end
// sends the line to Game::printf.
class GameWrapper
{
public:
    Game* operator->() const { return BroodwarPtr; }
    explicit operator bool() const { return BroodwarPtr != nullptr; }
    operator Game*() const { return BroodwarPtr; }

    template <class T>
    GameWrapper& operator<<(const T& value)
    {
        buffer_ << value;
        return *this;
    }
    // Manipulators: std::endl ends the line and sends it.
    GameWrapper& operator<<(std::ostream& (*manipulator)(std::ostream&));

    // Sends the buffered text to Game::printf, if there is a game.
    void flush();

private:
    std::ostringstream buffer_;
};

extern GameWrapper Broodwar;
}
