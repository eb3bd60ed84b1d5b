/*
 * Implements BWAPI's unit, player and game interfaces so that a test can write public fields and
 * the code under test reads them back through the usual getters. Getters with no field behind them
 * give a fixed answer, so changing other fields never alters them. Traffic the other way, such as
 * commands and chat, is appended to vectors that the test inspects afterwards. The objects refer
 * to one another by raw pointer and own nothing, so whoever creates them must keep them alive.
 * Nothing links the sets and back pointers automatically: a unit has to be entered in its owner,
 * in the game and in its own player field.
 */
#pragma once

// A game, its players and units held in plain fields, to drive the bot without the host.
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

// Expands a printf-style text into a fixed buffer. vsnprintf cuts the result at 1023 characters
// plus the terminator, so a longer message is recorded shortened instead of overrunning. The call
// consumes args, so a caller must not read from the list again afterwards.
inline std::string format(const char* text, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, text, args);
    return buffer;
}

// A unit whose state changes only when a test assigns it. Commands do not move, damage or train
// anything, and no field is derived from another.
class FakeUnit : public BWAPI::UnitInterface
{
public:
    int id = 0;
    // Backs exists(). Clearing it does not take the unit out of the player's or the game's sets,
    // so code that walks those sets still meets the dead unit.
    bool alive = true;
    // The owner as the unit reports it. Setting this alone does not put the unit into that
    // player's units set.
    BWAPI::Player player = nullptr;
    // Serves as both the current and the initial type, so changing it to imitate a morph also
    // changes what getInitialType() reports.
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    // Serves as both the current and the initial position in pixels. getInitialTilePosition() does
    // not follow it and stays at the map origin.
    BWAPI::Position position{0, 0};
    // Starts at 0 although the unit exists, because alive is tracked apart from it. Set it for
    // code that weighs units by their health.
    int hitPoints = 0;
    // Units count as finished unless a test says otherwise. Clearing this does not make
    // isBeingConstructed() true, since that getter is fixed at false.
    bool completed = true;
    bool underAttack = false;
    // What getTrainingQueue() returns. isTraining() stays false even when this holds entries, so a
    // test of production has to concern code that reads the queue itself.
    std::vector<BWAPI::UnitType> trainingQueue;
    // Commands in the order they were issued, kept for the unit's whole life. getLastCommand()
    // does not look here, so tests read this vector directly.
    std::vector<BWAPI::UnitCommand> commands;

    int getID() const override { return id; }
    bool exists() const override { return alive; }
    Player getPlayer() const override { return player; }
    UnitType getType() const override { return type; }
    UnitType getInitialType() const override { return type; }
    Position getPosition() const override { return position; }
    Position getInitialPosition() const override { return position; }
    TilePosition getInitialTilePosition() const override { return {}; }
    double getAngle() const override { return {}; }
    double getVelocityX() const override { return {}; }
    double getVelocityY() const override { return {}; }
    int getHitPoints() const override { return hitPoints; }
    int getShields() const override { return {}; }
    int getEnergy() const override { return {}; }
    int getResources() const override { return {}; }
    int getInitialResources() const override { return {}; }
    int getInitialHitPoints() const override { return {}; }
    int getKillCount() const override { return {}; }
    int getGroundWeaponCooldown() const override { return {}; }
    int getAirWeaponCooldown() const override { return {}; }
    int getSpellCooldown() const override { return {}; }
    int getDefenseMatrixPoints() const override { return {}; }
    int getDefenseMatrixTimer() const override { return {}; }
    int getEnsnareTimer() const override { return {}; }
    int getIrradiateTimer() const override { return {}; }
    int getLockdownTimer() const override { return {}; }
    int getMaelstromTimer() const override { return {}; }
    int getOrderTimer() const override { return {}; }
    int getPlagueTimer() const override { return {}; }
    int getRemoveTimer() const override { return {}; }
    int getStasisTimer() const override { return {}; }
    int getStimTimer() const override { return {}; }
    int getInterceptorCount() const override { return {}; }
    int getScarabCount() const override { return {}; }
    int getSpiderMineCount() const override { return {}; }
    std::vector<UnitType> getTrainingQueue() const override { return trainingQueue; }
    TechType getTech() const override { return {}; }
    UpgradeType getUpgrade() const override { return {}; }
    int getRemainingBuildTime() const override { return {}; }
    int getRemainingTrainTime() const override { return {}; }
    int getRemainingResearchTime() const override { return {}; }
    int getRemainingUpgradeTime() const override { return {}; }
    UnitType getBuildType() const override { return {}; }
    UnitInterface* getBuildUnit() const override { return {}; }
    UnitInterface* getAddon() const override { return {}; }
    UnitInterface* getNydusExit() const override { return {}; }
    UnitInterface* getTransport() const override { return {}; }
    Unitset getLoadedUnits() const override { return {}; }
    UnitInterface* getCarrier() const override { return {}; }
    Unitset getInterceptors() const override { return {}; }
    UnitInterface* getHatchery() const override { return {}; }
    Unitset getLarva() const override { return {}; }
    Position getRallyPosition() const override { return {}; }
    UnitInterface* getRallyUnit() const override { return {}; }
    Order getOrder() const override { return BWAPI::Orders::None; }
    UnitInterface* getOrderTarget() const override { return {}; }
    Position getOrderTargetPosition() const override { return {}; }
    Order getSecondaryOrder() const override { return BWAPI::Orders::None; }
    UnitInterface* getTarget() const override { return {}; }
    Position getTargetPosition() const override { return {}; }
    UnitCommand getLastCommand() const override { return {}; }
    int getLastCommandFrame() const override { return {}; }
    Player getLastAttackingPlayer() const override { return {}; }
    bool isAccelerating() const override { return {}; }
    bool isAttacking() const override { return {}; }
    bool isAttackFrame() const override { return {}; }
    bool isBeingConstructed() const override { return {}; }
    bool isBeingGathered() const override { return {}; }
    bool isBeingHealed() const override { return {}; }
    bool isBlind() const override { return {}; }
    bool isBraking() const override { return {}; }
    bool isBurrowed() const override { return {}; }
    bool isCarryingGas() const override { return {}; }
    bool isCarryingMinerals() const override { return {}; }
    bool isCloaked() const override { return {}; }
    bool isCompleted() const override { return completed; }
    bool isConstructing() const override { return {}; }
    bool isDetected() const override { return {}; }
    bool isGatheringGas() const override { return {}; }
    bool isGatheringMinerals() const override { return {}; }
    bool isHallucination() const override { return {}; }
    // Stays false even for a unit that was never given a command, so logic that waits for idle
    // units will not pick this one.
    bool isIdle() const override { return {}; }
    bool isInterruptible() const override { return {}; }
    bool isInvincible() const override { return {}; }
    bool isLifted() const override { return {}; }
    bool isLoaded() const override { return {}; }
    bool isMorphing() const override { return {}; }
    bool isMoving() const override { return {}; }
    bool isParasited() const override { return {}; }
    // Fixed at true, unlike the neighbouring flags, so Protoss buildings work without a Pylon
    // being set up.
    bool isPowered() const override { return true; }
    bool isResearching() const override { return {}; }
    bool isSelected() const override { return {}; }
    bool isStartingAttack() const override { return {}; }
    bool isStuck() const override { return {}; }
    bool isTraining() const override { return {}; }
    bool isUnderAttack() const override { return underAttack; }
    bool isUnderDarkSwarm() const override { return {}; }
    bool isUnderDisruptionWeb() const override { return {}; }
    bool isUnderStorm() const override { return {}; }
    bool isUpgrading() const override { return {}; }
    // Visible to whichever player asks, so units are seen without any fog of war to arrange. The
    // tile version in FakeGame answers false instead, and the two are not connected.
    bool isVisible(Player player) const override { return true; }
    // Stores the command and reports success without carrying it out: position, type and queue
    // stay as they were. Because it cannot refuse, code that handles a rejected command is not
    // reached through this class.
    bool issueCommand(BWAPI::UnitCommand command) override { commands.push_back(command); return true; }
};

// A player with resources and supply set by hand. Spending, training or adding units does not
// change these numbers.
class FakePlayer : public BWAPI::PlayerInterface
{
public:
    int id = 0;
    std::string name = "Player";
    // Raw pointers to the player's units. The unit count getters below ignore this set and return
    // 0, so code under test has to count by walking the units.
    BWAPI::Unitset units;
    BWAPI::Race race = BWAPI::Races::Protoss;
    BWAPI::PlayerType type = BWAPI::PlayerTypes::Player;
    BWAPI::TilePosition startLocation{0, 0};
    int mineralCount = 50;
    int gasCount = 0;
    // The gathered totals are independent of the current stock. Raising mineralCount leaves this
    // at 0, so a test of income has to set both.
    int mineralsGathered = 0;
    int gasGathered = 0;
    // Supply is in BWAPI's half units, where a Zergling costs 1. The default of 8 used out of 18
    // therefore shows as 4 of 9 in the game.
    int supplyUsedCount = 8;
    int supplyTotalCount = 18;
    bool neutralPlayer = false;

    int getID() const override { return id; }
    std::string getName() const override { return name; }
    const Unitset& getUnits() const override { return units; }
    Race getRace() const override { return race; }
    PlayerType getType() const override { return type; }
    // Allegiance follows from identity, not from the game's alliedPlayers and enemyPlayers: a
    // player is allied only with itself. Two different players count as enemies unless the one
    // being asked is neutral.
    bool isAlly(const BWAPI::PlayerInterface* player) const override { return player == this; }
    bool isEnemy(const BWAPI::PlayerInterface* player) const override { return player != this && !isNeutral(); }
    bool isNeutral() const override { return neutralPlayer; }
    TilePosition getStartLocation() const override { return startLocation; }
    bool isVictorious() const override { return {}; }
    bool isDefeated() const override { return {}; }
    bool leftGame() const override { return {}; }
    Color getColor() const override { return {}; }
    int minerals() const override { return mineralCount; }
    int gas() const override { return gasCount; }
    int gatheredMinerals() const override { return mineralsGathered; }
    int gatheredGas() const override { return gasGathered; }
    int spentMinerals() const override { return {}; }
    int spentGas() const override { return {}; }
    int refundedMinerals() const override { return {}; }
    int refundedGas() const override { return {}; }
    // The race is ignored here and in supplyUsed(), so one pair of fields holds whichever race the
    // player is given.
    int supplyTotal(Race race) const override { return supplyTotalCount; }
    int supplyUsed(Race race) const override { return supplyUsedCount; }
    int allUnitCount(UnitType type) const override { return {}; }
    int completedUnitCount(UnitType type) const override { return {}; }
    int incompleteUnitCount(UnitType type) const override { return {}; }
    int deadUnitCount(UnitType type) const override { return {}; }
    int killedUnitCount(UnitType type) const override { return {}; }
    int getUpgradeLevel(UpgradeType upgrade) const override { return {}; }
    bool hasResearched(TechType tech) const override { return {}; }
    bool isResearching(TechType tech) const override { return {}; }
    bool isUpgrading(UpgradeType upgrade) const override { return {}; }
    int getMaxUpgradeLevel(UpgradeType upgrade) const override { return {}; }
    bool isResearchAvailable(TechType tech) const override { return {}; }
    bool isUnitAvailable(UnitType type) const override { return {}; }
};

// The game state behind BWAPI's global game pointer. It has no clock or rules of its own, so a
// test sets each situation up and then calls the bot.
class FakeGame : public BWAPI::Game
{
public:
    BWAPI::Playerset players;
    // Null until a test assigns it, and self() passes that null on. The player must also be
    // entered in players, because neither field fills the other.
    BWAPI::Player selfPlayer = nullptr;
    BWAPI::Playerset alliedPlayers;
    // Kept apart from players, so an enemy belongs in both sets. enemy() and enemies() read only
    // this one.
    BWAPI::Playerset enemyPlayers;
    BWAPI::Unitset allUnits;
    BWAPI::GameType gameType = BWAPI::GameTypes::Melee;
    // Nothing advances this. A test sets it before each call, which lets it jump straight to the
    // frame it cares about.
    int frame = 0;
    bool paused = false;
    bool replay = false;
    // Set by leaveGame() and not cleared again by this class, so it tells that the bot left at
    // some point, not when.
    bool left = false;
    // Map size in build tiles of 32 pixels, as BWAPI reports it. The bounds checks for walk tiles
    // are derived from the same two fields.
    int width = 64;
    int height = 64;
    std::string fileName = "test.scm";
    std::string hash = "0";
    std::vector<BWAPI::TilePosition> startLocations;
    // printed, sent and drawnTexts keep on-screen messages, chat and overlay texts apart, each in
    // call order, so a test can check one channel without noise from the others.
    std::vector<std::string> printed;
    std::vector<std::string> sent;
    std::vector<std::string> drawnTexts;

    const Playerset& getPlayers() const override { return players; }
    Player self() const override { return selfPlayer; }
    // Null when there is no enemy. With several enemies the choice depends on the set's iteration
    // order, so a test should not count on which one it gets.
    Player enemy() const override { return enemies().empty() ? nullptr : *enemies().begin(); }
    // Null even when a player has neutralPlayer set, so code that asks for the neutral player has
    // to cope with none.
    Player neutral() const override { return nullptr; }
    const Playerset& allies() const override { return alliedPlayers; }
    const Playerset& enemies() const override { return enemyPlayers; }
    // Null for any ID, including those of players that were added. Lookups by ID, here and in
    // getUnit(), do not search the sets.
    Player getPlayer(int playerId) const override { return {}; }
    const Unitset& getAllUnits() const override { return allUnits; }
    // The interface returns a reference, so the empty set must outlive the call; a local one would
    // leave the caller with a dangling reference. Being const, it can be shared by several games
    // in one process. The getters below do the same.
    const Unitset& getMinerals() const override { static const Unitset empty{}; return empty; }
    const Unitset& getGeysers() const override { static const Unitset empty{}; return empty; }
    const Unitset& getNeutralUnits() const override { static const Unitset empty{}; return empty; }
    const Unitset& getStaticMinerals() const override { static const Unitset empty{}; return empty; }
    const Unitset& getStaticGeysers() const override { static const Unitset empty{}; return empty; }
    const Unitset& getStaticNeutralUnits() const override { static const Unitset empty{}; return empty; }
    const Bulletset& getBullets() const override { static const Bulletset empty{}; return empty; }
    Unit getUnit(int unitId) const override { return {}; }
    GameType getGameType() const override { return gameType; }
    int getFrameCount() const override { return frame; }
    int getLatencyFrames() const override { return {}; }
    int getRemainingLatencyFrames() const override { return {}; }
    bool isPaused() const override { return paused; }
    bool isReplay() const override { return replay; }
    void leaveGame() override { left = true; }
    int mapWidth() const override { return width; }
    int mapHeight() const override { return height; }
    std::string mapFileName() const override { return fileName; }
    std::string mapPathName() const override { return {}; }
    std::string mapName() const override { return {}; }
    std::string mapHash() const override { return hash; }
    // Walk tiles are 8 pixels wide, four to a build tile. With the default width of 64, walkX may
    // run from 0 to 255 and 256 is already outside. Everything within the bounds is walkable,
    // whatever stands there.
    bool isWalkable(int walkX, int walkY) const override { return walkX >= 0 && walkY >= 0 && walkX < width * 4 && walkY < height * 4; }
    int getGroundHeight(int tileX, int tileY) const override { return {}; }
    // Checks the bounds only. includeBuildings is ignored, so units placed on the map never block
    // a tile.
    bool isBuildable(int tileX, int tileY, bool includeBuildings) const override { return tileX >= 0 && tileY >= 0 && tileX < width && tileY < height; }
    bool isVisible(int tileX, int tileY) const override { return {}; }
    bool isExplored(int tileX, int tileY) const override { return {}; }
    bool hasCreep(int tileX, int tileY) const override { return {}; }
    bool hasPower(int tileX, int tileY, UnitType type) const override { return {}; }
    const std::vector<TilePosition>& getStartLocations() const override { return startLocations; }
    // Refuses every placement, so a search for a building site that relies on this call finds
    // none, even where isBuildable() says yes.
    bool canBuildHere(TilePosition position, UnitType type, Unit builder, bool checkExplored) override { return {}; }
    void vPrintf(const char* text, va_list args) override { printed.push_back(format(text, args)); }
    // The unnamed flag, which in BWAPI limits the message to allies, is dropped. The record
    // therefore does not show who was meant to receive it.
    void vSendTextEx(bool, const char* text, va_list args) override { sent.push_back(format(text, args)); }
    // Takes the text as finished, without formatting, and copies it into a string so the caller's
    // buffer may go away. Coordinates are dropped, so only wording and order can be tested.
    void drawText(BWAPI::CoordinateType::Enum, int, int, const char* text) override { drawnTexts.push_back(text); }
    // Shapes leave no trace. Accepting them lets drawing code run to its end, while drawText()
    // gives tests something to check.
    void drawBox(CoordinateType::Enum ctype, int left, int top, int right, int bottom, Color color, bool isSolid) override {  }
    void drawTriangle(CoordinateType::Enum ctype, int ax, int ay, int bx, int by, int cx, int cy, Color color, bool isSolid) override {  }
    void drawCircle(CoordinateType::Enum ctype, int x, int y, int radius, Color color, bool isSolid) override {  }
    void drawEllipse(CoordinateType::Enum ctype, int x, int y, int xrad, int yrad, Color color, bool isSolid) override {  }
    void drawDot(CoordinateType::Enum ctype, int x, int y, Color color) override {  }
    void drawLine(CoordinateType::Enum ctype, int x1, int y1, int x2, int y2, Color color) override {  }
};

} // namespace fake

#pragma GCC diagnostic pop
