#pragma once
#include "host/PlayerView.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <vector>

namespace host {

// Everything the bots of the given views drew this frame, one object a shape: who drew it, its
// kind, coordinate type, points, colour and text.
nlohmann::json drawingsJson(const std::vector<const PlayerView*>& views);
// False when the file cannot be written.
bool writeDrawings(const std::vector<const PlayerView*>& views, const std::filesystem::path& file);

}
