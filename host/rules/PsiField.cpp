/*
 * Answers whether a building spot has Pylon power by looking up tile offsets in fixed tables, one
 * per building size. isPowered() runs through the player's finished Pylons and asks powers() about
 * each, which picks the table through rowsFor().
 */
#include "host/rules/PsiField.h"

#include <array>

namespace host::PsiField {

namespace {

constexpr std::array<Row, 9> kRows2x2 = {{
    {-4, -6, 5},
    {-3, -7, 6},
    {-2, -7, 7},
    {-1, -7, 7},
    {0, -7, 7},
    {1, -7, 7},
    {2, -7, 6},
    {3, -6, 5},
    {4, -3, 2},
}};

constexpr std::array<Row, 9> kRows3x2 = {{
    {-4, -6, 5},
    {-3, -7, 6},
    {-2, -8, 7},
    {-1, -8, 7},
    {0, -8, 7},
    {1, -8, 7},
    {2, -7, 6},
    {3, -6, 5},
    {4, -3, 2},
}};

constexpr std::array<Row, 10> kRows4x3 = {{
    {-5, -4, 1},
    {-4, -7, 4},
    {-3, -8, 5},
    {-2, -8, 6},
    {-1, -8, 6},
    {0, -8, 6},
    {1, -8, 6},
    {2, -8, 5},
    {3, -7, 4},
    {4, -4, 1},
}};

}

// The spans point at constant tables, so they stay valid after the call.
std::span<const Row> rowsFor(int tileWidth, int tileHeight)
{
    if (tileWidth == 2 && tileHeight == 2)
        return kRows2x2;
    if (tileWidth == 3 && tileHeight == 2)
        return kRows3x2;
    if (tileWidth == 4 && tileHeight == 3)
        return kRows4x3;
    return {};
}

bool powers(BWAPI::TilePosition pylon, BWAPI::UnitType type, BWAPI::TilePosition building)
{
    if (!type.requiresPsi())
        return true;
    const int dx = building.x - pylon.x;
    const int dy = building.y - pylon.y;
    // Each row offset occurs once per table, so the first match decides. For a 2 x 2 building at
    // dy 4, dx 2 is powered and dx 3 is not; a dy without a row is unpowered.
    for (const Row& row : rowsFor(type.tileWidth(), type.tileHeight()))
        if (row.dy == dy)
            return dx >= row.firstDx && dx <= row.lastDx;
    return false;
}

bool isPowered(const World& world, int player, BWAPI::UnitType type, BWAPI::TilePosition building)
{
    if (!type.requiresPsi())
        return true;
    for (const UnitState& unit : world.units()) {
        if (!unit.exists || !unit.completed || unit.player != player || unit.type != BWAPI::UnitTypes::Protoss_Pylon)
            continue;
        // Unit positions are centres in pixels: a Pylon centred at x 320 has its left tile at (320
        // - 32) / 32 = 9.
        const BWAPI::TilePosition pylon((unit.position.x - unit.type.tileWidth() * 16) / 32,
                                        (unit.position.y - unit.type.tileHeight() * 16) / 32);
        if (powers(pylon, type, building))
            return true;
    }
    return false;
}

}
