#pragma once
#include "host/MapData.h"

#include <filesystem>
#include <string>

namespace host {

// Writes a map in the ".qmap" text form that MapReader reads back unchanged.
class MapWriter
{
public:
    static std::string toText(const MapData& map);
    static void writeFile(const MapData& map, const std::filesystem::path& path);
};

}
