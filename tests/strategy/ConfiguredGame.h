#pragma once

#include <BWAPI.h>

#include <filesystem>
#include <functional>
#include <string>

namespace support {

// Plays the whole bot on Duel Ridge against an enemy that does nothing, with `setting` as the line of
// its configuration file, until `step` (called after every frame) answers true or `lastFrame` passes.
// Returns the opening the bot played. The working folder is restored afterwards.
std::string playConfiguredGame(BWAPI::Race self, BWAPI::Race enemy, const std::string& setting, int lastFrame,
                               const std::function<bool()>& step);

// Whether the bot has a unit of the type, finished or not.
bool ownsAny(BWAPI::UnitType type);

}
