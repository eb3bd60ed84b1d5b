// The walls the searches find on the shipped maps and a few generated ones, tile by tile: a faster
// search must find exactly these.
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
struct WallPin
{
    const char* name;
    const char* map; // a file in maps/ or gen:SEED[:OPTIONS]
    const char* forgeWall;
    const char* terranMainWall;
    const char* terranNaturalWall;
};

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
};

std::string tile(TilePosition t)
{
    return t.isValid() ? std::to_string(t.x) + "," + std::to_string(t.y) : "-";
}

std::string describe(const std::optional<FfeWallSolution>& wall)
{
    if (!wall)
        return "none";
    std::ostringstream out;
    out << "G" << tile(wall->gateway) << " F" << tile(wall->forge) << " P" << tile(wall->pylon) << " C";
    for (const TilePosition cannon : wall->cannons)
        out << tile(cannon) << ";";
    out << " u" << wall->gapUnits << " a" << wall->area << (wall->multipleChokepointWall ? " multi" : "");
    return out.str();
}

std::string describe(const std::optional<MainWallSolution>& wall)
{
    if (!wall)
        return "none";
    return "B" + tile(wall->barracks) + " D" + tile(wall->depot) + " D" + tile(wall->secondDepot) + " F" +
           tile(wall->factory) + " in" + std::to_string(wall->insidePosition.x) + "," +
           std::to_string(wall->insidePosition.y);
}

std::string describe(const std::optional<NaturalWallSolution>& wall)
{
    if (!wall)
        return "none";
    return "B" + tile(wall->barracks) + " D" + tile(wall->depot) + " D" + tile(wall->secondDepot) + " K" +
           tile(wall->bunker) + " u" + std::to_string(wall->gapUnits) + " a" + std::to_string(wall->area);
}

class WallPins : public MapFixture, public testing::WithParamInterface<WallPin>
{
protected:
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
    findFfePositioning();
    EXPECT_EQ(describe(placement.ffeWall), GetParam().forgeWall);
}

TEST_P(TerranWallPins, SearchesFindThePinnedWalls)
{
    startAs(Races::Terran);
    findTerranMainWall(UnitTypes::Zerg_Zergling, false);
    EXPECT_EQ(describe(placement.terranMainWall), GetParam().terranMainWall);
    findTerranNaturalWall(UnitTypes::Zerg_Zergling, true);
    EXPECT_EQ(describe(placement.terranNaturalWall), GetParam().terranNaturalWall);
}

INSTANTIATE_TEST_SUITE_P(Maps, ForgeWallPins, testing::ValuesIn(pins), support::CaseName());
INSTANTIATE_TEST_SUITE_P(Maps, TerranWallPins, testing::ValuesIn(pins), support::CaseName());
