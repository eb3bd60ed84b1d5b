/*
 * Turns a map into ".qmap" text and saves it. toText builds the whole file in memory, with the
 * keyword lines first and the three grids last, and writeFile puts that string on disk.
 */
#include "host/MapWriter.h"

#include <fstream>
#include <stdexcept>

namespace host {

namespace {

// Each cell becomes one character, so only values 0 to 9 come out as digits: 5 is written as '5',
// but 10 would be ':'. The row and column counts come from the grid itself, which lets one
// function serve both tile grids and the finer walk grid.
void appendRows(std::string& text, const Grid<std::uint8_t>& grid)
{
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x)
            text += static_cast<char>('0' + grid.at(x, y));
        text += '\n';
    }
}

}

std::string MapWriter::toText(const MapData& map)
{
    std::string text = "qmap 1\nsize " + std::to_string(map.width) + " " + std::to_string(map.height) + "\n";
    // The stored order must be kept, since a "unit" line names its player by the position of the
    // start line.
    for (BWAPI::TilePosition start : map.startLocations)
        text += "start " + std::to_string(start.x) + " " + std::to_string(start.y) + "\n";
    for (const NeutralPlacement& neutral : map.neutrals)
        text += "neutral " + neutral.type.getName() + " " + std::to_string(neutral.tile.x) + " " +
                std::to_string(neutral.tile.y) + " " + std::to_string(neutral.resources) + "\n";
    for (const UnitPlacement& unit : map.units)
        text += "unit " + std::to_string(unit.player) + " " + unit.type.getName() + " " + std::to_string(unit.tile.x) +
                " " + std::to_string(unit.tile.y) + "\n";
    for (const TechPlacement& tech : map.techs)
        text += "tech " + std::to_string(tech.player) + " " + tech.tech.getName() + "\n";
    for (const UpgradePlacement& upgrade : map.upgrades)
        text += "upgrade " + std::to_string(upgrade.player) + " " + upgrade.upgrade.getName() + " " +
                std::to_string(upgrade.level) + "\n";
    for (const ResourcePlacement& bank : map.resources)
        text += "resources " + std::to_string(bank.player) + " " + std::to_string(bank.minerals) + " " +
                std::to_string(bank.gas) + "\n";
    text += "height\n";
    appendRows(text, map.groundHeight);
    text += "buildable\n";
    appendRows(text, map.buildable);
    text += "walkable\n";
    appendRows(text, map.walkable);
    return text;
}

void MapWriter::writeFile(const MapData& map, const std::filesystem::path& path)
{
    // Binary mode keeps each '\n' as one byte on every platform. A file already at this path is
    // replaced.
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    out << toText(map);
}

}
