#pragma once

#include <functional>
#include <ostream>

namespace BWAPI {

// A colour of the game's 256-entry palette, by palette index.
class Color {
public:
    constexpr Color(int id = 0) : id_(id) {}
    // The palette entry nearest to the given red, green and blue values.
    Color(int red, int green, int blue);

    constexpr operator int() const { return id_; }
    constexpr int getID() const { return id_; }
    constexpr bool isValid() const { return id_ >= 0 && id_ <= 255; }

    int red() const;
    int green() const;
    int blue() const;

private:
    int id_;
};

namespace Colors {
inline constexpr Color Red{111};
inline constexpr Color Blue{165};
inline constexpr Color Teal{159};
inline constexpr Color Purple{164};
inline constexpr Color Orange{179};
inline constexpr Color Brown{19};
inline constexpr Color White{255};
inline constexpr Color Yellow{135};
inline constexpr Color Green{117};
inline constexpr Color Cyan{128};
inline constexpr Color Black{0};
inline constexpr Color Grey{74};
} // namespace Colors

// Control characters that colour or align the game's text.
namespace Text {
enum Enum : char {
    Previous = 1,
    Default = 2,
    Yellow = 3,
    White = 4,
    Grey = 5,
    Red = 6,
    Green = 7,
    BrightRed = 8,
    Invisible = 11,
    Blue = 14,
    Teal = 15,
    Purple = 16,
    Orange = 17,
    Align_Right = 18,
    Align_Center = 19,
    Invisible2 = 20,
    Brown = 21,
    PlayerWhite = 22,
    PlayerYellow = 23,
    DarkGreen = 24,
    LightYellow = 25,
    Cyan = 26,
    Tan = 27,
    GreyBlue = 28,
    GreyGreen = 29,
    GreyCyan = 30,
    Turquoise = 31,
};

namespace Size {
enum Enum { Small, Default, Large, Huge };
} // namespace Size

inline std::ostream& operator<<(std::ostream& out, Enum code)
{
    return out << static_cast<char>(code);
}
} // namespace Text

} // namespace BWAPI

template <>
struct std::hash<BWAPI::Color> {
    std::size_t operator()(const BWAPI::Color& color) const { return std::hash<int>{}(color.getID()); }
};
