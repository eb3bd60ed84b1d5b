#pragma once
#include "host/World.h"
#include "host/rules/Requirements.h"

#include <BWAPI.h>

#include <map>
#include <set>

namespace host {

// A player's own commands still on their way through latency, shown in that player's view from
// the frame they were issued, as the game's interface does: the queue entry, build type, order and
// busy state of the unit, and the money and supply the command takes. The world changes only
// when the command falls due; until then this keeps copies of the units the commands touch.
class LatencyCompensation
{
public:
    // Whether `player` may issue the command now, judged on what it sees: its units and money with
    // its commands in flight. Refused commands are never sent, so nothing changes.
    CommandError check(const World& world, int player, const Command& command) const;

    // Applies the player's pending commands, in order, to fresh copies.
    void rebuild(const World& world, int player);
    // Applies the pending commands from index `first` on, issued since the last rebuild while the
    // world stood still: the same as a rebuild, without going over the older commands again.
    void applyFrom(const World& world, int player, std::size_t first);

    // The unit as its owner sees it, or null when no command in flight touches it.
    const UnitState* unit(int id) const;
    int mineralsSpent() const { return minerals_; }
    int gasSpent() const { return gas_; }
    // Half units, by race slot: Zerg, Terran, Protoss.
    int supplyTaken(int raceSlot) const { return raceSlot >= 0 && raceSlot < 3 ? supply_[raceSlot] : 0; }
    bool isResearching(BWAPI::TechType tech) const { return researching_.count(tech.getID()) != 0; }
    bool isUpgrading(BWAPI::UpgradeType upgrade) const { return upgrading_.count(upgrade.getID()) != 0; }

private:
    const UnitState& seen(const World& world, int id) const;
    UnitState& copy(const World& world, int id);
    void apply(const World& world, const Command& command);
    void spend(int minerals, int gas, BWAPI::UnitType supplyOf, int count = 1);
    // The Larva a Train or Morph command for `producer` uses: the unit itself or a Larva of its Hatchery.
    int larvaFor(const World& world, const UnitState& producer) const;

    CommandError checkMoney(const World& world, int player, int minerals, int gas) const;
    CommandError checkSupply(const World& world, int player, BWAPI::UnitType type, int count, int freed) const;
    CommandError checkTrain(const World& world, int player, const UnitState& producer, BWAPI::UnitType type) const;
    CommandError checkUnitMorph(const World& world, int player, const UnitState& unit, BWAPI::UnitType type) const;
    CommandError checkBuildingMorph(const World& world, int player, const UnitState& unit, BWAPI::UnitType type) const;
    CommandError checkAddon(const World& world, int player, const UnitState& unit, BWAPI::UnitType type) const;
    CommandError checkBuild(const World& world, int player, const UnitState& unit, BWAPI::UnitType type) const;
    CommandError checkResearch(const World& world, int player, const UnitState& unit, BWAPI::TechType tech) const;
    CommandError checkUpgrade(const World& world, int player, const UnitState& unit, BWAPI::UpgradeType upgrade) const;

    std::map<int, UnitState> units_; // by unit id
    int minerals_ = 0;
    int gas_ = 0;
    int supply_[3] = {0, 0, 0};
    std::set<int> researching_; // tech ids
    std::set<int> upgrading_;   // upgrade ids
};

}
