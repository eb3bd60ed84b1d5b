/*
 * Defines the abstract view of a unit through which a program reads its state and gives it orders.
 * State comes from pure virtual queries that the host must implement, and orders leave through the
 * one virtual issueCommand. The non-virtual members form a layer above these: geometry, combined
 * state checks and named commands. Each named command has a counterpart of the same name among
 * UnitCommand's static builders, so a change to one signature usually calls for a look at the
 * other. A false result from issueCommand means the host refused the command.
 */
#pragma once

#include <BWAPI/Order.h>
#include <BWAPI/Position.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitCommand.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/Unitset.h>

#include <vector>

namespace BWAPI
{
// A forward declaration is enough because players are handled here purely through pointers. Code
// that calls into a player needs the full class definition.
class PlayerInterface;
using Player = PlayerInterface*;

// One unit as one player sees it. The host implements the state queries; the library
// adds the geometry and the command helpers on top of them.
class UnitInterface
{
public:
    // Virtual so that deleting a host's unit through a UnitInterface pointer runs the derived
    // destructor.
    virtual ~UnitInterface() = default;

    // Identity and owner.
    virtual int getID() const = 0;
    virtual bool exists() const = 0;
    virtual Player getPlayer() const = 0;
    virtual UnitType getType() const = 0;
    virtual UnitType getInitialType() const = 0;
    // Unlike the queries around it, this one has a default body. A host that does not override it
    // reports the same number as getID().
    virtual int getReplayID() const { return getID(); }

    // Position and motion.
    virtual Position getPosition() const = 0;
    virtual Position getInitialPosition() const = 0;
    // In build tiles rather than pixels. A tile is 32 pixels on a side, so tile x = 3 begins at
    // pixel x = 96; do not mix this with getInitialPosition().
    virtual TilePosition getInitialTilePosition() const = 0;
    virtual double getAngle() const = 0;
    virtual double getVelocityX() const = 0;
    virtual double getVelocityY() const = 0;

    // Vitals and resources.
    virtual int getHitPoints() const = 0;
    virtual int getShields() const = 0;
    virtual int getEnergy() const = 0;
    virtual int getResources() const = 0;
    virtual int getInitialResources() const = 0;
    virtual int getInitialHitPoints() const = 0;
    virtual int getKillCount() const = 0;

    // Weapons and timers (frames).
    virtual int getGroundWeaponCooldown() const = 0;
    virtual int getAirWeaponCooldown() const = 0;
    virtual int getSpellCooldown() const = 0;
    virtual int getDefenseMatrixPoints() const = 0;
    virtual int getDefenseMatrixTimer() const = 0;
    virtual int getEnsnareTimer() const = 0;
    virtual int getIrradiateTimer() const = 0;
    virtual int getLockdownTimer() const = 0;
    virtual int getMaelstromTimer() const = 0;
    virtual int getOrderTimer() const = 0;
    virtual int getPlagueTimer() const = 0;
    virtual int getRemoveTimer() const = 0;
    virtual int getStasisTimer() const = 0;
    virtual int getStimTimer() const = 0;

    // Production and cargo.
    virtual int getInterceptorCount() const = 0;
    virtual int getScarabCount() const = 0;
    virtual int getSpiderMineCount() const = 0;
    // Returned by value, so the caller may edit or keep the vector without touching the unit, but
    // a kept copy does not follow later changes.
    virtual std::vector<UnitType> getTrainingQueue() const = 0;
    virtual TechType getTech() const = 0;
    virtual UpgradeType getUpgrade() const = 0;
    virtual int getRemainingBuildTime() const = 0;
    virtual int getRemainingTrainTime() const = 0;
    virtual int getRemainingResearchTime() const = 0;
    virtual int getRemainingUpgradeTime() const = 0;
    virtual UnitType getBuildType() const = 0;
    // Spelled UnitInterface* because the Unit alias is declared after the class and is not yet
    // known here. The two names mean the same pointer type.
    virtual UnitInterface* getBuildUnit() const = 0;
    virtual UnitInterface* getAddon() const = 0;
    virtual UnitInterface* getNydusExit() const = 0;
    virtual UnitInterface* getTransport() const = 0;
    virtual Unitset getLoadedUnits() const = 0;
    virtual UnitInterface* getCarrier() const = 0;
    virtual Unitset getInterceptors() const = 0;
    virtual UnitInterface* getHatchery() const = 0;
    virtual Unitset getLarva() const = 0;
    // A rally target is either a point or a unit, so there are two queries for it. The same split
    // shows in the two setRallyPoint overloads and in the Set_Rally_Position and Set_Rally_Unit
    // command ids.
    virtual Position getRallyPosition() const = 0;
    virtual UnitInterface* getRallyUnit() const = 0;

    // What the unit is doing.
    virtual Order getOrder() const = 0;
    virtual UnitInterface* getOrderTarget() const = 0;
    virtual Position getOrderTargetPosition() const = 0;
    virtual Order getSecondaryOrder() const = 0;
    virtual UnitInterface* getTarget() const = 0;
    virtual Position getTargetPosition() const = 0;
    // A copy of the command record. A default-built record has type None and a null target, so
    // check the type before using the other fields.
    virtual UnitCommand getLastCommand() const = 0;
    virtual int getLastCommandFrame() const = 0;
    virtual Player getLastAttackingPlayer() const = 0;

    // States.
    virtual bool isAccelerating() const = 0;
    virtual bool isAttacking() const = 0;
    virtual bool isAttackFrame() const = 0;
    virtual bool isBeingConstructed() const = 0;
    virtual bool isBeingGathered() const = 0;
    virtual bool isBeingHealed() const = 0;
    virtual bool isBlind() const = 0;
    virtual bool isBraking() const = 0;
    virtual bool isBurrowed() const = 0;
    virtual bool isCarryingGas() const = 0;
    virtual bool isCarryingMinerals() const = 0;
    virtual bool isCloaked() const = 0;
    virtual bool isCompleted() const = 0;
    virtual bool isConstructing() const = 0;
    virtual bool isDetected() const = 0;
    virtual bool isGatheringGas() const = 0;
    virtual bool isGatheringMinerals() const = 0;
    virtual bool isHallucination() const = 0;
    virtual bool isIdle() const = 0;
    virtual bool isInterruptible() const = 0;
    virtual bool isInvincible() const = 0;
    virtual bool isLifted() const = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isMorphing() const = 0;
    virtual bool isMoving() const = 0;
    virtual bool isParasited() const = 0;
    virtual bool isPowered() const = 0;
    virtual bool isResearching() const = 0;
    virtual bool isSelected() const = 0;
    virtual bool isStartingAttack() const = 0;
    virtual bool isStuck() const = 0;
    virtual bool isTraining() const = 0;
    virtual bool isUnderAttack() const = 0;
    virtual bool isUnderDarkSwarm() const = 0;
    virtual bool isUnderDisruptionWeb() const = 0;
    virtual bool isUnderStorm() const = 0;
    virtual bool isUpgrading() const = 0;
    virtual bool isVisible(Player player) const = 0;
    // Hands a null player to the virtual overload, so a host's implementation must accept null. A
    // derived class that overrides isVisible(Player) hides this short form for calls made on the
    // derived type, unless it adds a using declaration; calls through UnitInterface* still find
    // it.
    bool isVisible() const { return isVisible(nullptr); }

    // Sends a command to the unit; false when the host refuses it.
    virtual bool issueCommand(UnitCommand command) = 0;

    // Library helpers computed from the queries above.
    TilePosition getTilePosition() const;
    // This and the helpers below are not virtual: a call through UnitInterface* runs the library's
    // version whatever the host class declares. A host changes their results through the queries
    // they read.
    int getLeft() const;
    int getTop() const;
    int getRight() const;
    int getBottom() const;
    // Box-to-box distance by the game's rule (the approximate length of the gap between boxes).
    int getDistance(Position target) const;
    int getDistance(const UnitInterface* target) const;
    bool isFlying() const;
    bool isSieged() const;
    // Two host queries joined with a short-circuit: gas is asked about only when the mineral query
    // says no.
    bool isGatheringResource() const { return isGatheringMinerals() || isGatheringGas(); }
    bool isCarryingResource() const { return isCarryingMinerals() || isCarryingGas(); }
    int getSpaceRemaining() const;
    Unitset getUnitsInRadius(int radius) const;

    // With shiftQueue set, the order is meant to wait behind those already queued instead of
    // replacing them. The flag ends up in the command's shared `extra` field, which is why
    // commands that carry a type or slot id there have no such parameter.
    bool attack(Position target, bool shiftQueue = false);
    bool attack(UnitInterface* target, bool shiftQueue = false);
    // The argument order differs from UnitCommand::build, which takes the tile first and the type
    // id second. Keep that in mind when passing values from one to the other.
    bool build(UnitType type, TilePosition target = TilePositions::None);
    bool buildAddon(UnitType type);
    bool train(UnitType type = UnitTypes::None);
    bool morph(UnitType type);
    bool research(TechType tech);
    bool upgrade(UpgradeType upgrade);
    bool setRallyPoint(Position target);
    bool setRallyPoint(UnitInterface* target);
    bool move(Position target, bool shiftQueue = false);
    bool patrol(Position target, bool shiftQueue = false);
    bool holdPosition(bool shiftQueue = false);
    bool stop(bool shiftQueue = false);
    bool follow(UnitInterface* target, bool shiftQueue = false);
    bool gather(UnitInterface* target, bool shiftQueue = false);
    bool returnCargo(bool shiftQueue = false);
    bool repair(UnitInterface* target, bool shiftQueue = false);
    bool burrow();
    bool unburrow();
    bool cloak();
    bool decloak();
    bool siege();
    bool unsiege();
    bool lift();
    bool land(TilePosition target);
    bool load(UnitInterface* target, bool shiftQueue = false);
    bool unload(UnitInterface* target);
    bool unloadAll(bool shiftQueue = false);
    bool unloadAll(Position target, bool shiftQueue = false);
    bool rightClick(Position target, bool shiftQueue = false);
    bool rightClick(UnitInterface* target, bool shiftQueue = false);
    bool haltConstruction();
    bool cancelConstruction();
    bool cancelAddon();
    // The default slot matches the one in UnitCommand::cancelTrain. Change both together, or
    // leaving the argument out will mean different things on the two routes.
    bool cancelTrain(int slot = -2);
    bool cancelMorph();
    bool cancelResearch();
    bool cancelUpgrade();
    // The three overloads line up with three separate command ids: Use_Tech, Use_Tech_Position and
    // Use_Tech_Unit. The argument type alone chooses between them.
    bool useTech(TechType tech);
    bool useTech(TechType tech, Position target);
    bool useTech(TechType tech, UnitInterface* target);
    bool placeCOP(TilePosition target);
};

using Unit = UnitInterface*;
}
