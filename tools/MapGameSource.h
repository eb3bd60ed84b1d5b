#pragma once

#include "host/MapReader.h"
#include "host/PlayerView.h"
#include "host/World.h"

#include <BWAPI.h>

#include <filesystem>
#include <memory>

// A game on a map file, as the bot would see it at game start: with no units of its own, enough
// for the map analysis; with its race's start, enough for the searches of the first frames.
class MapGameSource
{
public:
    explicit MapGameSource(const std::filesystem::path& path, bool withStartingUnits = false)
        : world_(host::MapReader::readPath(path))
    {
        world_.addPlayer({"Quorvex"});
        world_.startGame(0, withStartingUnits);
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
