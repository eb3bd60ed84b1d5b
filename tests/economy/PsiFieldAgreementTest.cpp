#include "economy/PsiField.h"
#include "host/rules/PsiField.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <utility>

namespace {

// Every (dx, dy) a table of rows covers.
template <class Row>
std::set<std::pair<int, int>> offsetsOf(std::span<const Row> rows)
{
    std::set<std::pair<int, int>> offsets;
    for (const Row& row : rows)
        for (int dx = row.firstDx; dx <= row.lastDx; ++dx)
            offsets.insert({dx, row.dy});
    return offsets;
}

// The bot places Protoss buildings by its own psi table; the host powers them by its own. A tile the
// two disagree on is a building the bot thinks powered and the game leaves dark, or the other way.
TEST(PsiFieldAgreement, BotAndHostPowerTheSameTilesForEverySize)
{
    for (int width = 1; width <= 4; ++width)
        for (int height = 1; height <= 4; ++height) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            EXPECT_EQ(offsetsOf(PsiField::rowsFor(width, height)), offsetsOf(host::PsiField::rowsFor(width, height)));
        }
    EXPECT_FALSE(host::PsiField::rowsFor(4, 3).empty());
}

}
