/*
 * Declares the abstract interface between a bot and the host that runs the game. The host supplies
 * the pure virtual methods, while the non-virtual ones are conveniences that add position types,
 * unit filters or a fixed coordinate system. The inline conveniences end in a virtual call, so a
 * host implements each such operation once, in its plain integer form. The class holds no data, so
 * whatever state a query reports belongs to the implementation.
 */
#pragma once

#include <BWAPI/Bullet.h>
#include <BWAPI/Bulletset.h>
#include <BWAPI/Color.h>
#include <BWAPI/Filters.h>
#include <BWAPI/GameType.h>
#include <BWAPI/Player.h>
#include <BWAPI/Playerset.h>
#include <BWAPI/Position.h>
#include <BWAPI/Unit.h>
#include <BWAPI/Unitset.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace BWAPI
{
namespace CoordinateType
{
// Selects the coordinate system in which a draw call's numbers are read. The Map and Screen
// helpers below fill it in for the caller.
enum Enum { None = 0, Screen = 1, Map = 2, Mouse = 3 };
}

// The game as one player sees it. The host implements it; the bot reaches it through BroodwarPtr.
class Game
{
public:
    // Lets a host's object be destroyed correctly through a Game pointer.
    virtual ~Game() = default;

    // Players.
    virtual const Playerset& getPlayers() const = 0;
    virtual Player self() const = 0;
    virtual Player enemy() const = 0;
    virtual Player neutral() const = 0;
    virtual const Playerset& allies() const = 0;
    virtual const Playerset& enemies() const = 0;
    virtual Player getPlayer(int playerId) const = 0;

    // Units and bullets this player can see.
    virtual const Unitset& getAllUnits() const = 0;
    // Like its neighbours, this returns a reference to a set the implementation holds, not a copy.
    // A caller that needs a stable snapshot should copy the set.
    virtual const Unitset& getMinerals() const = 0;
    virtual const Unitset& getGeysers() const = 0;
    virtual const Unitset& getNeutralUnits() const = 0;
    virtual const Unitset& getStaticMinerals() const = 0;
    virtual const Unitset& getStaticGeysers() const = 0;
    virtual const Unitset& getStaticNeutralUnits() const = 0;
    virtual const Bulletset& getBullets() const = 0;
    virtual Unit getUnit(int unitId) const = 0;

    // The game itself.
    virtual GameType getGameType() const = 0;
    virtual int getFrameCount() const = 0;
    virtual int getLatencyFrames() const = 0;
    virtual int getRemainingLatencyFrames() const = 0;
    // A fixed default that is not derived from getLatencyFrames, so overriding one does not change
    // the other.
    virtual int getLatency() const { return 2; }
    // Counts 42 ms per frame and truncates to whole seconds: 23 frames give 966 / 1000 = 0, and 24
    // give 1008 / 1000 = 1. The product is formed in int first, so it stays in range up to
    // 51,130,563 frames.
    virtual int elapsedTime() const { return getFrameCount() * 42 / 1000; }
    virtual bool isPaused() const = 0;
    virtual bool isReplay() const = 0;
    virtual bool isMultiplayer() const { return true; }
    virtual bool isInGame() const { return true; }
    virtual void leaveGame() = 0;
    // This and the following setters do nothing unless the host overrides them, so a caller gets
    // no sign that a request was ignored.
    virtual void pauseGame() {}
    virtual void resumeGame() {}
    virtual void setLocalSpeed(int) {}
    virtual void setFrameSkip(int) {}
    // The default ignores the flag and still returns true, so true alone does not show that
    // anything changed.
    virtual bool enableFlag(int) { return true; }

    // The map.
    virtual int mapWidth() const = 0;
    virtual int mapHeight() const = 0;
    virtual std::string mapFileName() const = 0;
    virtual std::string mapPathName() const = 0;
    virtual std::string mapName() const = 0;
    virtual std::string mapHash() const = 0;
    virtual bool isWalkable(int walkX, int walkY) const = 0;
    virtual int getGroundHeight(int tileX, int tileY) const = 0;
    // Default arguments follow the static type of the call, so a call through Game* passes false
    // here whatever an override declares.
    virtual bool isBuildable(int tileX, int tileY, bool includeBuildings = false) const = 0;
    virtual bool isVisible(int tileX, int tileY) const = 0;
    virtual bool isExplored(int tileX, int tileY) const = 0;
    virtual bool hasCreep(int tileX, int tileY) const = 0;
    virtual bool hasPower(int tileX, int tileY, UnitType type = UnitTypes::None) const = 0;
    virtual const std::vector<TilePosition>& getStartLocations() const = 0;

    // The position type fixes the grid: walk cells are 8 pixels, build tiles 32. Conversion
    // between scales is explicit, so passing a TilePosition here does not compile. An implementing
    // class that overrides the integer form hides this overload for calls made on its own type,
    // unless it adds a using declaration.
    bool isWalkable(WalkPosition p) const { return isWalkable(p.x, p.y); }
    int getGroundHeight(TilePosition p) const { return getGroundHeight(p.x, p.y); }
    bool isBuildable(TilePosition p, bool includeBuildings = false) const { return isBuildable(p.x, p.y, includeBuildings); }
    bool isVisible(TilePosition p) const { return isVisible(p.x, p.y); }
    bool isExplored(TilePosition p) const { return isExplored(p.x, p.y); }
    bool hasCreep(TilePosition p) const { return hasCreep(p.x, p.y); }
    bool hasPower(TilePosition p, UnitType type = UnitTypes::None) const { return hasPower(p.x, p.y, type); }

    // Whether a building of the type may be placed with its top-left tile there now.
    virtual bool canBuildHere(TilePosition position, UnitType type, Unit builder = nullptr, bool checkExplored = false) = 0;

    // Queries computed from the visible units.
    Unitset getUnitsInRectangle(int left, int top, int right, int bottom, const UnitFilter& pred = nullptr) const;
    // The nullptr default becomes an empty UnitFilter, which accepts every unit, so leaving pred
    // out means no filtering.
    Unitset getUnitsInRectangle(Position topLeft, Position bottomRight, const UnitFilter& pred = nullptr) const;
    Unitset getUnitsInRadius(int x, int y, int radius, const UnitFilter& pred = nullptr) const;
    Unitset getUnitsInRadius(Position center, int radius, const UnitFilter& pred = nullptr) const;
    Unitset getUnitsOnTile(int tileX, int tileY, const UnitFilter& pred = nullptr) const;
    // The radius is in pixels, like the centre. The default is in effect unlimited: a map 256
    // tiles wide spans 256 * 32 = 8192 pixels.
    Unit getClosestUnit(Position center, const UnitFilter& pred = nullptr, int radius = 999999) const;

    // Text: printf goes to the screen log, sendText to the other players.
    void printf(const char* format, ...);
    void sendText(const char* format, ...);
    void sendTextEx(bool toAllies, const char* format, ...);
    // C++ cannot pass a "..." list on to another function, so the overridable forms take a
    // va_list. A va_list can be walked once, so an override that needs two passes must use
    // va_copy.
    virtual void vPrintf(const char* format, va_list args) = 0;
    virtual void vSendTextEx(bool toAllies, const char* format, va_list args) = 0;

    // Drawing, kept for one frame.
    virtual void drawText(CoordinateType::Enum ctype, int x, int y, const char* text) = 0;
    virtual void drawBox(CoordinateType::Enum ctype, int left, int top, int right, int bottom, Color color, bool isSolid = false) = 0;
    virtual void drawTriangle(CoordinateType::Enum ctype, int ax, int ay, int bx, int by, int cx, int cy, Color color, bool isSolid = false) = 0;
    virtual void drawCircle(CoordinateType::Enum ctype, int x, int y, int radius, Color color, bool isSolid = false) = 0;
    virtual void drawEllipse(CoordinateType::Enum ctype, int x, int y, int xrad, int yrad, Color color, bool isSolid = false) = 0;
    virtual void drawDot(CoordinateType::Enum ctype, int x, int y, Color color) = 0;
    virtual void drawLine(CoordinateType::Enum ctype, int x1, int y1, int x2, int y2, Color color) = 0;

    // Arguments after format are untyped, so pass a std::string through c_str().
    void drawTextMap(int x, int y, const char* format, ...);
    void drawTextMap(Position p, const char* format, ...);
    void drawTextScreen(int x, int y, const char* format, ...);
    // Position serves for both screen and map pixels, so the compiler cannot catch a mix-up; the
    // method name alone decides.
    void drawTextScreen(Position p, const char* format, ...);
    void drawBoxMap(int left, int top, int right, int bottom, Color color, bool isSolid = false) { drawBox(CoordinateType::Map, left, top, right, bottom, color, isSolid); }
    // Unpacks the corners for the integer overload, which adds CoordinateType::Map and calls the
    // virtual drawBox.
    void drawBoxMap(Position lt, Position rb, Color color, bool isSolid = false) { drawBoxMap(lt.x, lt.y, rb.x, rb.y, color, isSolid); }
    void drawBoxScreen(int left, int top, int right, int bottom, Color color, bool isSolid = false) { drawBox(CoordinateType::Screen, left, top, right, bottom, color, isSolid); }
    void drawCircleMap(int x, int y, int radius, Color color, bool isSolid = false) { drawCircle(CoordinateType::Map, x, y, radius, color, isSolid); }
    void drawCircleMap(Position p, int radius, Color color, bool isSolid = false) { drawCircleMap(p.x, p.y, radius, color, isSolid); }
    void drawLineMap(int x1, int y1, int x2, int y2, Color color) { drawLine(CoordinateType::Map, x1, y1, x2, y2, color); }
    void drawLineMap(Position a, Position b, Color color) { drawLineMap(a.x, a.y, b.x, b.y, color); }
    void drawLineScreen(int x1, int y1, int x2, int y2, Color color) { drawLine(CoordinateType::Screen, x1, y1, x2, y2, color); }
    // There is no integer overload of this helper, so it unpacks the three corners straight into
    // the virtual call.
    void drawTriangleMap(Position a, Position b, Position c, Color color, bool isSolid = false) { drawTriangle(CoordinateType::Map, a.x, a.y, b.x, b.y, c.x, c.y, color, isSolid); }
    void drawDotMap(Position p, Color color) { drawDot(CoordinateType::Map, p.x, p.y, color); }
};

using GameP = Game*;

// The one game interface the bot talks to; set by gameInit.
extern Game* BroodwarPtr;
}
