/*
 * Answers questions about one player's identity, resources, supply and research from public fields
 * that a test writes directly. The fields are independent: changing one updates no other, so a
 * test sets each value that the code under test will read. Questions with no field behind them get
 * a zero, false or default answer. The units are plain pointers that the test keeps alive.
 */
#pragma once

// A player held in plain fields, answering every operation of the host interface; tests set the
// fields they read. An operation added to the interface needs its line here and nowhere else.
#include <BWAPI.h>

#include <map>
#include <set>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace fake
{
using namespace BWAPI;

class FakePlayer : public BWAPI::PlayerInterface
{
public:
    int id = 0;
    std::string name = "Player";
    BWAPI::Unitset units;
    BWAPI::Race race = BWAPI::Races::Protoss;
    BWAPI::PlayerType type = BWAPI::PlayerTypes::Player;
    BWAPI::TilePosition startLocation{0, 0};
    int mineralCount = 50;
    int gasCount = 0;
    int mineralsGathered = 0;
    int gasGathered = 0;
    // BWAPI counts supply in halves, so 8 of 18 here is the 4 of 9 that a player sees on screen.
    int supplyUsedCount = 8;
    int supplyTotalCount = 18;
    bool neutralPlayer = false;
    std::map<BWAPI::UpgradeType, int> upgradeLevels;
    std::set<BWAPI::TechType> researchedTechs;

    int getID() const override { return id; }
    std::string getName() const override { return name; }
    const Unitset& getUnits() const override { return units; }
    Race getRace() const override { return race; }
    PlayerType getType() const override { return type; }
    bool isAlly(const BWAPI::PlayerInterface* player) const override { return player == this; }
    // Two ordinary players are enemies without any setup, a player is never its own enemy, and one
    // with neutralPlayer set has no enemies at all.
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
    // The race is ignored: the same total, like the same used count, is given for whichever race
    // is asked about.
    int supplyTotal(Race race) const override { return supplyTotalCount; }
    int supplyUsed(Race race) const override { return supplyUsedCount; }
    // Zero even when units holds some of that type; a test can show units to the code through
    // getUnits, not through these counts.
    int allUnitCount(UnitType type) const override { return {}; }
    int completedUnitCount(UnitType type) const override { return {}; }
    int incompleteUnitCount(UnitType type) const override { return {}; }
    int deadUnitCount(UnitType type) const override { return {}; }
    int killedUnitCount(UnitType type) const override { return {}; }
    // The contains check comes first because at throws on a missing key; an upgrade without an
    // entry is level 0.
    int getUpgradeLevel(UpgradeType upgrade) const override { return upgradeLevels.contains(upgrade) ? upgradeLevels.at(upgrade) : 0; }
    bool hasResearched(TechType tech) const override { return researchedTechs.contains(tech); }
    bool isResearching(TechType tech) const override { return {}; }
    bool isUpgrading(UpgradeType upgrade) const override { return {}; }
    int getMaxUpgradeLevel(UpgradeType upgrade) const override { return {}; }
    bool isResearchAvailable(TechType tech) const override { return {}; }
    bool isUnitAvailable(UnitType type) const override { return {}; }
};

} // namespace fake

#pragma GCC diagnostic pop
