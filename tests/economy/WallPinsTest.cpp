// The walls the searches find on the shipped maps and the generated ones the wall benchmarks use,
// tile by tile: a faster search must find exactly these.
#include "economy/BuildingPlacementManager.h"
#include "economy/walls/FfeWallSearch.h"
#include "economy/walls/TerranWallSearch.h"
#include "host/MapReader.h"
#include "map/MapFixture.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace BWAPI;

namespace
{
// One map and the walls expected on it. Each wall field holds the exact text that describe()
// builds from the stored result, or "none" where the search is to leave no wall, so changing the
// text format breaks the pins just as a different wall does.
struct WallPin
{
    const char* name;
    // The gen: prefix decides how startAs loads the map. In gen:33:players=4,size=128,levels=1 the
    // seed is 33 and the rest are options.
    const char* map; // a file in maps/ or gen:SEED[:OPTIONS]
    const char* forgeWall;
    const char* terranMainWall;
    const char* terranNaturalWall;
};

// To read the first row: the Gateway stands at tile 27,42, the Forge at 27,40 and the Pylon at
// 21,43, four cannon tiles follow, and u2 a20 are gapUnits and area. In its main wall, D- is a
// second depot without a valid tile, and in749,594 is in pixels: divided by 32 it falls in tile
// 23,18, diagonally next to the Barracks' top-left tile 24,19. K in the natural wall is the
// bunker.
const WallPin pins[] = {
    {"duel_ridge", "duel-ridge.qmap", "G27,42 F27,40 P21,43 C25,39;25,41;25,43;23,39; u2 a20",
     "B24,19 D22,17 D- F19,19 in749,594", "B25,50 D25,48 D28,48 K22,48 u2 a30"},
    {"quad_crossing", "quad-crossing.qmap", "G27,48 F27,51 P21,49 C25,50;25,48;23,50;23,52; u2 a20",
     "B24,19 D22,17 D- F19,19 in749,594", "B25,50 D25,48 D28,48 K22,48 u2 a30"},
    {"great_expanse", "great-expanse.qmap", "G54,96 F59,96 P52,96 C52,98;52,100;50,96;50,98; u6 a24", "none",
     "B56,96 D53,96 D60,96 K51,98 u4 a30"},
    {"gen_2", "gen:2", "G202,21 F200,24 P206,21 C206,23;203,19;205,19;203,17; u2 a30", "none",
     "B210,25 D210,23 D210,21 K213,23 u3 a28"},
    {"gen_5", "gen:5", "G14,28 F14,31 P19,31 C15,34;17,31;21,30;13,34; u2 a20 multi",
     "B11,23 D8,21 D- F- in365,703", "none"},
    {"gen_7", "gen:7", "G99,25 F100,28 P96,29 C96,31;102,30;103,28;94,30; u3 a20 multi",
     "B116,19 D- D- F120,19 in3819,577", "none"},
    {"gen_11", "gen:11", "G219,9 F219,12 P213,11 C216,12;216,10;212,9;214,9; u1 a20 multi", "none", "none"},
    {"gen_13", "gen:13", "G40,13 F39,16 P39,18 C35,15;35,17;39,20;41,20; u1 a35", "B4,17 D- D- F8,17 in245,511",
     "B33,15 D34,13 D- K31,13 u0 a20"},
    {"gen_33_four_starts", "gen:33:players=4,size=128,levels=1",
     "G47,29 F49,32 P42,31 C46,27;42,28;40,27;40,29; u2 a25", "B22,12 D23,10 D- F- in706,387",
     "B49,32 D47,30 D46,28 K46,32 u0 a49"},
    {"gen_8", "gen:8", "G8,29 F8,32 P13,32 C8,35;14,34;11,32;15,36; u2 a20 multi",
     "B7,23 D4,21 D- F- in354,704", "none"},
    {"gen_1", "gen:1", "G28,11 F27,14 P35,15 C33,15;37,16;31,15;32,17; u2 a25 multi",
     "B21,12 D18,10 D- F- in598,419", "none"},
    {"gen_21_three_levels", "gen:21:players=2,size=96,levels=3", "none", "B87,19 D84,17 D- F- in2796,575", "none"},
    {"gen_44_large", "gen:44:players=4,size=256", "none", "B4,25 D1,23 D- F- in151,721", "none"},
    {"gen_3_three_starts", "gen:3:players=3,size=160", "none", "B27,8 D24,6 D- F- in840,346", "none"},
    {"gen_9_tall", "gen:9:size=128x160", "G15,39 F16,42 P19,38 C14,37;16,37;21,38;14,35; u1 a20",
     "B11,24 D8,22 D- F- in430,736", "B14,48 D17,46 D13,46 K10,46 u0 a35"},
    {"gen_4", "gen:4", "G29,14 F29,17 P29,19 C25,16;25,18;24,20;23,15; u2 a28",
     "B23,19 D20,17 D- F- in730,581", "B23,19 D23,17 D- K21,15 u0 a20"},
    {"gen_6", "gen:6", "G39,27 F39,30 P37,26 C39,25;41,25;37,24;35,26; u3 a20",
     "B9,19 D- D- F13,19 in403,575", "B46,30 D46,28 D46,26 K49,28 u1 a28"},
    {"gen_10", "gen:10", "none", "B20,26 D17,24 D- F- in640,802", "none"},
    {"gen_12", "gen:12", "G85,17 F85,20 P85,22 C88,20;87,22;90,18;89,22; u3 a28",
     "none", "B85,21 D85,19 D85,17 K88,19 u1 a28"},
    {"gen_14", "gen:14", "G71,84 F71,87 P65,85 C69,83;71,82;68,85;69,81; u1 a20",
     "B15,6 D12,4 D- F- in455,271", "B71,87 D71,85 D- K69,83 u0 a20"},
    {"gen_15", "gen:15", "G56,30 F57,33 P56,35 C54,31;54,33;52,31;52,33; u2 a28",
     "B27,17 D24,15 D- F- in842,537", "B55,34 D55,32 D56,30 K54,28 u1 a28"},
    {"gen_16", "gen:16", "G175,33 F176,36 P183,35 C180,36;177,38;185,35;180,34; u2 a20 multi",
     "B183,28 D180,26 D- F- in5835,885", "none"},
    {"gen_17", "gen:17", "G25,21 F28,24 P31,25 C36,22;36,24;34,25;36,26; u2 a30 multi",
     "B6,21 D3,19 D- F- in223,614", "none"},
    {"gen_18", "gen:18", "G29,14 F29,17 P36,15 C33,11;34,14;38,15;31,11; u2 a20 multi",
     "B23,15 D24,13 D- F- in738,414", "none"},
    {"gen_19", "gen:19", "G145,34 F144,37 P144,39 C147,37;149,35;147,39;149,37; u1 a35",
     "B172,26 D169,24 D- F- in5617,800", "B138,36 D138,34 D- K139,39 u0 a20"},
    {"gen_20", "gen:20", "G11,44 F8,44 P11,40 C7,40;9,40;13,40;5,40; u2 a21",
     "B5,21 D2,19 D- F- in289,640", "B10,46 D9,44 D13,44 K6,44 u0 a35"},
};

// A tile that is not valid, TilePositions::None among them, prints as a dash, so an unused
// building keeps its place in the text.
std::string tile(TilePosition t)
{
    return t.isValid() ? std::to_string(t.x) + "," + std::to_string(t.y) : "-";
}

// The optional's type selects the overload for each kind of wall. An empty optional gives "none",
// which lets a search that finds nothing be pinned like any other result.
std::string describe(const std::optional<FfeWallSolution>& wall)
{
    if (!wall)
        return "none";
    std::ostringstream out;
    out << "G" << tile(wall->gateway) << " F" << tile(wall->forge) << " P" << tile(wall->pylon) << " C";
    // Cannons keep the order in which the wall lists them, so the same tiles in another order fail
    // the pin.
    for (const TilePosition cannon : wall->cannons)
        out << tile(cannon) << ";";
    // The suffix appears only when the flag is set, so a row without "multi" pins the flag as
    // false.
    out << " u" << wall->gapUnits << " a" << wall->area << (wall->multipleChokepointWall ? " multi" : "");
    return out.str();
}

std::string describe(const std::optional<MainWallSolution>& wall)
{
    if (!wall)
        return "none";
    // Both depots are printed even when unused: gen_7 has D- D- and a wall of just Barracks and
    // Factory.
    return "B" + tile(wall->barracks) + " D" + tile(wall->depot) + " D" + tile(wall->secondDepot) + " F" +
           tile(wall->factory) + " in" + std::to_string(wall->insidePosition.x) + "," +
           std::to_string(wall->insidePosition.y);
}

std::string describe(const std::optional<NaturalWallSolution>& wall)
{
    if (!wall)
        return "none";
    // A u0, as in gen_13, is a wall without gaps to fill, while duel_ridge's u2 leaves room for
    // units.
    return "B" + tile(wall->barracks) + " D" + tile(wall->depot) + " D" + tile(wall->secondDepot) + " K" +
           tile(wall->bunker) + " u" + std::to_string(wall->gapUnits) + " a" + std::to_string(wall->area);
}

// ForgeWallPins and TerranWallPins are aliases of this one fixture. They give GoogleTest two suite
// names over the same setup, and each name needs its own instantiation below.
class WallPins : public MapFixture, public testing::WithParamInterface<WallPin>
{
protected:
    // The searches leave their walls in this shared instance, and the tests read them from here.
    BuildingPlacementManager& placement = BuildingPlacementManager::instance();

    void startAs(Race race)
    {
        const std::string map = GetParam().map;
        start(map.starts_with("gen:") ? host::MapReader::readPath(map) : mapFile(map),
              {.race = race, .enemyRace = Races::Zerg});
        placement.initializePowerOffsets();
    }
};

using ForgeWallPins = WallPins;
using TerranWallPins = WallPins;
} // namespace

TEST_P(ForgeWallPins, SearchFindsThePinnedWall)
{
    startAs(Races::Protoss);
    // The return value goes unchecked because finding no wall is the expected outcome on rows such
    // as gen_10; the stored wall decides.
    findFfePositioning();
    EXPECT_EQ(describe(placement.ffeWall), GetParam().forgeWall);
}

// Both searches run in one started game, main wall first, so the natural pins hold for a search
// made after the main one. A mismatch in the main wall does not stop the natural wall from being
// checked.
TEST_P(TerranWallPins, SearchesFindThePinnedWalls)
{
    startAs(Races::Terran);
    findTerranMainWall(UnitTypes::Zerg_Zergling, false);
    EXPECT_EQ(describe(placement.terranMainWall), GetParam().terranMainWall);
    findTerranNaturalWall(UnitTypes::Zerg_Zergling, true);
    EXPECT_EQ(describe(placement.terranNaturalWall), GetParam().terranNaturalWall);
}

// Both suites take the same rows but start their own games, so a map's Forge wall and its Terran
// walls pass or fail separately.
INSTANTIATE_TEST_SUITE_P(Maps, ForgeWallPins, testing::ValuesIn(pins), support::CaseName());
INSTANTIATE_TEST_SUITE_P(Maps, TerranWallPins, testing::ValuesIn(pins), support::CaseName());
