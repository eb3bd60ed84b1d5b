/*
 * Lets a test describe one unit by writing fields, and then see what the code under test told it
 * to do. State flows in through the fields and out through the getters; commands flow the other
 * way, through issueCommand into a list. The two sides aren't joined, so a command changes no
 * state and a test plays its outcome by hand. Getters without a field give a fixed answer, mostly
 * zero, false or null. Pointers to the player and to other units are borrowed, not owned.
 */
#pragma once

// A unit held in plain fields, answering every operation of the host interface; tests set the
// fields they read. An operation added to the interface needs its line here and nowhere else.
#include <BWAPI.h>

#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace fake
{
using namespace BWAPI;

class FakeUnit : public BWAPI::UnitInterface
{
public:
    int id = 0;
    // Clear this to play a unit that is gone; the other fields keep answering as before.
    bool alive = true;
    // Null until a test sets it, so give the unit an owner before running code that follows
    // getPlayer.
    BWAPI::Player player = nullptr;
    BWAPI::UnitType type = BWAPI::UnitTypes::None;
    BWAPI::Position position{0, 0};
    int hitPoints = 0;
    int shields = 0;
    int energy = 0;
    int resources = 0;
    BWAPI::TilePosition initialTile{0, 0};
    // This and powered start out true, so a new fake is a finished, working unit unless the test
    // says otherwise.
    bool completed = true;
    bool underAttack = false;
    bool lifted = false;
    bool powered = true;
    bool underDarkSwarm = false;
    BWAPI::Unit orderTarget = nullptr;
    BWAPI::Unit buildUnit = nullptr;
    BWAPI::Order order = BWAPI::Orders::None;
    BWAPI::Position orderTargetPosition{0, 0};
    std::vector<BWAPI::UnitType> trainingQueue;
    std::vector<BWAPI::UnitCommand> commands;

    int getID() const override { return id; }
    bool exists() const override { return alive; }
    Player getPlayer() const override { return player; }
    UnitType getType() const override { return type; }
    // Follows type, so changing type in the middle of a test changes the initial type as well.
    UnitType getInitialType() const override { return type; }
    Position getPosition() const override { return position; }
    // Tied to the current position, whereas the initial tile is a field of its own. A unit put at
    // pixel (320, 192) still reports tile (0, 0) until initialTile is set; with tiles of 32
    // pixels, the matching value is (10, 6).
    Position getInitialPosition() const override { return position; }
    TilePosition getInitialTilePosition() const override { return initialTile; }
    double getAngle() const override { return {}; }
    double getVelocityX() const override { return {}; }
    double getVelocityY() const override { return {}; }
    int getHitPoints() const override { return hitPoints; }
    int getShields() const override { return shields; }
    int getEnergy() const override { return energy; }
    int getResources() const override { return resources; }
    // Shares its field with the current amount: lower resources from 1500 to 1000 and both calls
    // answer 1000.
    int getInitialResources() const override { return resources; }
    int getInitialHitPoints() const override { return {}; }
    int getKillCount() const override { return {}; }
    // The cooldowns are fixed at zero, so to code that checks them the unit is ready to fire on
    // every frame.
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
    UnitInterface* getBuildUnit() const override { return buildUnit; }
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
    Order getOrder() const override { return order; }
    UnitInterface* getOrderTarget() const override { return orderTarget; }
    Position getOrderTargetPosition() const override { return orderTargetPosition; }
    Order getSecondaryOrder() const override { return BWAPI::Orders::None; }
    UnitInterface* getTarget() const override { return {}; }
    Position getTargetPosition() const override { return {}; }
    // Not taken from commands: a test that wants the latest command looks at the back of that list
    // instead.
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
    // False even with order None and no commands issued, so code that waits for an idle unit won't
    // pick this one.
    bool isIdle() const override { return {}; }
    bool isInterruptible() const override { return {}; }
    bool isInvincible() const override { return {}; }
    bool isLifted() const override { return lifted; }
    bool isLoaded() const override { return {}; }
    bool isMorphing() const override { return {}; }
    bool isMoving() const override { return {}; }
    bool isParasited() const override { return {}; }
    bool isPowered() const override { return powered; }
    bool isResearching() const override { return {}; }
    bool isSelected() const override { return {}; }
    bool isStartingAttack() const override { return {}; }
    bool isStuck() const override { return {}; }
    // Doesn't look at trainingQueue: with two units queued the answer is still false.
    bool isTraining() const override { return {}; }
    bool isUnderAttack() const override { return underAttack; }
    bool isUnderDarkSwarm() const override { return underDarkSwarm; }
    bool isUnderDisruptionWeb() const override { return {}; }
    bool isUnderStorm() const override { return {}; }
    bool isUpgrading() const override { return {}; }
    // True for every player asked about, and no field changes it.
    bool isVisible(Player player) const override { return true; }
    // Accepts every command and keeps them in the order of issue, but carries nothing out. After a
    // move command, position, order and orderTargetPosition are as they were, and the test must
    // set them if the code is to see an effect. The result is true each time, so code that handles
    // a refused command can't be exercised through it.
    bool issueCommand(BWAPI::UnitCommand command) override { commands.push_back(command); return true; }
};

} // namespace fake

#pragma GCC diagnostic pop
