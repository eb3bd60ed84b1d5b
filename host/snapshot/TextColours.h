#pragma once
#include "host/snapshot/DrawnShape.h"

#include <string>
#include <vector>

namespace host {

// A stretch of drawn text in one colour.
struct TextRun
{
    Rgb colour;
    std::string text;
};

// Splits text at the game's colour control characters (BWAPI::Text): each code starts a run in
// its colour, Previous returns to the colour before, the invisible codes hide what follows until
// the next colour, and the alignment codes are dropped. Text before any code has the default colour.
std::vector<TextRun> colouredRuns(const std::string& text);

}
