#pragma once
#include "host/PlayerView.h"
#include "host/World.h"

#include <filesystem>
#include <vector>

namespace host {

// Writes the picture of the world at this frame: terrain, resources, units in their players'
// colours and what the bots of the given views drew this frame. False when it cannot be written.
bool writeSnapshot(const World& world, const std::vector<const PlayerView*>& views, const std::filesystem::path& file);

}
