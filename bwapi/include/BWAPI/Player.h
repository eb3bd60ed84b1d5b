/*
 * Describes a player through pure virtual queries that the host answers, covering identity,
 * resources, supply, unit counts and technology. The non-virtual helpers at the end belong to the
 * library and combine type data with this player's state. The class stores nothing itself, and
 * players are passed around as plain pointers under the alias Player.
 */
#pragma once

#include <BWAPI/Color.h>
#include <BWAPI/PlayerType.h>
#include <BWAPI/Position.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/Unitset.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>

#include <string>

namespace BWAPI
{
// One player as the bot's game view sees it.
class PlayerInterface
{
public:
    // Allows deletion through a PlayerInterface pointer.
    virtual ~PlayerInterface() = default;

    virtual int getID() const = 0;
    virtual std::string getName() const = 0;
    virtual const Unitset& getUnits() const = 0;
    virtual Race getRace() const = 0;
    virtual PlayerType getType() const = 0;
    // Not pure, unlike the other queries: a host without forces can leave it alone, so callers
    // must expect null.
    virtual PlayerInterface* getForce() const { return nullptr; }
    virtual bool isAlly(const PlayerInterface* player) const = 0;
    virtual bool isEnemy(const PlayerInterface* player) const = 0;
    virtual bool isNeutral() const = 0;
    virtual TilePosition getStartLocation() const = 0;
    virtual bool isVictorious() const = 0;
    virtual bool isDefeated() const = 0;
    virtual bool leftGame() const = 0;
    virtual Color getColor() const = 0;

    virtual int minerals() const = 0;
    virtual int gas() const = 0;
    virtual int gatheredMinerals() const = 0;
    virtual int gatheredGas() const = 0;
    virtual int spentMinerals() const = 0;
    virtual int spentGas() const = 0;
    virtual int refundedMinerals() const = 0;
    virtual int refundedGas() const = 0;

    // Supply in half units, per race (Races::None means the player's own race).
    virtual int supplyTotal(Race race = Races::None) const = 0;
    // Half units keep small units whole: a Zergling counts as 1, and a Marine, shown as 1 supply
    // in the game, counts as 2.
    virtual int supplyUsed(Race race = Races::None) const = 0;

    // Without an argument, the count is asked for AllUnits rather than for a single type.
    virtual int allUnitCount(UnitType type = UnitTypes::AllUnits) const = 0;
    virtual int completedUnitCount(UnitType type = UnitTypes::AllUnits) const = 0;
    virtual int incompleteUnitCount(UnitType type = UnitTypes::AllUnits) const = 0;
    virtual int deadUnitCount(UnitType type = UnitTypes::AllUnits) const = 0;
    virtual int killedUnitCount(UnitType type = UnitTypes::AllUnits) const = 0;

    virtual int getUpgradeLevel(UpgradeType upgrade) const = 0;
    virtual bool hasResearched(TechType tech) const = 0;
    virtual bool isResearching(TechType tech) const = 0;
    virtual bool isUpgrading(UpgradeType upgrade) const = 0;
    virtual int getMaxUpgradeLevel(UpgradeType upgrade) const = 0;
    virtual bool isResearchAvailable(TechType tech) const = 0;
    virtual bool isUnitAvailable(UnitType type) const = 0;

    // Library helpers: type data adjusted by this player's upgrades.
    int maxEnergy(UnitType type) const;
    // Returns a double, unlike the integer helpers around it, so storing it in an int drops the
    // fraction.
    double topSpeed(UnitType type) const;
    int weaponMaxRange(WeaponType weapon) const;
    int sightRange(UnitType type) const;
    int weaponDamageCooldown(UnitType type) const;
    int armor(UnitType type) const;
    int damage(WeaponType weapon) const;
    bool hasUnitTypeRequirement(UnitType type, int amount = 1) const;
};

using Player = PlayerInterface*;
}
