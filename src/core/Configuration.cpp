#include "core/Configuration.h"

#include <algorithm>
#include <fstream>

namespace
{
// Lines are handled in pieces of this length, each piece as a line of its own.
constexpr std::size_t kMaxLinePiece = 1023;
// Longest key or value that is used; longer ones make the line unusable.
constexpr std::size_t kMaxField = 511;
} // namespace

void Configuration::load(const std::filesystem::path& path)
{
    std::ifstream file(path);
    if (!file)
        return;
    read(file);
}

void Configuration::read(std::istream& input)
{
    std::string line;
    while (std::getline(input, line))
    {
        // Files written on Windows end their lines with a carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string_view rest = line;
        do
        {
            readLine(rest.substr(0, kMaxLinePiece));
            rest.remove_prefix(std::min(rest.size(), kMaxLinePiece));
        } while (!rest.empty());
    }
}

void Configuration::readLine(std::string_view line)
{
    // A zero byte ends the text of a line, as it does for any C string reader.
    line = line.substr(0, line.find('\0'));
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const auto key = line.substr(0, equals);
    const auto value = line.substr(equals + 1);
    if (key.empty() || value.empty() || key.size() > kMaxField || value.size() > kMaxField)
        return;
    set(key, value);
}

void Configuration::set(std::string_view key, std::string_view value)
{
    const bool isTrue = value == "true";
    if (key == "draw")
        draw = isTrue;
    else if (key == "ucb1")
        ucb1 = isTrue;
    else if (key == "tournament")
        tournament = isTrue;
    else
    {
        const std::pair<std::string_view, std::string*> openings[] = {
            {"PvZ_opening", &PvZ_opening}, {"PvT_opening", &PvT_opening}, {"PvP_opening", &PvP_opening},
            {"PvU_opening", &PvU_opening}, {"TvZ_opening", &TvZ_opening}, {"TvT_opening", &TvT_opening},
            {"TvP_opening", &TvP_opening}, {"TvU_opening", &TvU_opening}, {"ZvZ_opening", &ZvZ_opening},
            {"ZvT_opening", &ZvT_opening}, {"ZvP_opening", &ZvP_opening}, {"ZvU_opening", &ZvU_opening},
        };
        for (const auto& [name, field] : openings)
        {
            if (key == name)
            {
                *field = value;
                return;
            }
        }
    }
}
