/*
 * Plays the part of a running match: code under test reads players, units, map size and frame
 * through BWAPI::Game, and the answers come from public fields or are fixed values. A test writes
 * the fields and moves time on by changing frame itself, since nothing here advances it. Printed,
 * sent and drawn text goes the other way, into lists the test reads afterwards. Players and units
 * are held as plain pointers and never deleted here, so they must outlive their use.
 */
#pragma once

// A game, its players and units held in plain fields, to drive the bot without the host. Every
// operation of the host interface is answered here (and in FakeUnit, FakePlayer) once, for every test.
#include "support/FakePlayer.h"
#include "support/FakeUnit.h"

#include <BWAPI.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace fake
{
using namespace BWAPI;

// Turns printf-style text and its arguments into a string. The formatting uses up args, so a
// caller can't read the same list again without va_copy.
inline std::string format(const char* text, va_list args)
{
    char buffer[1024];
    // Writes at most 1023 characters and the closing zero; longer text is cut off there.
    std::vsnprintf(buffer, sizeof buffer, text, args);
    return buffer;
}

class FakeGame : public BWAPI::Game
{
public:
    BWAPI::Playerset players;
    BWAPI::Player selfPlayer = nullptr;
    BWAPI::Playerset alliedPlayers;
    BWAPI::Playerset enemyPlayers;
    BWAPI::Unitset allUnits;
    BWAPI::GameType gameType = BWAPI::GameTypes::Melee;
    int frame = 0;
    int latency = 0;  // frames until a command issued now takes effect
    bool paused = false;
    bool replay = false;
    bool left = false;
    int width = 64;
    int height = 64;
    std::string fileName = "test.scm";
    std::string hash = "0";
    std::vector<BWAPI::TilePosition> startLocations;
    BWAPI::Unitset staticNeutralUnits;
    BWAPI::Unitset staticMinerals;
    BWAPI::Unitset staticGeysers;
    std::vector<std::string> printed;
    std::vector<std::string> sent;
    std::vector<std::string> drawnTexts;

    const Playerset& getPlayers() const override { return players; }
    Player self() const override { return selfPlayer; }
    // Read from enemyPlayers on each call, and null when that set is empty. With several enemies
    // it is whichever the set yields first, so a test that needs a particular one should add just
    // that one.
    Player enemy() const override { return enemies().empty() ? nullptr : *enemies().begin(); }
    Player neutral() const override { return nullptr; }
    const Playerset& allies() const override { return alliedPlayers; }
    const Playerset& enemies() const override { return enemyPlayers; }
    Player getPlayer(int playerId) const override { return {}; }
    const Unitset& getAllUnits() const override { return allUnits; }
    // The result is a reference, so the empty set is a static that outlives the call. Units put in
    // allUnits don't turn up here; the static lists have fields of their own.
    const Unitset& getMinerals() const override { static const Unitset empty{}; return empty; }
    const Unitset& getGeysers() const override { static const Unitset empty{}; return empty; }
    const Unitset& getNeutralUnits() const override { static const Unitset empty{}; return empty; }
    const Unitset& getStaticMinerals() const override { return staticMinerals; }
    const Unitset& getStaticGeysers() const override { return staticGeysers; }
    const Unitset& getStaticNeutralUnits() const override { return staticNeutralUnits; }
    const Bulletset& getBullets() const override { static const Bulletset empty{}; return empty; }
    Unit getUnit(int unitId) const override { return {}; }
    GameType getGameType() const override { return gameType; }
    int getFrameCount() const override { return frame; }
    int getLatencyFrames() const override { return {}; }
    // The latency field is read here alone; getLatencyFrames answers zero whatever it holds.
    int getRemainingLatencyFrames() const override { return latency; }
    bool isPaused() const override { return paused; }
    bool isReplay() const override { return replay; }
    void leaveGame() override { left = true; }
    int mapWidth() const override { return width; }
    int mapHeight() const override { return height; }
    std::string mapFileName() const override { return fileName; }
    std::string mapPathName() const override { return {}; }
    std::string mapName() const override { return {}; }
    std::string mapHash() const override { return hash; }
    // There are four walk cells to a build tile each way: with the default 64 tiles, 0 to 255 is
    // walkable and 256 is not. Being on the map is the whole test, as no terrain is held.
    bool isWalkable(int walkX, int walkY) const override { return walkX >= 0 && walkY >= 0 && walkX < width * 4 && walkY < height * 4; }
    int getGroundHeight(int tileX, int tileY) const override { return {}; }
    bool isBuildable(int tileX, int tileY, bool includeBuildings) const override { return tileX >= 0 && tileY >= 0 && tileX < width && tileY < height; }
    bool isVisible(int tileX, int tileY) const override { return {}; }
    bool isExplored(int tileX, int tileY) const override { return {}; }
    bool hasCreep(int tileX, int tileY) const override { return {}; }
    bool hasPower(int tileX, int tileY, UnitType type) const override { return {}; }
    const std::vector<TilePosition>& getStartLocations() const override { return startLocations; }
    // False for every site, so code that looks for a building place through this call finds none.
    bool canBuildHere(TilePosition position, UnitType type, Unit builder, bool checkExplored) override { return {}; }
    // Stored after formatting, so a test compares finished text: "%d gas" with 50 is kept as "50
    // gas".
    void vPrintf(const char* text, va_list args) override { printed.push_back(format(text, args)); }
    void vSendTextEx(bool, const char* text, va_list args) override { sent.push_back(format(text, args)); }
    // Kept as given, with no formatting step; the coordinates are dropped.
    void drawText(BWAPI::CoordinateType::Enum, int, int, const char* text) override { drawnTexts.push_back(text); }
    void drawBox(CoordinateType::Enum ctype, int left, int top, int right, int bottom, Color color, bool isSolid) override {  }
    void drawTriangle(CoordinateType::Enum ctype, int ax, int ay, int bx, int by, int cx, int cy, Color color, bool isSolid) override {  }
    void drawCircle(CoordinateType::Enum ctype, int x, int y, int radius, Color color, bool isSolid) override {  }
    void drawEllipse(CoordinateType::Enum ctype, int x, int y, int xrad, int yrad, Color color, bool isSolid) override {  }
    void drawDot(CoordinateType::Enum ctype, int x, int y, Color color) override {  }
    void drawLine(CoordinateType::Enum ctype, int x1, int y1, int x2, int y2, Color color) override {  }
};

} // namespace fake

#pragma GCC diagnostic pop
