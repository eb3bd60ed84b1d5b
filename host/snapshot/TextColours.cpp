/*
 * Breaks a drawn string into single-colour pieces that can be painted one after another. One pass
 * over the characters sorts each into colour change, return to the previous colour, hiding,
 * alignment or plain text, and only plain text reaches the output.
 */
#include "host/snapshot/TextColours.h"

#include <BWAPI/Color.h>

#include <optional>

namespace host {

namespace {

namespace Text = BWAPI::Text;

// The game's light green-grey of unmarked text.
constexpr Rgb kDefault{190, 230, 190};

// An empty result means the character is no colour code, and the caller goes on to its other
// tests.
std::optional<Rgb> colourOf(char code)
{
    switch (code) {
    case Text::Default: return kDefault;
    case Text::Yellow: return Rgb{252, 252, 56};
    case Text::White: return Rgb{255, 255, 255};
    case Text::Grey: return Rgb{160, 160, 160};
    case Text::Red: return Rgb{244, 4, 4};
    case Text::Green: return Rgb{16, 252, 24};
    case Text::BrightRed: return Rgb{255, 90, 90};
    case Text::Blue: return Rgb{40, 90, 230};
    case Text::Teal: return Rgb{44, 180, 148};
    case Text::Purple: return Rgb{150, 70, 200};
    case Text::Orange: return Rgb{248, 140, 20};
    case Text::Brown: return Rgb{150, 80, 30};
    case Text::PlayerWhite: return Rgb{220, 220, 220};
    case Text::PlayerYellow: return Rgb{240, 230, 40};
    case Text::DarkGreen: return Rgb{20, 140, 20};
    case Text::LightYellow: return Rgb{255, 255, 160};
    case Text::Cyan: return Rgb{0, 228, 252};
    case Text::Tan: return Rgb{210, 180, 140};
    case Text::GreyBlue: return Rgb{120, 140, 190};
    case Text::GreyGreen: return Rgb{120, 170, 120};
    case Text::GreyCyan: return Rgb{120, 180, 180};
    case Text::Turquoise: return Rgb{64, 224, 208};
    default: return std::nullopt;
    }
}

bool isInvisible(char code)
{
    return code == Text::Invisible || code == Text::Invisible2;
}

bool isAlignment(char code)
{
    return code == Text::Align_Right || code == Text::Align_Center;
}

}

std::vector<TextRun> colouredRuns(const std::string& text)
{
    // Starting with one run keeps runs.back() valid throughout the loop.
    std::vector<TextRun> runs{{kDefault, {}}};
    Rgb previous = kDefault;
    bool hidden = false;
    // The colour is taken by value because previous is overwritten first, and previous may itself
    // be the argument. With yellow A, white B, then Previous and C, C is yellow and the remembered
    // colour becomes white, so another Previous returns to white. An empty run is recoloured
    // instead of being left behind.
    const auto startRun = [&](Rgb colour) {
        previous = runs.back().colour;
        if (runs.back().text.empty())
            runs.back().colour = colour;
        else
            runs.push_back({colour, {}});
    };
    for (const char c : text) {
        if (const std::optional<Rgb> colour = colourOf(c)) {
            hidden = false;
            startRun(*colour);
        } else if (c == Text::Previous) {
            hidden = false;
            startRun(previous);
        } else if (isInvisible(c)) {
            hidden = true;
        } else if (!isAlignment(c) && !hidden) {
            runs.back().text += c;
        }
    }
    // Trailing codes, fully hidden text or an empty string leave an empty run, so the result may
    // hold no runs at all.
    std::erase_if(runs, [](const TextRun& run) { return run.text.empty(); });
    return runs;
}

}
