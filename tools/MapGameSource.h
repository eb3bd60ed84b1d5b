#pragma once

#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"

#include <BWAPI.h>

#include <filesystem>
#include <memory>

// A game on a map file, as the bot would see it at game start with no units of its own: enough
// for the map analysis.
class MapGameSource
{
public:
    explicit MapGameSource(const std::filesystem::path& path) : world_(host::MapReader::readPath(path))
    {
        world_.addPlayer({"Quorvex"});
        world_.startGame(0, false);
        view_ = std::make_unique<host::PlayerView>(world_, 0);
        BWAPI::BroodwarPtr = view_.get();
    }
    ~MapGameSource() { BWAPI::BroodwarPtr = nullptr; }
    MapGameSource(const MapGameSource&) = delete;
    MapGameSource& operator=(const MapGameSource&) = delete;

    BWAPI::Game& game() { return *view_; }

private:
    host::World world_;
    std::unique_ptr<host::PlayerView> view_;
};
