#pragma once
#include "host/World.h"

#include <BWAPI.h>

#include <cstdint>

namespace host {

class PlayerView;

// One unit as one player sees it. While the player can see the unit it answers from the world;
// in the frame it loses sight (death included) it still answers, so the events can be read;
// after that it answers like the game does for units in the fog: unknown, none or zero.
class ViewUnit : public BWAPI::UnitInterface
{
public:
    ViewUnit(const PlayerView& view, int id);

    // Called by the view when it looks at the world again.
    void setAccessible(bool accessible, int frame);
    bool accessible() const { return accessible_; }
    // Finds what the bot's reads will answer now, so that the first read costs no more than the rest.
    void readAhead() const { state(); }

    int getID() const override { return id_; }
    bool exists() const override;
    BWAPI::Player getPlayer() const override;
    BWAPI::UnitType getType() const override;
    BWAPI::UnitType getInitialType() const override;

    BWAPI::Position getPosition() const override;
    BWAPI::Position getInitialPosition() const override;
    BWAPI::TilePosition getInitialTilePosition() const override;
    double getAngle() const override;
    double getVelocityX() const override;
    double getVelocityY() const override;

    int getHitPoints() const override;
    int getShields() const override;
    int getEnergy() const override;
    int getResources() const override;
    int getInitialResources() const override;
    int getInitialHitPoints() const override;
    int getKillCount() const override;

    int getGroundWeaponCooldown() const override;
    int getAirWeaponCooldown() const override;
    int getSpellCooldown() const override;
    int getDefenseMatrixPoints() const override;
    int getDefenseMatrixTimer() const override;
    int getEnsnareTimer() const override;
    int getIrradiateTimer() const override;
    int getLockdownTimer() const override;
    int getMaelstromTimer() const override;
    int getOrderTimer() const override;
    int getPlagueTimer() const override;
    int getRemoveTimer() const override;
    int getStasisTimer() const override;
    int getStimTimer() const override;

    int getInterceptorCount() const override;
    int getScarabCount() const override;
    int getSpiderMineCount() const override;
    std::vector<BWAPI::UnitType> getTrainingQueue() const override;
    BWAPI::TechType getTech() const override;
    BWAPI::UpgradeType getUpgrade() const override;
    int getRemainingBuildTime() const override;
    int getRemainingTrainTime() const override;
    int getRemainingResearchTime() const override;
    int getRemainingUpgradeTime() const override;
    BWAPI::UnitType getBuildType() const override;
    BWAPI::Unit getBuildUnit() const override;
    BWAPI::Unit getAddon() const override;
    BWAPI::Unit getNydusExit() const override;
    BWAPI::Unit getTransport() const override;
    BWAPI::Unitset getLoadedUnits() const override;
    BWAPI::Unit getCarrier() const override;
    BWAPI::Unitset getInterceptors() const override;
    BWAPI::Unit getHatchery() const override;
    BWAPI::Unitset getLarva() const override;
    BWAPI::Position getRallyPosition() const override;
    BWAPI::Unit getRallyUnit() const override;

    BWAPI::Order getOrder() const override;
    BWAPI::Unit getOrderTarget() const override;
    BWAPI::Position getOrderTargetPosition() const override;
    BWAPI::Order getSecondaryOrder() const override;
    BWAPI::Unit getTarget() const override;
    BWAPI::Position getTargetPosition() const override;
    BWAPI::UnitCommand getLastCommand() const override;
    int getLastCommandFrame() const override;
    BWAPI::Player getLastAttackingPlayer() const override;

    bool isAccelerating() const override;
    bool isAttacking() const override;
    bool isAttackFrame() const override;
    bool isBeingConstructed() const override;
    bool isBeingGathered() const override;
    bool isBeingHealed() const override;
    bool isBlind() const override;
    bool isBraking() const override;
    bool isBurrowed() const override;
    bool isCarryingGas() const override;
    bool isCarryingMinerals() const override;
    bool isCloaked() const override;
    bool isCompleted() const override;
    bool isConstructing() const override;
    bool isDetected() const override;
    bool isGatheringGas() const override;
    bool isGatheringMinerals() const override;
    bool isHallucination() const override;
    bool isIdle() const override;
    bool isInterruptible() const override;
    bool isInvincible() const override;
    bool isLifted() const override;
    bool isLoaded() const override;
    bool isMorphing() const override;
    bool isMoving() const override;
    bool isParasited() const override;
    bool isPowered() const override;
    bool isResearching() const override;
    bool isSelected() const override;
    bool isStartingAttack() const override;
    bool isStuck() const override;
    bool isTraining() const override;
    bool isUnderAttack() const override;
    bool isUnderDarkSwarm() const override;
    bool isUnderDisruptionWeb() const override;
    bool isUnderStorm() const override;
    bool isUpgrading() const override;
    bool isVisible(BWAPI::Player player) const override;

    bool issueCommand(BWAPI::UnitCommand command) override;

private:
    // The world's record when this player may read it, else null. Bots read a unit many times a
    // frame, so the answer is kept until the world, the frame or the player's commands change.
    const UnitState* state() const
    {
        if (readRevision_ != world_.readRevision())
            rememberState();
        return readState_;
    }
    void rememberState() const;
    // For the initial values, which the game shows for the map's own neutral units even in the fog.
    const UnitState* initialState() const;
    BWAPI::Unit handle(int id) const;
    BWAPI::Unitset handles(const std::vector<int>& ids) const;

    // What state() reads on every call comes first, next to the object's virtual table.
    const World& world_;
    mutable std::uint64_t readRevision_ = ~std::uint64_t(0);
    mutable const UnitState* readState_ = nullptr;
    const PlayerView& view_;
    int id_;
    bool accessible_ = false;
    int lostFrame_ = -1; // the frame this player lost sight of the unit
};

}
