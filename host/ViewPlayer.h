/*
 * Declares the handle through which a bot refers to a player, its own or another. The handle
 * stores no game data: getters look the player up by id in the view's world and filter the answer
 * by what the viewing player may know. A zero or false can therefore mean "hidden" as well as
 * "none".
 */
#pragma once
#include "host/LatencyCompensation.h"
#include "host/World.h"

#include <BWAPI.h>

namespace host {

class PlayerView;

// One player as one view sees it.
class ViewPlayer : public BWAPI::PlayerInterface
{
public:
    ViewPlayer(const PlayerView& view, int id) : view_(view), id_(id) {}

    int getID() const override { return id_; }
    std::string getName() const override;
    const BWAPI::Unitset& getUnits() const override;
    BWAPI::Race getRace() const override;
    BWAPI::PlayerType getType() const override;
    bool isAlly(const BWAPI::PlayerInterface* player) const override;
    bool isEnemy(const BWAPI::PlayerInterface* player) const override;
    bool isNeutral() const override;
    BWAPI::TilePosition getStartLocation() const override;
    bool isVictorious() const override;
    bool isDefeated() const override;
    bool leftGame() const override;
    BWAPI::Color getColor() const override;

    // The resource figures read 0 for players who are not revealed, so 0 is no proof of an empty
    // bank.
    int minerals() const override;
    int gas() const override;
    int gatheredMinerals() const override;
    int gatheredGas() const override;
    int spentMinerals() const override;
    int spentGas() const override;
    int refundedMinerals() const override;
    int refundedGas() const override;
    // Supply is in half units, twice the number the game displays; the default race means the
    // player's own.
    int supplyTotal(BWAPI::Race race = BWAPI::Races::None) const override;
    int supplyUsed(BWAPI::Race race = BWAPI::Races::None) const override;

    // These three counts cover units in sight, and the completed and incomplete counts add up to
    // the first.
    int allUnitCount(BWAPI::UnitType type = BWAPI::UnitTypes::AllUnits) const override;
    int completedUnitCount(BWAPI::UnitType type = BWAPI::UnitTypes::AllUnits) const override;
    int incompleteUnitCount(BWAPI::UnitType type = BWAPI::UnitTypes::AllUnits) const override;
    int deadUnitCount(BWAPI::UnitType type = BWAPI::UnitTypes::AllUnits) const override;
    int killedUnitCount(BWAPI::UnitType type = BWAPI::UnitTypes::AllUnits) const override;

    int getUpgradeLevel(BWAPI::UpgradeType upgrade) const override;
    bool hasResearched(BWAPI::TechType tech) const override;
    bool isResearching(BWAPI::TechType tech) const override;
    bool isUpgrading(BWAPI::UpgradeType upgrade) const override;
    int getMaxUpgradeLevel(BWAPI::UpgradeType upgrade) const override;
    bool isResearchAvailable(BWAPI::TechType tech) const override;
    bool isUnitAvailable(BWAPI::UnitType type) const override;

private:
    // Fetched anew at each call, so the getters follow the world without any update step.
    const PlayerState& state() const;
    // This view's own commands in flight; nothing for other players.
    const LatencyCompensation& ownSpending() const;
    // Resources and research of other players are hidden, as in the game.
    bool revealed() const;
    // The shared loop behind the three living-unit counts; the flags choose which stages of
    // construction are included.
    int countUnits(BWAPI::UnitType type, bool wantCompleted, bool wantIncomplete) const;

    // The view owns this handle and must outlive it.
    const PlayerView& view_;
    int id_;
};

}
