/*
 * Stands in for the BWAPI game and its units where no match is running. A test derives from
 * StubGame or StubUnit and replaces the getters its code reads; the rest answer with null
 * pointers, zeros, false or empty containers. Nothing is stored, so no call changes a later
 * answer, and the getters are not tied to one another: overriding one leaves related ones at their
 * defaults.
 */
#pragma once

// Every game operation answering nothing; tests override what they read. A pure virtual operation
// added to the host interface needs its line here.
#include <BWAPI.h>

namespace testing_stubs
{
using namespace BWAPI;

// Can be created as it stands, since it leaves no operation pure. The override keyword on each
// line makes a changed signature in the interface a compile error here instead of a silent new
// function.
class StubGame : public BWAPI::Game
{
public:
    // Returned by reference, so the set must outlive the call: a static local does, and being
    // handed out as const it stays empty. It is shared by all instances of the stub. The other
    // getters that return references work the same way.
    const Playerset& getPlayers() const override { static Playerset value; return value; }
    // Null, as are the enemy and the neutral player: code that calls a method on one of them needs
    // a test that overrides this first.
    Player self() const override { return {}; }
    Player enemy() const override { return {}; }
    Player neutral() const override { return {}; }
    const Playerset& allies() const override { static Playerset value; return value; }
    const Playerset& enemies() const override { static Playerset value; return value; }
    Player getPlayer(int) const override { return {}; }
    const Unitset& getAllUnits() const override { static Unitset value; return value; }
    const Unitset& getMinerals() const override { static Unitset value; return value; }
    const Unitset& getGeysers() const override { static Unitset value; return value; }
    const Unitset& getNeutralUnits() const override { static Unitset value; return value; }
    const Unitset& getStaticMinerals() const override { static Unitset value; return value; }
    const Unitset& getStaticGeysers() const override { static Unitset value; return value; }
    const Unitset& getStaticNeutralUnits() const override { static Unitset value; return value; }
    const Bulletset& getBullets() const override { static Bulletset value; return value; }
    Unit getUnit(int) const override { return {}; }
    GameType getGameType() const override { return {}; }
    // The clock stands at frame 0 however often it is read, so code that waits for a later frame
    // needs an override that moves on.
    int getFrameCount() const override { return {}; }
    int getLatencyFrames() const override { return {}; }
    int getRemainingLatencyFrames() const override { return {}; }
    bool isPaused() const override { return {}; }
    bool isReplay() const override { return {}; }
    // Leaves no trace; a test that wants to know whether the game was left has to override it and
    // record the call.
    void leaveGame() override {}
    // With a width and height of 0, loops over the map's tiles run zero times, so overriding the
    // terrain queries alone is not enough to have them read by such loops.
    int mapWidth() const override { return {}; }
    int mapHeight() const override { return {}; }
    std::string mapFileName() const override { return {}; }
    std::string mapPathName() const override { return {}; }
    std::string mapName() const override { return {}; }
    std::string mapHash() const override { return {}; }
    // False for each cell: the ground is neither walkable nor buildable until a test says
    // otherwise.
    bool isWalkable(int, int) const override { return {}; }
    int getGroundHeight(int, int) const override { return {}; }
    bool isBuildable(int, int, bool) const override { return {}; }
    // Declaring this form hides the base class's other overloads of the name for calls made on a
    // StubGame itself. Through a BWAPI::Game pointer or reference they can still be called, and
    // those that forward here get this answer.
    bool isVisible(int, int) const override { return {}; }
    bool isExplored(int, int) const override { return {}; }
    bool hasCreep(int, int) const override { return {}; }
    bool hasPower(int, int, UnitType) const override { return {}; }
    const std::vector<TilePosition>& getStartLocations() const override { static std::vector<TilePosition> value; return value; }
    bool canBuildHere(TilePosition, UnitType, Unit, bool) override { return {}; }
    // The text is dropped and the argument list is never read.
    void vPrintf(const char*, va_list) override {}
    void vSendTextEx(bool, const char*, va_list) override {}
    // This and the drawing calls below discard their arguments, so code with debug drawing runs
    // without a screen.
    void drawText(CoordinateType::Enum, int, int, const char*) override {}
    void drawBox(CoordinateType::Enum, int, int, int, int, Color, bool) override {}
    void drawTriangle(CoordinateType::Enum, int, int, int, int, int, int, Color, bool) override {}
    void drawCircle(CoordinateType::Enum, int, int, int, Color, bool) override {}
    void drawEllipse(CoordinateType::Enum, int, int, int, int, Color, bool) override {}
    void drawDot(CoordinateType::Enum, int, int, Color) override {}
    void drawLine(CoordinateType::Enum, int, int, int, int, Color) override {}
};

// As it stands, a unit that does not exist, has no owner, sits at the origin and refuses its
// orders. A test overrides as much as the code under test looks at.
class StubUnit : public BWAPI::UnitInterface
{
public:
    // The same id, 0, for each stub: code that keys units by id takes two of them for one unit
    // unless this is overridden.
    int getID() const override { return {}; }
    // Code that skips units which no longer exist passes over a plain stub, often before it reads
    // anything else.
    bool exists() const override { return {}; }
    Player getPlayer() const override { return {}; }
    UnitType getType() const override { return {}; }
    UnitType getInitialType() const override { return {}; }
    // The origin, which is a valid place on the map and not one of BWAPI's special positions, so a
    // check for a valid position does not filter it out.
    Position getPosition() const override { return {}; }
    // Independent of getPosition: a stub moved by overriding that one still reports the origin
    // here.
    Position getInitialPosition() const override { return {}; }
    TilePosition getInitialTilePosition() const override { return {}; }
    double getAngle() const override { return {}; }
    double getVelocityX() const override { return {}; }
    double getVelocityY() const override { return {}; }
    int getHitPoints() const override { return {}; }
    int getShields() const override { return {}; }
    int getEnergy() const override { return {}; }
    int getResources() const override { return {}; }
    int getInitialResources() const override { return {}; }
    int getInitialHitPoints() const override { return {}; }
    int getKillCount() const override { return {}; }
    // Zero reads as a weapon ready to fire, not as a unit without one.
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
    // Returned by value, so a fresh empty list is made for each call and no static is needed.
    std::vector<UnitType> getTrainingQueue() const override { return {}; }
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
    Order getOrder() const override { return {}; }
    UnitInterface* getOrderTarget() const override { return {}; }
    Position getOrderTargetPosition() const override { return {}; }
    Order getSecondaryOrder() const override { return {}; }
    UnitInterface* getTarget() const override { return {}; }
    Position getTargetPosition() const override { return {}; }
    UnitCommand getLastCommand() const override { return {}; }
    // With StubGame's frame count also at 0, the time since the last command comes out as 0, as if
    // it had just been given.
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
    // False together with isBeingConstructed, so the stub is neither finished nor under
    // construction; code that wants a usable unit needs this overridden.
    bool isCompleted() const override { return {}; }
    bool isConstructing() const override { return {}; }
    bool isDetected() const override { return {}; }
    bool isGatheringGas() const override { return {}; }
    bool isGatheringMinerals() const override { return {}; }
    bool isHallucination() const override { return {}; }
    // False although isMoving and isAttacking are false too: a stub is not idle merely because it
    // does nothing.
    bool isIdle() const override { return {}; }
    bool isInterruptible() const override { return {}; }
    bool isInvincible() const override { return {}; }
    bool isLifted() const override { return {}; }
    bool isLoaded() const override { return {}; }
    bool isMorphing() const override { return {}; }
    bool isMoving() const override { return {}; }
    bool isParasited() const override { return {}; }
    bool isPowered() const override { return {}; }
    bool isResearching() const override { return {}; }
    bool isSelected() const override { return {}; }
    bool isStartingAttack() const override { return {}; }
    bool isStuck() const override { return {}; }
    bool isTraining() const override { return {}; }
    bool isUnderAttack() const override { return {}; }
    bool isUnderDarkSwarm() const override { return {}; }
    bool isUnderDisruptionWeb() const override { return {}; }
    bool isUnderStorm() const override { return {}; }
    bool isUpgrading() const override { return {}; }
    bool isVisible(Player) const override { return {}; }
    // False means the command was not accepted. In BWAPI the helpers such as move and attack go
    // through this call, so one override can record the orders a unit gets.
    bool issueCommand(UnitCommand) override { return {}; }
};

}
